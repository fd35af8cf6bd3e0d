// Setting an exported exercise up and running its sending loop without a screen.
#include "app/export.h"

#include <algorithm>

#include "lessons/koch_lessons.h"
#include "morse/text_character.h"
#include "sources/file_byte.h"
#include "sources/run_seed.h"

namespace {

// The place of the text that is opened for the choice.
std::string open_text(const ExportSettings& settings, const ExportServices& services)
{
    if (settings.source == ExportSource::DemoText)
        return open_demo_text(services.files, services.demo_text_paths);
    services.files.open_for_reading(settings.text_name, FileName::Native);
    return settings.text_name;
}

// The bytes that the text file source reads from the open file, and whether any of them is sent.
struct TextLength {
    std::int64_t bytes = 0;
    bool sends_any = false;
};

// Reads the open file to its end, so the caller must open it again before sending. `line_ends`
// lives across the loop because a byte's verdict may depend on those before it.
TextLength read_through(FileService& files, CodeTable table)
{
    TextLength length;
    FileByteState line_ends;
    while (files.has_more_byte()) {
        // Bytes that are not sent count too, since this total is what step() measures its passes
        // against.
        ++length.bytes;
        if (map_file_byte(line_ends, files.read_byte(), table).verdict == CharacterVerdict::Send)
            length.sends_any = true;
    }
    return length;
}

}

// The keyer and the source are built from members declared before them in the class, so that order
// must stay. Table, tone and timing get their values only in the body.
ExerciseExport::ExerciseExport(const ExportSettings& settings, const ExportServices& services)
    : m_services(services)
    , m_keyer { services.tone, m_no_keys, m_table, m_state.tone_hz, m_timing }
    , m_source { m_keyer, m_no_keys, services.sent, m_state }
{
    if (settings.itu)
        build_itu_table(m_table);
    else
        build_morse_table(m_table);
    if (settings.source == ExportSource::RandomGroups) {
        m_state.source_mode = SourceMode::RandomGroups;
        m_random = seeded_generator(settings.seed, GROUPS_STREAM);
        // Lengths have a stream of their own, so drawing them takes nothing from the stream that
        // picks the characters.
        m_group_lengths_random = seeded_generator(settings.seed, GROUP_LENGTHS_STREAM);
        m_group_length = settings.group_length;
        m_group_count = settings.group_count;
    } else {
        m_state.source_mode = SourceMode::TextFile;
        std::string place = open_text(settings, services);
        TextLength length = read_through(services.files, settings.itu ? CodeTable::Itu : CodeTable::Specified);
        // The read-through has used the file up; opening the same place again puts sending back at
        // the first byte.
        services.files.open_for_reading(place, FileName::Native);
        if (!length.sends_any)
            throw NothingToSend();
        m_total_steps = length.bytes;
    }
    m_state.speed_wpm = settings.speed_wpm;
    m_state.tone_hz = settings.tone_hz;
    m_timing = compute_timing(m_state.speed_wpm, settings.char_speed_wpm);
    // The lesson's draw needs the table built above. With neither a lesson nor ITU, `m_draw` stays
    // empty and step() hands on a null draw.
    if (settings.lesson && *settings.lesson >= FIRST_LESSON) {
        m_draw = lesson_draw(m_table, *settings.lesson);
    } else if (settings.itu) {
        std::vector<int> alphabet = itu_alphabet();
        m_draw = weighted_draw(alphabet, std::vector<double>(alphabet.size(), 1.0));
    }
    services.sent.print(LINE_INDENT);
}

bool ExerciseExport::step()
{
    // Further calls after the end change nothing and do not touch the closed files.
    if (m_ended)
        return false;
    if (m_state.source_mode == SourceMode::RandomGroups) {
        const GroupLengths lengths { m_group_length, m_group_lengths_random };
        random_group_step(m_source, m_random, m_draw ? &*m_draw : nullptr, &lengths);
        // Only the step that fills a group up counts it; the steps before it leave the count
        // alone.
        if (m_state.group_fill == m_state.group_length)
            ++m_groups_sent;
        m_ended = m_groups_sent == m_group_count;
    } else if (text_file_step(m_source, m_services.files) == SourceStep::TextEnded) {
        m_services.files.close_all();
        m_ended = true;
    } else {
        ++m_steps;
    }
    return !m_ended;
}

double ExerciseExport::sent_fraction() const
{
    if (m_ended)
        return 1.0;
    if (m_state.source_mode == SourceMode::RandomGroups) {
        // A full group is already in `m_groups_sent`, so only a partial one adds its share: 3
        // groups sent and 2 characters of 5, out of 10 groups, give 3.4 / 10 = 0.34.
        bool under_way = m_state.group_fill < m_state.group_length;
        double groups = m_groups_sent
            + (under_way ? static_cast<double>(m_state.group_fill) / static_cast<double>(m_state.group_length) : 0.0);
        return m_group_count == 0 ? 1.0 : std::min(1.0, groups / static_cast<double>(m_group_count));
    }
    if (m_total_steps == 0)
        return 1.0;
    return std::min(1.0, static_cast<double>(m_steps) / static_cast<double>(m_total_steps));
}
