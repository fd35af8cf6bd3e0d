// The settings file: `name = value` lines, one name for each long option that a run keeps,
// read into the options that the command line would be given for them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line's setting as the command line's option, "--tone=600" or "--copy".
struct ConfigSetting {
    int line_number = 0;
    std::string option;
    bool operator==(const ConfigSetting&) const = default;
};

// A line that is left out, and why ("tone must be a whole number from 37 to 32767 (Hz), not 'x'").
struct ConfigLineError {
    int line_number = 0;
    std::string message;
    bool operator==(const ConfigLineError&) const = default;
};

struct ConfigReading {
    std::vector<ConfigSetting> settings;
    std::vector<ConfigLineError> errors;
};

// Reads the file's text: blank lines and lines that begin with `#` are passed over; a switch is
// `yes`, `no`, `true` or `false` (`no` and `false` give no option); every value is checked against
// the bounds of its option. A line ending in a carriage return reads as one without.
ConfigReading read_config(std::string_view text);

// "config line 3: ...", with every byte of the file that is not printable ASCII escaped.
std::string config_error_text(const ConfigLineError& error);

// The names that the file takes, as the command line's long options without their "--".
std::vector<std::string_view> config_names();
