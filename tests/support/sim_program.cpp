// File fixtures for whole simulated runs.
#include "support/sim_program.h"

#include <cstdlib>
#include <fstream>

// Makes a folder of its own under the system's temporary directory, writes fixture files there
// byte for byte, and removes it with all its contents on destruction, where errors are ignored.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quentaro-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}
