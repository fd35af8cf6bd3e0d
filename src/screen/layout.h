// The fixed screen layout: where everything stands on the 25 x 80 screen, and its colours.
#pragma once

namespace layout {
// The title screen's rows.
inline constexpr int BANNER_ROW = 1;
inline constexpr int CREDIT_ROW = 2;
inline constexpr int IDENTIFICATION_ROW = 3;
inline constexpr int NOTICE_ROW = 24;

// The text window, where everything an exercise prints scrolls.
inline constexpr int WINDOW_TOP = 4;
inline constexpr int WINDOW_BOTTOM = 21;

// Row 22 holds the program title, and the counter over its right part; row 23 the status line
// and the pause message.
inline constexpr int PROGRAM_TITLE_ROW = 22;
inline constexpr int COUNTER_ROW = 22;
inline constexpr int COUNTER_COLUMN = 62;
inline constexpr int STATUS_ROW = 23;

// Inside the text window: the menu, the menu choice and the prompts, the farewell.
inline constexpr int MENU_ROW = 11;
inline constexpr int MENU_COLUMN = 12;
inline constexpr int MENU_CHOICE_ROW = 15;
inline constexpr int FILE_NAME_PROMPT_ROW = 17;
inline constexpr int SPEED_PROMPT_ROW = 19;
inline constexpr int PROMPT_COLUMN = 12;
inline constexpr int FAREWELL_ROW = 12;
inline constexpr int FAREWELL_COLUMN = 10;
// The countdown before an exercise's first sound, centred.
inline constexpr int COUNTDOWN_ROW = 12;

inline constexpr int YELLOW = 14;
inline constexpr int BLACK = 0;
inline constexpr int RED = 4;
inline constexpr int BLUE = 1;
inline constexpr int LIGHT_GREY = 7;
inline constexpr int BRIGHT_WHITE_BLINKING = 31;

inline constexpr char ARROW_UP = '\x18';
inline constexpr char ARROW_DOWN = '\x19';
inline constexpr char ARROW_RIGHT = '\x1A';
inline constexpr char ARROW_LEFT = '\x1B';
inline constexpr char FULL_BLOCK = '\xDB';
}
