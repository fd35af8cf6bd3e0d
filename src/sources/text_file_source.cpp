// Sends a text file byte by byte.
#include "sources/text_file_source.h"

#include <optional>
#include <string>

#include "platform/service_error.h"
#include "screen/layout.h"
#include "screen/line_entry.h"
#include "sources/file_byte.h"

namespace {

// The file errors that mean that nothing is there by that name ("File not found",
// "Path not found"), after which the next place is tried.
bool is_missing(const ServiceError& error) { return error.number() == FILE_NOT_FOUND_NUMBER || error.number() == PATH_NOT_FOUND_NUMBER; }

}

std::string open_demo_text(FileService& files, const std::vector<std::string>& demo_text_paths)
{
    std::optional<ServiceError> first_failure;
    for (const std::string& path : demo_text_paths) {
        try {
            files.open_for_reading(path, FileName::Native);
            return path;
        } catch (const ServiceError& error) {
            if (!is_missing(error))
                throw;
            if (!first_failure)
                first_failure = error;
        }
    }
    if (first_failure)
        throw *first_failure;
    files.open_for_reading(DEMO_FILE_NAME, FileName::Native);
    return DEMO_FILE_NAME;
}

void open_text_file(
    Console& console, KeyInput keys, FileService& files, ExerciseState& state, const std::vector<std::string>& demo_text_paths)
{
    state.file_bytes = {};
    if (state.menu_choice == "3") {
        open_demo_text(files, demo_text_paths);
        return;
    }
    console.put_position(layout::FILE_NAME_PROMPT_ROW, layout::PROMPT_COLUMN);
    state.file_name = enter_text(console, keys, FILE_NAME_PROMPT, QuestionMark::Add);
    keys.hooks.check_keys();
    files.open_for_reading(state.file_name, FileName::Typed);
}

SourceStep text_file_step(const SourceContext& source, FileService& files, LengthReached reached)
{
    source.hooks.check_keys();
    // Every byte before the end is sent, the last one included; an empty file goes
    // straight to the question.
    if (!files.has_more_byte())
        return SourceStep::TextEnded;
    source.hooks.check_keys();
    MappedCharacter mapped = map_file_byte(source.state.file_bytes, files.read_byte());
    if (mapped.verdict == CharacterVerdict::WordSeparator && reached == LengthReached::Yes)
        return SourceStep::TextEnded;
    switch (mapped.verdict) {
    case CharacterVerdict::WordSeparator: word_gap(source.keyer); break;
    case CharacterVerdict::Send: send_entry(source.keyer, mapped.index); break;
    case CharacterVerdict::Skip: source.state.left_out.add(mapped.shown); return SourceStep::Continue;
    }
    std::string shown(1, static_cast<char>(mapped.shown));
    if (mapped.verdict == CharacterVerdict::Send)
        source.sent.character(shown, mapped.index);
    else
        source.sent.print(shown);
    source.hooks.check_keys();
    if (mapped.shown != ' ')
        source.state.sent_count += 1;
    return SourceStep::Continue;
}
