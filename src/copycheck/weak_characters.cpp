// Weighing the characters by their errors in the history.
#include "copycheck/weak_characters.h"

#include <algorithm>

namespace {

// The records not read yet that are kept before they are read: of them only the newest
// WEAK_RECORDS_READ that read are ever read.
constexpr std::size_t UNREAD_KEPT = 4096;

}

// The ring's fields are mutable so that this can run from const counts(), which reads the queue
// first. It overwrites the slot at m_next, the oldest record once the ring is full; before that
// the slot is still zeroed and adds nothing to the sums.
void RecentCounts::add_counts(const std::array<int, MORSE_TABLE_SIZE>& sent_of, const std::array<int, MORSE_TABLE_SIZE>& wrong_of) const
{
    Counts& oldest = m_recent[m_next];
    oldest.sent_of = sent_of;
    oldest.wrong_of = wrong_of;
    m_next = (m_next + 1) % WEAK_RECORDS_READ;
}

void RecentCounts::add(const HistoryRecord& record)
{
    if (!record.copied)
        return;
    // What is queued is older than this record, so it must enter the ring first; otherwise the
    // wrong record would be the next one replaced.
    read_unread();
    add_counts(record.sent_of, record.wrong_of);
}

void RecentCounts::add_unread(
    const HistoryRecord& record, std::string_view characters, std::string_view confusions, const CharacterColumn& column)
{
    if (!record.copied)
        return;
    // One column serves the whole queue, and only its address is kept: it must stay alive until
    // read_unread() has run.
    m_column = &column;
    // The offset is the text's size before the two appends below, so this line must come first.
    // Offsets stay valid when the string grows and moves, which views into it would not.
    m_unread.push_back({ m_unread_text.size(), characters.size(), confusions.size(), record.sent, record.right });
    m_unread_text += characters;
    m_unread_text += confusions;
    if (m_unread.size() >= UNREAD_KEPT)
        read_unread();
}

void RecentCounts::read_unread() const
{
    // This return also guards m_column, which is null as long as nothing was added unread.
    if (m_unread.empty())
        return;
    // The newest first, until the ring is full of them; then into the ring, the oldest first.
    std::vector<HistoryRecord> newest;
    // A record that does not read takes no place among the 50, so the loop goes further back to
    // replace it.
    for (auto unread = m_unread.rbegin(); unread != m_unread.rend() && newest.size() < WEAK_RECORDS_READ; ++unread) {
        HistoryRecord record;
        record.sent = unread->sent;
        record.right = unread->right;
        std::string_view text(m_unread_text);
        if (m_column->read_both(
                text.substr(unread->at, unread->length), text.substr(unread->at + unread->length, unread->confusions_length), record))
            newest.push_back(record);
    }
    // With only 10 read, they replace the ring's 10 oldest and the 40 newer ones stay.
    for (auto record = newest.rbegin(); record != newest.rend(); ++record)
        add_counts(record->sent_of, record->wrong_of);
    // Both go together: the offsets of the next records count from the start of an empty text.
    m_unread.clear();
    m_unread_text.clear();
}

std::array<std::pair<std::int64_t, std::int64_t>, MORSE_TABLE_SIZE> RecentCounts::counts() const
{
    read_unread();
    std::array<std::pair<std::int64_t, std::int64_t>, MORSE_TABLE_SIZE> counts {};
    for (const Counts& record : m_recent) {
        for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
            counts[i].first += record.sent_of[i];
            counts[i].second += record.wrong_of[i];
        }
    }
    return counts;
}

std::vector<double> weak_character_shares(const HistoryReading& history, const std::vector<int>& alphabet)
{
    return weak_character_shares(tally_of<RecentCounts>(history), alphabet);
}

std::optional<CharacterDraw> weak_character_draw(const HistoryReading& history, const std::vector<int>& alphabet)
{
    return weak_character_draw(tally_of<RecentCounts>(history), alphabet);
}

namespace {

std::vector<double> shares_of_counts(
    const std::array<std::pair<std::int64_t, std::int64_t>, MORSE_TABLE_SIZE>& counts, const std::vector<int>& alphabet)
{
    std::vector<double> weights;
    for (int index : alphabet) {
        // A character never sent gets 1/2 and weight 5.5; ten sent give 1/12 and 1.75 if all were
        // right, 11/12 and 9.25 if all were wrong.
        double error = (static_cast<double>(counts[index].second) + 1.0) / (static_cast<double>(counts[index].first) + 2.0);
        weights.push_back(1.0 + 9.0 * error);
    }
    // The cap times the number of characters is at least 2, so at most half of them can be capped
    // and free_weight never falls to zero. Four characters give a cap of 0.5, eight or more 0.25.
    const double cap = std::max(0.25, 2.0 / static_cast<double>(alphabet.size()));
    std::vector<bool> capped(alphabet.size(), false);
    std::vector<double> shares(alphabet.size(), 0.0);
    // With eight characters, one weighing 9.25 and seven 1.75, the first pass gives the heavy one
    // 0.43 and caps it; the second gives it 0.25 and the others 0.75 / 7, about 0.107 each. What
    // is handed on can lift another above the cap, hence the loop. It ends because each further
    // pass needs a newly capped character and none is ever released.
    for (;;) {
        double free_weight = 0;
        std::size_t capped_count = 0;
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            if (capped[i])
                ++capped_count;
            else
                free_weight += weights[i];
        }
        double free_share = 1.0 - cap * static_cast<double>(capped_count);
        bool capped_more = false;
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            shares[i] = capped[i] ? cap : weights[i] / free_weight * free_share;
            if (!capped[i] && shares[i] > cap) {
                capped[i] = true;
                capped_more = true;
            }
        }
        // Shares of a pass that capped something do not sum to 1 under the cap yet, so only a pass
        // without a new cap returns.
        if (!capped_more)
            return shares;
    }
}

}

std::vector<double> weak_character_shares(const RecentCounts& recent, const std::vector<int>& alphabet)
{
    return shares_of_counts(recent.counts(), alphabet);
}

std::optional<CharacterDraw> weak_character_draw(const RecentCounts& recent, const std::vector<int>& alphabet)
{
    auto counts = recent.counts();
    // Only characters of this alphabet count towards the threshold, however many others the
    // records hold: 99 sent give nothing, 100 give a draw.
    std::int64_t sent = 0;
    for (int index : alphabet)
        sent += counts[index].first;
    if (sent < WEAK_CHARACTERS_NEEDED)
        return std::nullopt;
    return weighted_draw(alphabet, shares_of_counts(counts, alphabet));
}

std::vector<int> most_favoured(const CharacterDraw& draw, std::size_t count)
{
    std::vector<std::pair<double, int>> shares;
    double before = 0;
    for (std::size_t i = 0; i < draw.indexes.size(); ++i) {
        // The ends are running sums: 0.25, 0.40, 1.0 give back the shares 0.25, 0.15, 0.60.
        shares.emplace_back(draw.share_ends[i] - before, draw.indexes[i]);
        before = draw.share_ends[i];
    }
    // Characters with exactly equal shares keep the order they have in the draw.
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> favoured;
    for (std::size_t i = 0; i < std::min(count, shares.size()); ++i)
        favoured.push_back(shares[i].second);
    return favoured;
}
