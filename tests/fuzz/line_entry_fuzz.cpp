// Fuzzes the checks of a typed line, as a whole number and as a text, with the input as the
// line, and checks what each accepts against rules that do not depend on how it parses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "screen/line_entry.h"

namespace {

// Each input line goes through two independent checks, one as a whole number and one as a text.
// The number side compares results with one another: the value written out again, the line padded,
// and the line with a minus sign in front must agree with the first result. The text side works
// out from the line itself, by trimming and looking for commas and quotes, whether it must be
// accepted and, for an unquoted line, what the text must be.
bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

std::string_view without_blanks_and_tabs(std::string_view text)
{
    while (!text.empty() && is_blank_or_tab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank_or_tab(text.back()))
        text.remove_suffix(1);
    return text;
}

bool same(const NumberCheck& a, const NumberCheck& b) { return a.verdict == b.verdict && a.value == b.value; }

void fuzz_number(std::string_view line)
{
    using Verdict = NumberCheck::Verdict;
    NumberCheck result = check_whole_number(line);
    // The fixed value 0 lets same() compare refused results too, as it looks at the value whatever
    // the verdict.
    if (result.verdict != Verdict::Accepted)
        fuzz_check(result.value == 0, "a refused number has no value");
    if (result.verdict == Verdict::Accepted) {
        NumberCheck again = check_whole_number(std::to_string(result.value));
        fuzz_check(same(again, result), "an accepted value, written out, gives itself");
    }
    std::string padded = " \t" + std::string(line) + "\t ";
    fuzz_check(same(check_whole_number(padded), result), "blanks and tabs around a number change nothing");

    // A minus sign in front negates, with -32768 the one value whose positive overflows.
    std::string_view text = without_blanks_and_tabs(line);
    // Only a line that starts with a digit or a point is negated; one with a sign of its own would
    // get two, and the rules below would not hold.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return;
    NumberCheck negated = check_whole_number("-" + std::string(text));
    // For example, 32768 overflows but -32768 is accepted, while 40000 must overflow with either
    // sign.
    switch (result.verdict) {
    case Verdict::Rejected: fuzz_check(negated.verdict == Verdict::Rejected, "a sign does not make a bad number good"); break;
    case Verdict::Accepted:
        fuzz_check(negated.verdict == Verdict::Accepted && negated.value == -result.value, "a minus sign negates");
        break;
    case Verdict::Overflow:
        fuzz_check(negated.verdict == Verdict::Overflow || (negated.verdict == Verdict::Accepted && negated.value == -32768),
            "only -32768 lies beyond the positive range");
        break;
    }
}

void fuzz_text(std::string_view line)
{
    std::optional<std::string> result = check_text(line);
    std::string_view text = line;
    while (!text.empty() && is_blank_or_tab(text.front()))
        text.remove_prefix(1);
    // Unlike the number check, only blanks go at the end: a tab, a, b, a tab and a blank leave a,
    // b and the tab.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    // An empty line belongs here as well: it has no comma, so it must be accepted as an empty
    // text.
    if (text.empty() || text.front() != '"') {
        fuzz_check(result.has_value() == (text.find(',') == std::string_view::npos), "a comma outside quotes and only that refuses a text");
        if (!result)
            return;
        fuzz_check(*result == text, "a text is the line without blanks and tabs before and blanks after");
        fuzz_check(result->empty() || !is_blank_or_tab(result->front()), "no blank or tab leads a text");
        fuzz_check(result->empty() || result->back() != ' ', "no blank ends a text");
        // This holds only without quotes: "a,b" in quotes gives a,b, which would be refused for
        // its comma if checked again.
        fuzz_check(check_text(*result) == result, "a text, checked again, is itself");
        return;
    }
    // Between quotes: the text up to the next quote, which only blanks may follow.
    std::size_t closing = text.find('"', 1);
    // A missing closing quote is allowed and has to be tested first, because npos + 1 wraps round
    // to 0 and would search from the opening quote. A tab after the closing quote refuses the
    // line.
    bool only_blanks_after = closing == std::string_view::npos || text.find_first_not_of(' ', closing + 1) == std::string_view::npos;
    fuzz_check(result.has_value() == only_blanks_after, "only blanks may follow the closing quote");
    if (!result)
        return;
    fuzz_check(result->find('"') == std::string::npos, "the quotes are taken off");
    fuzz_check(line.find(*result) != std::string_view::npos, "a quoted text is part of the line");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view line(reinterpret_cast<const char*>(data), size);
    fuzz_number(line);
    fuzz_text(line);
    return 0;
}
