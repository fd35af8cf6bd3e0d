// Fuzzes the mapping of text-file bytes, one by one and along a file with its line ends, with
// the input as the file's bytes.
#include <cstddef>
#include <cstdint>

#include "../support/built_table.h"
#include "fuzz_check.h"
#include "morse/morse_table.h"
#include "morse/text_character.h"
#include "sources/file_byte.h"

namespace {

// Every input byte is mapped twice, once on its own and once as the next byte of a file, and both
// results must keep the same rules on verdict, table index and shown character. The two mappings
// may differ only at a line feed, whose meaning depends on what came before it. Over the whole
// input, the line breaks the file mapping shows must match a count made directly from the bytes.
constexpr std::uint8_t CARRIAGE_RETURN = 13;
constexpr std::uint8_t LINE_FEED = 10;

const MorseTable& table() { return built_table(); }

void check_mapping(std::uint8_t c, const MappedCharacter& mapped)
{
    switch (mapped.verdict) {
    case CharacterVerdict::Send:
        // The range has to be checked before the next line uses the index; fuzz_check aborts when
        // it fails, so a bad index never reaches the table.
        fuzz_check(mapped.index >= 0 && mapped.index < MORSE_TABLE_SIZE, "a sent byte has a table entry");
        fuzz_check(table()[mapped.index].glyph == std::string(1, static_cast<char>(mapped.shown)), "a sent byte shows the glyph it sounds");
        fuzz_check(c < 128, "no byte from 128 up is sent");
        break;
    case CharacterVerdict::WordSeparator:
        fuzz_check(mapped.index == -1, "a separator has no entry");
        fuzz_check(mapped.shown == ' ' || mapped.shown == CARRIAGE_RETURN, "a separator shows a blank or a line break");
        break;
    case CharacterVerdict::Skip: fuzz_check(mapped.index == -1, "a skipped byte has no entry"); break;
    }
}

// Line ends counted apart from the mapping: carriage return and line feed, a carriage return
// alone and a line feed alone are one each.
int count_line_ends(const std::uint8_t* data, std::size_t size)
{
    int count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == CARRIAGE_RETURN) {
            ++count;
            // Stepping over the line feed keeps the pair at one: CR LF LF CR counts 3. The bound
            // comes first because a carriage return may be the last byte.
            if (i + 1 < size && data[i + 1] == LINE_FEED)
                ++i;
        } else if (data[i] == LINE_FEED) {
            ++count;
        }
    }
    return count;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One state serves the whole input, and each byte must pass through it exactly once and in
    // order.
    FileByteState state;
    int line_breaks = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t c = data[i];
        MappedCharacter alone = map_text_character(c);
        check_mapping(c, alone);
        fuzz_check(alone == map_text_character(c), "the mapping of a byte has no state");
        MappedCharacter in_file = map_file_byte(state, c);
        check_mapping(c, in_file);
        // After a carriage return the line feed has to be skipped, or the pair would give two
        // breaks; which of the two results is due is settled by the total at the end.
        if (c == LINE_FEED)
            fuzz_check(in_file.verdict == CharacterVerdict::Skip || in_file == map_text_character(CARRIAGE_RETURN),
                "a line feed is passed over or a line end");
        else
            fuzz_check(in_file == alone, "only line feeds depend on the byte before");
        fuzz_check(in_file.verdict == CharacterVerdict::Skip || in_file.shown != LINE_FEED, "a line feed is never shown");
        // A separator shown as a blank is not a line break and stays out of the count.
        if (in_file.verdict == CharacterVerdict::WordSeparator && in_file.shown == CARRIAGE_RETURN)
            ++line_breaks;
    }
    fuzz_check(line_breaks == count_line_ends(data, size), "each line end is one line break");
    return 0;
}
