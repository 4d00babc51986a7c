// The token index of one replay unit (see fe_unit_tokens.h).
#include "fe_unit_tokens.h"
#include "fe_state.h"

#include <clang/Basic/SourceManager.h>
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
    // A token of the end's own file not after it is not past its position:
    // a file's lines are numbered in reading order, so its positions grow
    // with its offsets, and the end's key is at least its position's. Such
    // a token is told so without its position (the file's offsets are
    // looked up at the first token that asks).
    bool range_known = false;
    uint32_t file_begin = 0, file_end = 0;   // the end's file's offsets [begin, end)
    const bool end_placed = u.end.isFileID() && u.end_key > u.begin_key && (u.end_key >> 17) != 0;
    auto past_end = [&](SourceLocation loc) {
        const uint32_t raw = loc.getRawEncoding();
        if (end_placed && loc.isFileID() && raw <= end_raw) {
            if (!range_known) {
                range_known = true;
                const SourceManager &sm = *fe_st->sm;
                const FileID fid = sm.getFileID(u.end);
                bool invalid = false;
                const SrcMgr::SLocEntry &se = sm.getSLocEntry(fid, &invalid);
                if (!invalid && se.isFile()) {
                    file_begin = se.getOffset();
                    file_end = file_begin + sm.getFileIDSize(fid);
                }
            }
            if (raw >= file_begin && raw < file_end)
                return false;
        }
        return fe_key_of(fe_position_of(loc)) > u.end_key;
    };
    // the tokens are read a block's run at a time; on the way, whether
    // their raw locations grow: such tokens are found by a search over
    // their records, with no table (a long unit's would take fresh memory
    // for every one of its tokens)
    sorted_ = true;
    finger_ = first;
    uint32_t previous_raw = 0;
    for (uint32_t j = first; j < toks.size();) {
        size_t count = 0;
        const fe_tok_rec *run = toks.run_from(j, count);
        bool stop = false;
        for (size_t k = 0; k < count && !stop; ++k, ++j) {
            const fe_tok_rec &t = run[k];
            end = j + 1;
            const uint32_t raw = t.loc.getRawEncoding();
            sorted_ = sorted_ && raw > previous_raw;
            previous_raw = raw;
            // an end that is no token of the stream: stop past its position
            stop = raw == end_raw || tok::TokenKind(t.kind) == tok::eof ||
                   ((j - first) % 32 == 31 && past_end(t.loc));
        }
        if (stop)
            break;
    }
    end_ = end;
    if (sorted_)
        return;
    // a table at most two thirds full, kept across units (cleared, not
    // freed)
    const uint32_t n = end - first;
    uint64_t cap = 16;
    while (2 * cap < 3 * uint64_t(n))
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

uint32_t fe_unit_tokens::find_sorted(uint32_t raw) const
{
    if (end_ <= first_)
        return UINT32_MAX;
    const fe_blocks<fe_tok_rec> &toks = fe_st->tokens;
    auto raw_at = [&toks](uint32_t j) { return toks[j].loc.getRawEncoding(); };
    const uint32_t f = finger_;
    const uint32_t at = raw_at(f);
    if (at == raw)
        return f;
    // the answer, if any, lies in [lo, hi): found by steps of growing
    // length away from the finger, then halving
    uint32_t lo, hi;
    if (at < raw) {
        uint32_t below = f;   // its raw location is before raw
        uint32_t step = 1;
        uint32_t probe = f + 1;
        while (probe < end_ && raw_at(probe) < raw) {
            below = probe;
            step *= 2;
            probe = end_ - f > step ? f + step : end_;
        }
        lo = below + 1;
        hi = probe < end_ ? probe + 1 : end_;
    } else {
        uint32_t above = f;   // its raw location is past raw
        uint32_t step = 1;
        uint32_t probe;
        for (;;) {
            if (f - first_ < step) {
                probe = first_;
                break;
            }
            probe = f - step;
            if (raw_at(probe) <= raw)
                break;
            above = probe;
            step *= 2;
        }
        lo = probe;
        hi = above;
    }
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t r = raw_at(mid);
        if (r < raw) {
            lo = mid + 1;
        } else if (r > raw) {
            hi = mid;
        } else {
            finger_ = mid;
            return mid;
        }
    }
    return UINT32_MAX;
}
