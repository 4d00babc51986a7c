// Entry points of the C declaration analysis: a text into the table, and
// the type of a type-name text through a probe declaration.
#include "c_analyser.h"
#include "c_parse.h"

#include "analyser_text.h"
#include "c_decl_gram.tab.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the declaration parser over a text and enters what it finds into a symbol table.
// C_analyse_text sets the shared C_state and C_parse, parses, and releases the temporaries; a
// nested call puts the enclosing analysis back afterwards. C_type_of_text wraps a type name in a
// probe declaration, sends it through C_analyse_text, and copies the type out or takes the table
// back to its mark. C_skip_to works apart from this state and finds the end of text that the
// parser does not tokenise.
atom intern_or_none(const char *text) { return text && *text ? atom_intern(text) : nullptr; }

// What an enclosing analysis had current, restored when a nested one ends.
struct saved_analysis {
    c_analysis_state state;
    c_parse_state *parse;
    analyser_callback callback;
};

// The table's bucket tails and the enumerator-constant list, to take back
// what a failed probe entered.
struct table_mark {
    // One tail for each bucket of the three regions is enough as a mark, because what follows it
    // in the chain was entered later.
    c_decl_entry *tails[3][C_BUCKETS];
    c_enum_constant *constants;
};

void mark_table(const c_symbol_table *table, table_mark &mark)
{
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < C_BUCKETS; ++b)
            mark.tails[r][b] = table->regions[r][b].tail;
    mark.constants = C_enum_constants;
}

// Cuts each changed bucket back to its marked tail. The later cells are unlinked from the name
// index first, while their chain can still be walked.
void roll_back(c_symbol_table *table, const table_mark &mark)
{
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < C_BUCKETS; ++b) {
            c_bucket &bucket = table->regions[r][b];
            c_decl_entry *tail = mark.tails[r][b];
            if (bucket.tail == tail)
                continue;
            ++bucket.edits;
            bool found = false;
            for (c_decl_entry *cell = bucket.head; cell; cell = cell->next)
                if (cell == tail) {
                    found = true;
                    break;
                }
            // A null mark means the bucket was empty, so all its cells go. If the marked tail is
            // no longer in the chain there is no place to cut, and the cells stay.
            if (!tail || found) {
                // what was entered after the mark leaves the index too
                for (c_decl_entry *cell = tail ? tail->next : bucket.head; cell; cell = cell->next)
                    table->by_name[r].unlink(cell);
            }
            if (!tail) {
                bucket.head = bucket.tail = nullptr;
            } else if (found) {
                tail->next = nullptr;
                bucket.tail = tail;
            }
        }
    C_forget_enum_constants(mark.constants);
}

} // namespace

// The balanced-text scan of the skips, iterative so that deep nesting in a
// skipped body cannot exhaust the stack: stop characters count only at
// nesting level 0, quoted texts are stepped over with their escapes, angle
// brackets nest only when ">" is a stop character (and only at level 0).
const char *C_skip_to(const char *text, const char *stops, int32_t after, int32_t *line_counter)
{
    if (!text || !*text || !stops)
        return nullptr;
    // The test for zero is needed because strchr also finds the terminating zero of stops.
    auto in_stops = [stops](char c) { return c && std::strchr(stops, c) != nullptr; };
    // Without ">" among the stops a "<" is an ordinary character, so the comparison in "a < b, c"
    // does not hide the comma.
    const bool angle = in_stops('>');
    std::vector<char> closers;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            ++p;
            while (*p && *p != c) {
                if (*p == '\\' && p[1])
                    ++p;
                if (*p == '\n' && line_counter)
                    ++*line_counter;
                ++p;
            }
            if (!*p)
                return nullptr;
            continue;
        }
        if (c == '\n') {
            // A newline that is itself the stop is not added to the counter.
            if (closers.empty() && in_stops('\n'))
                return after ? p + 1 : p;
            if (line_counter)
                ++*line_counter;
            continue;
        }
        const char closer = c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : 0;
        // Inside brackets only the innermost closer and new openers matter. With "," as the stop,
        // "(a,b),c" ends at the second comma.
        if (!closers.empty()) {
            if (c == closers.back())
                closers.pop_back();
            else if (closer)
                closers.push_back(closer);
            continue;
        }
        if (closer || (c == '<' && angle)) {
            closers.push_back(closer ? closer : '>');
            continue;
        }
        // Besides the newline only these characters can stop the scan; others in stops have no
        // effect.
        if (std::strchr("),;>]}", c) && in_stops(c))
            return after ? p + 1 : p;
    }
    return nullptr;
}

void C_analyse_text(const char *text, c_symbol_table *table, const char *owner, const char *file,
                    int32_t first_line, analyser_callback callback, int32_t keep_bodies)
{
    // Only a nested call restores the state at the end. After an outermost one, C_state and the
    // callback keep their last values.
    const bool nested = C_parse != nullptr;
    saved_analysis saved{C_state, C_parse, C_CPP_current_callback};
    C_CPP_current_callback = callback;
    C_state.callback = callback;
    C_state.file = intern_or_none(file);
    C_state.owner = intern_or_none(owner);
    C_state.table = table;
    C_install_pragma_hook();
    if (text && *text && table) {
        c_parse_state parse;
        parse.keep_bodies = keep_bodies;
        parse.scan.text = text;
        parse.scan.pos = text;
        parse.temporaries = C_temporary_mark();
        C_parse = &parse;
        C_state.line = first_line;
        // The scanner looks for "#" only after a newline, so a marker on the very first line has
        // to be handled here.
        C_hash_line();
        C_parse_declarations();
        C_level_free_all(0);
        C_temporary_release(parse.temporaries);
        // parse lives in this block, so C_parse must stop pointing at it before the block ends.
        C_parse = saved.parse;
    }
    if (nested) {
        C_state = saved.state;
        C_CPP_current_callback = saved.callback;
    }
}

c_type_node *C_type_of_text(const char *text, c_symbol_table *table, const char *owner, const char *file,
                            int32_t line)
{
    if (!table)
        return nullptr;
    const analyser_callback callback = C_CPP_current_callback;
    const c_analysis_state state = C_state;
    const uint32_t raised_before = C_CPP_message_raised;
    table_mark mark;
    mark_table(table, mark);
    // For "int *" this gives "__orlim_var(int *);", a function whose one parameter has the wanted
    // type.
    const std::string probe = std::string("__orlim_var(") + (text ? text : "") + ");";
    // Cleared so that the value read afterwards belongs to the probe alone; the caller's value is
    // put back below.
    C_CPP_message_raised = 0;
    C_analyse_text(probe.c_str(), table, owner, file, line, C_CPP_silent_callback, 0);
    const bool raised = C_CPP_message_raised != 0;
    C_CPP_message_raised = raised_before;
    C_CPP_current_callback = callback;
    C_state = state;
    c_type_node *result = nullptr;
    if (raised) {
        roll_back(table, mark);
        return nullptr;
    }
    c_decl_entry *cell = C_find_symbol("__orlim_var", table, owner);
    const c_function_payload *f = cell && cell->symbol ? C_function_of(cell->symbol->type) : nullptr;
    // The parameter must have a type and no name, so "int x" gives no type. For "int, char" the
    // first one is taken.
    if (f && f->first && f->first->symbol && !f->first->symbol->name && f->first->symbol->type)
        result = C_copy_type(nullptr, f->first->symbol->type, table, 0, nullptr, nullptr);
    // The type has been copied by now, so the result does not hang on the probe. Only the probe
    // goes: a structure declared within the text stays in the table.
    C_remove_symbol("__orlim_var", table, owner);
    return result;
}
