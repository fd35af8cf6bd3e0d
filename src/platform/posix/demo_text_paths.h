// Where the demonstration text may be on this system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The places to look for the demonstration text `name`, in order: the current directory first,
// so that a user's own wins, then the installed copy in `data_dir` (the data directory the
// build was configured with), then the one beside the binary (../share/quentaro/) of an
// installation that was moved.
std::vector<std::string> demo_text_paths(std::string_view name, std::string_view data_dir);
