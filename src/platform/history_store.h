// The history service: where the records of progress are kept from one run to the next, as
// lines of text appended one at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class HistoryStore {
public:
    virtual ~HistoryStore() = default;
    // Appends `line` (ending in a line feed) in one write, so that two programs appending at
    // once interleave whole lines; a history that is empty or new gets `header` before it, in
    // the same write. False, with the reason in `error`, when it cannot be written.
    virtual bool append(std::string_view header, std::string_view line, std::string& error) = 0;
    // Hands the history as it stands to `piece`, a piece at a time in the order of the text
    // (nothing when there is none yet); false, with the reason in `error`, when it cannot be
    // read (the pieces handed until then are part of it).
    virtual bool read(const std::function<void(std::string_view)>& piece, std::string& error) = 0;
    // The whole history as it stands, as `read` hands it; an empty text when there is none yet.
    std::optional<std::string> read_all(std::string& error)
    {
        std::string text;
        if (!read([&](std::string_view piece) { text += piece; }, error))
            return std::nullopt;
        return text;
    }
    // Where it is kept, as the user may be told.
    virtual std::string location() const = 0;
};
