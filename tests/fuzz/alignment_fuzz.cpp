// Fuzzes the alignment of a copy with its text against the plain way of the whole table: the
// same columns, so the same cost, and a valid alignment. The first byte chooses how many
// symbols the texts draw from (few make many alignments of the same cost), the second where
// the sent text ends and the copy begins; every further byte is a symbol, 0 a gap.
#include <cstddef>
#include <cstdint>

#include "../support/plain_alignment.h"
#include "copycheck/alignment.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int kinds = 2 + data[0] % MORSE_TABLE_SIZE;
    const std::size_t symbols = size - 2;
    const std::size_t split = symbols * data[1] / 255;
    std::vector<int> sent;
    std::vector<int> copied;
    for (std::size_t i = 0; i < symbols; ++i) {
        int value = data[2 + i] % kinds;
        (i < split ? sent : copied).push_back(value == 0 ? GAP : value - 1);
    }
    std::vector<AlignedColumn> columns = align_copy(sent, copied);
    std::vector<AlignedColumn> plain = plain_alignment(sent, copied);
    fuzz_check(aligns(columns, sent, copied), "the columns hold both texts in order, a gap never against a character");
    fuzz_check(alignment_cost(columns) == alignment_cost(plain), "as few edits as the whole table");
    fuzz_check(columns == plain, "the whole table's choice among alignments of the same cost");
    std::vector<AlignedColumn> halved = align_copy_by_halving(sent, copied);
    fuzz_check(aligns(halved, sent, copied) && alignment_cost(halved) == alignment_cost(plain), "the halving as few edits, validly");
    return 0;
}
