// The random group source: the step that sends one drawn character with the group and line
// breaks before it.
#include "sources/random_groups.h"

namespace {

// The columns of a line after its indent that its groups and their blanks may fill: the last
// column stays free, so that a full line never wraps on its own.
constexpr int LINE_COLUMNS_FOR_GROUPS = 75;

static_assert(LINE_COLUMNS_FOR_GROUPS / (GROUP_LENGTH + 1) == 12, "five-character groups go twelve to a line");

}

int groups_per_line(const GroupLength& length) { return LINE_COLUMNS_FOR_GROUPS / (length.longest + 1); }

// Every comparison and value change is preceded by a key check, as every step of the program's
// work is; the console and the keyer make their own.
SourceStep random_group_step(
    const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw, const GroupLengths* lengths, LengthReached reached)
{
    ExerciseState& state = source.state;
    const GroupLength length = lengths ? lengths->length : GroupLength {};

    source.hooks.check_keys();
    if (state.group_fill > 0 && state.group_fill == state.group_length) {
        if (reached == LengthReached::Yes)
            return SourceStep::TextEnded;
        source.sent.print(" ");
        word_gap(source.keyer);
        source.hooks.check_keys();
        state.group_fill = 0;
        source.hooks.check_keys();
        state.groups_on_line += 1;
    }

    source.hooks.check_keys();
    if (state.group_fill == 0 && state.groups_on_line == static_cast<float>(groups_per_line(length))) {
        source.sent.line_break();
        source.sent.print(LINE_INDENT);
        source.hooks.check_keys();
        state.groups_on_line = 0;
    }

    // A new group's length: drawn where the lengths vary, so that the draws of groups of one
    // length are those of today.
    source.hooks.check_keys();
    if (state.group_fill == 0) {
        int drawn = length.longest > length.shortest ? next_random_below(lengths->generator, length.longest - length.shortest + 1) : 0;
        state.group_length = static_cast<float>(length.shortest + drawn);
    }

    source.hooks.check_keys();
    int index = draw ? next_drawn_index(generator, *draw) : next_random_index(generator);
    source.hooks.check_keys();
    state.group_fill += 1;
    send_entry(source.keyer, index);
    source.sent.character(source.keyer.table[index].glyph, index);
    source.hooks.check_keys();
    state.sent_count += 1;
    return SourceStep::Continue;
}
