// The centring rule and the composition of the status line.
#include <gtest/gtest.h>

#include "screen/print_centred.h"
#include "screen/status_line.h"

// Checks the pad that centres a text on the 80-column screen, and the text of the status line by
// its length, its exact characters and its fallback when two speeds are too wide. The pad is half
// of 79 minus the length, with halves to even and never below 0: length 70 gives 4.5 and so 4,
// length 68 gives 5.5 and so 6.
TEST(Centring, PadRoundsHalvesToEven)
{
    struct Case {
        int length;
        int pad;
    };
    const Case cases[] = { { 15, 32 }, { 8, 36 }, { 70, 4 }, { 69, 5 }, { 68, 6 }, { 80, 0 }, { 79, 0 }, { 0, 40 }, { 100, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(centred_pad(c.length), c.pad);
    }
}

TEST(StatusLine, PiecesAndLength)
{
    struct Case {
        std::int16_t tone_hz;
        std::int16_t char_speed_wpm;
        std::size_t length;
    };
    // The fixed text takes 63 characters and number_text gives the rest, with a blank in place of
    // a plus sign: 800 and 12 add 4 and 3, which makes 70.
    const Case cases[] = { { 0, 0, 67 }, { 800, 12, 70 }, { 1000, 12, 71 }, { 800, 6, 69 }, { 75, 12, 69 }, { -25, 6, 68 },
        { -32768, -32768, 75 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone_hz);
        EXPECT_EQ(compose_status_line(c.tone_hz, c.char_speed_wpm).size(), c.length);
    }
    EXPECT_EQ(compose_status_line(800, 12), "{\x18 TOON = 800 Hz. \x19}  {\x1B SPEED = 12 Wpm. \x1A} | F9 = Pause | F10 = Stop.");
    EXPECT_EQ(number_text(-25), "-25");
    EXPECT_EQ(number_text(0), " 0");
}

TEST(StatusLine, FarnsworthShowsBothSpeedsWhileTheyFit)
{
    struct Case {
        const char* name;
        std::int16_t tone_hz;
        std::int16_t char_speed_wpm;
        std::int16_t overall_speed_wpm;
        const char* speed;
    };
    // An overall speed of 0 means none. With 32750 Hz, 32767/9999 fills exactly 80 columns; one
    // more digit makes 81, and the overall speed is left out.
    const Case cases[] = {
        { "20/10", 800, 20, 10, " SPEED = 20/10 Wpm. " },
        { "without", 800, 20, 0, " SPEED = 20 Wpm. " },
        { "80 columns still fit", 32750, 32767, 9999, " SPEED = 32767/9999 Wpm. " },
        { "wider than the screen: the character speed alone", 32750, 32767, 10000, " SPEED = 32767 Wpm. " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = compose_status_line(c.tone_hz, c.char_speed_wpm, c.overall_speed_wpm);
        EXPECT_NE(line.find(c.speed), std::string::npos) << line;
        EXPECT_LE(line.size(), 80u);
    }
}
