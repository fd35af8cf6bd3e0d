// The page's side of telling a listener what the screen says: announcements for its live
// region, the line that the program reads (for the page's own text field), the notices below
// the screen, and whether the screen should stay awake.
#pragma once

#include <string_view>

// What an announcement tells: text that the screen shows (a prompt, a report, the pause),
// the characters sent (which the visitor may choose not to hear), the status line's values, or
// the page's own words about the screen (in the page's language, not the program's).
enum class PageAnnouncement { Screen = 0, Sent = 1, Status = 2, Page = 3 };

// The line that the program reads: none, a number, a text, or the copy typed along while the
// copy check sends.
enum class PageLine { None = 0, Number = 1, Text = 2, Copy = 3 };

// The page says `text` (UTF-8) to a listener, as its kind allows.
void page_announce(PageAnnouncement kind, std::string_view text);
// The program reads a line of this kind after `prompt` (UTF-8), or none.
void page_line_entry(PageLine kind, std::string_view prompt);
// A line for the visitor below the screen (UTF-8).
void page_notice(std::string_view text);
// The page keeps the device's screen awake while `awake` holds.
void page_keep_awake(bool awake);
