// Composes the status line and draws it centred, black on light grey.
#include "screen/status_line.h"

#include "screen/layout.h"
#include "screen/print_centred.h"
#include "screen/redraw.h"

std::string number_text(std::int16_t value)
{
    std::string text = number_item(value);
    text.pop_back();  // the number item's trailing blank
    return text;
}

std::string compose_status_line(std::int16_t tone_hz, std::int16_t char_speed_wpm, std::int16_t overall_speed_wpm)
{
    if (overall_speed_wpm > 0) {
        // The overall speed is left at its default 0 here, so this call takes the plain branch
        // below and the recursion ends after one level.
        std::string line = compose_status_line(tone_hz, char_speed_wpm);
        std::string speed = number_text(char_speed_wpm);
        // Only number_text puts a sign position in front, so 20 and 10 join as " 20/10".
        std::string both = speed + "/" + std::to_string(overall_speed_wpm);
        // The search includes " Wpm." because the tone stands earlier in the line and may have the
        // same digits. A line that would grow too wide keeps the character speed alone.
        if (line.size() + both.size() - speed.size() <= static_cast<std::size_t>(Console::COLUMNS))
            line.replace(line.find(speed + " Wpm."), speed.size(), both);
        return line;
    }
    std::string line;
    line += '{';
    line += layout::ARROW_UP;
    line += " TOON =";
    line += number_text(tone_hz);
    line += " Hz. ";
    line += layout::ARROW_DOWN;
    line += "}  {";
    line += layout::ARROW_LEFT;
    line += " SPEED =";
    line += number_text(char_speed_wpm);
    line += " Wpm. ";
    line += layout::ARROW_RIGHT;
    line += "} | F9 = Pause | F10 = Stop.";
    return line;
}

void draw_status_line(Console& console, std::int16_t tone_hz, std::int16_t char_speed_wpm, std::int16_t overall_speed_wpm)
{
    // Must come before the colour and position change, since it saves the state that finish puts
    // back.
    OutsideWindowRedraw redraw(console);
    console.set_colour(layout::BLACK, layout::LIGHT_GREY);
    std::string line = compose_status_line(tone_hz, char_speed_wpm, overall_speed_wpm);
    console.put_position(layout::STATUS_ROW, 1);
    print_centred(console, line);
    redraw.finish();
}
