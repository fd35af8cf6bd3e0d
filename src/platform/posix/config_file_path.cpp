// The settings file's place from the environment.
#include "platform/posix/config_file_path.h"

#include <cstdlib>

// Builds the path from text alone, without looking whether the file exists.
std::optional<std::string> config_file_path(const char* config_home, const char* home)
{
    constexpr const char* FILE_IN_FOLDER = "/quentaro/config";
    // getenv gives null for an unset variable, so that is tested first; an empty text fails at its
    // NUL.
    if (config_home && config_home[0] == '/')
        return std::string(config_home) + FILE_IN_FOLDER;
    if (home && home[0] == '/')
        return std::string(home) + "/.config" + FILE_IN_FOLDER;
    return std::nullopt;
}

std::optional<std::string> config_file_path_from_environment()
{
    return config_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}
