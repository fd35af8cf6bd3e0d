// The program as a user installs it: `cmake --install` into a temporary DESTDIR, the
// installed README with what it and its pages show and link to, the installed binary started on a
// pseudo-terminal from folders of the user's, and the uninstallation that takes away what was
// installed and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "install/installed_files.h"
#include "support/command_run.h"
#include "support/folder_files.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> lines_of(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// The files that a page of the docs shows or links to by a relative path ("docs/title.svg",
// "LICENSE"), without an anchor, as paths from the docs' folder; links to a page elsewhere or to
// a heading of its own are not files. The pages it links to are followed in turn.
std::set<std::string> linked_files(const fs::path& docs, const std::string& first_page)
{
    static const std::regex LINK(R"((?:\]\(|src=")([^):#" ]+)[)#"])");
    std::set<std::string> files;
    std::vector<std::string> pages { first_page };
    while (!pages.empty()) {
        fs::path page = pages.back();
        pages.pop_back();
        std::string text = read_file(docs / page);
        for (auto found = std::sregex_iterator(text.begin(), text.end(), LINK); found != std::sregex_iterator(); ++found) {
            std::string file = (page.parent_path() / (*found)[1].str()).lexically_normal().string();
            if (file == first_page || !files.insert(file).second)
                continue;
            if (file.ends_with(".md") && fs::exists(docs / file))
                pages.push_back(file);
        }
    }
    return files;
}

// Sends the demonstration text at 50 wpm until `first_line` shows, then leaves.
void send_demo_text(const fs::path& binary, const fs::path& folder, const std::string& first_line)
{
    PtyOptions options;
    options.binary = binary.string();
    options.working_directory = folder.string();
    PtyProgram program(options);
    ASSERT_TRUE(program.wait_for_text(13, 12, MENU_DEMO_TEXT)) << program.screen_text();
    program.type("3");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("50\r");
    EXPECT_TRUE(program.wait_for_text(4, 1, "    " + first_line)) << program.screen_text();
    program.type("\x1b[21~");  // F10
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    program.type("J");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
}

}

TEST(Installation, InstalledProgramSendsItsOwnTextFromAnyFolderAndUninstallsCleanly)
{
    TempDir root;
    CommandResult install = run_command(
        { QUENTARO_CMAKE, "--install", QUENTARO_BUILD_DIR }, with_environment("DESTDIR", root.path().string()));
    ASSERT_EQ(install.status, ExitStatus::exited(0)) << install.out << install.err;
    // Read at once: the next installation from this build writes it anew.
    std::string manifest_text = read_file(fs::path(QUENTARO_BUILD_DIR) / "install_manifest.txt");
    std::set<std::string> manifest = lines_of(manifest_text);

    // The files of the installation, and nothing else, under the prefix the build was made for.
    std::set<std::string> files = files_under(root.path());
    EXPECT_EQ(files, manifest);
    std::string prefix = QUENTARO_INSTALL_PREFIX;
    fs::path installed = root.path() / prefix.substr(1);
    std::set<std::string> expected {
        prefix + "/bin/quentaro",
        prefix + "/share/quentaro/VORLIK",
        prefix + "/share/man/man1/quentaro.1",
        prefix + "/share/doc/quentaro/README.md",
        prefix + "/share/doc/quentaro/copyright",
    };
    // Beside the installed README, what it and the pages it links to show and link to is there,
    // as in the source tree; its LICENSE is the copyright file.
    fs::path source = QUENTARO_SOURCE_DIR;
    fs::path docs = installed / "share/doc/quentaro";
    std::set<std::string> linked = linked_files(docs, "README.md");
    for (const char* file : { "docs/title.svg", "docs/result.svg", "LICENSE", "docs/web.md", "docs/web-title-screen.png",
             "docs/web-phone-portrait.png", "docs/architecture.md", "docs/threads.md", "docs/hosting.md" })
        EXPECT_TRUE(linked.contains(file)) << file;
    const std::string installed_docs = prefix + "/share/doc/quentaro/";
    for (const std::string& file : linked) {
        SCOPED_TRACE(file);
        expected.insert(installed_docs + file);
        EXPECT_TRUE(fs::exists(docs / file)) << "the docs name " << file << ", which is not installed beside them";
        if (fs::exists(docs / file)) {
            EXPECT_EQ(read_file(docs / file), read_file(source / file));
        }
    }
    EXPECT_EQ(files, expected);
    EXPECT_EQ(read_file(installed / "share/quentaro/VORLIK"), read_file(source / "VORLIK"));
    EXPECT_EQ(fs::status(installed / "bin/quentaro").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    // Started from a folder without a VORLIK, the program finds the installed one: as this
    // installation is not where the build was made for, it is found from the binary's own
    // place. A VORLIK of the user's in the folder comes first.
    {
        SCOPED_TRACE("an empty folder");
        TempDir empty;
        send_demo_text(installed / "bin/quentaro", empty.path(), "CQ CQ");
    }
    {
        SCOPED_TRACE("a folder with its own VORLIK");
        TempDir own;
        own.write("VORLIK", "QRL QRL\r\n");
        send_demo_text(installed / "bin/quentaro", own.path(), "QRL QRL");
    }

    // What others put into the same folders stays; the program's own folders go.
    TempDir keep;
    fs::path list = keep.write("installed_files.txt", manifest_text);
    std::ofstream(installed / "bin/other") << "x";
    std::ofstream(installed / "share/man/man1/other.1") << "x";
    CommandResult uninstall = run_command(
        { QUENTARO_CMAKE, "-DMANIFEST=" + list.string(), "-P", std::string(QUENTARO_SOURCE_DIR) + "/cmake/uninstall.cmake" },
        with_environment("DESTDIR", root.path().string()));
    ASSERT_EQ(uninstall.status, ExitStatus::exited(0)) << uninstall.out << uninstall.err;
    EXPECT_EQ(files_under(root.path()), (std::set<std::string> { prefix + "/bin/other", prefix + "/share/man/man1/other.1" }));
    EXPECT_FALSE(fs::exists(installed / "share/quentaro"));
    EXPECT_FALSE(fs::exists(installed / "share/doc/quentaro"));
    EXPECT_TRUE(fs::exists(installed / "share/doc"));
}
