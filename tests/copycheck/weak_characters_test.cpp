// The weak characters' draw: its shares by the history's errors, and their bounds.
#include <gtest/gtest.h>

#include <numeric>

#include "copycheck/weak_characters.h"

namespace {

// Checks how errors in a history become the shares of a random draw. history_with() makes a
// history from the figures of single characters and first() an alphabet of the lowest indexes;
// weak_character_shares() turns both into shares, and weak_character_draw() into a draw, or into
// none when the history is too small. As the worked figures below show, a character weighs 1 + 9 *
// (wrong + 1) / (sent + 2), so even one without errors keeps some weight.
HistoryReading history_with(const std::vector<std::tuple<int, int, int>>& sent_and_wrong, int exercises = 1)
{
    HistoryReading history;
    for (int e = 0; e < exercises; ++e) {
        HistoryRecord record;
        for (auto [index, sent, wrong] : sent_and_wrong) {
            record.sent_of[index] = sent;
            record.wrong_of[index] = wrong;
            // The record's totals are summed from its characters, so the two agree whatever
            // figures are passed in.
            record.sent += sent;
            record.right += sent - wrong;
        }
        history.records.push_back(record);
    }
    return history;
}

std::vector<int> first(int count)
{
    std::vector<int> alphabet(static_cast<std::size_t>(count));
    std::iota(alphabet.begin(), alphabet.end(), 0);
    return alphabet;
}

}

TEST(WeakCharacters, SharesFollowTheErrorsWithinTheirBounds)
{
    struct Case {
        const char* name;
        HistoryReading history;
        int alphabet;
        double largest_share;
        int largest;
    };
    std::vector<std::tuple<int, int, int>> all_right;
    all_right.reserve(43);
    for (int i = 0; i < 43; ++i)
        all_right.emplace_back(i, 10, 0);
    std::vector<std::tuple<int, int, int>> q_always_wrong = all_right;
    q_always_wrong[16] = { 16, 10, 10 };
    const Case cases[] = {
        { "all right: even", history_with(all_right), 43, 1.0 / 43, 0 },
        // Q: 1 + 9 * 11/12 = 9.25 against 42 of 1 + 9/12 = 1.75: 9.25 / 82.75.
        { "one always wrong: most, but far below the cap", history_with(q_always_wrong), 43, 9.25 / 82.75, 16 },
        // Four characters, one always wrong: its 1 + 9 * 11/12 against three of 1.75 is 64%, cut to
        // the cap of 2/4.
        { "a small alphabet: cut to 2/n", history_with({ { 0, 10, 10 }, { 1, 10, 0 }, { 2, 10, 0 }, { 3, 10, 0 } }), 4, 0.5, 0 },
        // Of eight, one always wrong: 9.25 / 21.5 = 43%, cut to 1/4.
        { "eight: cut to 1/4",
            history_with(
                { { 5, 50, 50 }, { 0, 50, 0 }, { 1, 50, 0 }, { 2, 50, 0 }, { 3, 50, 0 }, { 4, 50, 0 }, { 6, 50, 0 }, { 7, 50, 0 } }),
            8, 0.25, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> shares = weak_character_shares(c.history, first(c.alphabet));
        // The shares still sum to 1 where one was cut, so what the cap takes away must go to the
        // other characters.
        EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), 1.0, 1e-12);
        auto largest = std::max_element(shares.begin(), shares.end());
        EXPECT_NEAR(*largest, c.largest_share, 1e-12);
        // max_element gives the first of equal values, which is why the even case expects index 0.
        EXPECT_EQ(largest - shares.begin(), c.largest);
        for (double share : shares) {
            EXPECT_GT(share, 0.0) << "no character may vanish";
            // The cap is 2/n for alphabets under eight characters and 1/4 from eight on. The small
            // margin allows for rounding in a share that lies right at the cap.
            EXPECT_LE(share, std::max(0.25, 2.0 / c.alphabet) + 1e-12);
        }
    }
}

TEST(WeakCharacters, TooLittleHistoryDrawsEvenlyAndTheDrawFollowsTheShares)
{
    // 99 characters sent are too few for a draw, while the 50 + 50 of the history below are
    // enough.
    EXPECT_FALSE(weak_character_draw(history_with({ { 0, 99, 0 } }), first(43)));
    EXPECT_FALSE(weak_character_draw(HistoryReading {}, first(43)));
    std::optional<CharacterDraw> draw = weak_character_draw(history_with({ { 0, 50, 50 }, { 1, 50, 0 } }), first(2));
    ASSERT_TRUE(draw);
    EXPECT_EQ(most_favoured(*draw, 1), std::vector<int> { 0 });
    // 0.5 / 1 cap for two characters is 1: the weights alone, 1 + 9 * 51/52 against 1 + 9/52.
    RandomGenerator generator;
    int zeros = 0;
    // With a share near 0.89 the standard deviation over this many draws is about 0.001, so the
    // tolerance of 0.01 leaves about ten of them and chance will hardly fail the test.
    const int draws = 100'000;
    for (int i = 0; i < draws; ++i)
        zeros += next_drawn_index(generator, *draw) == 0 ? 1 : 0;
    // The two weights are about 9.83 and 1.17 and sum to 11, which gives index 0 a share of about
    // 0.893.
    double expected = (1 + 9 * 51.0 / 52) / (2 + 9 * 52.0 / 52);
    EXPECT_NEAR(static_cast<double>(zeros) / draws, expected, 0.01);
}

// The last records copied only, however large their counts: records of a thousand million
// characters sum past 32 bits, and an exercise in which nothing was typed tells nothing.
TEST(WeakCharacters, TheLastRecordsCopiedAreWeighedInSumsOfAnySize)
{
    // Three records of a thousand million make 3000000000 for each character, more than a signed
    // 32-bit sum can hold.
    HistoryReading large = history_with({ { 0, 1'000'000'000, 1'000'000'000 }, { 1, 1'000'000'000, 0 } }, 3);
    std::vector<double> shares = weak_character_shares(large, first(2));
    // 1 + 9 * (3e9 + 1) / (3e9 + 2) against 1 + 9 / (3e9 + 2): nearly 10 to 1.
    EXPECT_NEAR(shares[0], 10.0 / 11.0, 1e-6);

    HistoryReading history = history_with({ { 0, 100, 0 }, { 1, 100, 0 } });
    HistoryRecord nothing_typed = history.records[0];
    // The record of an exercise with nothing typed has every character sent as wrong and none
    // right; only this flag tells it from a copy that failed throughout.
    nothing_typed.copied = false;
    nothing_typed.right = 0;
    nothing_typed.wrong_of = nothing_typed.sent_of;
    history.records.push_back(nothing_typed);
    shares = weak_character_shares(history, first(2));
    EXPECT_NEAR(shares[0], 0.5, 1e-12);
}
