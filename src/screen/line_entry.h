// The line entry: a prompt, one typed line with the usual editing keys, and the check of
// the line as a whole number or a text, with "Redo from start" until a line is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "screen/key_wait.h"

enum class QuestionMark { None, Add };

inline constexpr std::size_t LINE_ENTRY_MAX_LENGTH = 255;

struct NumberCheck {
    enum class Verdict { Accepted, Rejected, Overflow } verdict;
    std::int16_t value = 0;
};
// Blanks and tabs around a number with optional sign, decimal point and exponent; rounded
// half to even; an empty line gives 0.
NumberCheck check_whole_number(std::string_view line);
// Without the blanks and tabs before and the blanks after; a leading double quote takes
// the text up to the next one. Nothing when a comma stands outside the quotes or anything but
// blanks follows the closing quote.
std::optional<std::string> check_text(std::string_view line);

// The entry at the print position of `console`. A number below `minimum` is rejected like any
// invalid line. The line starts as `ready`, the cursor after it, to be taken with Enter or edited;
// it starts so again after a rejected line.
std::int16_t enter_whole_number(
    Console& console, KeyInput keys, std::string_view prompt, QuestionMark mark, int minimum, std::string_view ready = {});
std::string enter_text(Console& console, KeyInput keys, std::string_view prompt, QuestionMark mark);
