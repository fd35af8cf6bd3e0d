// Turning the items that a source puts into lines of text.
#include "sources/sent_text_record.h"

#include <utility>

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
            // Blanks count only once something follows them, so an indent before text is kept and
            // the blank after a line's last group is not.
            m_pending.append(m_blanks, ' ');
            m_blanks = 0;
            m_pending += c;
            m_line_open = true;
        }
    }
    // Checked after the whole item, so a piece can exceed the limit and can end in mid-line.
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
