// The printable characters of a text that the code table has no code for: the text file
// source passes over them, and counts each, so that the end of the exercise can name them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LeftOutCharacters {
public:
    // Counts `c` when it is a printable character of the code page: line ends, tabs, the
    // other control bytes, DEL and the no-break space are passed over without a word.
    void add(std::uint8_t c);
    bool empty() const { return m_kinds == 0; }
    // The characters with their counts, most first (by byte where equal).
    std::vector<std::pair<std::uint8_t, std::int64_t>> most_first() const;

private:
    std::array<std::int64_t, 256> m_counts {};
    int m_kinds = 0;
};

// The characters named as "@ 2x  : 1x" (code page bytes), most first, as many as fit in
// `width` columns; when some do not fit, there stays room for `tail_width` columns behind
// the list, and `unnamed` says how many of them are not named.
struct LeftOutList {
    std::string text;
    std::size_t unnamed = 0;
};
LeftOutList left_out_list(const LeftOutCharacters& left_out, std::size_t width, std::size_t tail_width);
