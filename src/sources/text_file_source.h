// The text file source: opening the exercise's file and one pass of the sending loop on it.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"
#include "screen/key_wait.h"
#include "sources/source_context.h"

inline constexpr const char* DEMO_FILE_NAME = "VORLIK";
inline constexpr const char* FILE_NAME_PROMPT = "Geef volledige file naam (en path) ";

// Opens the demonstration text at the first of `demo_text_paths` where a file is found, and
// gives that place. When none has one, the failure is that of the first place.
std::string open_demo_text(FileService& files, const std::vector<std::string>& demo_text_paths);
// Choice "1" asks for the name below the menu, at `console`'s print position rules; choice "3"
// opens the demonstration file: the first of `demo_text_paths` where a file is found. When none
// has one, the failure is that of the first place.
void open_text_file(
    Console& console, KeyInput keys, FileService& files, ExerciseState& state, const std::vector<std::string>& demo_text_paths);
// Reads, sounds, puts and counts one byte; at the end of the file it reports that the text has
// ended, and the exercise goes to the stop question. Once the exercise's length is reached, the
// blank or line end after a word ends the text as well, without its word gap.
SourceStep text_file_step(const SourceContext& source, FileService& files, LengthReached reached = LengthReached::No);
