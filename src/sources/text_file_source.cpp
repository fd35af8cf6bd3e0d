// Sends a text file byte by byte.
#include "sources/text_file_source.h"

#include <algorithm>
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

constexpr std::size_t PROCEDURE_SIGN_TAIL = 3;  // two letters and ">"

// The next byte of the text: one read ahead first, else the file's.
std::uint8_t next_byte(FileByteState& bytes, FileService& files)
{
    if (bytes.read_ahead.empty())
        return files.read_byte();
    auto c = static_cast<std::uint8_t>(bytes.read_ahead.front());
    bytes.read_ahead.erase(0, 1);
    return c;
}

// By the ITU table, a "<" may begin a procedure sign: "<AR>" is one character. Behind a "<"
// that begins none, the bytes read are the text's next ones, and the "<" is passed over.
MappedCharacter map_after_angle_bracket(FileByteState& bytes, FileService& files, std::uint8_t c)
{
    MappedCharacter mapped = map_file_byte(bytes, c, CodeTable::Itu);
    std::string tail = bytes.read_ahead.substr(0, PROCEDURE_SIGN_TAIL);
    while (tail.size() < PROCEDURE_SIGN_TAIL && files.has_more_byte())
        tail += static_cast<char>(files.read_byte());
    bytes.read_ahead.replace(0, std::min(bytes.read_ahead.size(), PROCEDURE_SIGN_TAIL), tail);
    if (tail.size() < PROCEDURE_SIGN_TAIL || tail.back() != '>')
        return mapped;
    MappedCharacter sign = map_procedure_sign(std::string_view(tail).substr(0, 2));
    if (sign.verdict == CharacterVerdict::Send)
        bytes.read_ahead.erase(0, PROCEDURE_SIGN_TAIL);
    return sign.verdict == CharacterVerdict::Send ? sign : mapped;
}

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
    FileByteState& bytes = source.state.file_bytes;
    if (bytes.read_ahead.empty() && !files.has_more_byte())
        return SourceStep::TextEnded;
    source.hooks.check_keys();
    std::uint8_t c = next_byte(bytes, files);
    CodeTable table = has_itu_codes(source.keyer.table) ? CodeTable::Itu : CodeTable::Specified;
    MappedCharacter mapped = table == CodeTable::Itu && c == '<' ? map_after_angle_bracket(bytes, files, c)
                                                                 : map_file_byte(bytes, c, table);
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
