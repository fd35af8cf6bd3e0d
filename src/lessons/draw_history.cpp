// Reading the history for the draw, its characters where they count.
#include "lessons/draw_history.h"

// Streams the stored history into both sums, reading characters at once only for a record that
// would pass its lesson; if they do not read, neither sum gets it.
std::optional<HistoryDamage> read_draw_history(const MorseTable& table, HistoryStore& store, DrawHistory& sums, std::string& error)
{
    CharacterColumn column(table);
    std::optional<HistoryDamage> damage = read_history_store(
        table, store,
        [&](const HistoryRecord& unread, std::string_view characters, std::string_view confusions) {
            if (LessonTally::passes(unread)) {
                HistoryRecord record = unread;
                if (!column.read_both(characters, confusions, record))
                    return;
            }
            sums.lessons.add(unread);
            sums.recent.add_unread(unread, characters, confusions, column);
        },
        error);
    // The queue holds the address of the local column, so it must be emptied before this returns.
    sums.recent.read_unread();
    return damage;
}
