// The seed of a run and the streams drawn from it. A run that draws from a seed draws every
// kind of randomness it needs from that one 32-bit number: each use has a stream of its own,
// named below, whose state is derived from the seed and the name, so that the same seed
// repeats every stream and the streams of one seed are unlike each other.
#pragma once

#include <cstdint>
#include <string_view>

// The streams of a run, one a use.
inline constexpr std::string_view GROUPS_STREAM = "groups";
// The lengths of the random groups, where they vary.
inline constexpr std::string_view GROUP_LENGTHS_STREAM = "group lengths";

// The 64-bit state with which the stream `name` of `seed` starts; a different seed gives a
// different state for every name.
std::uint64_t stream_start(std::uint32_t seed, std::string_view name);
// The next 64 bits of a stream (SplitMix64: every state gives its own sequence of 2^64).
std::uint64_t next_stream_bits(std::uint64_t& state);
