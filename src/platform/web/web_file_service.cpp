// Opening one of the page's texts by name and reading it byte by byte.
#include "platform/web/web_file_service.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/code_page.h"
#include "platform/file_errors.h"
#include "platform/file_name_check.h"

// The size of the page's text of that name, or -1 when there is none.
// clang-format off
EM_JS(double, web_file_size, (const char* name, int length), {
    return Module.platform.text_size(HEAPU8.slice(name, name + length));
});
// clang-format on

// Copies at most `count` bytes of the text of that name from `offset` on to `target`; gives
// how many it copied.
// clang-format off
EM_JS(int, web_file_copy, (const char* name, int length, double offset, int count, std::uint8_t* target), {
    const bytes = Module.platform.text_bytes(HEAPU8.slice(name, name + length), offset, count);
    HEAPU8.set(bytes, target);
    return bytes.length;
});
// clang-format on

namespace {

constexpr std::uint8_t END_OF_FILE_BYTE = 26;
// The text is read in pieces of this size, so that a large one never lives twice in memory.
constexpr std::size_t PIECE_BYTES = 64 * 1024;

}

void WebFileService::open_for_reading(const std::string& typed_or_native, FileName form)
{
    close_all();
    check_file_name(typed_or_native);
    // The page keeps its texts under their names in UTF-8.
    const std::string name = form == FileName::Typed ? cp437_text_to_utf8(typed_or_native) : typed_or_native;
    std::string base = name;
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        if (name.substr(0, slash) != ".")
            throw_file_error(PATH_NOT_FOUND);
        base = name.substr(slash + 1);
    }
    double size = web_file_size(base.data(), static_cast<int>(base.size()));
    if (size < 0)
        throw_file_error(FILE_NOT_FOUND);
    m_name = base;
    m_size = size;
    m_read = 0;
    m_next = 0;
    m_ended = false;
    m_open = true;
}

bool WebFileService::has_more_byte()
{
    if (!m_open)
        throw_file_error(BAD_FILE_NAME_OR_NUMBER);
    if (m_ended)
        return false;
    if (m_next == m_bytes.size() && m_read < m_size) {
        m_bytes.resize(static_cast<std::size_t>(std::min<double>(PIECE_BYTES, m_size - m_read)));
        auto copied = web_file_copy(
            m_name.data(), static_cast<int>(m_name.size()), m_read, static_cast<int>(m_bytes.size()), m_bytes.data());
        m_bytes.resize(static_cast<std::size_t>(std::max(copied, 0)));
        m_read = copied > 0 ? m_read + copied : m_size;
        m_next = 0;
    }
    m_ended = m_next == m_bytes.size() || m_bytes[m_next] == END_OF_FILE_BYTE;
    return !m_ended;
}

std::uint8_t WebFileService::read_byte()
{
    // A text of bytes that are passed over keeps the flow busy without a wait.
    if (m_wakeup)
        m_wakeup->give_way();
    if (!has_more_byte())
        throw_file_error(INPUT_PAST_END);
    return m_bytes[m_next++];
}

void WebFileService::close_all()
{
    m_open = false;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_name.clear();
    m_size = 0;
    m_read = 0;
    m_next = 0;
}
