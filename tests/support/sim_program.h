// A whole run of the program on the simulated platform: scripted keys on the virtual clock,
// a recording tone output, the real file service, and the screen model to read back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/exercise.h"
#include "app/session.h"
#include "controls/key_event.h"
#include "platform/console.h"
#include "platform/posix/posix_file_service.h"
#include "platform/sim/sim_tone_output.h"
#include "platform/sim/sim_world.h"
#include "support/console_text.h"
#include "support/recording_tone.h"

// Recording: tone requests return at once and time moves only while keys are awaited.
// Timed: the simulated tone queue, on which time moves as the sound is played.
enum class SimTone { Recording, Timed };

class SimProgram {
public:
    explicit SimProgram(TimeOfDay start = { 12, 0, 0, 0 }, SimTone kind = SimTone::Recording)
        : world(start)
        , session { console, world.keyboard(), kind == SimTone::Timed ? static_cast<ToneOutput&>(timed_tone) : tone, world.clock(), files }
    {
    }
    explicit SimProgram(SimTone kind)
        : SimProgram(TimeOfDay { 12, 0, 0, 0 }, kind)
    {
    }

    // Runs until the program ends (its exit status) or the simulation runs out of script.
    std::optional<int> run()
    {
        try {
            return run_program(session);
        } catch (const SimulationEnded&) {
            return std::nullopt;
        }
    }

    // Ends the simulated run after `count` tone requests.
    void end_after_requests(std::size_t count)
    {
        tone.on_sound = [this, count](const ToneRequest&) {
            if (tone.requests.size() >= count)
                throw SimulationEnded {};
        };
    }

    // Keys typed one after another from the given moment.
    std::int64_t type(std::string_view text, std::int64_t at_ns = 0) { return world.script_text(at_ns, text); }
    void press(std::int64_t at_ns, std::uint8_t scan_code) { world.script_key(at_ns, KeyPress::scan_code(scan_code)); }

    std::string text(int row, int column, int length) const { return console_text(console, row, column, length); }
    std::string row(int r) const { return text(r, 1, Console::COLUMNS); }
    // The row without its trailing blanks.
    std::string trimmed(int r) const { return row_text(console, r); }
    // The first row that begins with `text`, or 0.
    int find_row(std::string_view text) const
    {
        for (int r = 1; r <= Console::ROWS; ++r) {
            if (row(r).starts_with(text))
                return r;
        }
        return 0;
    }
    // How many rows show `text` and nothing more, their trailing blanks aside.
    int count_rows(std::string_view text) const
    {
        int count = 0;
        for (int r = 1; r <= Console::ROWS; ++r)
            count += trimmed(r) == text ? 1 : 0;
        return count;
    }
    Colour colour(int r, int c) const { return { console.cell(r, c).foreground, console.cell(r, c).background }; }

    // A trap key as the terminal delivers it.
    void press_trap(std::int64_t at_ns, KeyEvent event) { world.script_key(at_ns, trap_key_press(event)); }
    // The virtual moment at which request `index` of the timed tone starts to sound.
    std::int64_t sound_start_ns(std::size_t index) const
    {
        return SimToneOutput::time_of_sample(timed_tone.requests().at(index).start_sample);
    }

    SimWorld world;
    Console console;
    RecordingTone tone;
    SimToneOutput timed_tone { world };
    PosixFileService files;
    Session session;
};

// A temporary folder for file fixtures, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path path() const { return m_path; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};
