// The POSIX file service: byte reading with the end-of-file byte, and the file errors.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/posix_file_service.h"
#include "platform/service_error.h"
#include "support/latin1_locale.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test's fixture files, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp needs the six X at the end and replaces them in place with a unique ending, so
        // it is given the string's own writable buffer.
        std::string pattern = (fs::temp_directory_path() / "quentaro-files-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        // The overload with an error code does not throw. An exception that left a destructor
        // would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the directory a second time, or while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // An empty name gives the directory itself with a slash at its end, so that a file name can be
    // appended to it directly.
    std::string path(const std::string& name) const { return (m_path / name).string(); }
    // Creates the file or replaces its content, so a test may use the same name again. The stream
    // is a temporary that closes at the end of its statement, so the bytes have reached the file
    // before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    fs::path m_path;
};

std::string all_bytes_from(int first, int last)
{
    std::string bytes;
    // Both ends are included. The counter is an int because a char could not count past 255 to end
    // the loop.
    for (int b = first; b <= last; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Reads until no further byte, asking twice each time to show that asking does not consume;
// the read after the end must fail with "Input past end of file".
std::string read_to_end(FileService& files)
{
    std::string delivered;
    while (files.has_more_byte()) {
        EXPECT_TRUE(files.has_more_byte());
        delivered += static_cast<char>(files.read_byte());
    }
    EXPECT_FALSE(files.has_more_byte());
    try {
        files.read_byte();
        ADD_FAILURE() << "read past the end gave a byte";
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.what(), "Input past end of file");
        EXPECT_EQ(error.number(), 62);
    }
    return delivered;
}

// Gives the message expected for an error number. A number not listed gives "?", which matches
// none of the real messages and so makes the comparison fail.
std::string message_of(int number)
{
    switch (number) {
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 62: return "Input past end of file";
    case 64: return "Bad file name";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    }
    return "?";
}

// The number and message of the error that opening `name` raises; 0 when it opens.
std::pair<int, std::string> open_error(FileService& files, const std::string& name)
{
    // Only a ServiceError is turned into a result; another exception passes through and fails the
    // test.
    try {
        files.open_for_reading(name, FileName::Native);
    } catch (const ServiceError& error) {
        return { error.number(), error.what() };
    }
    return { 0, "" };
}

}

TEST(PosixFileService, DeliversEveryByteUpToTheEndOrTheByte26)
{
    struct Case {
        const char* name;
        // Where text follows byte 26, the literal is split in two: a hex escape takes in all the
        // hex digits after it, so the "a" of "after" would become part of the number. The explicit
        // length counts the bytes of both pieces, 3 + 1 + 5 = 9 in the first such case.
        std::string bytes;
        // A buffer of 3 bytes puts the interesting byte right at a refill: in "ABC", 26, "DE" it
        // is the first byte of the second load, and in "AB", 26, "DE" the last of the first.
        // "ABCDEF" ends exactly with a full buffer, where the end shows only at the next read.
        std::size_t buffer_bytes;
        std::string delivered;
    };
    const std::string high = all_bytes_from(128, 255);
    // Byte 26 is left out because it would end the file; the other control bytes, NUL included,
    // must come through.
    const std::string controls = all_bytes_from(0, 25) + all_bytes_from(27, 31);
    std::string long_text;
    // The letters repeat every 23 bytes, so a block lost or read twice at a refill shifts the
    // pattern and shows up, unless its length is a multiple of 23.
    for (int i = 0; i < 200'000; ++i)
        long_text += static_cast<char>('A' + i % 23);
    const Case cases[] = {
        { "A B, no line end", "AB", PosixFileService::DEFAULT_BUFFER_BYTES, "AB" },
        { "byte 26 ends the file",
            std::string("A B\x1A"
                        "after",
                9),
            PosixFileService::DEFAULT_BUFFER_BYTES, "A B" },
        { "byte 26 first",
            std::string("\x1A"
                        "A",
                2),
            PosixFileService::DEFAULT_BUFFER_BYTES, "" },
        { "empty", "", PosixFileService::DEFAULT_BUFFER_BYTES, "" },
        { "one byte", "X", PosixFileService::DEFAULT_BUFFER_BYTES, "X" },
        { "line ends", "A\r\nB\r", PosixFileService::DEFAULT_BUFFER_BYTES, "A\r\nB\r" },
        { "bytes 128..255 unchanged", high, PosixFileService::DEFAULT_BUFFER_BYTES, high },
        { "control bytes and NUL unchanged", controls, PosixFileService::DEFAULT_BUFFER_BYTES, controls },
        { "across small buffers", "ABCDEFGH", 3, "ABCDEFGH" },
        { "byte 26 first in the second buffer",
            std::string("ABC\x1A"
                        "DE",
                6),
            3, "ABC" },
        { "byte 26 last in the first buffer",
            std::string("AB\x1A"
                        "DE",
                5),
            3, "AB" },
        { "end exactly at a buffer's end", "ABCDEF", 3, "ABCDEF" },
        { "larger than the buffer", long_text, PosixFileService::DEFAULT_BUFFER_BYTES, long_text },
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PosixFileService files(c.buffer_bytes);
        files.open_for_reading(dir.write("fixture", c.bytes), FileName::Native);
        EXPECT_TRUE(files.is_open());
        EXPECT_EQ(read_to_end(files), c.delivered);
    }
}

TEST(PosixFileService, RefusalsGiveTheirFileErrors)
{
    TempDir dir;
    const std::string plain = dir.write("plain.txt", "AB");
    // A socket bound to a path leaves an entry in the directory that is not a plain file. Nothing
    // needs to listen on it for the open to be refused.
    int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir.path("socket");
    // Strictly less leaves room for the closing zero, which copy() does not write; it comes from
    // the address being zeroed when it is declared.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string name;
        std::string file_name;
        int number;  // 0: opens
    };
    // The names fall into groups: 52 for an empty name, 64 for a character that is not allowed, 53
    // and 76 for a missing file or folder, and 75 for something that exists but is not a plain
    // file. A name with a bad character gets 64 whether or not a file of that name exists.
    const Case cases[] = {
        { "empty name", "", 52 },
        { "no such file", dir.path("missing.txt"), 53 },
        { "no such file, relative", "quentaro-surely-missing.txt", 53 },
        { "missing directory", dir.path("nowhere/plain.txt"), 76 },
        { "a file as a directory", plain + "/x", 76 },
        { "a directory", dir.path(""), 75 },
        { "a socket", socket_path, 75 },
        { "a character device", "/dev/null", 75 },
        { "an endless device", "/dev/zero", 75 },
        { "a quoted name: the caller strips the quotes", "\"" + plain + "\"", 64 },
        { "a drive letter's colon passes, the file is looked for", "C:quentaro-surely-missing", 53 },
        { "colon after a digit", "1:x", 64 },
        { "colon elsewhere", "ab:c", 64 },
        { "tab", "a\tb", 64 },
        { "NUL", std::string("a\0b", 3), 64 },
        { "byte 1",
            "a\x01"
            "b",
            64 },
        { "byte 31",
            "a\x1F"
            "b",
            64 },
        { "DEL",
            "a\x7F"
            "b",
            64 },
        { "plain file opens", plain, 0 },
        { "UTF-8 name opens", dir.write("bl\xC3\xA5.txt", "x"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PosixFileService files;
        auto [number, message] = open_error(files, c.file_name);
        EXPECT_EQ(number, c.number) << message;
        if (c.number != 0) {
            EXPECT_EQ(message, message_of(c.number));
        }
        // A refused open must leave the service closed, just as a successful one leaves it open.
        EXPECT_EQ(files.is_open(), c.number == 0);
    }
    // The colon is among the refused characters here although "x:y" looks like a drive letter: the
    // name passed is a full path, and a drive's colon passes only as the second character of the
    // whole name.
    for (char bad : std::string("\"+,:;<=>[]|*?")) {
        SCOPED_TRACE(std::string("bad character ") + bad);
        // The file exists: only the character stands in the way.
        const std::string name = dir.write(std::string("x") + bad + "y", "x");
        PosixFileService files;
        EXPECT_EQ(open_error(files, name), (std::pair<int, std::string> { 64, "Bad file name" }));
    }
    ::close(socket_fd);
}

TEST(PosixFileService, RelativeNamesAreTakenFromTheCurrentDirectory)
{
    TempDir dir;
    dir.write("plain.txt", "AB");
    dir.write("C:drive", "CD");
    // The current directory belongs to the whole process, so it is put back at the end; otherwise
    // later tests would run in a directory that has been removed.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path(""));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The label of the case is also the file name that is opened. "C:drive" shows that the colon
    // stays part of the name: the file found is the one called exactly that.
    const Case cases[] = { { "plain.txt", "AB" }, { "C:drive", "CD" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PosixFileService files;
        auto [number, message] = open_error(files, c.name);
        EXPECT_EQ(number, 0) << message;
        // Reading after a failed open would itself raise an error and skip the return to the
        // earlier directory.
        if (number == 0) {
            EXPECT_EQ(read_to_end(files), c.bytes);
        }
    }
    fs::current_path(before);
}

TEST(PosixFileService, OneFileAtATimeAndCloseAll)
{
    TempDir dir;
    const std::string first = dir.write("first", "AB");
    const std::string second = dir.write("second", "XY");
    PosixFileService files;

    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    // With no file open, both calls must raise error 52; has_more_byte may not simply answer
    // false.
    const Case none_open[] = {
        { "read_byte", [&] { files.read_byte(); } },
        { "has_more_byte", [&] { files.has_more_byte(); } },
    };
    for (const auto& c : none_open) {
        SCOPED_TRACE(c.name);
        try {
            c.operation();
            ADD_FAILURE() << "no error";
        } catch (const ServiceError& error) {
            EXPECT_EQ(error.number(), 52);
        }
    }
    files.close_all();  // nothing open: nothing happens
    EXPECT_FALSE(files.is_open());

    // One byte is read and "B" is left over, so the next open shows that nothing of the first file
    // is carried into the second.
    files.open_for_reading(first, FileName::Native);
    EXPECT_EQ(files.read_byte(), 'A');
    files.open_for_reading(second, FileName::Native);  // closes the first
    EXPECT_EQ(read_to_end(files), "XY");
    files.open_for_reading(first, FileName::Native);  // from its beginning again
    EXPECT_EQ(read_to_end(files), "AB");
    files.close_all();
    EXPECT_FALSE(files.is_open());
    files.close_all();

    files.open_for_reading(first, FileName::Native);
    // The open of a missing file fails while the first file is open, and that file is closed all
    // the same: after a refusal nothing is open.
    EXPECT_NE(open_error(files, dir.path("missing")).first, 0);
    EXPECT_FALSE(files.is_open());
}

TEST(PosixFileService, FileThatShrinksWhileReadEndsEarlier)
{
    TempDir dir;
    const std::string name = dir.write("shrinking", "ABCDEFGHIJ");
    // The small buffer makes the outcome certain: with 4 bytes loaded, the cut to 6 leaves only
    // "EF" to be fetched, so "BCD" comes from the buffer and "EF" from the file. Counting on the
    // 10 bytes the file had at its opening would go wrong here.
    PosixFileService files(4);
    files.open_for_reading(name, FileName::Native);
    EXPECT_EQ(files.read_byte(), 'A');  // ABCD now stand in the buffer
    fs::resize_file(name, 6);
    EXPECT_EQ(read_to_end(files), "BCDEF");
    fs::resize_file(name, 0);
    files.open_for_reading(name, FileName::Native);
    EXPECT_EQ(read_to_end(files), "");
}

TEST(PosixFileService, ReadErrorIsAnAccessError)
{
    // The memory of this very process as a file: a plain file whose first page, address 0,
    // is never mapped, so that reading it fails with EIO.
    PosixFileService files;
    // The open itself must succeed, because the error under test arises only at the first read.
    // Where the system refuses the open, there is nothing to test.
    auto [number, message] = open_error(files, "/proc/self/mem");
    if (number != 0)
        GTEST_SKIP() << "/proc/self/mem cannot be opened here: " << message;
    try {
        files.read_byte();
        FAIL() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_STREQ(error.what(), "Path/File access error");
    }
}

TEST(PosixFileService, FileHeldByALeaseIsPermissionDenied)
{
    // A write lease makes every other open of the file a conflict; a non-blocking open is
    // refused with EWOULDBLOCK at once. The break is signalled to the holder, this process.
    TempDir dir;
    const std::string name = dir.write("leased", "AB");
    // The default action of SIGIO ends the process, so the signal is ignored before the lease can
    // be broken. The earlier handler is put back on both ways out.
    auto* previous = std::signal(SIGIO, SIG_IGN);
    int holder = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // The lease is granted only while no one else has the file open, so it is taken before the
    // service tries its open.
    if (::fcntl(holder, F_SETLEASE, F_WRLCK) != 0) {
        ::close(holder);
        std::signal(SIGIO, previous);
        GTEST_SKIP() << "this file system refuses leases";
    }
    PosixFileService files;
    // The result is kept and checked only after the holder is closed, which gives up the lease,
    // and the signal handler is restored, so that a failed check leaves nothing behind.
    auto [number, message] = open_error(files, name);
    ::close(holder);
    std::signal(SIGIO, previous);
    EXPECT_EQ(number, 70);
    EXPECT_EQ(message, "Permission denied");
}

TEST(PosixFileService, FileWithoutReadPermissionIsAnAccessError)
{
    // Root reads a file of mode 000 all the same, so as root the open is made by a child
    // process that has given up root for the unprivileged user "nobody" (65534).
    TempDir dir;
    const std::string name = dir.write("secret", "AB");
    fs::permissions(name, fs::perms::none);
    // mkdtemp makes the directory accessible to its owner alone. The unprivileged child must be
    // able to pass through it, so that the refusal comes from the file's own mode.
    fs::permissions(dir.path(""),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) {
        PosixFileService files;
        // Missing permission is error 75, unlike the conflict over a lease, which is 70.
        EXPECT_EQ(open_error(files, name), (std::pair<int, std::string> { 75, "Path/File access error" }));
        return;
    }
    // An exit status that none of the expected error numbers uses, so the parent can tell a failed
    // switch of user from an answer.
    constexpr int COULD_NOT_DROP_ROOT = 200;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, the process may not
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(COULD_NOT_DROP_ROOT);
        // The child hands its error number back as its exit status, 0 if the file opened. It
        // leaves by _exit, which runs no destructors, so the directory stays in place for the
        // parent to remove.
        PosixFileService files;
        ::_exit(open_error(files, name).first);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == COULD_NOT_DROP_ROOT)
        GTEST_SKIP() << "running as root and unable to switch to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 75);
}

TEST(PosixFileService, FifoIsRefusedWithoutWaitingForAWriter)
{
    // No process ever writes to this FIFO: an open that waited for a writer would never return.
    // The open runs in a child process, and the test waits for its answer with a deadline.
    TempDir dir;
    const std::string name = dir.path("fifo");
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answer[0]);
        PosixFileService files;
        // The error numbers fit in one byte, so the answer is a single write that cannot arrive in
        // parts.
        auto number = static_cast<unsigned char>(open_error(files, name).first);
        ssize_t written = ::write(answer[1], &number, 1);
        ::_exit(written == 1 ? 0 : 1);
    }
    ::close(answer[1]);
    pollfd wait_for { answer[0], POLLIN, 0 };
    // Ten seconds is the deadline for the child's answer; an open that blocks leaves the pipe
    // silent and poll returns 0.
    int ready = ::poll(&wait_for, 1, 10'000);
    unsigned char number = 0;
    // A child that ends without an answer also wakes poll, because its end of the pipe closes, but
    // then the read gives 0 bytes. That works only because the parent has closed its own writing
    // end before.
    bool answered = ready == 1 && ::read(answer[0], &number, 1) == 1;
    // A child still stuck in the open must be killed first, or the waitpid that follows would
    // never return.
    if (!answered)
        ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(answer[0]);
    // Checked only after the child has been collected and the pipe closed, since a failed ASSERT
    // leaves the test at once.
    ASSERT_TRUE(answered) << "opening a FIFO blocked";
    EXPECT_EQ(number, 75);
}

// A typed name holds its characters as the code page has them; the file of that name is the
// one whose name has those characters in the locale's encoding.
TEST(PosixFileService, TypedNamesOpenTheFileOfTheirCharactersInTheLocalesEncoding)
{
    Latin1Locale latin1;
    ::setenv("LOCPATH", latin1.folder().c_str(), 1);
    TempDir dir;
    const std::string folder = dir.path("");
    // Two files bear the same visible name, one in UTF-8 and one in Latin-1, and the content of
    // each tells which of them was opened.
    dir.write("bl\xC3\xA5.txt", "utf-8");
    dir.write("bl\xE5.txt", "latin-1");
    struct Case {
        const char* name;
        const char* locale;
        std::string file_name;
        FileName form;
        int number;
        const char* text;
    };
    // Byte 86 hex is the letter a with a ring in code page 437. Typed, it becomes C3 A5 in UTF-8
    // and E5 in Latin-1, and so finds a different file in each locale. A character the locale
    // cannot express gives error 64, a bad name, while the bytes C3 A5 taken as typed stand for
    // two other characters, whose file does not exist: 53. A native name is used byte for byte.
    const Case cases[] = {
        { "typed, UTF-8", "C.UTF-8", "bl\x86.txt", FileName::Typed, 0, "utf-8" },
        { "native, UTF-8", "C.UTF-8", "bl\xC3\xA5.txt", FileName::Native, 0, "utf-8" },
        { "the UTF-8 bytes typed as glyphs of their own", "C.UTF-8", "bl\xC3\xA5.txt", FileName::Typed, 53, "" },
        { "typed, Latin-1", Latin1Locale::NAME, "bl\x86.txt", FileName::Typed, 0, "latin-1" },
        { "typed, a box line that Latin-1 lacks", Latin1Locale::NAME, "bl\xC4.txt", FileName::Typed, 64, "" },
        { "typed, ASCII", "C", "bl\x86.txt", FileName::Typed, 64, "" },
    };
    // Copied into a string because later calls of setlocale may overwrite the text that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program takes its locale as a whole, as the terminal sets it up.
        if (!std::setlocale(LC_CTYPE, c.locale)) {
            ADD_FAILURE() << "no locale " << c.locale << " (localedef, Debian package locales, makes the Latin-1 one)";
            // Goes on with the other locales, so that one missing on this machine does not hide
            // the results of the rest.
            continue;
        }
        PosixFileService files;
        std::pair<int, std::string> error { 0, "" };
        try {
            // open_error is of no use here, since it opens names as native ones only, and the form
            // is what the cases vary.
            files.open_for_reading(folder + c.file_name, c.form);
        } catch (const ServiceError& e) {
            error = { e.number(), e.what() };
        }
        EXPECT_EQ(error.first, c.number) << error.second;
        // Only an opened file can be read; otherwise the read would raise error 52 and leave the
        // locale changed for the tests that follow.
        if (c.number == 0) {
            EXPECT_EQ(read_to_end(files), c.text);
        }
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    ::unsetenv("LOCPATH");
}
