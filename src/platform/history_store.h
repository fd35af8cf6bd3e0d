// The history service: where the records of progress are kept from one run to the next, as
// lines of text appended one at a time.
#pragma once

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
    // The whole history as it stands; an empty text when there is none yet; nothing, with the
    // reason in `error`, when it cannot be read.
    virtual std::optional<std::string> read_all(std::string& error) = 0;
    // Where it is kept, as the user may be told.
    virtual std::string location() const = 0;
};
