// The line ends of a text file: carriage return, line feed, or the two together.
#include "sources/file_byte.h"

namespace {

constexpr std::uint8_t CARRIAGE_RETURN = 13;
constexpr std::uint8_t LINE_FEED = 10;

}

MappedCharacter map_file_byte(FileByteState& state, std::uint8_t c, CodeTable table)
{
    bool completes_line_end = c == LINE_FEED && state.after_carriage_return;
    state.after_carriage_return = c == CARRIAGE_RETURN;
    if (c == LINE_FEED && !completes_line_end)
        return map_text_character(CARRIAGE_RETURN, table);
    return map_text_character(c, table);
}
