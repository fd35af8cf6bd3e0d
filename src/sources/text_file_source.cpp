// Sends a text file byte by byte.
#include "sources/text_file_source.h"

#include "app/line_entry.h"
#include "app/session.h"
#include "app/stop_question.h"
#include "keying/keyer.h"
#include "sources/file_byte.h"

void open_text_file(Session& session)
{
    session.place = "opening the text file";
    session.state.file_bytes = {};
    if (session.state.menu_choice == "3") {
        session.files.open_for_reading(DEMO_FILE_NAME);
        return;
    }
    session.console.put_position(17, 12);
    session.state.file_name = enter_text(session, FILE_NAME_PROMPT, QuestionMark::Add);
    session.check_keys();
    session.files.open_for_reading(session.state.file_name);
}

void text_file_step(Session& session)
{
    session.check_keys();
    // Every byte before the end is sent, the last one included; an empty file goes
    // straight to the question.
    if (!session.files.has_more_byte())
        stop_question(session);
    session.check_keys();
    MappedCharacter mapped = map_file_byte(session.state.file_bytes, session.files.read_byte());
    switch (mapped.verdict) {
    case CharacterVerdict::WordSeparator:
        word_gap(session);
        break;
    case CharacterVerdict::Send:
        send_entry(session, mapped.index);
        break;
    case CharacterVerdict::Skip:
        return;
    }
    session.console.print(std::string(1, static_cast<char>(mapped.shown)));
    session.check_keys();
    if (mapped.shown != ' ')
        session.state.sent_count += 1;
}
