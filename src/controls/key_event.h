// The six trapped keys and the program actions they stand for, in the order of their trap
// numbers (9 for F9 up to 14 for Down): the one place that maps keys to trapped actions.
#pragma once

#include <array>
#include <cstdint>

#include "platform/key_codes.h"
#include "platform/keyboard.h"

enum class KeyEvent : int { Pause, Stop, ToneUp, SpeedDown, SpeedUp, ToneDown };

inline constexpr int KEY_EVENT_COUNT = 6;
static_assert(KEY_EVENT_COUNT <= TrapRecorder::SLOTS);

inline constexpr std::array<KeyEvent, KEY_EVENT_COUNT> ALL_KEY_EVENTS {
    KeyEvent::Pause,
    KeyEvent::Stop,
    KeyEvent::ToneUp,
    KeyEvent::SpeedDown,
    KeyEvent::SpeedUp,
    KeyEvent::ToneDown,
};

// The event's trap number less 9: its place in trap order and its slot in the recorder.
inline constexpr int key_index(KeyEvent event) { return static_cast<int>(event); }

// The scan code of each trap key. The keyboard reports a key with any Shift, Ctrl or Alt state
// by the same code, so the traps take the key with any modifier.
inline constexpr std::uint8_t trap_scan_code(KeyEvent event)
{
    constexpr std::uint8_t CODES[KEY_EVENT_COUNT] = { scan::F9, scan::F10, scan::UP, scan::LEFT, scan::RIGHT, scan::DOWN };
    return CODES[key_index(event)];
}

// The pause and the stop question wait for keys typed after F9 or F10: a press of either
// discards the keys typed before it.
inline constexpr TypeAhead trap_type_ahead(KeyEvent event)
{
    return event == KeyEvent::Pause || event == KeyEvent::Stop ? TypeAhead::Discard : TypeAhead::Keep;
}

// A press of a trap key, as a keyboard delivers it.
inline KeyPress trap_key_press(KeyEvent event) { return KeyPress::scan_code(trap_scan_code(event)); }
