// What one byte of a text file does, decided by the byte itself and by the byte before it:
// a line feed ends a line of its own unless it completes a carriage return's line end.
#pragma once

#include <cstdint>
#include <string>

#include "morse/text_character.h"

// What the bytes read so far leave for the next one. A fresh state stands before the first
// byte of a file.
struct FileByteState {
    bool after_carriage_return = false;
    // Bytes read behind a "<" that turned out to begin no procedure sign: they are the next
    // bytes of the text, before those of the file.
    std::string read_ahead;
};

// As map_text_character, except that a line feed that does not follow a carriage return
// ends the line as a carriage return does: a word separator shown as a carriage return.
// A carriage return and line feed, or a carriage return alone, is one line end each.
MappedCharacter map_file_byte(FileByteState& state, std::uint8_t c, CodeTable table = CodeTable::Specified);
