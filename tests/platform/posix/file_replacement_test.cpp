// Files put in place under their names from temporaries: both or neither, with the mode of
// the files they replace, and the temporaries that a killed program left removed by the next.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/posix/file_replacement.h"
#include "support/folder_files.h"
#include "support/sim_program.h"

namespace fs = std::filesystem;

namespace {

// Drives the replacement of files on a real folder and judges it by what is left on disk: the
// names, the contents and the mode bits. A case writes into the temporaries of one or two
// FileReplacement objects, hands them to put_in_place and reads the folder again. The last test
// lays out leftover names by hand, some with the number of a process that has just ended and one
// with this program's own, and checks which of them the removal spares.
mode_t mode_of(const fs::path& path)
{
    // Zeroed first, so that a path stat cannot read gives mode 0, which no case expects.
    struct stat status { };
    ::stat(path.c_str(), &status);
    // The mask keeps the set-ID bits beside the permissions, so a 04755 carried over could not
    // pass for 0755.
    return status.st_mode & 07777;
}

// The number of a process that has ended.
pid_t ended_process()
{
    // The child leaves by _exit, without the exit handlers of the copied test program. The wait
    // matters too: until it is reaped, an ended child still holds its number.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}

TEST(FileReplacement, BothFilesOrNeitherWhenTheSecondCannotBePutInPlace)
{
    struct Case {
        const char* name;
        bool older_audio;
        bool text_blocked;
    };
    const Case cases[] = {
        { "both in place over an older file", true, false },
        { "both in place, new", false, false },
        { "the older file put back", true, true },
        { "the new file taken back", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string audio_path = (folder.path() / "a.wav").string();
        const std::string text_path = audio_path + ".txt";
        if (c.older_audio)
            folder.write("a.wav", "older");
        // Listed before any temporary exists, so one left behind shows up as an extra name.
        std::set<std::string> before = names_in(folder.path());
        {
            // The inner block ends both objects before the folder is listed, so the check also
            // covers what their destruction leaves.
            FileReplacement audio(audio_path);
            FileReplacement text(text_path);
            audio.file().write("new audio");
            text.file().write("new text");
            if (c.text_blocked) {
                // A folder that comes into the text's place while the exercise is written.
                fs::create_directory(text_path);
                folder.write("a.wav.txt/inside", "");
                before.insert("a.wav.txt");
                try {
                    // The text, whose place is blocked, comes second. The audio must then be as it
                    // was: "older" again, or no file at all.
                    put_in_place({ &audio, &text });
                    ADD_FAILURE() << "put in place";
                } catch (const PlacementError& error) {
                    EXPECT_EQ(error.path(), text_path);
                    // EISDIR is what rename gives for a file put over a folder.
                    EXPECT_EQ(error.error_number(), EISDIR);
                }
            } else {
                put_in_place({ &audio, &text });
            }
        }
        if (c.text_blocked) {
            EXPECT_EQ(names_in(folder.path()), before);
            if (c.older_audio) {
                EXPECT_EQ(read_file(audio_path), "older");
            }
        } else {
            EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "a.wav", "a.wav.txt" }));
            EXPECT_EQ(read_file(audio_path), "new audio");
            EXPECT_EQ(read_file(text_path), "new text");
        }
    }
}

TEST(FileReplacement, AReplacedFileKeepsItsModeANewOneHasTheUmasks)
{
    struct Case {
        const char* name;
        std::optional<mode_t> older;
        mode_t mode;
    };
    const Case cases[] = {
        { "a new file: 0666 less the umask", std::nullopt, 0640 },
        { "a file of others' reading kept so", 0644, 0644 },
        { "a private file kept private", 0600, 0600 },
        { "a read-only file", 0444, 0444 },
        { "set-user-ID is no part of new content", 04755, 0755 },
    };
    // 0666 less 027 is 0640. The 0644 case would also come out as 0640 if the mask were applied to
    // a replaced file.
    mode_t mask = ::umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path path = folder.path() / "a.ogg";
        if (c.older) {
            // The mode is set by chmod afterwards because the umask cuts the mode of a created
            // file but not that of chmod.
            folder.write("a.ogg", "older");
            ::chmod(path.c_str(), *c.older);
        }
        FileReplacement file(path.string());
        // The temporary is its owner's alone while it is written.
        EXPECT_EQ(mode_of(file.temporary_path()), 0600);
        file.file().write("new");
        put_in_place({ &file });
        EXPECT_EQ(mode_of(path), c.mode);
        EXPECT_EQ(read_file(path), "new");
    }
    ::umask(mask);
}

TEST(FileReplacement, TheTemporariesOfAProgramThatIsGoneAreRemovedOnlyThose)
{
    TempDir folder;
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(::getpid());
    const std::set<std::string> kept {
        ".a.wav.quentaro-" + alive + "-Ab3dEf",   // of a process that runs
        ".a.wav.Ab3dEf",                          // of no program of ours
        "a.wav.quentaro-" + dead + "-Ab3dEf",     // no temporary's name
        ".a.wav.quentaro-" + dead + "-Ab3dE",     // nor this
        ".a.wav.quentaro-" + dead + "-Ab3dEf.x",  // nor this
        ".a.wav.quentaro-" + dead + "-Locked",    // held by a process of the same number elsewhere
        "a.wav",
    };
    const std::set<std::string> removed { ".a.wav.quentaro-" + dead + "-Ab3dEf", ".a.wav.txt.quentaro-" + dead + "-x1Y2z3",
        ".other.mp3.quentaro-" + dead + "-000000" };
    for (const std::set<std::string>* names : { &kept, &removed }) {
        for (const std::string& name : *names)
            folder.write(name, "left");
    }
    fs::create_directory(folder.path() / (".b.wav.quentaro-" + dead + "-Folder"));
    // A flock belongs to the open file, not to the process, so a second opening by this same
    // program meets the lock as well.
    int held = ::open((folder.path() / (".a.wav.quentaro-" + dead + "-Locked")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // new.wav does not exist and none of the leftovers is named after it: the folder is what
    // counts.
    remove_abandoned_temporaries((folder.path() / "new.wav").string());
    ::close(held);
    std::set<std::string> expected = kept;
    expected.insert(".b.wav.quentaro-" + dead + "-Folder");
    EXPECT_EQ(names_in(folder.path()), expected);
}
