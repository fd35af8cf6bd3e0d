// A Latin-1 locale of its own, made with localedef (Debian package locales) in a temporary
// folder, for tests that need one whatever the machine has installed. Programs and newlocale()
// find it with LOCPATH set to its folder and the locale's name NAME.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class Latin1Locale {
public:
    static constexpr const char* NAME = "nl_NL.ISO-8859-1";

    Latin1Locale()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quentaro-locale-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        std::string command = "localedef -i nl_NL -f ISO-8859-1 '" + (m_folder / NAME).string() + "' >/dev/null 2>&1";
        m_made = std::system(command.c_str()) != -1 && std::filesystem::exists(m_folder / NAME / "LC_CTYPE");
    }
    ~Latin1Locale()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;

    bool made() const { return m_made; }
    std::string folder() const { return m_folder.string(); }

private:
    std::filesystem::path m_folder;
    bool m_made = false;
};
