// Turning the items that a source puts into lines of text.
#include "sources/sent_text_record.h"

#include <cstdint>
#include <utility>

#include "platform/code_page.h"

namespace {

constexpr std::size_t PIECE_BYTES = 4096;
constexpr char CARRIAGE_RETURN = '\r';

}

SentTextRecord::SentTextRecord(Writer write)
    : m_write(std::move(write))
{
}

void SentTextRecord::print(std::string_view text)
{
    for (char c : text) {
        if (c == CARRIAGE_RETURN) {
            end_line();
        } else if (c == ' ') {
            ++m_blanks;
        } else {
            m_pending.append(m_blanks, ' ');
            m_blanks = 0;
            // A glyph of the code page's upper half (the ITU table's É) as the character
            // it shows, in UTF-8 as text files are read today.
            auto byte = static_cast<std::uint8_t>(c);
            if (byte >= 0x80)
                append_utf8(m_pending, cp437_to_unicode(byte));
            else
                m_pending += c;
            m_line_open = true;
        }
    }
    if (m_pending.size() >= PIECE_BYTES)
        flush();
}

void SentTextRecord::line_break() { end_line(); }

void SentTextRecord::finish()
{
    // A last line of blanks alone does not count as open and adds no empty line.
    if (m_line_open)
        end_line();
    flush();
}

void SentTextRecord::end_line()
{
    m_blanks = 0;
    m_pending += '\n';
    m_line_open = false;
}

void SentTextRecord::flush()
{
    if (m_pending.empty())
        return;
    m_write(m_pending);
    m_pending.clear();
}
