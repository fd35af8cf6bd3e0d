// The file service in a page: the texts that the visitor added (and the demonstration text),
// kept by the page's files module under their names for this visit. Nothing is ever written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "platform/web/browser_wakeup.h"

class WebFileService final : public FileService {
public:
    explicit WebFileService(BrowserWakeup& wakeup)
        : m_wakeup(&wakeup)
    {
    }
    // One that never gives the browser a turn: for an export in a worker, which never waits.
    WebFileService() = default;

    // The name's bytes are looked up unchanged among the page's texts. There are no
    // directories: a name whose directory part is "." is looked up without it, and any other
    // directory part is "Path not found".
    void open_for_reading(const std::string& name, FileName form) override;
    std::uint8_t read_byte() override;
    bool has_more_byte() override;
    void close_all() override;
    bool is_open() const override { return m_open; }

private:
    BrowserWakeup* m_wakeup = nullptr;
    bool m_open = false;
    std::vector<std::uint8_t> m_bytes;  // up to the first byte 26
    std::size_t m_next = 0;
};
