// The six trapped keys, in the order of their trap numbers (9 for F9 up to 14 for Down).
#pragma once

#include <array>
#include <cstdint>

enum class KeyEvent : int { Pause, Stop, ToneUp, SpeedDown, SpeedUp, ToneDown };

inline constexpr int KEY_EVENT_COUNT = 6;

inline constexpr std::array<KeyEvent, KEY_EVENT_COUNT> ALL_KEY_EVENTS {
    KeyEvent::Pause, KeyEvent::Stop, KeyEvent::ToneUp,
    KeyEvent::SpeedDown, KeyEvent::SpeedUp, KeyEvent::ToneDown,
};

inline constexpr int key_index(KeyEvent event) { return static_cast<int>(event); }

// PC set-1 scan codes of the keys that give no character.
namespace scan {
inline constexpr std::uint8_t F1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t F9 = 0x43;
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
inline constexpr std::uint8_t HOME = 0x47;
inline constexpr std::uint8_t UP = 0x48;
inline constexpr std::uint8_t PAGE_UP = 0x49;
inline constexpr std::uint8_t LEFT = 0x4B;
inline constexpr std::uint8_t RIGHT = 0x4D;
inline constexpr std::uint8_t END = 0x4F;
inline constexpr std::uint8_t DOWN = 0x50;
inline constexpr std::uint8_t PAGE_DOWN = 0x51;
inline constexpr std::uint8_t INSERT = 0x52;
inline constexpr std::uint8_t DELETE = 0x53;
}

// The scan code of each trap key.
inline constexpr std::uint8_t trap_scan_code(KeyEvent event)
{
    constexpr std::uint8_t CODES[KEY_EVENT_COUNT] = { scan::F9, scan::F10, scan::UP, scan::LEFT, scan::RIGHT, scan::DOWN };
    return CODES[key_index(event)];
}
