// The state of the running program that exercises share.
#pragma once

#include <cstdint>
#include <string>

#include "sources/file_byte.h"
#include "sources/left_out.h"

enum class SourceMode { RandomGroups, TextFile };

struct ExerciseState {
    std::string menu_choice;  // empty before the menu, then "0".."3"
    SourceMode source_mode = SourceMode::RandomGroups;
    std::string file_name;
    FileByteState file_bytes;    // the line-end state of the open text file
    LeftOutCharacters left_out;  // what the exercise's text held that was not sent
    std::int16_t tone_hz = 0;
    std::int16_t speed_wpm = 0;
    float sent_count = 0;
    float group_fill = 0;
    float group_length = 0;  // the characters of the random group under way, once it has begun
    float groups_on_line = 0;
};
