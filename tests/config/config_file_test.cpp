// The settings file: which lines give which options, and which are named as wrong and why.
#include <gtest/gtest.h>

#include "config/config_file.h"

// Each text is a single line, so it ends in one of three ways: one option, one error, or neither,
// as with a comment, a blank line or a switch turned off. A kept setting is compared in the
// spelling of the command line: "tone = 600" must become "--tone=600".
TEST(ConfigFile, EachLineGivesItsOptionOrIsNamedWithItsNumber)
{
    struct Case {
        const char* name;
        std::string text;
        // Empty for a wrong line as well: a refused value must not also leave an option behind.
        std::vector<std::string> options;
        std::string error;  // of line 1, "" for none
    };
    // The bounds are tried on both sides: tone 32767 is kept and 32768 refused, seed 4294967295 (2
    // to the 32nd, less 1) is kept and one more refused. Blanks and tabs go from both ends and
    // from around the "=", so " \twpm\t=  18 \t" gives "--wpm=18", but the case of a name counts
    // and "Tone" is unknown.
    const Case cases[] = {
        { "a number", "tone = 600", { "--tone=600" }, "" },
        { "blanks and tabs around", " \twpm\t=  18 \t", { "--wpm=18" }, "" },
        { "no blanks, a carriage return", "char-speed=25\r", { "--char-speed=25" }, "" },
        { "a switch on", "copy = yes", { "--copy" }, "" },
        { "a switch on as true", "koch = true", { "--koch" }, "" },
        { "the whole ITU table", "itu = yes", { "--itu" }, "" },
        { "a switch off gives nothing", "weak = no", {}, "" },
        { "off as false", "copy = false", {}, "" },
        { "a range of group lengths", "group-length = 3-7", { "--group-length=3-7" }, "" },
        { "a volume below the usual level", "volume = -6", { "--volume=-6" }, "" },
        { "the highest seed", "seed = 4294967295", { "--seed=4294967295" }, "" },
        { "a live tone past the export's", "tone = 32767", { "--tone=32767" }, "" },
        { "a comment", "# tone = 1", {}, "" },
        { "a blank line", "  \t", {}, "" },
        { "no '='", "tone 600", {}, "no '=' in 'tone 600'" },
        { "an unknown name", "speed = 20", {}, "unknown setting 'speed'" },
        { "a name is written as in the file", "Tone = 600", {}, "unknown setting 'Tone'" },
        { "an option of one run", "export = a.wav", {}, "--export is for one run, not a setting to keep" },
        { "the report", "stats = yes", {}, "--stats is for one run, not a setting to keep" },
        { "out of bounds", "tone = 32768", {}, "--tone must be a whole number from 37 to 32767 (Hz), not '32768'" },
        { "no value", "lesson =", {}, "--lesson must be a whole number from 1 to 42 (lesson), not ''" },
        { "not a number", "minutes = five", {}, "--minutes must be a whole number from 1 to 600 (minutes), not 'five'" },
        { "a volume above the usual level", "volume = 3", {}, "--volume must be a whole number from -40 to 0 (dB), not '3'" },
        { "a switch's word", "copy = 1", {}, "--copy is yes, no, true or false, not '1'" },
        { "a seed past 32 bits", "seed = 4294967296", {}, "--seed must be a whole number from 0 to 4294967295, not '4294967296'" },
        { "a range the wrong way round", "group-length = 7-3", {},
            "--group-length must be a whole number from 1 to 10, or a range of them such as 3-7 (characters), not '7-3'" },
        { "control bytes and UTF-8 escaped", "delay = \x1b[2J\xC3\xA9", {},
            "--delay must be a whole number from 0 to 10 (seconds), not '\\x1B[2J\\xC3\\xA9'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigReading reading = read_config(c.text);
        std::vector<std::string> options;
        for (const ConfigSetting& setting : reading.settings) {
            // There is one line, so a setting with another number means that counting starts at
            // the wrong place.
            EXPECT_EQ(setting.line_number, 1);
            options.push_back(setting.option);
        }
        EXPECT_EQ(options, c.options);
        if (c.error.empty()) {
            // The message after << is evaluated only when the check fails, that is when there is
            // an error to show, so front() is not called on an empty list.
            EXPECT_TRUE(reading.errors.empty()) << reading.errors.front().message;
        } else {
            // ASSERT and not EXPECT, because the next line reads the first error. A failure here
            // ends the whole test, later cases included.
            ASSERT_EQ(reading.errors.size(), 1u);
            // The table holds the bare reason; config_error_text puts the line number before it.
            EXPECT_EQ(config_error_text(reading.errors.front()), "config line 1: " + c.error);
        }
    }
}

// Lines are counted as a text editor counts them, a wrong one goes and the rest stay, and a name
// is set once: its first line holds.
TEST(ConfigFile, AWholeFileKeepsItsGoodLines)
{
    ConfigReading reading = read_config("# mine\n"
                                        "\n"
                                        "tone = 600\r\n"
                                        "wpm = 0\n"
                                        "tone = 700\n"
                                        "copy = yes\n"
                                        "wpm 18");
    EXPECT_EQ(reading.settings, (std::vector<ConfigSetting> { { 3, "--tone=600" }, { 6, "--copy" } }));
    EXPECT_EQ(reading.errors,
        (std::vector<ConfigLineError> { { 4, "--wpm must be a whole number from 1 to 32767 (words per minute), not '0'" },
            { 5, "tone is set on line 3 already" }, { 7, "no '=' in 'wpm 18'" } }));
}
