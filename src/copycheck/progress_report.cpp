// Summing the history up by day, speed and character.
#include "copycheck/progress_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "copycheck/copy_score.h"

namespace {

// Sums history records into a text report: overall totals, accuracy by day and speed, the weakest
// characters and a chart of recent days. progress_report makes one pass over the records for the
// tables, then calls progress_chart, which groups them again by day, and draws its two series with
// chart_row. Both place records on days through local_day, so tables and chart agree on where a
// day begins.
constexpr std::size_t WEAKEST_SHOWN = 10;

struct Totals {
    int exercises = 0;
    int sent = 0;
    int right = 0;
    void add(const HistoryRecord& record)
    {
        ++exercises;
        sent += record.sent;
        right += record.right;
    }
};

std::string plural(int count, const char* one, const char* more) { return std::to_string(count) + " " + (count == 1 ? one : more); }

std::int64_t local_day(const ReportClock& clock, std::int64_t utc_seconds)
{
    // The offset is asked for each moment, so it may differ between records, as with summer time;
    // without a function the days are UTC days.
    std::int64_t local = utc_seconds + (clock.local_offset_seconds ? clock.local_offset_seconds(utc_seconds) : 0);
    // Rounds down before 1970 too: for local -1 the quotient is -86400 / 86400 = -1.
    return local >= 0 ? local / DAY_SECONDS : (local - DAY_SECONDS + 1) / DAY_SECONDS;
}

// One row of the chart: a column a day, its height the value against `top`.
std::string chart_row(const std::vector<std::optional<int>>& values, int top, ChartGlyphs glyphs)
{
    static const char* const BLOCKS[] = { "\u2581", "\u2582", "\u2583", "\u2584", "\u2585", "\u2586", "\u2587", "\u2588" };
    static const char ASCII[] = "_.:-=+*#";
    std::string row;
    for (const auto& value : values) {
        // A day without exercises gets its own sign, so it differs from a day with the value 0,
        // which shows the lowest bar.
        if (!value) {
            row += glyphs == ChartGlyphs::Blocks ? "\u00B7" : " ";
            continue;
        }
        // Adding 0.999 rounds nearly always up: of 100, a value of 50 gives 4.999 and level 4,
        // while 51 gives 5.079 and level 5. The clamp lifts 0 to level 1 and keeps the index
        // within the eight glyphs.
        int level = top > 0 ? static_cast<int>(*value / static_cast<double>(top) * 8.0 + 0.999) : 1;
        level = std::clamp(level, 1, 8);
        if (glyphs == ChartGlyphs::Blocks)
            row += BLOCKS[level - 1];
        else
            row += ASCII[level - 1];
    }
    return row;
}

}

ProgressChart progress_chart(const HistoryReading& history, const ReportClock& clock)
{
    std::map<std::int64_t, Totals> by_day;
    std::map<std::int64_t, int> top_speed_of_day;
    for (const HistoryRecord& record : history.records) {
        std::int64_t day = local_day(clock, record.utc_seconds);
        by_day[day].add(record);
        // A day's entry starts at 0, and an unknown speed counts as 0, so any known speed above
        // that wins.
        top_speed_of_day[day] = std::max(top_speed_of_day[day], record.speed_wpm.value_or(0));
    }
    ProgressChart chart;
    std::int64_t today = local_day(clock, clock.now_utc_seconds);
    // The window includes today, hence the + 1. Records outside it do not appear and do not raise
    // top_speed_wpm, which scales the speed row.
    chart.first_day = today - CHART_DAYS + 1;
    for (std::int64_t day = chart.first_day; day <= today; ++day) {
        auto found = by_day.find(day);
        if (found == by_day.end()) {
            chart.accuracy_percent.emplace_back();
            chart.speed_wpm.emplace_back();
            continue;
        }
        chart.accuracy_percent.emplace_back(whole_percent(found->second.right, found->second.sent));
        chart.speed_wpm.emplace_back(top_speed_of_day[day]);
        chart.top_speed_wpm = std::max(chart.top_speed_wpm, top_speed_of_day[day]);
    }
    return chart;
}

std::string progress_report(
    const MorseTable& table, const HistoryReading& history, const std::string& location, const ReportClock& clock, ChartGlyphs glyphs)
{
    std::string report = "Progress from " + location + "\n";
    std::string damaged;
    if (history.damaged_lines > 0)
        damaged = "; " + plural(history.damaged_lines, "damaged line", "damaged lines") + " passed over";
    if (history.records.empty()) {
        report += "No exercises in the history yet" + damaged + ". End an exercise of 'quentaro --copy' to keep one.\n";
        return report;
    }

    Totals all;
    long long seconds = 0;
    std::array<int, MORSE_TABLE_SIZE> sent_of {};
    std::array<int, MORSE_TABLE_SIZE> wrong_of {};
    std::map<std::pair<std::int64_t, int>, Totals> by_day_and_speed;
    for (const HistoryRecord& record : history.records) {
        all.add(record);
        seconds += record.seconds.value_or(0);
        for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
            sent_of[i] += record.sent_of[i];
            wrong_of[i] += record.wrong_of[i];
        }
        std::int64_t day = local_day(clock, record.utc_seconds);
        // The map sorts by day, then speed, which gives the table its order. Speed 0 stands for
        // unknown and is printed as "? wpm".
        by_day_and_speed[{ day, record.speed_wpm.value_or(0) }].add(record);
    }
    char line[160];
    char practised[32];
    // Below an hour the time is rounded to whole minutes: 89 seconds give 119 / 60 = 1, and 90
    // give 2.
    if (seconds >= 3600)
        std::snprintf(practised, sizeof practised, "%.1f hours", static_cast<double>(seconds) / 3600.0);
    else
        std::snprintf(practised, sizeof practised, "%s", plural(static_cast<int>((seconds + 30) / 60), "minute", "minutes").c_str());
    std::snprintf(line, sizeof line, "%s, %s, %s sent, %d%% copied right%s\n", plural(all.exercises, "exercise", "exercises").c_str(),
        practised, plural(all.sent, "character", "characters").c_str(), whole_percent(all.right, all.sent), damaged.c_str());
    report += line;

    report += "\nAccuracy by day and speed\n";
    for (const auto& [key, totals] : by_day_and_speed) {
        std::string speed = key.second > 0 ? std::to_string(key.second) + " wpm" : "? wpm";
        // The key is already a local day, so its first second goes to iso_date without a further
        // offset.
        std::snprintf(line, sizeof line, "  %s  %9s  %-13s  %-16s  %3d%%\n", iso_date(key.first * DAY_SECONDS).c_str(), speed.c_str(),
            plural(totals.exercises, "exercise", "exercises").c_str(), plural(totals.sent, "character", "characters").c_str(),
            whole_percent(totals.right, totals.sent));
        report += line;
    }

    std::vector<int> characters;
    for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
        // Leaving out characters never sent also keeps zeros out of the products compared below,
        // where they would tie with everything.
        if (sent_of[i] > 0)
            characters.push_back(i);
    }
    // The lowest accuracy first; where it is the same, the more often sent first.
    std::stable_sort(characters.begin(), characters.end(), [&](int a, int b) {
        // Cross-multiplying compares the two fractions without rounding: 9 of 10 against 17 of 20
        // gives 180 and 170, so the second is weaker and comes first. The products are long long
        // because two int counts can overflow an int.
        long long left = static_cast<long long>(sent_of[a] - wrong_of[a]) * sent_of[b];
        long long right = static_cast<long long>(sent_of[b] - wrong_of[b]) * sent_of[a];
        return left != right ? left < right : sent_of[a] > sent_of[b];
    });
    if (characters.size() > WEAKEST_SHOWN)
        characters.resize(WEAKEST_SHOWN);
    report += "\nWeakest characters\n";
    for (int index : characters) {
        std::snprintf(line, sizeof line, "  %s  %3d%%  (%d of %d right)\n", table[index].glyph.c_str(),
            whole_percent(sent_of[index] - wrong_of[index], sent_of[index]), sent_of[index] - wrong_of[index], sent_of[index]);
        report += line;
    }

    ProgressChart chart = progress_chart(history, clock);
    // Taken back from the chart, so the heading names exactly the days drawn.
    std::int64_t today = chart.first_day + CHART_DAYS - 1;
    std::snprintf(line, sizeof line, "\nThe last %d days, %s to %s, a column a day\n", CHART_DAYS,
        iso_date((today - CHART_DAYS + 1) * DAY_SECONDS).c_str(), iso_date(today * DAY_SECONDS).c_str());
    report += line;
    report += "  accuracy (to 100%)   " + chart_row(chart.accuracy_percent, 100, glyphs) + "\n";
    // The padded number makes this label as wide as the accuracy label for speeds of up to three
    // digits, so both rows show a day in the same column.
    std::snprintf(line, sizeof line, "  speed (to %3d wpm)   ", chart.top_speed_wpm);
    report += line + chart_row(chart.speed_wpm, chart.top_speed_wpm, glyphs) + "\n";
    return report;
}
