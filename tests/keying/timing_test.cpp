// The timing model: durations derived from the speed, to the last bit of single precision.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "keying/timing.h"
#include "platform/service_error.h"

namespace {

// The value as the keyer table prints it: as many decimals as `printed` has.
std::string as_printed(float value, const char* printed)
{
    const char* point = std::strchr(printed, '.');
    int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

void expect_duration(const char* what, float actual, float exact, const char* printed)
{
    SCOPED_TRACE(what);
    // Bit for bit: one rounding to single precision at the end of each formula, no more.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(exact))
        << std::hexfloat << actual << " instead of " << exact;
    if (printed) {
        EXPECT_EQ(as_printed(actual, printed), printed);
    }
}

}

TEST(Timing, DurationsForEachSpeedMatchTheKeyerTable)
{
    // `exact` is the single-precision result of the rules evaluated in double precision;
    // `printed` is the value as the keyer table gives it (nullptr: not given there). Where the
    // float nearest the printed value is the result, the two columns agree bit for bit (3.14,
    // 1.57, 7.222, 13.345, 105.19 ...); elsewhere the table shows a rounded display.
    struct Duration {
        float exact;
        const char* printed;
    };
    struct Case {
        std::int16_t speed_wpm;
        std::int16_t char_speed_wpm;
        Duration dot;
        Duration dash;
        Duration gap_unit;
    };
    const Case cases[] = {
        { 1, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.a4c290p+6f, "105.19" } },
        { 2, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.5fae16p+5f, "43.96" } },
        { 3, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.78cccep+4f, "23.55" } },
        { 4, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.ab0a3ep+3f, "13.345" } },
        // 6 / 5 in single precision would give 7.222001: the quotient is taken in double.
        { 5, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.ce3540p+2f, "7.222" } },
        { 6, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { 0x1.91eb86p+1f, "3.14" } },
        { 7, 7, { 0x1.5880bcp+1f, "2.691429" }, { 0x1.02608cp+3f, nullptr }, { 0x1.5880bcp+1f, "2.691429" } },
        { 8, 8, { 0x1.2d70a4p+1f, "2.355" }, { 0x1.c428f6p+2f, "7.065" }, { 0x1.2d70a4p+1f, "2.355" } },
        { 10, 10, { 0x1.e24dd4p+0f, "1.884" }, { 0x1.69ba60p+2f, "5.652" }, { 0x1.e24dd4p+0f, "1.884" } },
        { 12, 12, { 0x1.91eb86p+0f, "1.57" }, { 0x1.2d70a4p+2f, "4.71" }, { 0x1.91eb86p+0f, "1.57" } },
        { 13, 13, { 0x1.7300cap+0f, "1.44923" }, { 0x1.164098p+2f, "4.34769" }, { 0x1.7300cap+0f, "1.44923" } },
        { 15, 15, { 0x1.418938p+0f, "1.256" }, { 0x1.e24dd4p+1f, "3.768" }, { 0x1.418938p+0f, "1.256" } },
        { 20, 20, { 0x1.e24dd4p-1f, "0.942" }, { 0x1.69ba60p+1f, "2.826" }, { 0x1.e24dd4p-1f, "0.942" } },
        { 25, 25, { 0x1.81d7dcp-1f, "0.7536" }, { 0x1.2161e4p+1f, "2.2608" }, { 0x1.81d7dcp-1f, "0.7536" } },
        { 30, 30, { 0x1.418938p-1f, "0.628" }, { 0x1.e24dd4p+0f, "1.884" }, { 0x1.418938p-1f, "0.628" } },
        { 40, 40, { 0x1.e24dd4p-2f, "0.471" }, { 0x1.69ba60p+0f, "1.413" }, { 0x1.e24dd4p-2f, "0.471" } },
        { 50, 50, { 0x1.81d7dcp-2f, "0.3768" }, { 0x1.2161e4p+0f, "1.1304" }, { 0x1.81d7dcp-2f, "0.3768" } },
        // Below 0 the elements keep 6 words per minute and the unit turns negative.
        { -1, 6, { 0x1.91eb86p+1f, "3.14" }, { 0x1.2d70a4p+3f, "9.42" }, { -0x1.1775c4p+7f, "-139.73" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed_wpm);
        Timing timing = compute_timing(c.speed_wpm);
        EXPECT_EQ(timing.char_speed_wpm, c.char_speed_wpm);
        expect_duration("dot", timing.dot_ticks, c.dot.exact, c.dot.printed);
        expect_duration("dash", timing.dash_ticks, c.dash.exact, c.dash.printed);
        expect_duration("gap unit", timing.gap_unit_ticks, c.gap_unit.exact, c.gap_unit.printed);
    }
}

TEST(Timing, SpeedZeroIsADivisionByZero)
{
    try {
        compute_timing(0);
        FAIL() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.what(), "Division by zero");
        EXPECT_EQ(error.number(), 11);
    }
}

TEST(Timing, FarnsworthStretchesTheGapsSoThatTheTextComesAtTheSpeed)
{
    // Bit patterns of the rule evaluated in double precision and rounded once:
    // (C / s x 58 - 36) x dot / 22.
    struct Case {
        const char* name;
        std::int16_t speed_wpm;
        std::int16_t char_speed_wpm;
        std::int16_t shown_char_speed;
        float dot;
        float gap_unit;
        std::int16_t overall;  // 0: the rule of the speed alone
    };
    const Timing at_20 = compute_timing(20);
    const Timing at_3 = compute_timing(3);
    const Case cases[] = {
        { "character speed equal to the speed: as without it", 20, 20, 20, at_20.dot_ticks, at_20.gap_unit_ticks, 0 },
        { "character speed below 6: the stretched gaps of 3 wpm", 3, 5, 6, at_3.dot_ticks, at_3.gap_unit_ticks, 0 },
        { "character speed of 6 at 3 wpm: not above 6, as without it", 3, 6, 6, at_3.dot_ticks, at_3.gap_unit_ticks, 0 },
        { "20/10", 10, 20, 20, 0x1.e24dd4p-1f, 0x1.b6754cp+1f, 10 },
        { "20/5: below 6 wpm this replaces the stretched gaps", 5, 20, 20, 0x1.e24dd4p-1f, 0x1.0c8e3ep+3f, 5 },
        { "40/13", 13, 40, 40, 0x1.e24dd4p-2f, 0x1.86657cp+1f, 13 },
        { "32767/1", 1, 32767, 32767, 0x1.2d72fep-11f, 0x1.8d585ep+5f, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timing timing = compute_timing(c.speed_wpm, c.char_speed_wpm);
        EXPECT_EQ(timing.char_speed_wpm, c.shown_char_speed);
        expect_duration("dot", timing.dot_ticks, c.dot, nullptr);
        expect_duration("dash", timing.dash_ticks, static_cast<float>(3.0 * c.dot), nullptr);
        expect_duration("gap unit", timing.gap_unit_ticks, c.gap_unit, nullptr);
        EXPECT_EQ(timing.overall_speed_wpm, c.overall);
    }
    // "PARIS " at 20/10 lasts 58 dots of 10 wpm: 36 dots of 20 and 22 gap units.
    Timing farnsworth = compute_timing(10, 20);
    EXPECT_NEAR(36.0 * farnsworth.dot_ticks + 22.0 * farnsworth.gap_unit_ticks, 58.0 * compute_timing(10).dot_ticks, 1e-4);
    // Without an option the timing is today's, also when asked through the second form.
    EXPECT_EQ(compute_timing(12, 0).gap_unit_ticks, compute_timing(12).gap_unit_ticks);
}
