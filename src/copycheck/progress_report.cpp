// Summing the history up by day, speed and character.
#include "copycheck/progress_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Adds history records up into running totals and turns those into a text report.
// ProgressTally::add takes one record at a time and feeds sums over the whole history, by local
// day, by day and speed, by character and by confusion. progress_report reads the finished tally,
// so the records must be added before it is called; it gets the recent days from progress_chart
// and draws them with chart_row. Exercises where nothing was typed count as practice but stay out
// of the accuracy and character sums.
constexpr std::size_t WEAKEST_SHOWN = 10;
constexpr std::size_t CONFUSIONS_SHOWN = 10;
// The local time's offset is asked once a quarter of an hour of the records: it changes on
// such a moment only.
constexpr std::int64_t OFFSET_STEP_SECONDS = 900;

std::string plural(std::int64_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

std::string percent_text(std::optional<int> percent) { return percent ? std::to_string(*percent) + "%" : "-"; }

// One row of the chart: a column a day, its height the value against `top`.
std::string chart_row(const std::vector<std::optional<int>>& values, int top, ChartGlyphs glyphs)
{
    static const char* const BLOCKS[] = { "\u2581", "\u2582", "\u2583", "\u2584", "\u2585", "\u2586", "\u2587", "\u2588" };
    static const char ASCII[] = "_.:-=+*#";
    std::string row;
    for (const auto& value : values) {
        if (!value) {
            row += glyphs == ChartGlyphs::Blocks ? "\u00B7" : " ";
            continue;
        }
        // Adding 0.999 before the cut to a whole number rounds up to the next of eight levels:
        // against a top of 100, 50 gives 4.999 and level 4, 51 gives 5.079 and level 5. A value of
        // 0 comes out as level 0 and is raised to 1 below, so that a day at zero still differs
        // from a day without a value.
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

int percent_of(std::int64_t part, std::int64_t whole)
{
    if (whole <= 0)
        return 0;
    // Halved together while 200 parts would not fit: the percent of sums that large moves by far
    // less than its rounding.
    while (part > INT64_MAX / 200) {
        part /= 2;
        whole /= 2;
    }
    // Adding half the divisor rounds half up in whole numbers: 1 of 8 is 208 / 16 = 13, for 12.5
    // percent.
    return static_cast<int>((200 * part + whole) / (2 * whole));
}

void ExerciseTotals::add(const HistoryRecord& record)
{
    ++exercises;
    sent += record.sent;
    if (record.copied) {
        copied_sent += record.sent;
        // Extra characters cancel right ones within their own exercise: 18 right with 5 extra
        // count as 13. The floor at 0 keeps one exercise full of extras from eating into the
        // others' sums.
        copied_right += std::max(0, record.right - record.extra);
    }
}

std::optional<int> ExerciseTotals::accuracy_percent() const
{
    if (copied_sent == 0)
        return std::nullopt;
    return percent_of(copied_right, copied_sent);
}

ProgressTally::ProgressTally(ReportClock report_clock)
    : clock(std::move(report_clock))
{
}

std::int64_t ProgressTally::local_day(std::int64_t utc_seconds)
{
    // Division in C++ rounds towards zero, so moments before 1970 are shifted to round down: -1
    // and -900 both give step -1, and -901 gives -2.
    std::int64_t step = utc_seconds >= 0 ? utc_seconds / OFFSET_STEP_SECONDS : (utc_seconds + 1) / OFFSET_STEP_SECONDS - 1;
    // A negative step asks for the offset each time, because -1 is also the starting value that
    // means nothing has been asked yet.
    if (step != m_offset_step || m_offset_step < 0) {
        m_offset_step = step;
        m_offset = clock.local_offset_seconds ? clock.local_offset_seconds(utc_seconds) : 0;
    }
    std::int64_t local = utc_seconds + m_offset;
    // Rounded down as well, so local second -1 belongs to day -1. With an offset of 3600, 23:30
    // UTC on day 0 is 88200 and falls on day 1.
    return local >= 0 ? local / DAY_SECONDS : (local - DAY_SECONDS + 1) / DAY_SECONDS;
}

void ProgressTally::add(const HistoryRecord& record)
{
    all.add(record);
    seconds += record.seconds.value_or(0);
    if (record.copied) {
        for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
            sent_of[i] += record.sent_of[i];
            wrong_of[i] += record.wrong_of[i];
        }
        for (const Confusion& confusion : record.confusions)
            confused[{ confusion.sent, confusion.copied }] += confusion.count;
    }
    std::int64_t day = local_day(record.utc_seconds);
    int speed = record.speed_wpm.value_or(0);
    // The map entries are looked up only when the day changes. Pointers to them stay valid because
    // a std::map does not move its elements on insertion. A day that comes back later finds its
    // old entry again, so records out of order still sum correctly.
    if (day != m_last_day) {
        m_last_day = day;
        m_day = &by_day[day];
        m_top_speed = &top_speed_of_day[day];
        m_day_speeds.clear();
    }
    m_day->add(record);
    *m_top_speed = std::max(*m_top_speed, speed);
    auto found = std::find_if(m_day_speeds.begin(), m_day_speeds.end(), [&](const auto& known) { return known.first == speed; });
    if (found == m_day_speeds.end()) {
        // The vector holds the speeds met since the day last changed, with pointers into
        // by_day_and_speed. An unknown speed is kept under 0.
        m_day_speeds.emplace_back(speed, &by_day_and_speed[{ day, speed }]);
        found = m_day_speeds.end() - 1;
    }
    found->second->add(record);
}

ProgressChart progress_chart(const ProgressTally& tally)
{
    ProgressChart chart;
    // local_day updates its remembered offset and so cannot be called on the const tally; a
    // scratch tally with the same clock does the conversion.
    ProgressTally days(tally.clock);
    std::int64_t today = days.local_day(tally.clock.now_utc_seconds);
    chart.first_day = today - CHART_DAYS + 1;
    for (std::int64_t day = chart.first_day; day <= today; ++day) {
        auto found = tally.by_day.find(day);
        if (found == tally.by_day.end()) {
            chart.accuracy_percent.emplace_back();
            chart.speed_wpm.emplace_back();
            continue;
        }
        // add fills by_day and top_speed_of_day together, so a day found in the one is in the
        // other. A day whose exercises were all left uncopied has a speed here but no accuracy.
        int top = tally.top_speed_of_day.at(day);
        chart.accuracy_percent.push_back(found->second.accuracy_percent());
        chart.speed_wpm.emplace_back(top);
        chart.top_speed_wpm = std::max(chart.top_speed_wpm, top);
    }
    return chart;
}

std::string progress_report(
    const MorseTable& table, const ProgressTally& tally, const HistoryDamage& damage, const std::string& location, ChartGlyphs glyphs)
{
    std::string report = "Progress from " + location + "\n";
    if (damage.damaged_header_line > 0)
        report += damaged_header_notice(damage.damaged_header_line) + "\n";
    std::string damaged;
    if (damage.damaged_lines > 0)
        damaged = "; " + plural(damage.damaged_lines, "damaged line", "damaged lines") + " passed over";
    if (tally.all.exercises == 0) {
        report += "No exercises in the history yet" + damaged + ". End an exercise of 'quentaro --copy' to keep one.\n";
        return report;
    }

    char line[200];
    char practised[32];
    // Below an hour the time is rounded to the nearest minute: 89 seconds give 1 minute, 90 give
    // 2.
    if (tally.seconds >= 3600)
        std::snprintf(practised, sizeof practised, "%.1f hours", static_cast<double>(tally.seconds) / 3600.0);
    else
        std::snprintf(practised, sizeof practised, "%s", plural((tally.seconds + 30) / 60, "minute", "minutes").c_str());
    std::optional<int> accuracy = tally.all.accuracy_percent();
    std::snprintf(line, sizeof line, "%s, %s, %s sent, %s%s\n", plural(tally.all.exercises, "exercise", "exercises").c_str(), practised,
        plural(tally.all.sent, "character", "characters").c_str(),
        accuracy ? (std::to_string(*accuracy) + "% copied right").c_str() : "none copied", damaged.c_str());
    report += line;

    report += "\nAccuracy by day and speed\n";
    // The map's order gives the rows: oldest day first, and within a day the lowest speed first,
    // with the unknown speed ahead of the rest.
    for (const auto& [key, totals] : tally.by_day_and_speed) {
        std::string speed = key.second > 0 ? std::to_string(key.second) + " wpm" : "? wpm";
        std::snprintf(line, sizeof line, "  %s  %9s  %-13s  %-16s  %4s\n", iso_date(key.first * DAY_SECONDS).c_str(), speed.c_str(),
            plural(totals.exercises, "exercise", "exercises").c_str(), plural(totals.sent, "character", "characters").c_str(),
            percent_text(totals.accuracy_percent()).c_str());
        report += line;
    }

    const auto& sent_of = tally.sent_of;
    const auto& wrong_of = tally.wrong_of;
    std::vector<int> characters;
    for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
        // Characters not sent in a copied exercise are left out, which also keeps the comparison
        // below from dividing by zero.
        if (sent_of[i] > 0)
            characters.push_back(i);
    }
    // The lowest accuracy first; where it is the same, the more often sent first. Compared as
    // fractions without a product that could overflow.
    std::stable_sort(characters.begin(), characters.end(), [&](int a, int b) {
        long double left = static_cast<long double>(sent_of[a] - wrong_of[a]) / static_cast<long double>(sent_of[a]);
        long double right = static_cast<long double>(sent_of[b] - wrong_of[b]) / static_cast<long double>(sent_of[b]);
        // With 9 of 12 and 3 of 4 right, both are 0.75, and the one sent 12 times comes first.
        return left != right ? left < right : sent_of[a] > sent_of[b];
    });
    // Only ever shortened: resizing a shorter list would pad it with index 0, a character that may
    // not belong there.
    if (characters.size() > WEAKEST_SHOWN)
        characters.resize(WEAKEST_SHOWN);
    report += "\nWeakest characters\n";
    for (int index : characters) {
        std::snprintf(line, sizeof line, "  %s  %3d%%  (%lld of %lld right)\n", table[index].glyph.c_str(),
            percent_of(sent_of[index] - wrong_of[index], sent_of[index]), static_cast<long long>(sent_of[index] - wrong_of[index]),
            static_cast<long long>(sent_of[index]));
        report += line;
    }

    // The most frequent first; where counts are equal, by the table's order.
    std::vector<std::pair<std::pair<int, int>, std::int64_t>> confused(tally.confused.begin(), tally.confused.end());
    // The map hands its pairs over in table order, and a stable sort keeps that order among equal
    // counts.
    std::stable_sort(confused.begin(), confused.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (confused.size() > CONFUSIONS_SHOWN)
        confused.resize(CONFUSIONS_SHOWN);
    if (!confused.empty())
        report += "\nMost often copied as another\n";
    for (const auto& [pair, count] : confused) {
        std::snprintf(line, sizeof line, "  %s as %s  %s\n", table[pair.first].glyph.c_str(), table[pair.second].glyph.c_str(),
            plural(count, "time", "times").c_str());
        report += line;
    }

    ProgressChart chart = progress_chart(tally);
    // Worked back from the chart's first day, so that the dates in the heading match the columns
    // drawn.
    std::int64_t today = chart.first_day + CHART_DAYS - 1;
    std::snprintf(line, sizeof line, "\nThe last %d days, %s to %s, a column a day\n", CHART_DAYS,
        iso_date((today - CHART_DAYS + 1) * DAY_SECONDS).c_str(), iso_date(today * DAY_SECONDS).c_str());
    report += line;
    report += "  accuracy (to 100%)   " + chart_row(chart.accuracy_percent, 100, glyphs) + "\n";
    // The width of three digits keeps this label as long as the accuracy label, so the columns of
    // both rows line up by day.
    std::snprintf(line, sizeof line, "  speed (to %3d wpm)   ", chart.top_speed_wpm);
    report += line + chart_row(chart.speed_wpm, chart.top_speed_wpm, glyphs) + "\n";
    return report;
}
