// Sends a text file byte by byte.
#include "sources/text_file_source.h"

#include <optional>
#include <string>

#include "app/line_entry.h"
#include "app/session.h"
#include "app/stop_question.h"
#include "keying/keyer.h"
#include "platform/service_error.h"
#include "platform/text_file.h"
#include "screen/layout.h"
#include "sources/file_byte.h"

namespace {

// The file errors that mean that nothing is there by that name ("File not found",
// "Path not found"), after which the next place is tried.
bool is_missing(const ServiceError& error) { return error.number() == FILE_NOT_FOUND_NUMBER || error.number() == PATH_NOT_FOUND_NUMBER; }

void open_demo_text(Session& session)
{
    std::optional<ServiceError> first_failure;
    for (const std::string& path : session.demo_text_paths) {
        try {
            session.files.open_for_reading(path, FileName::Native);
            return;
        } catch (const ServiceError& error) {
            if (!is_missing(error))
                throw;
            if (!first_failure)
                first_failure = error;
        }
    }
    if (first_failure)
        throw *first_failure;
    session.files.open_for_reading(DEMO_FILE_NAME, FileName::Native);
}

}

void open_text_file(Session& session)
{
    session.report_location = "opening the text file";
    session.state.file_bytes = {};
    if (session.state.menu_choice == "3") {
        open_demo_text(session);
        return;
    }
    session.console.put_position(layout::FILE_NAME_PROMPT_ROW, layout::PROMPT_COLUMN);
    session.state.file_name = enter_text(session, FILE_NAME_PROMPT, QuestionMark::Add);
    session.check_keys();
    session.files.open_for_reading(session.state.file_name, FileName::Typed);
}

void text_file_step(Session& session)
{
    session.check_keys();
    // Every byte before the end is sent, the last one included; an empty file goes
    // straight to the question.
    if (!session.files.has_more_byte()) {
        // Keys typed while the text was sent answer nothing.
        session.keyboard.clear_buffer();
        stop_question(session);
    }
    session.check_keys();
    MappedCharacter mapped = map_file_byte(session.state.file_bytes, session.files.read_byte());
    switch (mapped.verdict) {
    case CharacterVerdict::WordSeparator: word_gap(session); break;
    case CharacterVerdict::Send: send_entry(session, mapped.index); break;
    case CharacterVerdict::Skip: return;
    }
    session.console.print(std::string(1, static_cast<char>(mapped.shown)));
    session.check_keys();
    if (mapped.shown != ' ')
        session.state.sent_count += 1;
}
