// The manual page as it is installed names every option that the command line takes, in its
// synopsis and in its list of options, and no option that it does not take.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "terminal_program/command_line.h"

namespace {

std::vector<std::string> lines_of_page()
{
    std::ifstream in(std::string(QUENTARO_BUILD_DIR) + "/man/quentaro.1");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the section under `.SH name`, up to the next section.
std::vector<std::string> section(const std::vector<std::string>& page, const std::string& name)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : page) {
        if (line.starts_with(".SH "))
            inside = line == ".SH " + name;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The tags of a section's `.TP` paragraphs: the line after each.
std::vector<std::string> tags(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(".TP"))
            found.push_back(lines[i + 1]);
    }
    return found;
}

// The options that lines of roff name, whatever their font: "\-\-copy" is --copy, in
// ".RB [ \-c | \-\-copy" as in ".BI \-\-char\-speed " C"".
std::set<std::string> options_named(const std::vector<std::string>& lines)
{
    static const std::regex FONT(R"(\\f[BIRP]|\\&)");
    static const std::regex OPTION(R"((?:^|[\s\[|"(])(--?[a-z][a-z-]*))");
    std::set<std::string> names;
    for (const std::string& line : lines) {
        std::string text = std::regex_replace(std::regex_replace(line, FONT, ""), std::regex(R"(\\-)"), "-");
        for (auto found = std::sregex_iterator(text.begin(), text.end(), OPTION); found != std::sregex_iterator(); ++found)
            names.insert((*found)[1].str());
    }
    return names;
}

}

TEST(ManPage, SynopsisAndOptionsNameEveryOptionOfTheCommandLine)
{
    std::vector<std::string> page = lines_of_page();
    ASSERT_FALSE(page.empty());
    std::set<std::string> taken;
    for (std::string_view option : command_line_options())
        taken.emplace(option);

    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "the synopsis", section(page, "SYNOPSIS") },
        { "the list of options", tags(section(page, "OPTIONS")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> named = options_named(c.lines);
        for (const std::string& option : taken)
            EXPECT_TRUE(named.contains(option)) << option << " is not named";
        for (const std::string& option : named)
            EXPECT_TRUE(taken.contains(option)) << option << " is named but not taken";
    }
}
