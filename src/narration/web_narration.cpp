// Telling a listener what appears on the screen: each changed row is compared with what it
// held, so that only new words are said.
#include "narration/web_narration.h"

#include <algorithm>
#include <utility>

#include "narration/web_result_words.h"
#include "platform/code_page.h"
#include "screen/layout.h"

namespace {

// Keeps a copy of the screen's rows, compares it with the console at each change and gathers the
// new text until flush() hands it to the sink. Text that appears while characters are sent is
// split into words, and each word is announced as soon as it ends; other text waits as screen
// words. Changes made while the user types, or on the title screen, update the copy but are not
// said. Anything announced in between first pushes out the waiting screen words, so the listener
// hears things in order.
constexpr std::uint8_t BLANK = ' ';
constexpr std::uint8_t FIRST_ARROW = 0x18;
constexpr std::uint8_t LAST_ARROW = 0x1B;

// The row's length without its trailing blanks (a byte 0 shows as a blank too).
std::size_t used_length(const std::array<std::uint8_t, Console::COLUMNS>& row, std::size_t from = 0)
{
    std::size_t end = row.size();
    while (end > from && (row[end - 1] == BLANK || row[end - 1] == 0))
        --end;
    return end;
}

std::string to_utf8(std::string_view glyphs)
{
    std::string text;
    for (char glyph : glyphs)
        append_utf8(text, glyph == 0 ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(glyph)));
    return text;
}

std::string trimmed(std::string_view text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A view into the row itself, valid only while that row lives and is unchanged; from must not
// exceed to.
std::string_view as_text(const std::array<std::uint8_t, Console::COLUMNS>& row, std::size_t from, std::size_t to)
{
    return { reinterpret_cast<const char*>(row.data()) + from, to - from };
}

// The values between braces on the status line ("TOON = 800 Hz.", "SPEED = 20 Wpm."),
// without the arrows beside them; fewer than two on a row that shows something else.
std::array<std::string, 2> status_values(const std::array<std::uint8_t, Console::COLUMNS>& row, int& found)
{
    std::array<std::string, 2> values;
    found = 0;
    // Points at the value being filled while inside braces and is null outside them, so text
    // around the braces is dropped. At most two pairs are gathered.
    std::string* value = nullptr;
    for (std::uint8_t glyph : row) {
        if (glyph == '{' && found < 2)
            value = &values[static_cast<std::size_t>(found++)];
        else if (glyph == '}')
            value = nullptr;
        else if (value && (glyph < FIRST_ARROW || glyph > LAST_ARROW))
            value->push_back(static_cast<char>(glyph));
    }
    for (auto& text : values)
        text = trimmed(text);
    return values;
}

// True for a blank row as well, so clearing the status line says nothing.
bool one_glyph_throughout(const std::array<std::uint8_t, Console::COLUMNS>& row)
{
    return std::all_of(row.begin(), row.end(), [&](std::uint8_t glyph) { return glyph == row[0]; });
}

}

// The references and the copying pointer are kept, so what they name must outlive this object. The
// rows start blank, which makes the first text on each row count as new.
ScreenNarration::ScreenNarration(ConsoleObserver& next, const ProgramLocation& location, NarrationSink& sink, const bool* copying)
    : m_next(next)
    , m_location(location)
    , m_sink(sink)
    , m_copying(copying)
{
    for (auto& row : m_rows)
        row.fill(BLANK);
}

void ScreenNarration::console_changed(const Console& console, std::uint32_t dirty_rows)
{
    m_next.console_changed(console, dirty_rows);
    const ProgramLocation location = m_location;
    bool sending = location == ProgramLocation::Sending;
    // The rows to leave unsaid last only while the stop question is up; the first change at any
    // other location forgets them.
    if (location != ProgramLocation::StopQuestion)
        m_result_rows.clear();
    bool copying = sending && m_copying && *m_copying;
    // Tests the state of the previous change, so it must run before m_sending is renewed. The last
    // word sent has no blank after it and would otherwise stay behind.
    if (m_sending && !sending)
        end_word();
    // During the copy check the location is still Sending, but the text on the screen is the
    // user's. It is therefore not gathered as sent words, while m_awake still counts it as
    // sending.
    m_sending = sending && !copying;
    m_awake = sending || location == ProgramLocation::Pause || location == ProgramLocation::ExerciseSetUp;

    bool visible = console.cursor_visible();
    // What is typed at a prompt, and the copy, the listener hears as typed: the rows are
    // followed quietly.
    follow_rows(console, dirty_rows, visible || copying || location == ProgramLocation::TitleScreen);
    // The line entry is renewed only when the cursor or the copy mode changes, so typing does not
    // alter the prompt. The rows must have been followed by now, because the prompt is read from
    // them.
    if (visible != m_cursor_visible || copying != m_copy_line) {
        m_cursor_visible = visible;
        m_copy_line = copying;
        m_line_told = false;
        m_line = NarrationSink::Line::None;
        m_prompt.clear();
        if (copying) {
            m_line = NarrationSink::Line::Copy;
        } else if (visible) {
            Position at = console.position();
            const Row& row = m_rows[static_cast<std::size_t>(at.row - 1)];
            // The cells before the cursor: at column 7 these are the first 6. The cursor may stand
            // beyond the last column, hence the limit.
            auto before = static_cast<std::size_t>(std::min(at.column, AFTER_LAST_COLUMN) - 1);
            m_prompt = trimmed(to_utf8(as_text(row, 0, std::min(before, used_length(row)))));
            m_line = location == ProgramLocation::SpeedQuestion ? NarrationSink::Line::Number : NarrationSink::Line::Text;
        }
    }
    // A line break while sending ends the word.
    if (m_sending && console.position().column == 1)
        end_word();
}

// First recognises a scroll and shifts the stored rows to match, then compares each dirty row with
// what is stored. Without the first step, every line moved up would be said again.
void ScreenNarration::follow_rows(const Console& console, std::uint32_t dirty_rows, bool quiet)
{
    auto fresh = [&](int row) {
        Row cells;
        for (int column = 1; column <= Console::COLUMNS; ++column)
            cells[static_cast<std::size_t>(column - 1)] = console.cell(row, column).glyph;
        return cells;
    };
    // A scroll moves the rows within the print limits up: what they held moves with them.
    int top = console.top();
    int bottom = console.bottom();
    int dirty_in_limits = 0;
    for (int row = top; row <= bottom; ++row)
        dirty_in_limits += (dirty_rows & (1u << (row - 1))) != 0 ? 1 : 0;
    if (dirty_in_limits >= 2) {
        // Tries the smallest shift first. With limits 1 to 5 and a shift of 1, new rows 1 to 4
        // must equal old rows 2 to 5.
        for (int shift = 1; shift <= bottom - top; ++shift) {
            bool moved = true;
            bool any_text = false;
            for (int row = top; moved && row + shift <= bottom; ++row) {
                const Row& old_row = m_rows[static_cast<std::size_t>(row + shift - 1)];
                moved = fresh(row) == old_row;
                any_text = any_text || used_length(old_row) > 0;
            }
            // Blank rows match each other at any shift, so a match without text is no proof of a
            // scroll.
            if (!moved || !any_text)
                continue;
            std::move(m_rows.begin() + top - 1 + shift, m_rows.begin() + bottom, m_rows.begin() + top - 1);
            // The rows freed at the bottom are stored as blank, so that text already written there
            // is found new below.
            for (int row = bottom - shift + 1; row <= bottom; ++row)
                m_rows[static_cast<std::size_t>(row - 1)].fill(BLANK);
            if (m_sending)
                end_word();
            break;
        }
    }
    for (int row = 1; row <= Console::ROWS; ++row) {
        if (!(dirty_rows & (1u << (row - 1))))
            continue;
        Row now = fresh(row);
        Row& old_row = m_rows[static_cast<std::size_t>(row - 1)];
        if (row == layout::STATUS_ROW) {
            follow_status(now, quiet);
        } else if (!quiet) {
            auto counter_from = static_cast<std::size_t>(layout::COUNTER_COLUMN - 1);
            // A change at or beyond the counter's column alone is not said; the cells before it
            // must be unchanged.
            bool counter_only = row == layout::COUNTER_ROW && std::equal(now.begin(), now.begin() + counter_from, old_row.begin());
            std::size_t old_used = used_length(old_row);
            std::size_t now_used = used_length(now);
            // What follows the text that the row held already is new; a row written afresh
            // is new as a whole.
            bool grew = std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(old_used), old_row.begin());
            // When "CQ" becomes "CQ DE", only " DE" is passed on, and its leading blank ends the
            // word "CQ". A trailing blank is not noticed until a glyph follows it.
            if (!counter_only && grew && now_used > old_used)
                appeared(as_text(now, old_used, now_used), old_used == 0);
            else if (!counter_only && !grew && now_used > 0)
                appeared(as_text(now, 0, now_used), true);
        }
        // Stored even when the change was quiet or only the counter's, or it would be taken for
        // new text later.
        old_row = now;
    }
}

void ScreenNarration::follow_status(const Row& row, bool quiet)
{
    int found = 0;
    std::array<std::string, 2> values = status_values(row, found);
    if (found == 2) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The first pair of values seen is only remembered, since there is nothing to compare
            // it with. A quiet change is stored without being marked.
            if (!quiet && m_status_seen && values[i] != m_status_values[i])
                m_status_changed[i] = true;
        }
        m_status_values = values;
        m_status_seen = true;
        return;
    }
    // The pause's message, or a report over the status line; not the title's bar of blocks.
    if (!quiet && !one_glyph_throughout(row))
        appeared(as_text(row, 0, used_length(row)), true);
}

// While sending, the text is cut into words that go out when they end; otherwise it joins the
// screen words, with a line break before a new row and a blank before a continuation.
void ScreenNarration::appeared(std::string_view text, bool new_row)
{
    if (!m_sending) {
        std::string words = trimmed(to_utf8(text));
        // The comparison is with the whole trimmed text in UTF-8, so a row that comes in pieces
        // does not match.
        if (words.empty() || m_result_rows.contains(words))
            return;
        if (!m_screen.empty())
            m_screen += new_row ? "\n" : " ";
        m_screen += words;
        return;
    }
    if (new_row)
        end_word();
    for (char glyph : text) {
        if (glyph == ' ' || glyph == 0)
            end_word();
        else
            m_word.push_back(glyph);
    }
}

// The word is gathered in code page bytes and converted here. An empty word is ignored, so several
// ends in a row do no harm.
void ScreenNarration::end_word()
{
    if (m_word.empty())
        return;
    say(NarrationSink::Kind::Sent, to_utf8(m_word));
    m_word.clear();
}

void ScreenNarration::say(NarrationSink::Kind kind, const std::string& text)
{
    // What the screen showed before comes first.
    if (kind != NarrationSink::Kind::Screen && !m_screen.empty()) {
        // Goes straight to the sink, and m_screen is emptied after it so that the same words are
        // not said twice.
        m_sink.announce(NarrationSink::Kind::Screen, m_screen);
        m_screen.clear();
    }
    m_sink.announce(kind, text);
}

// Must be called before the pages are drawn, because their rows are recognised by the set filled
// here. The figures wait with the screen words; errors are said at once and push the figures out
// ahead of them.
void ScreenNarration::result_shown(const CopyResult& result, const std::vector<std::vector<std::string>>& pages)
{
    ResultInWords words = result_in_words(result, pages);
    m_result_rows.clear();
    for (std::string& row : words.rows)
        m_result_rows.insert(to_utf8(row));
    for (const std::string& row : words.figures)
        m_screen += (m_screen.empty() ? "" : "\n") + to_utf8(row);
    if (!words.errors.empty())
        say(NarrationSink::Kind::Page, words.errors);
}

// Hands over the screen words, the changed status values, the line entry and the wake state, in
// that order. A sent word still under way is left until it ends.
void ScreenNarration::flush()
{
    // The exchange empties m_screen before say() runs, while the text passed on stays alive until
    // the call returns.
    if (!m_screen.empty())
        say(NarrationSink::Kind::Screen, std::exchange(m_screen, {}));
    // The values that changed since the last time, as they stand now.
    std::string status;
    for (std::size_t i = 0; i < m_status_values.size(); ++i) {
        // Reading the mark also clears it. A speed that went from 20 to 21 to 22 between two calls
        // is said once, as 22.
        if (std::exchange(m_status_changed[i], false))
            status += (status.empty() ? "" : " ") + to_utf8(m_status_values[i]);
    }
    if (!status.empty())
        say(NarrationSink::Kind::Status, status);
    if (!m_line_told) {
        m_sink.line_entry(m_line, m_prompt);
        m_line_told = true;
    }
    // The first call tells the state whatever it is; later calls tell it only when it differs from
    // the one last told.
    if (!m_awake_told || m_awake != m_awake_told_value) {
        m_sink.keep_awake(m_awake);
        m_awake_told = true;
        m_awake_told_value = m_awake;
    }
}
