// The history in a page: the same text as the terminal's history file (the header line, then
// a record a line), kept in the page's local storage by the page's bridge.
#pragma once

#include <string>

#include "platform/history_store.h"
#include "platform/web/page_history_text.h"

// THREADING (docs/threads.md): only the page's main thread calls it.
class WebHistoryStore final : public HistoryStore {
public:
    // The page adds the line (with the header before it when the history is empty) in one step;
    // storage that is full or refused costs the record.
    bool append(std::string_view header, std::string_view line, std::string& error) override;
    // The page's storage gives the text whole: it is handed as one piece.
    bool read(const std::function<void(std::string_view)>& piece, std::string& error) override;
    std::string location() const override { return PAGE_HISTORY_LOCATION; }
};
