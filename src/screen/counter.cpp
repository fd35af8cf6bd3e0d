// Draws the character counter over the title's row 22.
#include "screen/counter.h"

#include <algorithm>
#include <array>
#include <string>

#include "screen/layout.h"
#include "screen/redraw.h"

void show_counter(Console& console, float sent_count)
{
    // Built on the stack: the counter is redrawn at every pass of the sending loop.
    std::string number = number_item(sent_count);
    std::array<char, COUNTER_LABEL.size() + 32> text {};
    std::size_t length = COUNTER_LABEL.copy(text.data(), COUNTER_LABEL.size());
    length += number.copy(text.data() + length, text.size() - length);
    std::string_view counter(text.data(), length);
    int column = std::min(layout::COUNTER_COLUMN, Console::COLUMNS + 1 - static_cast<int>(length));
    const Colour colour { layout::YELLOW, layout::RED };

    // One step, checked once: a count that stands there already needs no redraw.
    Console::SingleStep step(console);
    if (console.shows(layout::COUNTER_ROW, column, counter, colour))
        return;
    OutsideWindowRedraw redraw(console);
    console.set_colour(colour.foreground, colour.background);
    console.put_position(layout::COUNTER_ROW, column);
    console.print(counter);
    redraw.finish();
}
