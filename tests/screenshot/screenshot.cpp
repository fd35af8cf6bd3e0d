// `make screenshot`: runs the real program on the pseudo-terminal, takes it to the title
// screen, to random groups being sent and to the result of a copy check, and writes what the
// screen shows as title.svg, sending.svg and result.svg into the folder it is given (docs/).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"
#include "support/svg_screen.h"

namespace {

constexpr std::chrono::milliseconds TIMEOUT { 30'000 };
// Enough groups for a picture of sending: a line of twelve and some of the next.
constexpr int CHARACTERS_SHOWN = 70;

bool write_picture(const PtyProgram& program, const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << svg_picture(svg_screen_of(program));
    out.close();
    if (!out) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

bool fail(const PtyProgram& program, const char* what)
{
    std::fprintf(stderr, "screenshot: %s did not show; the screen was:\n%s\n", what, program.screen_text().c_str());
    return false;
}

bool take_pictures(const std::filesystem::path& folder)
{
    // An empty folder to start in, and the fastest speed: the picture waits for less.
    TempDir start;
    PtyOptions options;
    options.working_directory = start.path().string();
    PtyProgram program(options);
    // The menu is drawn last, but the terminal may get the rows in another order.
    auto title_drawn = [&] {
        return program.text(14, 12, 23) == MENU_LEAVE && program.row_text(23).find("F10 = Stop.") != std::string::npos
            && !program.row_text(24).empty();
    };
    if (!program.wait_until(title_drawn, TIMEOUT))
        return fail(program, "the title screen with the menu");
    if (!write_picture(program, folder / "title.svg"))
        return false;

    program.type("2");
    if (!program.wait_for_text(19, 12, SPEED_QUESTION, TIMEOUT))
        return fail(program, "the speed question");
    program.type("50\r");
    if (!program.wait_until([&] { return sent_count(program) >= CHARACTERS_SHOWN; }, std::chrono::minutes(2)))
        return fail(program, "the counter");
    if (!write_picture(program, folder / "sending.svg"))
        return false;

    program.type("\x1b[21~");  // F10
    if (!program.wait_until([&] { return program.shows(STOP_QUESTION); }, TIMEOUT))
        return fail(program, "the stop question");
    program.type("J");
    auto status = program.wait_exit(TIMEOUT);
    if (status != ExitStatus::exited(0)) {
        std::fprintf(stderr, "screenshot: the program did not end with status 0\n");
        return false;
    }
    return true;
}

// A short QSO copied with the copy check, with a few errors, to its end.
bool take_result_picture(const std::filesystem::path& folder)
{
    TempDir start;
    start.write("qso.txt", "CQ CQ DE PA0XYZ PA0XYZ K\r\nPA0XYZ DE ON4ABC ON4ABC K\r\n");
    PtyOptions options;
    options.working_directory = start.path().string();
    options.arguments = { "--copy" };
    options.environment = { { "XDG_STATE_HOME", (start.path() / "state").string() } };
    PtyProgram program(options);
    if (!program.wait_for_text(14, 12, MENU_LEAVE, TIMEOUT))
        return fail(program, "the menu");
    program.type("1");
    if (!program.wait_for_text(17, 12, FILE_NAME_QUESTION, TIMEOUT))
        return fail(program, "the file name question");
    program.type("qso.txt\r");
    if (!program.wait_for_text(19, 12, SPEED_QUESTION, TIMEOUT))
        return fail(program, "the speed question");
    program.type("50\r");
    if (!program.wait_for_text(22, 62, COUNTER_LABEL, TIMEOUT))
        return fail(program, "the counter");
    // A character taken for another, one missed, one added, and a gap missed.
    program.type("cq cq de pa0xyz pa0xy k\rpa0xyz de om4abc on4abbc k");
    if (!program.wait_until([&] { return program.shows(STOP_QUESTION); }, std::chrono::minutes(2)))
        return fail(program, "the result");
    if (!write_picture(program, folder / "result.svg"))
        return false;
    program.type("J");
    return program.wait_exit(TIMEOUT) == ExitStatus::exited(0);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quentaro_screenshot FOLDER\n");
        return 2;
    }
    return take_pictures(argv[1]) && take_result_picture(argv[1]) ? 0 : 1;
}
