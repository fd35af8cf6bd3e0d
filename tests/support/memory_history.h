// A history kept in memory, for whole simulated runs: what was appended, and a switch that makes
// it fail as a history that cannot be written does.
#pragma once

#include "platform/history_store.h"

class MemoryHistory final : public HistoryStore {
public:
    bool append(std::string_view header, std::string_view line, std::string& error) override
    {
        if (!writable) {
            error = "read-only";
            return false;
        }
        if (text.empty())
            text = header;
        text += line;
        return true;
    }
    bool read(const std::function<void(std::string_view)>& piece, std::string&) override
    {
        piece(text);
        return true;
    }
    std::string location() const override { return "memory"; }

    std::string text;
    bool writable = true;
};
