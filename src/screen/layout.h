// The fixed screen layout and its colours.
#pragma once

#include "platform/console.h"

namespace layout {
inline constexpr int WINDOW_TOP = Console::TEXT_WINDOW_TOP;       // 4
inline constexpr int WINDOW_BOTTOM = Console::TEXT_WINDOW_BOTTOM; // 21
inline constexpr int COUNTER_ROW = 22;
inline constexpr int COUNTER_COLUMN = 62;
inline constexpr int STATUS_ROW = 23;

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
