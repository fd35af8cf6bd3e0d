// What the installation's tests compare: the files below a staged root.
#pragma once

#include <filesystem>
#include <set>
#include <string>

// Every file below `root`, a symbolic link under its own name, as an absolute path with `root`
// taken off.
inline std::set<std::string> files_under(const std::filesystem::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory())
            files.insert("/" + entry.path().lexically_relative(root).string());
    }
    return files;
}
