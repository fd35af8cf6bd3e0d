// The end of an exercise with the copy check: its result given and its record kept.
#pragma once

#include <string>
#include <vector>

struct Session;

// Before the stop question: the copy stops, the result is kept in the history (when it counts
// any character sent), and its pages are given to be shown in the text window.
std::vector<std::vector<std::string>> end_copy_check(Session& session);

// Ctrl+C during a copy check: the copy stops and its record is kept, marked as broken off, so
// that what was copied still counts; nothing is shown. Does nothing when no copy is under way.
void break_off_copy_check(Session& session);
