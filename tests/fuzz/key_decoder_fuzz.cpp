// Fuzzes the key decoder with bytes and their arrival times, and checks every key it gives.
// The input is the bytes fed, all at one moment, with the byte 255 marking a step of time:
//   255 255        feed the byte 255;
//   255 00tttttt   t ms pass;
//   255 01tttttt   the Escape timeout passes, and t - 32 ns more;
//   255 10tttttt   t ms pass, then flush_if_stale;
//   255 11tttttt   time moves to the flush deadline and t - 32 ns further (never back), then
//                  flush_if_stale.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/code_page.h"
#include "platform/terminal/key_decoder.h"
#include "platform/time_units.h"

namespace {

constexpr std::int64_t START_NS = 1'000 * SECOND_NS;
constexpr std::uint8_t ESCAPE = 0x1B;
constexpr std::uint8_t TIME_STEP = 0xFF;

struct Feed {
    std::uint8_t byte;
    std::int64_t at_ns;
};

// A key is one character, or NUL and a scan code.
void check_press(const KeyPress& press)
{
    fuzz_check(!press.code.empty(), "a key has a code");
    fuzz_check(press.code.size() <= 2, "a key is at most NUL and a scan code");
    if (press.code.size() == 2) {
        fuzz_check(press.code[0] == '\0', "a two-byte key starts with NUL");
        fuzz_check(press.scan() != 0, "a key without a character has a scan code");
    } else {
        fuzz_check(press.scan() == 0, "a character key has no scan code");
        fuzz_check(press.code[0] != '\0', "NUL alone is no key");
        fuzz_check(press.code[0] != '\n', "a line feed arrives as Enter");
        fuzz_check(press.code[0] != '\x7F', "DEL arrives as Backspace");
    }
    fuzz_check(press.is_break == (press.code == "\x03"), "Ctrl+C and only Ctrl+C is the break");
}

// A flush before the deadline does nothing; one at or after it leaves the decoder at rest.
void checked_flush(KeyDecoder& decoder, std::int64_t now_ns, std::vector<KeyPress>& presses)
{
    std::optional<std::int64_t> deadline = decoder.flush_deadline_ns();
    std::size_t before = presses.size();
    decoder.flush_if_stale(now_ns, presses);
    if (!deadline || now_ns < *deadline) {
        fuzz_check(presses.size() == before, "nothing is flushed before the deadline");
        fuzz_check(decoder.flush_deadline_ns() == deadline, "an early flush keeps the deadline");
    } else {
        fuzz_check(!decoder.flush_deadline_ns(), "a flush at the deadline returns to rest");
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KeyDecoder decoder;
    std::vector<KeyPress> presses;
    std::vector<Feed> feeds;
    std::int64_t now_ns = START_NS;
    auto feed_byte = [&](std::uint8_t byte) {
        feeds.push_back({ byte, now_ns });
        decoder.feed(byte, now_ns, presses);
        std::optional<std::int64_t> deadline = decoder.flush_deadline_ns();
        fuzz_check(!deadline || *deadline == now_ns + KeyDecoder::ESCAPE_TIMEOUT_NS, "the timeout counts from the last byte");
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != TIME_STEP) {
            feed_byte(data[i]);
            continue;
        }
        if (++i == size)
            break;
        std::uint8_t step = data[i];
        if (step == TIME_STEP) {
            feed_byte(step);
            continue;
        }
        std::int64_t amount = step & 0x3F;
        switch (step >> 6) {
        case 0: now_ns += amount * MS_NS; break;
        case 1: now_ns += KeyDecoder::ESCAPE_TIMEOUT_NS + amount - 32; break;
        case 2:
            now_ns += amount * MS_NS;
            checked_flush(decoder, now_ns, presses);
            break;
        default:
            if (std::optional<std::int64_t> deadline = decoder.flush_deadline_ns())
                now_ns = std::max(now_ns, *deadline + amount - 32);
            checked_flush(decoder, now_ns, presses);
            break;
        }
    }
    std::int64_t end_ns = now_ns + KeyDecoder::ESCAPE_TIMEOUT_NS;
    checked_flush(decoder, end_ns, presses);
    fuzz_check(!decoder.flush_deadline_ns(), "after the timeout the decoder is at rest");

    for (const KeyPress& press : presses)
        check_press(press);
    fuzz_check(presses.size() <= feeds.size(), "no key comes from nothing");

    // The same bytes at the same moments without the flushes in between give the same keys:
    // flushing on a timer never changes what was typed.
    // Where the Escape timeout passed between two bytes, the decoder starts afresh: what follows
    // decodes as it would from a new decoder.
    KeyDecoder unflushed;
    std::vector<KeyPress> unflushed_presses;
    std::vector<std::size_t> fresh_feeds { 0 };
    std::vector<std::size_t> fresh_presses { 0 };
    for (std::size_t k = 0; k < feeds.size(); ++k) {
        if (k > 0 && feeds[k].at_ns - feeds[k - 1].at_ns >= KeyDecoder::ESCAPE_TIMEOUT_NS) {
            unflushed.flush_if_stale(feeds[k].at_ns, unflushed_presses);
            fresh_feeds.push_back(k);
            fresh_presses.push_back(unflushed_presses.size());
        }
        unflushed.feed(feeds[k].byte, feeds[k].at_ns, unflushed_presses);
    }
    unflushed.flush_if_stale(end_ns, unflushed_presses);
    fuzz_check(unflushed_presses == presses, "flushes between the bytes change nothing");
    fresh_feeds.push_back(feeds.size());
    fresh_presses.push_back(presses.size());
    for (std::size_t part = 0; part + 1 < fresh_feeds.size(); ++part) {
        KeyDecoder fresh;
        std::vector<KeyPress> fresh_part;
        for (std::size_t k = fresh_feeds[part]; k < fresh_feeds[part + 1]; ++k)
            fresh.feed(feeds[k].byte, feeds[k].at_ns, fresh_part);
        fresh.flush_if_stale(end_ns, fresh_part);
        auto begin = presses.begin() + static_cast<std::ptrdiff_t>(fresh_presses[part]);
        auto end = presses.begin() + static_cast<std::ptrdiff_t>(fresh_presses[part + 1]);
        fuzz_check(std::equal(begin, end, fresh_part.begin(), fresh_part.end()), "after the timeout the decoder starts afresh");
    }

    // Without an Escape and without bytes beyond ASCII every byte is one key, and a printable
    // byte is itself.
    bool any_escape = false;
    bool any_beyond_ascii = false;
    std::string bytes;
    for (const Feed& feed : feeds) {
        any_escape = any_escape || feed.byte == ESCAPE;
        any_beyond_ascii = any_beyond_ascii || feed.byte >= 0x80;
        bytes += static_cast<char>(feed.byte);
    }
    if (!any_escape && !any_beyond_ascii) {
        fuzz_check(presses.size() == feeds.size(), "without Escape each byte is one key");
        for (std::size_t k = 0; k < feeds.size(); ++k) {
            if (feeds[k].byte >= 0x20 && feeds[k].byte <= 0x7E)
                fuzz_check(presses[k] == KeyPress::character(static_cast<char>(feeds[k].byte)), "a printable byte is its own key");
        }
    }
    // A key beyond ASCII is the glyph of a character that was typed whole in UTF-8.
    for (const KeyPress& press : presses) {
        auto glyph = static_cast<std::uint8_t>(press.code[0]);
        if (press.code.size() != 1 || glyph < 0x80)
            continue;
        std::string typed;
        append_utf8(typed, cp437_to_unicode(glyph));
        fuzz_check(bytes.find(typed) != std::string::npos, "a key beyond ASCII was typed as its character");
    }

    // At rest, the next byte is a key of its own.
    std::vector<KeyPress> after;
    decoder.feed('x', end_ns + 1, after);
    fuzz_check(after == std::vector<KeyPress> { KeyPress::character('x') }, "at rest a letter is itself");
    return 0;
}
