// Which key acts where, and when: one table of every key in every place of the program, in the
// first exercise and in a later one, each cell checked on the simulated program against the
// same run without the key (its screens, one after another, its tone requests and its end).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "support/sim_program.h"

namespace {

enum class Outcome {
    Nothing,         // the run is the same as without the key
    ActsNow,         // something other than the typed line changes right away
    ActsAfterEnter,  // nothing changes until the line is accepted, then something does
    EditsTheLine,    // only the typed line (or the cursor in it) changes
};

const char* name_of(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Nothing: return "nothing";
    case Outcome::ActsNow: return "acts now";
    case Outcome::ActsAfterEnter: return "acts after Enter";
    case Outcome::EditsTheLine: return "edits the line";
    }
    return "?";
}

// The keys of the table, in its column order.
struct Key {
    const char* name;
    KeyPress press;
};
const Key KEYS[] = {
    { "F9", trap_key_press(KeyEvent::Pause) },
    { "F10", trap_key_press(KeyEvent::Stop) },
    { "Up", trap_key_press(KeyEvent::ToneUp) },
    { "Down", trap_key_press(KeyEvent::ToneDown) },
    { "Left", trap_key_press(KeyEvent::SpeedDown) },
    { "Right", trap_key_press(KeyEvent::SpeedUp) },
    { "Ctrl+C", KeyPress::ctrl_break() },
    { "digit", KeyPress::character('2') },
    { "letter", KeyPress::character('j') },
    { "Enter", KeyPress::character('\r') },
    { "Backspace", KeyPress::character('\b') },
};
constexpr std::size_t KEY_COUNT = std::size(KEYS);

enum class Place { Title, Menu, FileNamePrompt, SpeedPrompt, Sending, Pause, StopQuestion, FatalReport };

// Where the key is pressed, and what follows it.
struct PlaceScript {
    std::int64_t key_ns = 0;
    std::optional<std::int64_t> enter_ns;  // a prompt: the line is accepted here
    int prompt_row = 0;
    std::int64_t end_ns = 0;
};

// Scripts the keys that bring the program to `place` from `start_ns`, where an exercise's
// title screen is drawn (`answer_ns`: the moment of the stop question's answer that led
// there, or 0 in the first exercise).
PlaceScript script_place(SimProgram& program, Place place, std::int64_t start_ns, std::int64_t answer_ns)
{
    PlaceScript script;
    std::int64_t t = start_ns;
    auto start_sending = [&] {
        program.type("2"
                     "12\r",
            t);
    };
    // A typed line with the cursor inside it: "ab", Home, "c" gives "cab" with the cursor after "c".
    auto type_line = [&](const char* first, const char* at_start) {
        std::int64_t at = program.type(first, t + 50 * MS_NS);
        program.press(at, scan::HOME);
        program.type(at_start, at + MS_NS);
    };
    switch (place) {
    case Place::Title: script.key_ns = answer_ns; break;
    case Place::Menu: script.key_ns = t + 100 * MS_NS; break;
    case Place::FileNamePrompt:
        program.type("1", t);
        type_line("ab", "c");
        script.key_ns = t + 100 * MS_NS;
        script.enter_ns = t + 200 * MS_NS;
        script.prompt_row = 17;
        break;
    case Place::SpeedPrompt:
        program.type("2", t);
        type_line("2", "1");
        script.key_ns = t + 100 * MS_NS;
        script.enter_ns = t + 200 * MS_NS;
        script.prompt_row = 19;
        break;
    case Place::Sending:
        start_sending();
        script.key_ns = t + 500 * MS_NS;
        break;
    case Place::Pause:
        start_sending();
        program.press_trap(t + 400 * MS_NS, KeyEvent::Pause);
        script.key_ns = t + 1000 * MS_NS;
        break;
    case Place::StopQuestion:
        start_sending();
        program.press_trap(t + 400 * MS_NS, KeyEvent::Stop);
        script.key_ns = t + 1000 * MS_NS;
        break;
    case Place::FatalReport:
        program.type("1"
                     "no-such-file\r",
            t);
        program.type("x", t + 150 * MS_NS);  // typed during the report's delay: dropped
        script.key_ns = t + 1000 * MS_NS;
        break;
    }
    script.end_ns = (script.enter_ns ? *script.enter_ns : script.key_ns) + 600 * MS_NS;
    return script;
}

// Every state of the screen that the program showed, with the virtual moment it showed it.
class ScreenHistory final : public ConsoleObserver {
public:
    explicit ScreenHistory(const SimWorld& world)
        : m_world(world)
    {
    }
    struct Shown {
        std::int64_t at_ns;
        std::string cells;  // glyph, foreground, background of every cell, then the cursor
    };
    void console_changed(const Console& console, std::uint32_t) override
    {
        std::string cells;
        cells.reserve(Console::ROWS * Console::COLUMNS * 3 + 8);
        for (int row = 1; row <= Console::ROWS; ++row) {
            for (int column = 1; column <= Console::COLUMNS; ++column) {
                const Cell& cell = console.cell(row, column);
                cells += static_cast<char>(cell.glyph);
                cells += static_cast<char>(cell.foreground);
                cells += static_cast<char>(cell.background);
            }
        }
        if (console.cursor_visible())
            cells += "cursor " + std::to_string(console.position().row) + "," + std::to_string(console.position().column);
        if (shown.empty() || shown.back().cells != cells)
            shown.push_back({ m_world.now_ns(), std::move(cells) });
    }
    std::vector<Shown> shown;

private:
    const SimWorld& m_world;
};

// One run of a place, with or without the key.
struct PlaceRun {
    std::vector<ScreenHistory::Shown> screens;
    std::vector<ToneRequestRecord> requests;
    std::optional<int> exit_status;
    std::int64_t ended_ns = 0;
};

PlaceRun run_place(Place place, bool later_exercise, const KeyPress* key, PlaceScript& script)
{
    SimProgram program(SimTone::Timed);
    ScreenHistory history(program.world);
    program.console.set_observer(&history);
    std::int64_t start_ns = 0;
    std::int64_t answer_ns = 0;
    if (later_exercise) {
        // The first exercise sends, F10 asks, "N" answers: the next title screen.
        program.type("2"
                     "12\r");
        program.press_trap(500 * MS_NS, KeyEvent::Stop);
        answer_ns = 600 * MS_NS;
        program.type("N", answer_ns);
        start_ns = 700 * MS_NS;
    }
    script = script_place(program, place, start_ns, answer_ns);
    if (key)
        program.world.script_key(script.key_ns, *key);
    if (script.enter_ns)
        program.type("\r", *script.enter_ns);
    program.world.set_time_limit(script.end_ns);
    PlaceRun run;
    run.exit_status = program.run();
    run.ended_ns = program.world.now_ns();
    run.screens = history.shown;
    run.requests = program.timed_tone.requests();
    return run;
}

bool same_request(const ToneRequestRecord& a, const ToneRequestRecord& b)
{
    return a.frequency_hz == b.frequency_hz && a.duration_ticks == b.duration_ticks && a.requested_ns == b.requested_ns;
}

// The screen of `run` at `at_ns`: the last one shown by then.
const std::string& screen_at(const PlaceRun& run, std::int64_t at_ns)
{
    static const std::string NOTHING_SHOWN;
    const std::string* found = &NOTHING_SHOWN;
    for (const auto& shown : run.screens) {
        if (shown.at_ns > at_ns)
            break;
        found = &shown.cells;
    }
    return *found;
}

// Whether two screens differ only on `row` (and in where the cursor stands).
bool differ_only_on_row(const std::string& a, const std::string& b, int row)
{
    const std::size_t row_bytes = std::size_t { Console::COLUMNS } * 3;
    const std::size_t cells_bytes = Console::ROWS * row_bytes;
    if (a.size() < cells_bytes || b.size() < cells_bytes)
        return false;
    for (int r = 1; r <= Console::ROWS; ++r) {
        if (r != row && a.compare((r - 1) * row_bytes, row_bytes, b, (r - 1) * row_bytes, row_bytes) != 0)
            return false;
    }
    return true;
}

// What the key did: the first moment at which the run with it parts from the run without it.
Outcome outcome_of(const PlaceRun& with_key, const PlaceRun& without, const PlaceScript& script)
{
    std::optional<std::int64_t> parted_ns;
    auto part_at = [&](std::int64_t at_ns) {
        if (!parted_ns || at_ns < *parted_ns)
            parted_ns = at_ns;
    };
    std::size_t screens = std::min(with_key.screens.size(), without.screens.size());
    std::size_t i = 0;
    while (i < screens && with_key.screens[i].at_ns == without.screens[i].at_ns && with_key.screens[i].cells == without.screens[i].cells)
        ++i;
    if (i < with_key.screens.size() || i < without.screens.size()) {
        std::int64_t a = i < with_key.screens.size() ? with_key.screens[i].at_ns : INT64_MAX;
        std::int64_t b = i < without.screens.size() ? without.screens[i].at_ns : INT64_MAX;
        part_at(std::min(a, b));
    }
    std::size_t requests = std::min(with_key.requests.size(), without.requests.size());
    std::size_t j = 0;
    while (j < requests && same_request(with_key.requests[j], without.requests[j]))
        ++j;
    if (j < with_key.requests.size() || j < without.requests.size()) {
        std::int64_t a = j < with_key.requests.size() ? with_key.requests[j].requested_ns : INT64_MAX;
        std::int64_t b = j < without.requests.size() ? without.requests[j].requested_ns : INT64_MAX;
        part_at(std::min(a, b));
    }
    // A run that is still going when the script runs out ends there: only an end of the
    // program itself counts.
    if (with_key.exit_status != without.exit_status)
        part_at(std::min(with_key.ended_ns, without.ended_ns));
    if (!parted_ns)
        return Outcome::Nothing;
    if (!script.enter_ns)
        return Outcome::ActsNow;
    if (*parted_ns >= *script.enter_ns)
        return Outcome::ActsAfterEnter;
    return differ_only_on_row(screen_at(with_key, *parted_ns), screen_at(without, *parted_ns), script.prompt_row) ? Outcome::EditsTheLine
                                                                                                                  : Outcome::ActsNow;
}

struct Row {
    Place place;
    const char* name;
    // One letter per key, in the order of KEYS: N nothing, A acts now, E acts after Enter,
    // L edits the line.
    const char* first_exercise;
    const char* later_exercise;
};

Outcome outcome_from_letter(char letter)
{
    switch (letter) {
    case 'A': return Outcome::ActsNow;
    case 'E': return Outcome::ActsAfterEnter;
    case 'L': return Outcome::EditsTheLine;
    default: return Outcome::Nothing;
    }
}

}

TEST(KeyRules, EveryKeyInEveryPlaceOfTheFirstAndOfALaterExercise)
{
    // The letters stand for the keys F9, F10, Up, Down, Left, Right, Ctrl+C, a digit, a letter,
    // Enter and Backspace. In the first exercise only F10 is armed until sending starts: F9 and
    // the arrows are read and dropped at the menu, and at a prompt Left and Right edit the line
    // while Up, Down and F9 do nothing. From the second exercise on all six are armed everywhere:
    // at a prompt they act after Enter. Ctrl+C ends the program through "*Break*" everywhere. Any
    // key ends the fatal report, and any key but F9 the pause: F9's press waits while its own
    // pause is held. F10 at the question that F10 asked waits likewise.
    const Row rows[] = {
        { Place::Title, "title screen", /*         */ "NANNNNAANNN", "AAAAAAAANNN" },
        { Place::Menu, "menu", /*                  */ "NANNNNAANNN", "AAAAAAAANNN" },
        { Place::FileNamePrompt, "file-name prompt", "NENNLLALLAL", "EEEEEEALLAL" },
        { Place::SpeedPrompt, "speed prompt", /*   */ "NENNLLALLAL", "EEEEEEALLAL" },
        { Place::Sending, "sending", /*            */ "AAAAAAANNNN", "AAAAAAANNNN" },
        { Place::Pause, "pause", /*                */ "NAAAAAAAAAA", "NAAAAAAAAAA" },
        { Place::StopQuestion, "stop question", /* */ "ANAAAAANANN", "ANAAAAANANN" },
        { Place::FatalReport, "fatal report", /*   */ "AAAAAAAAAAA", "AAAAAAAAAAA" },
    };
    for (const Row& row : rows) {
        for (bool later : { false, true }) {
            const char* expected = later ? row.later_exercise : row.first_exercise;
            ASSERT_EQ(std::string(expected).size(), KEY_COUNT);
            PlaceScript script;
            PlaceRun without = run_place(row.place, later, nullptr, script);
            if (row.place == Place::FatalReport) {
                EXPECT_EQ(without.exit_status, std::nullopt) << "a key typed during the report's delay ended it";
            }
            for (std::size_t k = 0; k < KEY_COUNT; ++k) {
                SCOPED_TRACE(std::string(row.name) + (later ? ", later exercise, " : ", first exercise, ") + KEYS[k].name);
                PlaceRun with_key = run_place(row.place, later, &KEYS[k].press, script);
                EXPECT_STREQ(name_of(outcome_of(with_key, without, script)), name_of(outcome_from_letter(expected[k])));
            }
        }
    }
}
