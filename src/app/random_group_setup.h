// How an exercise's random groups are drawn: evenly from the whole table as always, by the
// weak characters of the history, or from the characters of a Koch lesson, which the window
// introduces first.
#pragma once

struct Session;

// In the set-up of an exercise, after the window is cleared and before sending begins: sets
// the session's draw and lesson, and writes (and for a lesson sounds) what the window shows
// of them above the groups.
void prepare_random_groups(Session& session);
