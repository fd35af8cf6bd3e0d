// The places of the demonstration text, from the working directory and the running binary.
#include "platform/posix/demo_text_paths.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> demo_text_paths(std::string_view name, std::string_view data_dir)
{
    std::vector<std::string> paths { std::string(name), std::string(data_dir) + "/" + std::string(name) };
    std::error_code error;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::string beside = (binary.parent_path().parent_path() / "share" / "quentaro" / name).string();
        if (beside != paths.back())
            paths.push_back(beside);
    }
    return paths;
}
