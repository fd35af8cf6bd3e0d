// Counting and naming the characters of a text that are passed over.
#include "sources/left_out.h"

#include <algorithm>

namespace {

constexpr std::uint8_t DELETE = 127;
constexpr std::uint8_t NO_BREAK_SPACE = 255;
constexpr const char* ITEM_SEPARATOR = "  ";

}

void LeftOutCharacters::add(std::uint8_t c)
{
    // The comparison with the blank drops bytes 0 to 32 at once, so the blank itself is not
    // counted either.
    if (c <= ' ' || c == DELETE || c == NO_BREAK_SPACE)
        return;
    // The test sees the count before the increment, so m_kinds grows once per distinct byte and
    // empty() need not scan the table.
    if (m_counts[c]++ == 0)
        ++m_kinds;
}

std::vector<std::pair<std::uint8_t, std::int64_t>> LeftOutCharacters::most_first() const
{
    std::vector<std::pair<std::uint8_t, std::int64_t>> characters;
    for (std::size_t c = 0; c < m_counts.size(); ++c) {
        if (m_counts[c] > 0)
            characters.emplace_back(static_cast<std::uint8_t>(c), m_counts[c]);
    }
    // The characters arrive in byte order, and only a stable sort keeps that order among equal
    // counts.
    std::stable_sort(characters.begin(), characters.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return characters;
}

LeftOutList left_out_list(const LeftOutCharacters& left_out, std::size_t width, std::size_t tail_width)
{
    std::vector<std::pair<std::uint8_t, std::int64_t>> characters = left_out.most_first();
    std::vector<std::string> items;
    std::size_t all_width = 0;
    for (const auto& [c, count] : characters) {
        items.push_back(std::string(1, static_cast<char>(c)) + " " + std::to_string(count) + "x");
        // The 2 is the width of ITEM_SEPARATOR, here and in the loop below; they must change
        // together.
        all_width += (items.size() > 1 ? 2 : 0) + items.back().size();
    }
    // All of them where they fit, else as many as leave room for the tail.
    std::size_t room = all_width <= width ? width : (width > tail_width ? width - tail_width : 0);
    LeftOutList list;
    std::size_t named = 0;
    // Stops at the first item too wide, without trying shorter later ones: three 4-column items
    // need 16, so width 15 and tail 5 leave room 10, naming two.
    for (; named < items.size(); ++named) {
        std::size_t grown = list.text.size() + (named > 0 ? 2 : 0) + items[named].size();
        if (grown > room)
            break;
        if (named > 0)
            list.text += ITEM_SEPARATOR;
        list.text += items[named];
    }
    list.unnamed = items.size() - named;
    return list;
}
