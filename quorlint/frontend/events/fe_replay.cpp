// The replay: what Clang's run recorded, delivered in source order through
// the hooks object and the event sink (the order is described in
// fe_events.h).
#include "fe_state.h"
#include "fe_pp_raw.h"
#include "fe_nearly_sorted.h"
#include "fe_unit_tokens.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/Expr.h>
#include <clang/AST/Stmt.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Basic/TokenKinds.h>
#include <clang/Lex/MacroInfo.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace clang;

namespace {

fe_event_sink *installed_sink = nullptr;

// Applies the severity changes of the options; false when the diagnostic
// is not to be issued at all.
bool apply_severity_change(fe_diagnostic &d)
{
    if (d.severity >= fe_sev_catastrophic || d.main.clang_number)
        return true;
    const auto &changes = fe_st->settings.severity_changes;
    int sev = -1;
    for (const fe_severity_change &c : changes)
        if (c.number == d.main.number)
            sev = c.severity;
    if (sev < 0 || sev == 0)
        return true;
    if (sev == 1) {
        if (fe_st->once_seen[d.main.number]++ > 0)
            return false;
        return true;
    }
    d.severity = sev;
    return true;
}

// The characters a token was spelled with. Consecutive tokens mostly come
// from one file: the last file's range and buffer answer without the
// source manager's search. Consecutive tokens of a macro's replacement
// mostly come from one expansion entry: when that entry's spelling lies in
// a file, a location of it is spelt at the same distance from there.
struct spelling_ranges {
    unsigned unit = 0;
    uint32_t begin = 0, end = 0;
    const char *data = nullptr;
} spelling;

// The source manager's answer, which also keeps the range of the file it
// was found in (and the front end keeps the expansion entry's).
__attribute__((noinline)) const char *spelled_chars_looked_up(SourceLocation loc)
{
    SourceManager &sm = *fe_st->sm;
    spelling_ranges &k = spelling;
    // the file left before the last one (a macro's body and the tokens
    // pasted or spelt into the scratch buffer go back and forth)
    static spelling_ranges before;
    if (k.unit != fe_st->unit_number) {
        k.unit = fe_st->unit_number;
        k.begin = k.end = 0;
        k.data = nullptr;
        before = k;
    }
    if (loc.isMacroID()) {
        const fe_macro_entry *x = fe_macro_entry_of(loc);
        if (x && x->spelling.isFileID())
            loc = x->spelling.getLocWithOffset(int((loc.getRawEncoding() & 0x7fffffffu) - x->begin));
        else
            loc = sm.getSpellingLoc(loc);
    }
    const uint32_t raw = loc.getRawEncoding();
    if (k.data && loc.isFileID() && raw >= k.begin && raw < k.end)
        return k.data + (raw - k.begin);
    if (before.data && loc.isFileID() && raw >= before.begin && raw < before.end) {
        std::swap(before, k);
        return k.data + (raw - k.begin);
    }
    bool invalid = false;
    const char *p = sm.getCharacterData(loc, &invalid);
    if (invalid || !p)
        return nullptr;
    std::pair<FileID, unsigned> d = sm.getDecomposedLoc(loc);
    const SrcMgr::SLocEntry &se = sm.getSLocEntry(d.first, &invalid);
    if (!invalid && se.isFile()) {
        before = k;
        k.begin = se.getOffset();
        k.end = k.begin + sm.getFileIDSize(d.first);
        k.data = p - d.second;
    }
    return p;
}

// A location in the last file's range, or of the last expansion entry with
// its spelling in that range, answers at once; everything else is looked
// up.
inline const char *spelled_chars(SourceLocation loc)
{
    const spelling_ranges &k = spelling;
    if (k.unit != fe_st->unit_number || !k.data)
        return spelled_chars_looked_up(loc);
    SourceLocation file = loc;
    if (loc.isMacroID()) {
        const fe_macro_entry &x = fe_last_macro_entry;
        if (!fe_in_last_macro_entry(loc) || !x.spelling.isFileID())
            return spelled_chars_looked_up(loc);
        file = x.spelling.getLocWithOffset(int((loc.getRawEncoding() & 0x7fffffffu) - x.begin));
    }
    const uint32_t raw = file.getRawEncoding();
    if (file.isFileID() && raw >= k.begin && raw < k.end)
        return k.data + (raw - k.begin);
    return spelled_chars_looked_up(loc);
}

// The text of a token as spelled (empty for the end of the source).
std::string_view spelled_text(const fe_tok_rec &r)
{
    if (tok::TokenKind(r.kind) == tok::eof)
        return {};
    const char *p = spelled_chars(r.loc);
    return p ? std::string_view(p, r.length) : std::string_view();
}

// The token's code; spelled: its text as spelled, for keywords (which
// need no cleaning but for line splices, which fall back to the
// identifier code).
int token_code(const fe_tok_rec &r, std::string_view spelled)
{
    switch (tok::TokenKind(r.kind)) {
    case tok::identifier: return fe_tok_identifier;
    case tok::eof: return fe_tok_end_of_source;
    case tok::semi: return fe_tok_semicolon;
    case tok::hash: return fe_tok_hash;
    // operators and punctuators
    case tok::l_paren: return fe_tok_lparen;
    case tok::r_paren: return fe_tok_rparen;
    case tok::l_square: return fe_tok_lbracket;
    case tok::r_square: return fe_tok_rbracket;
    case tok::plusplus: return fe_tok_plus_plus;
    case tok::minusminus: return fe_tok_minus_minus;
    case tok::amp: return fe_tok_amp;
    case tok::star: return fe_tok_star;
    case tok::plus: return fe_tok_plus;
    case tok::minus: return fe_tok_minus;
    case tok::tilde: return fe_tok_tilde;
    case tok::exclaim: return fe_tok_exclaim;
    case tok::slash: return fe_tok_slash;
    case tok::percent: return fe_tok_percent;
    case tok::lessless: return fe_tok_less_less;
    case tok::greatergreater: return fe_tok_greater_greater;
    case tok::less: return fe_tok_less;
    case tok::greater: return fe_tok_greater;
    case tok::lessequal: return fe_tok_less_equal;
    case tok::greaterequal: return fe_tok_greater_equal;
    case tok::equalequal: return fe_tok_equal_equal;
    case tok::exclaimequal: return fe_tok_exclaim_equal;
    case tok::spaceship: return fe_tok_spaceship;
    case tok::caret: return fe_tok_caret;
    case tok::pipe: return fe_tok_pipe;
    case tok::ampamp: return fe_tok_amp_amp;
    case tok::pipepipe: return fe_tok_pipe_pipe;
    case tok::question: return fe_tok_question;
    case tok::colon: return fe_tok_colon;
    case tok::equal: return fe_tok_equal;
    case tok::starequal: return fe_tok_star_equal;
    case tok::slashequal: return fe_tok_slash_equal;
    case tok::percentequal: return fe_tok_percent_equal;
    case tok::plusequal: return fe_tok_plus_equal;
    case tok::minusequal: return fe_tok_minus_equal;
    case tok::lesslessequal: return fe_tok_less_less_equal;
    case tok::greatergreaterequal: return fe_tok_greater_greater_equal;
    case tok::ampequal: return fe_tok_amp_equal;
    case tok::caretequal: return fe_tok_caret_equal;
    case tok::pipeequal: return fe_tok_pipe_equal;
    case tok::comma: return fe_tok_comma;
    case tok::hashhash: return fe_tok_hash_hash;
    default: {
        // keywords arrive as keywords, where Clang took them as such; a
        // kind that is no keyword has no keyword code, and the code of a
        // keyword spelt as its kind's own spelling is the kind's: kept
        // per kind (plus one, 0 when not known yet)
        int k = 0;
        if (const char *canonical = tok::getKeywordSpelling(tok::TokenKind(r.kind))) {
            if (!(r.flags & fe_tf_cleaned) && spelled == std::string_view(canonical) && r.kind < tok::NUM_TOKENS) {
                thread_local int by_kind[tok::NUM_TOKENS] = {};
                int &slot = by_kind[r.kind];
                if (slot == 0)
                    slot = fe_keyword_code(r.kind, spelled) + 1;
                k = slot - 1;
            } else {
                k = fe_keyword_code(r.kind, (r.flags & fe_tf_cleaned) ? std::string_view() : spelled);
            }
        }
        if (k)
            return k;
        return (r.flags & fe_tf_identifier) ? fe_tok_identifier : fe_tok_other;
    }
    }
}

fe_literal_kind literal_of(tok::TokenKind kind, std::string_view text)
{
    switch (kind) {
    case tok::numeric_constant: {
        bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        for (char c : text) {
            if (c == '.' || (hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E')))
                return fe_lit_floating;
        }
        return fe_lit_integer;
    }
    case tok::char_constant: return fe_lit_character;
    case tok::wide_char_constant:
    case tok::utf8_char_constant:
    case tok::utf16_char_constant:
    case tok::utf32_char_constant: return fe_lit_wide_character;
    case tok::string_literal: return fe_lit_string;
    case tok::wide_string_literal:
    case tok::utf8_string_literal:
    case tok::utf16_string_literal:
    case tok::utf32_string_literal: return fe_lit_wide_string;
    case tok::kw_true:
    case tok::kw_false: return fe_lit_boolean;
    default: return fe_lit_none;
    }
}

// The view of a token, written over t (every field).
// r: the token's record
void fill_token_view(fe_token &t, const fe_tok_rec &r, uint32_t index, source_position pos)
{
    t.index = index;
    t.pos = pos;
    std::string_view spelled = spelled_text(r);
    t.code = token_code(r, spelled);
    t.from_macro = r.loc.isMacroID();
    t.text = {};
    if (tok::TokenKind(r.kind) != tok::eof)
        t.text = (r.flags & fe_tf_cleaned) ? std::string_view(fe_st->cleaned[index]) : spelled;
    t.literal = literal_of(tok::TokenKind(r.kind), t.text);
}

fe_token token_view(uint32_t index, source_position pos)
{
    fe_token t;
    fill_token_view(t, fe_st->tokens[index], index, pos);
    return t;
}

// --- the parse-time events of the units ----------------------------------------

struct replay {
    fe_hooks &hooks;
    fe_event_sink *sink;
    fe_wanted wanted;                   // the events the walk makes
    bool delivered[fe_ev_count] = {};   // the events the sink receives
    bool any_parse_kind = false;
    bool entity_kinds = false;          // the entity events are made
    std::vector<fe_late_item> late;
    size_t late_next = 0;
    uint64_t late_due = UINT64_MAX;     // the key of late[late_next] (none: the largest key)
    std::vector<fe_walk_event> pending;   // placed: each delivered just after its token
    size_t pending_next = 0;
    uint64_t pending_due = UINT64_MAX;  // the token of pending[pending_next] (none: past every token)
    uint32_t last_token = 0;           // the last token delivered
    // the units' working lists, kept from one unit to the next so that
    // their storage is reused
    std::vector<fe_walk_event> walk, own;
    size_t last_walk = 0;              // the events of the unit before

    explicit replay(fe_hooks &h) : hooks(h), sink(fe_st->sink) {}

    void to_sink(const fe_event &e)
    {
        if (sink && delivered[e.kind])
            sink->event(e);
    }

    void deliver_late(const fe_late_item &l)
    {
        if (l.is_diag) {
            fe_recorded_diag r;
            fe_stored_diag_expand(l.index, r);
            fe_deliver_diag(hooks, r);
            return;
        }
        fe_decl d = reinterpret_cast<fe_decl>(fe_st->decls[l.index]);
        hooks.declaration(d);
        fe_event e;
        e.kind = fe_ev_declaration;
        e.pos = fe_current_position();
        e.decl = d;
        to_sink(e);
    }

    void set_late_due() { late_due = late_next < late.size() ? late[late_next].key : UINT64_MAX; }

    // Delivers the late items before the key. Most tokens have none before
    // them: the next item's key, kept, says so without the list.
    void late_before(uint64_t key)
    {
        if (late_due >= key)
            return;
        while (late_next < late.size() && late[late_next].key < key)
            deliver_late(late[late_next++]);
        set_late_due();
    }

    void deliver_pp(fe_pp_t &p)
    {
        fe_event e;
        e.kind = p.kind;
        e.detail = p.detail;
        e.pp = &p;
        if (p.loc.isValid())
            e.pos = fe_position_of(p.loc);
        switch (p.kind) {
        case fe_ev_source_push:
            e.file = static_cast<fe_source_file *>(const_cast<void *>(p.ptr));
            e.included = p.included;
            hooks.source_file_push(*e.file, p.included);
            break;
        case fe_ev_source_pop:
            e.file = static_cast<fe_source_file *>(const_cast<void *>(p.ptr));
            e.last_sequence = p.last_seq;
            hooks.source_file_pop(*e.file, p.last_seq);
            break;
        case fe_ev_definition_file_done:
            fe_st->defdone = true;
            hooks.definition_file_done();
            break;
        case fe_ev_macro_defined: {
            std::vector<std::string> params = fe_pp_parameters(&p);
            bool function_like = fe_pp_function_like(&p);
            hooks.macro_defined(fe_pp_name(&p), function_like ? &params : nullptr, e.pos);
            break;
        }
        case fe_ev_macro_undefined: hooks.macro_undefined(fe_pp_name(&p), e.pos); break;
        case fe_ev_macro_expanded: hooks.macro_expanded(fe_pp_name(&p), e.pos); break;
        case fe_ev_pragma: {
            // the position of the pragma's first word
            source_position word = p.start.isValid() ? fe_position_of(p.start) : source_position{};
            if (word.sequence != 0)
                e.pos = word;
            else
                e.pos.column = uint16_t(p.last_seq);
            const std::string &name = fe_pp_text_at(p.text2);
            hooks.pragma(e.pos, name, fe_pp_text_at(p.text));
            if (name == "orlim")
                hooks.orlim_pragma(e.pos, fe_pp_text_at(p.text3));
            break;
        }
        default:
            break;
        }
        to_sink(e);
    }

    // Where the events of one unit go: the token each is delivered after.
    struct placer {
        const fe_unit_tokens *index = nullptr;
        uint32_t first = 0, last = 0;
        uint32_t prev = 0, prev_raw = 0;   // the parser event before
        // events mostly come several to a location: the last answer is
        // kept
        uint32_t asked_raw = 0, answer = UINT32_MAX;

        void start(const fe_unit_tokens &i, uint32_t f)
        {
            index = &i;
            first = f;
            last = i.end() > f ? i.end() - 1 : f;
            prev = prev_raw = f;
            asked_raw = 0;
            answer = UINT32_MAX;
        }
        uint32_t token_of(const fe_walk_event &w)
        {
            const uint32_t raw = w.loc.getRawEncoding();
            if (raw == 0)
                return UINT32_MAX;
            if (raw != asked_raw) {
                asked_raw = raw;
                answer = index->find(raw);
            }
            return answer;
        }
        // a parser event is placed where the walk left it: never behind
        // the event before it
        uint32_t parser(const fe_walk_event &w)
        {
            uint32_t t = token_of(w);
            if (t != UINT32_MAX) {
                if (w.anchor == fe_after_token && t + 1 <= last)
                    ++t;
                if (t < prev_raw)
                    ++fe_st->order_faults;
                prev_raw = t;
            } else {
                t = w.anchor == fe_at_end ? last : prev;
            }
            t = std::max(t, prev);
            prev = t;
            return t;
        }
        // an entity event is placed by its own token
        uint32_t entity(const fe_walk_event &w)
        {
            uint32_t t = token_of(w);
            if (t != UINT32_MAX && w.anchor == fe_after_token && t + 1 <= last)
                ++t;
            if (t == UINT32_MAX)
                t = last;
            return std::max(t, first);
        }
    } at;

    // Places the entity events of a unit, appended to list from index
    // from on, by their tokens; they stay in the order of their tokens
    // (stable). Whether they were in that order already, and after
    // the event before them.
    bool place_entities(std::vector<fe_walk_event> &list, size_t from)
    {
        bool in_order = true;
        for (size_t k = from; k < list.size(); ++k) {
            fe_walk_event &w = list[k];
            const uint32_t t = at.entity(w);
            in_order = in_order && (k == from || list[k - 1].token <= t);
            w.token = t;
        }
        return in_order;
    }

    // Builds the parse-time events of a unit whose first token is the one
    // at index first: each event is keyed by the token it belongs to.
    void start_unit(const fe_unit &u, uint32_t first)
    {
        // a unit that starts while the one before it still has events to
        // deliver: those are placed now, and the two lists merged
        if (streaming)
            stream_to_pending();
        // the lists a very large unit before this one left are given back
        // before this unit fills them (never after: they then hold its
        // events); up to 64 k events (2 MB) they are kept, so that the next
        // large unit does not touch fresh memory. Every event of the unit
        // before is delivered or in the pending list by now.
        constexpr size_t kept = size_t(1) << 16;
        fe_trim_kept(walk, kept);
        fe_trim_kept(own, kept);
        fe_trim_kept(entities, kept);
        if (pending_next >= pending.size())
            stream_unit(u, first);
        else
            place_unit_events(u, first);
    }

    // The events of a unit when nothing is left to deliver before it: the
    // parser's events are made as the replay reaches them (a few at a
    // time, placed as they come), the entity events all at once; the two
    // lists are merged as they are delivered, the parser's event first on
    // equal tokens.
    std::unique_ptr<fe_walk_stream> stream;
    std::vector<fe_walk_event> made;   // the stream's events, placed
    size_t made_next = 0;
    std::vector<fe_walk_event> entities;
    size_t entities_next = 0;
    bool streaming = false;            // the unit's events come from the lists above

    void stream_unit(const fe_unit &u, uint32_t first)
    {
        at.start(fe_unit_tokens::of(u, first), first);
        made.clear();
        made_next = 0;
        entities.clear();
        entities_next = 0;
        stream = std::make_unique<fe_walk_stream>(u.decls, u.mode, wanted, made);
        if (entity_kinds) {
            fe_walk_entities(u, first, wanted, entities);
            if (!place_entities(entities, 0))
                fe_sort_nearly_sorted(entities, [](const fe_walk_event &e) { return e.token; },
                                      fe_nearly_sorted_bound(entities.size()));
        }
        streaming = true;
        const bool p = refill();
        const bool q = entities_next < entities.size();
        if (!p && !q) {
            streaming = false;
            return;
        }
        pending_due = std::min(p ? made[made_next].token : UINT64_MAX, q ? entities[entities_next].token : UINT64_MAX);
    }

    // Whether the stream has an event at made_next, made and placed when
    // the ones before are delivered.
    bool refill()
    {
        if (made_next < made.size())
            return true;
        made.clear();
        made_next = 0;
        if (!stream)
            return false;
        // a batch at a time: the walk's work and the handlers' each run
        // over a stretch of their own, and a batch stays in the caches
        constexpr size_t batch = 4096;
        if (!stream->next(batch)) {
            stream.reset();
            return false;
        }
        for (fe_walk_event &w : made)
            w.token = at.parser(w);
        return true;
    }

    // The next event of the stream and the entity list, or null when both
    // are over; taken from its list.
    const fe_walk_event *take_streamed(uint32_t upto)
    {
        const bool p = refill();
        const bool q = entities_next < entities.size();
        if (!p && !q) {
            streaming = false;
            pending_due = UINT64_MAX;
            return nullptr;
        }
        const bool from_made = p && (!q || made[made_next].token <= entities[entities_next].token);
        const fe_walk_event &n = from_made ? made[made_next] : entities[entities_next];
        if (n.token > upto) {
            pending_due = n.token;
            return nullptr;
        }
        if (from_made)
            ++made_next;
        else
            ++entities_next;
        return &n;
    }

    void deliver_streamed(uint32_t upto)
    {
        // the event stays where it is until the next one is asked for
        while (const fe_walk_event *n = take_streamed(upto))
            deliver_parse(*n, false);
    }

    // The streamed unit's events not delivered yet, in their order, become
    // the pending list (which is empty while a unit streams).
    void stream_to_pending()
    {
        pending.clear();
        pending_next = 0;
        while (const fe_walk_event *n = take_streamed(UINT32_MAX))
            pending.push_back(*n);
        stream.reset();
        streaming = false;
        set_pending_due();
    }

    void place_unit_events(const fe_unit &u, uint32_t first)
    {
        walk.clear();
        // the tokens the events name: the first token of the unit at each
        // event's location
        const fe_unit_tokens &index = fe_unit_tokens::of(u, first);
        // a unit mostly has about as many events as the one before it, and
        // seldom more than two a token: its list is made that large at
        // once, not grown (and copied) step by step; the room it does not
        // fill is never touched
        constexpr size_t events_a_token = 2;
        walk.reserve(std::max(last_walk, events_a_token * size_t(index.end() - index.first())));
        fe_walk_declarations(u.decls, u.mode, wanted, walk);
        // the entity events follow, each placed by its own token
        size_t parser_events = walk.size();
        if (entity_kinds)
            fe_walk_entities(u, first, wanted, walk);
        last_walk = walk.size();
        if (walk.empty())
            return;
        at.start(index, first);
        // each event is placed where the walk left it: its token is
        // written into it
        for (size_t k = 0; k < parser_events; ++k)
            walk[k].token = at.parser(walk[k]);
        auto by_token = [](const fe_walk_event &a, const fe_walk_event &b) { return a.token < b.token; };
        if (walk.size() > parser_events) {
            const bool in_order = place_entities(walk, parser_events);
            // the entity walk mostly goes in source order, after the
            // parser's events: such a list is already where it belongs
            // (stable: on equal tokens the parser's events come first)
            const bool after_parser = parser_events == 0 || walk[parser_events - 1].token <= walk[parser_events].token;
            if (!in_order || !after_parser) {
                own.assign(walk.begin() + long(parser_events), walk.end());
                // one nearly in order is put right in about one pass
                if (!in_order)
                    fe_sort_nearly_sorted(own, [](const fe_walk_event &e) { return e.token; },
                                          fe_nearly_sorted_bound(own.size()));
                // merged in place from the back: the later of the two last
                // events goes last, the entity event on equal tokens
                size_t i = parser_events, j = own.size();
                for (size_t k = i + j; j > 0;) {
                    if (i > 0 && walk[i - 1].token > own[j - 1].token)
                        walk[--k] = walk[--i];
                    else
                        walk[--k] = own[--j];
                }
            }
        }
        if (pending_next >= pending.size()) {
            pending.swap(walk);
            pending_next = 0;
            set_pending_due();
            return;
        }
        // a unit that starts before the one before it has ended
        size_t mid = pending.size();
        pending.insert(pending.end(), walk.begin(), walk.end());
        if (pending[mid - 1].token > walk.front().token)
            std::inplace_merge(pending.begin() + long(pending_next), pending.begin() + long(mid), pending.end(),
                               by_token);
        set_pending_due();
    }

    void set_pending_due() { pending_due = pending_next < pending.size() ? pending[pending_next].token : UINT64_MAX; }

    // Clang has no remark of its own for a switch on a constant: the front
    // end's "selector expression is constant", raised when the switch's
    // converted expression is an integer constant expression
    void constant_selector_remark(const Stmt *cond)
    {
        const auto *e = dyn_cast_or_null<Expr>(cond);
        ASTContext *ctx = fe_ast_context();
        if (!e || !ctx || e->isValueDependent() || e->isTypeDependent() || e->containsErrors() ||
            !e->getType()->isIntegralOrEnumerationType() || !e->isIntegerConstantExpr(*ctx))
            return;
        fe_recorded_diag r;
        r.diag.severity = fe_sev_remark;
        r.diag.main.number = 237;
        r.diag.main.text = "selector expression is constant";
        r.diag.main.pos = fe_position_of(e->getBeginLoc());
        r.diag.main.location = fe_location_text(e->getBeginLoc());
        fe_deliver_diag(hooks, r);
    }

    // A remark or warning of the front end's own that Clang does not
    // issue, at the first token of what it is about
    void own_diag(int number, int severity, const char *text, SourceLocation at)
    {
        fe_recorded_diag r;
        r.diag.severity = severity;
        r.diag.main.number = number;
        r.diag.main.text = text;
        r.diag.main.pos = fe_position_of(at);
        r.diag.main.location = fe_location_text(at);
        fe_deliver_diag(hooks, r);
    }

    // The front end's "enumerated type mixed with another type" of C: a
    // value converted to an enumeration type from another type (an
    // enumerator counts as of its own enumeration), at the value
    void enum_mixed_warning(const Stmt *s)
    {
        const auto *e = dyn_cast_or_null<Expr>(s);
        ASTContext *ctx = fe_ast_context();
        if (!e || !ctx || ctx->getLangOpts().CPlusPlus || e->containsErrors())
            return;
        const auto *target = e->getType().getCanonicalType()->getAs<EnumType>();
        if (!target)
            return;
        const Expr *value = e->IgnoreParenImpCasts();
        QualType source = value->getType();
        if (const auto *r = dyn_cast<DeclRefExpr>(value))
            if (const auto *c = dyn_cast<EnumConstantDecl>(r->getDecl()))
                if (const auto *owner = dyn_cast<EnumDecl>(c->getDeclContext()))
                    source = ctx->getEnumType(owner);
        if (ctx->hasSameUnqualifiedType(source, QualType(target, 0)))
            return;
        own_diag(188, fe_sev_warning, "enumerated type mixed with another type", value->getBeginLoc());
    }

    // the event of the parse-time events: each one sets every field they
    // have (the others keep their first values)
    fe_event parse_event;

    void deliver_parse(const fe_walk_event &w, bool own_position)
    {
        fe_event &e = parse_event;
        e.kind = w.kind;
        e.detail = w.detail;
        if (own_position) {
            source_position p = fe_position_of(w.loc);
            if (p.sequence != 0)
                fe_st->current = p;
        }
        e.pos = fe_st->current;
        e.decl = reinterpret_cast<fe_decl>(w.decl);
        const Stmt *s = fe_walk_event::has_extra(w.kind) ? nullptr : w.stmt;
        e.stmt = reinterpret_cast<fe_stmt>(s);
        e.spec = w.kind == fe_ev_specifiers ? static_cast<const fe_spec_record *>(w.extra) : nullptr;
        e.other = w.kind == fe_ev_variable_made ? reinterpret_cast<fe_decl>(static_cast<const clang::Decl *>(w.extra))
                                                : nullptr;
        e.expr = s && isa<Expr>(s) ? reinterpret_cast<fe_expr>(static_cast<const Expr *>(s)) : nullptr;
        // the scope stack of the levels: functions and blocks open one
        bool level_scope = w.detail == fe_scope_block || w.detail == fe_scope_function;
        if (w.kind == fe_ev_scope_enter && level_scope)
            fe_st->scope_numbers.push_back(++fe_st->scopes_opened);
        if (w.kind == fe_ev_condition_end && w.detail == fe_cond_switch)
            constant_selector_remark(s);
        else if (w.kind == fe_ev_initializing_conversion)
            enum_mixed_warning(s);
        to_sink(e);
        if (w.kind == fe_ev_scope_leave && level_scope && fe_st->scope_numbers.size() > 1)
            fe_st->scope_numbers.pop_back();
    }

    void deliver_pending(uint32_t upto)
    {
        if (streaming) {
            deliver_streamed(upto);
            return;
        }
        // the handlers cannot reach the list: it stays as it is while its
        // events are delivered
        const fe_walk_event *const from = pending.data();
        const fe_walk_event *p = from + pending_next;
        const fe_walk_event *const end = from + pending.size();
        for (; p != end && p->token <= upto; ++p)
            deliver_parse(*p, false);
        // what set_pending_due finds, read from where the loop stopped
        if (p == end) {
            pending.clear();
            pending_next = 0;
            pending_due = UINT64_MAX;
        } else {
            pending_next = size_t(p - from);
            pending_due = p->token;
        }
    }

    void run()
    {
        if (sink) {
            for (int k = 0; k < fe_ev_count; ++k)
                delivered[k] = wanted.kind[k] = sink->wants(fe_event_kind(k));
            for (int k = fe_ev_declarator; k <= fe_ev_full_expression; ++k)
                any_parse_kind = any_parse_kind || wanted.kind[k];
            for (int k = fe_ev_declarator; k <= fe_ev_full_expression; ++k)
                if (k != fe_ev_function_begin && k != fe_ev_function_end)
                    wanted.body = wanted.body || wanted.kind[k];
            // the scope levels are kept for whoever sees inside bodies,
            // whether or not the sink receives the scopes' events
            if (wanted.body)
                wanted.kind[fe_ev_scope_enter] = wanted.kind[fe_ev_scope_leave] = true;
            entity_kinds = fe_entity_events_wanted(wanted);
            any_parse_kind = any_parse_kind || entity_kinds;
        }
        late.reserve(fe_st->diags.size() + fe_st->decl_items.size());
        for (size_t i = 0; i < fe_st->diags.size(); ++i)
            late.push_back({fe_st->diags[i].key, true, i});
        late.insert(late.end(), fe_st->decl_items.begin(), fe_st->decl_items.end());
        std::stable_sort(late.begin(), late.end(),
                         [](const fe_late_item &a, const fe_late_item &b) { return a.key < b.key; });
        set_late_due();
        std::vector<fe_unit> &units = fe_st->units;
        std::stable_sort(units.begin(), units.end(),
                         [](const fe_unit &a, const fe_unit &b) { return a.begin_key < b.begin_key; });

        fe_blocks<fe_pp_t, 12> &pp = fe_st->pp;
        const uint32_t ntok = uint32_t(fe_st->tokens.size());
        size_t pi = 0, ui = 0;
        // the key of the raw pass's next event: below it, a token has no
        // raw event to deliver before it
        uint64_t raw_next = fe_pp_raw_before(0, sink);
        // what comes next in each list, kept so that a token with nothing
        // before or after it is told so by one comparison each: the next
        // recorded preprocessing event's token (0: to be read from the
        // list, which the preprocessor's callbacks may still lengthen) and
        // the next unit's key
        uint64_t pp_due = 0;
        auto unit_due = [&units](size_t k) { return k < units.size() ? units[k].begin_key : UINT64_MAX; };
        uint64_t next_unit = unit_due(ui);
        // the token's event: only its position and token change from one
        // token to the next
        const bool token_to_sink = sink && delivered[fe_ev_token];
        fe_token t;
        const fe_tok_rec *run = nullptr;
        size_t run_left = 0;
        fe_event token_event;
        token_event.kind = fe_ev_token;
        token_event.token = &t;
        for (uint32_t i = 0;; ++i) {
            if (pi < pp.size() && pp_due <= i) {
                while (pi < pp.size() && pp[pi].before_token <= i) {
                    fe_pp_t &p = pp[pi++];
                    uint64_t key = p.key ? p.key : fe_key_of(fe_position_of(p.loc));
                    if (raw_next < key)
                        raw_next = fe_pp_raw_before(key, sink);   // the raw pass's directives and literals
                    late_before(key);
                    deliver_pp(p);
                }
                pp_due = pi < pp.size() ? pp[pi].before_token : 0;
            }
            if (i >= ntok)
                break;
            // the records are read a block's run at a time
            if (run_left == 0)
                run = fe_st->tokens.run_from(i, run_left);
            const fe_tok_rec &rec = *run++;
            --run_left;
            source_position pos = fe_position_of(rec.loc);
            if (pos.sequence == 0)
                continue;
            uint64_t key = fe_key_of(pos);
            if (raw_next < key)
                raw_next = fe_pp_raw_before(key, sink);   // the raw pass's directives and literals
            late_before(key);
            if (next_unit <= key) {
                while (ui < units.size() && units[ui].begin_key <= key) {
                    if (any_parse_kind)
                        start_unit(units[ui], i);
                    ++ui;
                }
                next_unit = unit_due(ui);
            }
            fe_st->current = pos;
            fe_st->current_index = i;
            fill_token_view(t, rec, i, pos);
            hooks.token(t);
            if (token_to_sink) {
                token_event.pos = pos;
                sink->event(token_event);
            }
            last_token = i;
            if (pending_due <= i)
                deliver_pending(i);
        }
        // what is left has no token after it
        deliver_pending(UINT32_MAX);
        for (; ui < units.size(); ++ui) {
            if (any_parse_kind)
                start_unit(units[ui], ntok ? ntok - 1 : 0);
            deliver_pending(UINT32_MAX);
        }
        while (late_next < late.size())
            deliver_late(late[late_next++]);
        // definitions instantiated from templates, as Clang made them at the
        // end of the unit
        if (any_parse_kind) {
            fe_st->instantiations_delivered = true;
            for (const fe_unit &u : fe_st->instantiations) {
                walk.clear();
                fe_walk_declarations(u.decls, u.mode, wanted, walk);
                for (const fe_walk_event &w : walk)
                    deliver_parse(w, true);
            }
        }
        fe_pp_raw_before(UINT64_MAX, sink);
        // the file scope ends with the unit
        if (entity_kinds) {
            std::vector<fe_walk_event> ends;
            fe_file_scope_end_events(wanted, ends);
            for (const fe_walk_event &w : ends)
                deliver_parse(w, false);
        }
        fe_event end;
        end.kind = fe_ev_unit_end;
        end.pos = fe_st->current;
        to_sink(end);
    }
};

} // namespace

void fe_set_event_sink(fe_event_sink *sink) { installed_sink = sink; }

int fe_scope_level() { return fe_st ? int(fe_st->scope_numbers.size()) - 1 : 0; }

int fe_scope_number(int level)
{
    if (!fe_st || level < 0 || size_t(level) >= fe_st->scope_numbers.size())
        return -1;
    return fe_st->scope_numbers[size_t(level)];
}

unsigned fe_replay_order_faults() { return fe_st ? fe_st->order_faults : 0; }

bool fe_delivering_instantiations() { return fe_st && fe_st->instantiations_delivered; }

fe_token fe_next_token()
{
    fe_token t;
    t.code = fe_tok_end_of_source;
    if (!fe_st)
        return t;
    // tokens without a position are not replayed: step over them
    for (uint32_t i = fe_st->current_index + 1; i < fe_st->tokens.size(); ++i) {
        source_position pos = fe_position_of(fe_st->tokens[i].loc);
        if (pos.sequence != 0)
            return token_view(i, pos);
    }
    return t;
}

fe_token fe_token_view(uint32_t index) { return token_view(index, fe_position_of(fe_st->tokens[index].loc)); }

void fe_store_diag(fe_recorded_diag &&r)
{
    fe_stored_diag k;
    k.key = r.key;
    k.pos = r.diag.main.pos;
    k.raw_location = r.raw_location;
    k.number = r.diag.main.number;
    k.severity = r.diag.severity;
    k.clang_number = r.diag.main.clang_number;
    auto found = fe_st->diag_text_ids.find(r.diag.main.text);
    if (found == fe_st->diag_text_ids.end()) {
        found = fe_st->diag_text_ids.emplace(std::move(r.diag.main.text), uint32_t(fe_st->diag_texts.size())).first;
        fe_st->diag_texts.push_back(&found->first);
    }
    k.text = found->second;
    if (!r.diag.main.location.empty() || !r.diag.attached.empty()) {
        fe_st->diag_extras.push_back({std::move(r.diag.main.location), std::move(r.diag.attached)});
        k.extra = uint32_t(fe_st->diag_extras.size());
    }
    fe_st->diags.push_back(k);
}

void fe_attach_note(fe_message &&note)
{
    if (fe_st->diags.empty())
        return;
    fe_stored_diag &main = fe_st->diags.back();
    note.pos = main.pos;
    if (main.extra == 0) {
        fe_st->diag_extras.emplace_back();
        main.extra = uint32_t(fe_st->diag_extras.size());
    }
    fe_st->diag_extras[main.extra - 1].attached.push_back(std::move(note));
}

void fe_stored_diag_expand(size_t i, fe_recorded_diag &r)
{
    const fe_stored_diag &k = fe_st->diags[i];
    r.key = k.key;
    r.raw_location = k.raw_location;
    r.diag.severity = k.severity;
    fe_message &m = r.diag.main;
    m.number = k.number;
    m.clang_number = k.clang_number;
    m.text = *fe_st->diag_texts[k.text];
    m.pos = k.pos;
    if (k.extra) {
        const fe_diag_extra &x = fe_st->diag_extras[k.extra - 1];
        m.location = x.location;
        r.diag.attached = x.attached;
    } else {
        m.location.clear();
        r.diag.attached.clear();
    }
}

void fe_deliver_diag(fe_hooks &hooks, fe_recorded_diag &r)
{
    fe_diagnostic &d = r.diag;
    if (!apply_severity_change(d))
        return;
    bool issued = hooks.diagnostic(d);
    if (d.severity >= fe_sev_catastrophic) {
        // the front end's own text of a fatal diagnostic
        std::string where = d.main.location;
        if (where.empty() && r.raw_location != 0)
            where = fe_location_text(clang::SourceLocation::getFromRawEncoding(r.raw_location));
        if (where.empty())
            where = "quorlint";
        const char *label = d.severity == fe_sev_internal ? "internal error" : "fatal error";
        std::fprintf(stderr, "%s: %s: %s\n", where.c_str(), label, d.main.text.c_str());
        for (const fe_message &m : d.attached)
            std::fprintf(stderr, "%s: note: %s\n", where.c_str(), m.text.c_str());
        std::fflush(stderr);
        fe_stop(hooks, d.severity);
    }
    if (!issued)
        return;
    if (d.severity == fe_sev_error || d.severity == 8) {
        ++fe_st->errors;
        if (fe_st->settings.error_limit > 0 && fe_st->errors >= fe_st->settings.error_limit) {
            std::fputs("Error limit reached.\n", stderr);
            std::fflush(stderr);
            fe_stop(hooks, fe_sev_catastrophic);
        }
    }
}

void fe_replay(fe_hooks &hooks)
{
    fe_st->sink = installed_sink;
    replay r(hooks);
    r.run();
#ifndef NDEBUG
    if (fe_st->order_faults)
        std::fprintf(stderr, "quorlint: %u parse-time events out of source order\n", fe_st->order_faults);
#endif
}
