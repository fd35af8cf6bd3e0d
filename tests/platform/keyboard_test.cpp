// The key buffer of the keyboard service: how many keys it holds while no read takes them,
// and the keys typed before a press of F9 or F10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/sim/sim_world.h"

namespace {

// Makes one character press for each byte of the text, in order, so that a paste can be delivered
// in one call.
std::vector<KeyPress> typed(const std::string& text)
{
    std::vector<KeyPress> presses;
    for (char c : text)
        presses.push_back(KeyPress::character(c));
    return presses;
}

// Empties the buffer through read_key, which gives an empty string once no key is left. A key of
// one byte is shown as it is, a longer one by the number of its second byte, as in "<68>" for F10.
// The cast to unsigned keeps bytes from 128 up from being printed as negative numbers.
std::string buffered(Keyboard& keyboard)
{
    std::string keys;
    for (std::string key = keyboard.read_key(); !key.empty(); key = keyboard.read_key())
        keys += key.size() == 1 ? key : "<" + std::to_string(static_cast<unsigned char>(key[1])) + ">";
    return keys;
}

}

TEST(KeyBuffer, HoldsFifteenUnreadKeysAndAPasteWholeWhileAReadIsUnderWay)
{
    // All the letters are the same, so the comparison tells how many keys were held, 15 or 300,
    // and not which ones.
    const std::string paste(300, 'p');
    struct Case {
        const char* name;
        bool read_under_way;
        bool one_by_one;
        std::string held;
    };
    const Case cases[] = {
        { "sending, typed one by one", false, true, paste.substr(0, 15) },
        { "sending, a paste", false, false, paste.substr(0, 15) },
        { "at a prompt, a paste", true, false, paste },
        { "at a prompt, typed one by one", true, true, paste },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWorld world;
        Keyboard& keyboard = world.keyboard();
        // Marks a read as under way for as long as it exists, here to the end of the case, so the
        // limit of 15 stays lifted during the delivery. It is declared after the world and thus
        // destroyed before the keyboard it was made with.
        std::optional<Keyboard::ReadUnderWay> reading;
        if (c.read_under_way)
            reading.emplace(keyboard);
        std::vector<KeyPress> presses = typed(paste);
        // The two overloads of deliver must agree: the limit depends on whether a read is under
        // way, not on whether the keys come singly or in one batch.
        if (c.one_by_one) {
            for (const KeyPress& press : presses)
                keyboard.deliver(press);
        } else {
            keyboard.deliver(presses);
        }
        EXPECT_EQ(buffered(keyboard), c.held);
    }
}

TEST(KeyBuffer, ArmedF9OrF10DiscardsTheKeysTypedBeforeItNotThoseAfter)
{
    struct Case {
        const char* name;
        std::uint8_t scan_code;
        TypeAhead type_ahead;
        bool armed;
        std::string buffered;
        bool noticed;
    };
    // An armed key is noticed and does not enter the buffer itself; Discard also drops the "ab"
    // before it, while Keep leaves them. Unarmed, the key stays in its place among the others and
    // nothing is noticed.
    const Case cases[] = {
        { "F10 armed to discard", scan::F10, TypeAhead::Discard, true, "cd", true },
        { "Up armed to keep", scan::UP, TypeAhead::Keep, true, "abcd", true },
        { "F10 not armed: a key like any other", scan::F10, TypeAhead::Discard, false, "ab<68>cd", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWorld world;
        Keyboard& keyboard = world.keyboard();
        if (c.armed)
            keyboard.traps().arm(0, c.scan_code, c.type_ahead);
        std::vector<KeyPress> presses = typed("ab");
        presses.push_back(KeyPress::scan_code(c.scan_code));
        // The 'c' comes in the same batch as the special key and the 'd' in a later one, so the
        // discard must take effect at the key's place within the batch and not on the batch as a
        // whole.
        presses.push_back(KeyPress::character('c'));
        keyboard.deliver(presses);
        keyboard.deliver(KeyPress::character('d'));
        EXPECT_EQ(buffered(keyboard), c.buffered);
        EXPECT_EQ(keyboard.traps().activity(), c.noticed);
        EXPECT_EQ(keyboard.traps().take_noticed(0), c.noticed);
    }
}
