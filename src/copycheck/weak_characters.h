// The draw of "practise weak characters": the random groups draw the characters that the
// history shows to be copied worst more often.
//
// For each character i of the n that may be drawn, with s_i sent and w_i wrong in the last
// WEAK_RECORDS_READ records copied of the history, the error e_i = (w_i + 1) / (s_i + 2) (a character
// seldom sent counts as half wrong until its copies tell otherwise) gives the weight
// 1 + 9 e_i: from 1 for a character always right to 10 for one always wrong, so that none
// vanishes. No character then takes more than max(1/4, 2/n) of the draws: a share above that is
// cut to it and what it loses goes to the others in proportion to their weights, until none is
// above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copycheck/history.h"
#include "sources/character_draw.h"

inline constexpr std::size_t WEAK_RECORDS_READ = 50;
// With fewer characters of the alphabet sent in those records, the draw stays even.
inline constexpr int WEAK_CHARACTERS_NEEDED = 100;

// The characters sent and wrong in the last WEAK_RECORDS_READ records copied (an exercise in
// which nothing was typed tells nothing of them), summed up record by record in 64 bits.
class RecentCounts {
public:
    void add(const HistoryRecord& record);
    // A record whose characters and confusions are not read yet (as HistoryReader hands them):
    // they are read by `column` only where they can be among the last, newest first.
    void add_unread(const HistoryRecord& record, std::string_view characters, std::string_view confusions, const CharacterColumn& column);
    // Reads the characters of the records added unread where they count (counts() does it
    // too): the column may go after it.
    void read_unread() const;
    // Sent and wrong, by the table's index.
    std::array<std::pair<std::int64_t, std::int64_t>, MORSE_TABLE_SIZE> counts() const;

private:
    struct Counts {
        std::array<int, MORSE_TABLE_SIZE> sent_of {};
        std::array<int, MORSE_TABLE_SIZE> wrong_of {};
    };
    void add_counts(const std::array<int, MORSE_TABLE_SIZE>& sent_of, const std::array<int, MORSE_TABLE_SIZE>& wrong_of) const;
    // The records not read yet are newer than those of the ring, and are read once there are
    // many of them: the newest that read go into the ring, the others are dropped.
    struct Unread {
        std::size_t at = 0;  // in m_unread_text: the characters, then the confusions
        std::size_t length = 0;
        std::size_t confusions_length = 0;
        int sent = 0;
        int right = 0;
    };
    // A ring: the next record copied replaces the oldest, at m_next.
    mutable std::array<Counts, WEAK_RECORDS_READ> m_recent {};
    mutable std::size_t m_next = 0;
    mutable std::vector<Unread> m_unread;
    mutable std::string m_unread_text;
    const CharacterColumn* m_column = nullptr;
};

// The shares of the characters of `alphabet`, which sum to 1 and keep the bounds above.
std::vector<double> weak_character_shares(const RecentCounts& recent, const std::vector<int>& alphabet);
// The weighted draw, or nothing when the history holds too little to weigh them.
std::optional<CharacterDraw> weak_character_draw(const RecentCounts& recent, const std::vector<int>& alphabet);
// The same of a history read whole.
std::vector<double> weak_character_shares(const HistoryReading& history, const std::vector<int>& alphabet);
std::optional<CharacterDraw> weak_character_draw(const HistoryReading& history, const std::vector<int>& alphabet);
// The characters most favoured by the draw, most first, at most `count`.
std::vector<int> most_favoured(const CharacterDraw& draw, std::size_t count);
