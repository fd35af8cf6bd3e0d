// The key wait shared by the menu, the pause and the stop question.
#include "app/waiting.h"

#include "app/session.h"

std::string next_key(Session& session)
{
    for (;;) {
        session.check_keys();
        if (session.keyboard.input_closed())
            throw InputClosed {};
        std::string key = session.keyboard.read_key();
        if (!key.empty())
            return key;
        session.keyboard.wait_for_activity(std::nullopt);
    }
}

void wait_for_any_key(Session& session)
{
    next_key(session);
}
