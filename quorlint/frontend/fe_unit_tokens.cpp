// The token index of one replay unit (see fe_unit_tokens.h).
#include "fe_unit_tokens.h"
#include "fe_state.h"

#include <clang/Basic/TokenKinds.h>

using namespace clang;

const fe_unit_tokens &fe_unit_tokens::of(const fe_unit &u, uint32_t first)
{
    // one unit at a time: the replay walks a unit, then places its events
    static fe_unit_tokens last;
    if (last.unit_ != &u || last.first_ != first || last.unit_number_ != fe_st->unit_number)
        last.build(u, first);
    return last;
}

void fe_unit_tokens::build(const fe_unit &u, uint32_t first)
{
    unit_ = &u;
    unit_number_ = fe_st->unit_number;
    first_ = first;
    const fe_blocks<fe_tok_rec> &toks = fe_st->tokens;
    const uint32_t end_raw = u.end.getRawEncoding();
    uint32_t end = first;
    // the tokens are read a block's run at a time
    for (uint32_t j = first; j < toks.size();) {
        size_t count = 0;
        const fe_tok_rec *run = toks.run_from(j, count);
        bool stop = false;
        for (size_t k = 0; k < count && !stop; ++k, ++j) {
            const fe_tok_rec &t = run[k];
            end = j + 1;
            // an end that is no token of the stream: stop past its position
            stop = t.loc.getRawEncoding() == end_raw || tok::TokenKind(t.kind) == tok::eof ||
                   ((j - first) % 32 == 31 && fe_key_of(fe_position_of(t.loc)) > u.end_key);
        }
        if (stop)
            break;
    }
    end_ = end;
    // a table at most half full, kept across units (cleared, not freed)
    const uint32_t n = end - first;
    uint64_t cap = 16;
    while (cap < 2 * uint64_t(n))
        cap *= 2;
    // the mask and the table in locals: a slot's store cannot change them
    const uint32_t mask = uint32_t(cap - 1);
    mask_ = mask;
    slots_.assign(cap, slot{0, UINT32_MAX});
    slot *const table = slots_.data();
    for (uint32_t j = first; j < end;) {
        size_t count = 0;
        const fe_tok_rec *run = toks.run_from(j, count);
        if (count > end - j)
            count = end - j;
        for (size_t k = 0; k < count; ++k, ++j) {
            const uint32_t raw = run[k].loc.getRawEncoding();
            for (uint32_t h = hash(raw) & mask;; h = (h + 1) & mask) {
                slot &s = table[h];
                if (s.token == UINT32_MAX) {
                    s = slot{raw, j};
                    break;
                }
                if (s.raw == raw)
                    break;   // the first token at the location stays
            }
        }
    }
}
