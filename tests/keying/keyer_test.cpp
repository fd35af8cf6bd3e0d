// The keyer: the tone and silence requests of one entry and of the word gap, and the key
// check before each of them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "keying/keyer.h"
#include "platform/service_error.h"
#include "support/recording_tone.h"

namespace {

constexpr std::int16_t TONE_HZ = 800;
constexpr std::int16_t SILENT = SILENT_FREQUENCY;

// A key check that hands each call, numbered from 0, to the test.
class ScriptedCheck final : public KeyHooks {
public:
    void check_keys() override { action(calls++); }
    void poll_keys() override { }
    std::function<void(int)> action = [](int) {};
    int calls = 0;
};

// The keyer on a recording tone output, with the tone and timing that its checks may change.
struct KeyerHarness {
    explicit KeyerHarness(std::int16_t speed_wpm)
        : timing(compute_timing(speed_wpm))
    {
        build_morse_table(table);
    }

    RecordingTone tone;
    ScriptedCheck check;
    MorseTable table {};
    std::int16_t tone_hz = TONE_HZ;
    Timing timing;
    Keyer keyer { tone, check, table, tone_hz, timing };
};

}

TEST(Keyer, RequestsOfAnEntryAndOfTheWordGap)
{
    struct Case {
        const char* name;
        std::int16_t speed_wpm;
        int index;  // -1: the word gap
        std::vector<ToneRequest> requests;
    };
    const Case cases[] = {
        { "A at 12", 12, 0, { { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { TONE_HZ, 4.71f }, { SILENT, 1.57f }, { SILENT, 4.71f } } },
        { "E at 5: stretched character gap", 5, 4, { { TONE_HZ, 3.14f }, { SILENT, 3.14f }, { SILENT, 21.666f } } },
        { "T at 1", 1, 19, { { TONE_HZ, 9.42f }, { SILENT, 3.14f }, { SILENT, 315.57f } } },
        { "? at 12: six elements, thirteen requests", 12, 39,
            { { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { TONE_HZ, 4.71f }, { SILENT, 1.57f },
                { TONE_HZ, 4.71f }, { SILENT, 1.57f }, { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { TONE_HZ, 1.57f }, { SILENT, 1.57f },
                { SILENT, 4.71f } } },
        { "word gap at 5", 5, -1, { { SILENT, 50.554f } } },
        { "word gap at 1", 1, -1, { { SILENT, 736.33f } } },
        // 7 x 1.57 rounded once to single precision is 10.990001, not the float nearest 10.99.
        { "word gap at 12", 12, -1, { { SILENT, 0x1.5fae16p+3f } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyerHarness harness(c.speed_wpm);
        if (c.index < 0)
            word_gap(harness.keyer);
        else
            send_entry(harness.keyer, c.index);
        EXPECT_EQ(harness.tone.requests, c.requests);
        EXPECT_EQ(harness.check.calls, static_cast<int>(c.requests.size()));
    }
}

TEST(Keyer, KeyCheckBeforeEachRequestAndItsChangesApplyToThatRequest)
{
    const Timing at_13 = compute_timing(13);
    struct Case {
        const char* name;
        int changing_check;  // the number of the check whose action makes the change
        std::function<void(KeyerHarness&)> change;
        std::vector<ToneRequest> requests;
    };
    const Case cases[] = {
        { "tone up before the first tone", 0, [](KeyerHarness& h) { h.tone_hz = 825; },
            { { 825, 1.57f }, { SILENT, 1.57f }, { 825, 4.71f }, { SILENT, 1.57f }, { SILENT, 4.71f } } },
        { "tone down before the dash", 2, [](KeyerHarness& h) { h.tone_hz = 775; },
            { { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { 775, 4.71f }, { SILENT, 1.57f }, { SILENT, 4.71f } } },
        // A speed key taken right after the first tone request: its element gap, the dash and
        // the character gap use the new lengths.
        { "speed up after the first tone", 1, [](KeyerHarness& h) { h.timing = compute_timing(13); },
            { { TONE_HZ, 1.57f }, { SILENT, at_13.dot_ticks }, { TONE_HZ, at_13.dash_ticks }, { SILENT, at_13.dot_ticks },
                { SILENT, static_cast<float>(3.0 * at_13.gap_unit_ticks) } } },
        { "speed up before the character gap", 4, [](KeyerHarness& h) { h.timing = compute_timing(13); },
            { { TONE_HZ, 1.57f }, { SILENT, 1.57f }, { TONE_HZ, 4.71f }, { SILENT, 1.57f },
                { SILENT, 0x1.164098p+2f /* 3 x 1.44923 */ } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyerHarness harness(12);
        std::vector<std::size_t> requests_before_check;
        harness.check.action = [&](int call) {
            requests_before_check.push_back(harness.tone.requests.size());
            if (call == c.changing_check)
                c.change(harness);
        };
        send_entry(harness.keyer, 0);
        EXPECT_EQ(harness.tone.requests, c.requests);
        // One check right before every request, none in between.
        EXPECT_EQ(requests_before_check, (std::vector<std::size_t> { 0, 1, 2, 3, 4 }));
    }
}

TEST(Keyer, NegativeSpeedSoundsTheElementsAndFailsAtTheCharacterGap)
{
    KeyerHarness harness(-1);
    try {
        send_entry(harness.keyer, 4);
        FAIL() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.what(), ILLEGAL_FUNCTION_CALL);
    }
    EXPECT_EQ(harness.tone.requests, (std::vector<ToneRequest> { { TONE_HZ, 3.14f }, { SILENT, 3.14f } }));
}
