// The history as a file: $XDG_STATE_HOME/quentaro/history.tsv, or ~/.local/state/quentaro/ by
// default, created with its folders when it is missing.
#pragma once

#include <string>

#include "platform/history_store.h"

class PosixHistoryStore final : public HistoryStore {
public:
    // The file named by the environment as above; with neither XDG_STATE_HOME nor HOME set,
    // a store that cannot be written and says why.
    static PosixHistoryStore from_environment();
    explicit PosixHistoryStore(std::string path, std::string problem = {})
        : m_path(std::move(path))
        , m_problem(std::move(problem))
    {
    }

    bool append(std::string_view header, std::string_view line, std::string& error) override;
    // A piece at a time of the file's own size, so that a history of any length reads in little
    // memory.
    bool read(const std::function<void(std::string_view)>& piece, std::string& error) override;
    std::string location() const override { return m_path; }

private:
    std::string m_path;
    std::string m_problem;  // why there is no file to use, when there is none
};
