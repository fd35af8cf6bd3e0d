// The derivation of a run's streams from its seed, and their generator.
#include "sources/run_seed.h"

namespace {

constexpr std::uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15;

// SplitMix64's finaliser: a bijection of 64 bits that spreads every input bit over all of them.
std::uint64_t mixed(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// FNV-1a of the stream's name.
std::uint64_t name_hash(std::string_view name)
{
    std::uint64_t hash = 0xCBF29CE484222325;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3;
    }
    return hash;
}

}

std::uint64_t stream_start(std::uint32_t seed, std::string_view name)
{
    // For one name the state is a bijection of the seed; the names move the streams apart.
    return mixed(name_hash(name)) ^ mixed(static_cast<std::uint64_t>(seed) + GOLDEN_GAMMA);
}

std::uint64_t next_stream_bits(std::uint64_t& state)
{
    state += GOLDEN_GAMMA;
    return mixed(state);
}
