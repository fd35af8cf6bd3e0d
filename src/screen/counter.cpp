// Draws the character counter over the title's row 22.
#include "screen/counter.h"

#include <algorithm>
#include <string>

#include "screen/layout.h"
#include "screen/redraw.h"

namespace {
constexpr std::string_view COUNTER_LABEL = "Aant.tekens: ";
}

void show_counter(Console& console, float sent_count)
{
    OutsideWindowRedraw redraw(console);
    std::string number = number_item(sent_count);
    int width = static_cast<int>(COUNTER_LABEL.size() + number.size());
    int column = std::min(layout::COUNTER_COLUMN, Console::COLUMNS + 1 - width);
    console.set_colour(layout::YELLOW, layout::RED);
    console.put_position(layout::COUNTER_ROW, column);
    console.print(std::string(COUNTER_LABEL) + number);
    redraw.finish();
}
