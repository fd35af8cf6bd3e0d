// The text file source: opening the exercise's file and one pass of the sending loop on it.
#pragma once

struct Session;

inline constexpr const char* DEMO_FILE_NAME = "VORLIK";
inline constexpr const char* FILE_NAME_PROMPT = "Geef volledige file naam (en path) ";

// Choice "1" asks for the name below the menu; choice "3" opens the demonstration file:
// the first of the session's places for it where a file is found. When none has one, the
// failure is that of the first place.
void open_text_file(Session& session);
// Reads, sounds, prints and counts one byte; at the end of the file the stop question.
void text_file_step(Session& session);
