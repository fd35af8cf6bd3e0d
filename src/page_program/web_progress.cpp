// The progress report in a page: the same report as `quentaro --stats` gives, made from the
// history that the page keeps, with the numbers of its chart for the page to draw. The page's
// export worker runs it on its instance of the program, so that an exercise in the page goes on
// undisturbed.
#include <emscripten.h>

#include <string>

#include "copycheck/progress_report.h"
#include "lessons/history_report.h"
#include "platform/web/page_history_text.h"
#include "platform/web/web_clock.h"

// clang-format off
EM_JS(void, web_progress_made, (const char* report, int report_length, const char* chart, int chart_length), {
    const text = (start, length) => new TextDecoder().decode(HEAPU8.slice(start, start + length));
    Module.platform.progress_made(text(report, report_length), text(chart, chart_length));
});
// clang-format on

namespace {

// The chart's days as JSON: the first and the last day, the top speed, and each day that has
// exercises with its place among the days, its date, accuracy and speed.
std::string chart_json(const ProgressChart& chart)
{
    auto date = [](std::int64_t day) { return "\"" + iso_date(day * DAY_SECONDS) + "\""; };
    std::string json = "{\"first_day\":" + date(chart.first_day) + ",\"last_day\":" + date(chart.first_day + CHART_DAYS - 1)
        + ",\"days_shown\":" + std::to_string(CHART_DAYS) + ",\"top_speed_wpm\":" + std::to_string(chart.top_speed_wpm) + ",\"days\":[";
    bool first = true;
    for (std::size_t i = 0; i < chart.accuracy_percent.size(); ++i) {
        if (!chart.accuracy_percent[i])
            continue;
        json += first ? "" : ",";
        first = false;
        json += "{\"index\":" + std::to_string(i) + ",\"date\":" + date(chart.first_day + static_cast<std::int64_t>(i))
            + ",\"accuracy_percent\":" + std::to_string(*chart.accuracy_percent[i])
            + ",\"speed_wpm\":" + std::to_string(chart.speed_wpm[i].value_or(0)) + "}";
    }
    return json + "]}";
}

void made(const std::string& report, const std::string& chart)
{
    web_progress_made(report.data(), static_cast<int>(report.size()), chart.data(), static_cast<int>(chart.size()));
}

}

extern "C" {

// Hands the page the report of the history that it gave (the text, and the chart's numbers as
// JSON; no chart when the history is empty or cannot be read).
EMSCRIPTEN_KEEPALIVE void quentaro_progress_report()
{
    std::optional<std::string> text = page_history_text();
    if (!text) {
        made("Progress from " + std::string(PAGE_HISTORY_LOCATION)
                + "\nThe history cannot be read: the browser refuses the page's storage.\n",
            "");
        return;
    }
    MorseTable table;
    build_morse_table(table);
    WebClock clock;
    HistorySums sums(report_clock(clock));
    HistoryReader reader(table, [&](const HistoryRecord& record) { sums.add(record); });
    reader.feed(*text);
    reader.finish();
    sums.damage = reader.damage();
    std::string report = progress_text(table, sums, PAGE_HISTORY_LOCATION, ChartGlyphs::Blocks);
    made(report, sums.progress.all.exercises == 0 ? std::string() : chart_json(progress_chart(sums.progress)));
}
}
