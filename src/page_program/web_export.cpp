// The export in a page: the exercise rendered by the same core into a WAV file, handed over in
// parts with the text beside it, for the page's export worker. The worker runs an instance of
// the program of its own, so that an exercise that runs in the page goes on undisturbed.
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <string>

#include "app/export.h"
#include "export/export_options.h"
#include "platform/time_units.h"
#include "platform/tone/offline_tone_output.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_file_service.h"
#include "platform/web/web_wav_parts.h"
#include "sources/sent_text_record.h"

// clang-format off
EM_JS(void, web_download_failed, (const char* message, int length), {
    Module.platform.download_failed(new TextDecoder().decode(HEAPU8.slice(message, message + length)));
});
// clang-format on

namespace {

// The name under which the worker keeps the text that it was given.
constexpr const char* TEXT_NAME = "TEXT";
// How many steps of the exercise pass between two looks at the clock for the progress.
constexpr int STEPS_PER_LOOK = 256;
constexpr std::int64_t PROGRESS_EVERY_NS = 100 * MS_NS;

enum class PageSource { RandomGroups = 0, Text = 1 };

// The choices of the page's form, as the worker hands them over.
struct PageChoice {
    int source;
    int groups;
    int speed_wpm;
    int tone_hz;
    // Farnsworth spacing's character speed; 0: none.
    int char_speed_wpm;
    // The seed that random groups are drawn from.
    std::uint32_t seed;
    // 1: sent by the whole ITU table.
    int itu;
    // The tone's level below its usual one, in dB; 0: the usual.
    int volume_db;
};

ExportSettings settings_of(const PageChoice& choice)
{
    ExportSettings settings;
    settings.source = static_cast<PageSource>(choice.source) == PageSource::Text ? ExportSource::TextFile : ExportSource::RandomGroups;
    settings.text_name = TEXT_NAME;
    settings.group_count = choice.groups;
    settings.speed_wpm = static_cast<std::int16_t>(choice.speed_wpm);
    settings.tone_hz = static_cast<std::int16_t>(choice.tone_hz);
    settings.char_speed_wpm = static_cast<std::int16_t>(choice.char_speed_wpm);
    settings.seed = choice.seed;
    settings.itu = choice.itu != 0;
    settings.volume_db = choice.volume_db;
    return settings;
}

void fail(const std::string& message) { web_download_failed(message.data(), static_cast<int>(message.size())); }

// Sends the exercise on `tone`, its text into `sent`; `step_done` runs after every step. Gives
// false, the page told why, when the choices or the text cannot be sent.
template <class StepDone>
bool send(const PageChoice& choice, ToneOutput& tone, SentText& sent, StepDone step_done)
{
    if (choice.char_speed_wpm != 0 && (choice.char_speed_wpm < CHAR_SPEED.lowest || choice.char_speed_wpm > CHAR_SPEED.highest)) {
        fail(out_of_bounds_message(CHAR_SPEED, std::to_string(choice.char_speed_wpm)));
        return false;
    }
    ExportSettings settings = settings_of(choice);
    if (std::optional<std::string> error = export_settings_error(settings)) {
        fail(*error);
        return false;
    }
    try {
        WebFileService files;
        ExerciseExport exercise(settings, ExportServices { tone, files, sent, {} });
        while (exercise.step())
            step_done(exercise);
    } catch (const std::exception& error) {
        fail(error.what());
        return false;
    }
    return true;
}

}

extern "C" {

// The bounds and the default of a choice for the page's form: `which` 0 the speed, 1 the tone,
// 2 the groups, 3 the character speed (whose default, 0, is none); `what` 0 the lowest, 1 the
// highest, 2 the default.
EMSCRIPTEN_KEEPALIVE int quentaro_export_choice(int which, int what)
{
    const ExportBound* bounds[] = { &EXPORT_SPEED, &EXPORT_TONE, &EXPORT_GROUPS, &CHAR_SPEED };
    const int defaults[] = { DEFAULT_EXPORT_SPEED_WPM, START_TONE_HZ, DEFAULT_EXPORT_GROUPS, 0 };
    const ExportBound& bound = *bounds[which];
    return what == 0 ? bound.lowest : what == 1 ? bound.highest : defaults[which];
}

// The number of samples that the exercise's audio will have, measured without rendering it;
// -1 when it cannot be made. Random groups are drawn from `seed`, so that the file made with
// the same seed has exactly this length.
EMSCRIPTEN_KEEPALIVE double quentaro_export_length(
    int source, int groups, int speed_wpm, int tone_hz, int char_speed_wpm, std::uint32_t seed, int itu, int volume_db)
{
    OfflineToneOutput measure(EXPORT_LEAD_SAMPLES);
    SentTextRecord nowhere([](std::string_view) {});
    PageChoice choice { source, groups, speed_wpm, tone_hz, char_speed_wpm, seed, itu, volume_db };
    if (!send(choice, measure, nowhere, [](const ExerciseExport&) {}))
        return -1;
    measure.finish();
    return static_cast<double>(measure.total_samples());
}

// Renders the exercise and hands the page its WAV audio in parts, then the header, the text
// beside it and, while it renders, the progress. Gives the number of samples, or -1.
EMSCRIPTEN_KEEPALIVE double quentaro_export(
    int source, int groups, int speed_wpm, int tone_hz, int char_speed_wpm, std::uint32_t seed, int itu, int volume_db)
{
    WebWavParts parts;
    OfflineToneOutput tone(parts, EXPORT_LEAD_SAMPLES);
    SentTextRecord sent([](std::string_view piece) { web_export_text(piece); });
    int steps = 0;
    const WebClock clock;
    std::int64_t reported_ns = clock.now_ns();
    auto report = [&](const ExerciseExport& exercise) {
        if (++steps % STEPS_PER_LOOK != 0 || clock.now_ns() - reported_ns < PROGRESS_EVERY_NS)
            return;
        reported_ns = clock.now_ns();
        web_export_progress(exercise.sent_fraction(), tone.scheduled_samples());
    };
    PageChoice choice { source, groups, speed_wpm, tone_hz, char_speed_wpm, seed, itu, volume_db };
    // A level out of its bounds is refused by the check of the choices.
    if (volume_db >= VOLUME.lowest && volume_db <= VOLUME.highest)
        tone.set_level_db(volume_db);
    if (!send(choice, tone, sent, report))
        return -1;
    tone.finish();
    sent.finish();
    parts.finish(tone.written_samples());
    return static_cast<double>(tone.written_samples());
}
}
