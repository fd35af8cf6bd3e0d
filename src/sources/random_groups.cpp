// The random group source: the step that sends one drawn character with the group and line
// breaks before it.
#include "sources/random_groups.h"

namespace {

constexpr float GROUPS_PER_LINE = 12;

}

// Every comparison and value change is preceded by a key check, as every step of the program's
// work is; the console and the keyer make their own.
void random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw)
{
    ExerciseState& state = source.state;

    source.hooks.check_keys();
    if (state.group_fill == GROUP_LENGTH) {
        source.sent.print(" ");
        word_gap(source.keyer);
        source.hooks.check_keys();
        state.group_fill = 0;
        source.hooks.check_keys();
        state.groups_on_line += 1;
    }

    source.hooks.check_keys();
    if (state.group_fill == 0 && state.groups_on_line == GROUPS_PER_LINE) {
        source.sent.line_break();
        source.sent.print(LINE_INDENT);
        source.hooks.check_keys();
        state.groups_on_line = 0;
    }

    source.hooks.check_keys();
    int index = draw ? next_drawn_index(generator, *draw) : next_random_index(generator);
    source.hooks.check_keys();
    state.group_fill += 1;
    send_entry(source.keyer, index);
    source.sent.character(source.keyer.table[index].glyph, index);
    source.hooks.check_keys();
    state.sent_count += 1;
}
