// The Debian package as `make deb` builds it: lintian finds neither an error nor a warning, it
// holds what the installation installs (the manual page and changelog compressed, as Debian
// has them), and its control fields name the libraries it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "install/installed_files.h"
#include "support/command_run.h"
#include "support/sim_program.h"

namespace fs = std::filesystem;

namespace {

// The files of `dpkg-deb -c`, whose lines end in the path ("./usr/bin/quentaro"), or in the
// path and its target for a symbolic link ("./usr/share/doc/quentaro/LICENSE -> copyright").
std::set<std::string> files_in_listing(const std::string& listing)
{
    std::set<std::string> files;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == 'd')
            continue;
        std::size_t path = line.find(" ./");
        if (path == std::string::npos)
            continue;
        std::size_t end = line[0] == 'l' ? line.find(" -> ", path) : std::string::npos;
        files.insert(line.substr(path + 2, end == std::string::npos ? std::string::npos : end - path - 2));
    }
    return files;
}

std::string field(const fs::path& package, const char* name)
{
    CommandResult result = run_command({ "dpkg-deb", "-f", package.string(), name });
    EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
    return result.out;
}

}

TEST(DebianPackage, BuildsCleanHoldsTheInstallationAndNamesItsLibraries)
{
    fs::path source = QUENTARO_SOURCE_DIR;
    CommandOptions options = with_environment("JOBS", "2");
    options.timeout = std::chrono::minutes(8);
    CommandResult build = run_command({ (source / "scripts/build-deb.sh").string() }, options);
    ASSERT_EQ(build.status, ExitStatus::exited(0)) << build.out << build.err;
    fs::path package = source / "build" / (std::string("quentaro_") + QUENTARO_VERSION + "_" + QUENTARO_DEB_ARCH + ".deb");
    ASSERT_TRUE(fs::exists(package)) << build.out;
    // What lintian said, warnings and notes included, for whoever reads the log.
    std::cout << build.out;

    // The package's build installed into a folder of ours: the same files, two compressed.
    TempDir root;
    CommandResult install = run_command(
        { QUENTARO_CMAKE, "--install", (source / "build-deb").string() }, with_environment("DESTDIR", root.path().string()));
    ASSERT_EQ(install.status, ExitStatus::exited(0)) << install.err;
    std::set<std::string> expected;
    for (std::string file : files_under(root.path())) {
        if (file.ends_with("/man1/quentaro.1"))
            file += ".gz";
        expected.insert(file);
    }
    expected.insert("/usr/share/doc/quentaro/changelog.gz");
    EXPECT_TRUE(expected.contains("/usr/bin/quentaro"));

    CommandResult listing = run_command({ "dpkg-deb", "-c", package.string() });
    ASSERT_EQ(listing.status, ExitStatus::exited(0)) << listing.err;
    EXPECT_EQ(files_in_listing(listing.out), expected) << listing.out;

    EXPECT_EQ(field(package, "Package"), "quentaro\n");
    EXPECT_EQ(field(package, "Version"), std::string(QUENTARO_VERSION) + "\n");
    EXPECT_EQ(field(package, "Section"), "hamradio\n");
    std::string depends = field(package, "Depends");
    for (const char* library : { "libncursesw6", "libtinfo6", "libasound2", "libsndfile1", "libc6", "libstdc++6" })
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    // The first libsndfile that writes MP3.
    EXPECT_NE(depends.find("libsndfile1 (>= 1.1.0)"), std::string::npos) << depends;
    // What lets the program reach the desktop's sound server: its own protocol, or else ALSA's
    // default device routed to it.
    EXPECT_EQ(field(package, "Recommends"), "pipewire-pulse | pipewire-alsa | pulseaudio\n");
}
