// Where the settings file is on this system.
#pragma once

#include <optional>
#include <string>

// $XDG_CONFIG_HOME/quentaro/config, or ~/.config/quentaro/config where XDG_CONFIG_HOME is unset,
// empty or not an absolute path; none where HOME is not one either.
std::optional<std::string> config_file_path(const char* config_home, const char* home);
std::optional<std::string> config_file_path_from_environment();
