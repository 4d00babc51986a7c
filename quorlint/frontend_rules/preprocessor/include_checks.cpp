// The checks of source files and #include (see include_checks.h). Each file
// being read keeps whether program text was met in it and its state of
// protection against multiple inclusion, computed from its own directive
// lines and tokens.
#include "include_checks.h"

#include "check_registry.h"
#include "name_checks.h"
#include "report.h"
#include "rule_ids.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const rule_id forbidden_headers[] = {QVR_200_71, QVR_200_80, QVR_200_90, QVR_200_91, QVR_200_120, QVR_200_130, 287};

enum guard_state { guard_start, guard_open, guard_closed, guard_unprotected, guard_once };

struct file_entry {
    bool checked = false;            // an included file (not the primary one)
    bool code_seen = false;
    bool token_after_guard = false;
    guard_state state = guard_start;
    int depth = 0;                   // open conditionals of this file
    source_position last_scanned;    // the last token, or a directive's line end
    source_position header;          // the header name of the #include that entered it
};

std::vector<file_entry> files;
source_position pending_header;   // the header name of the #include being processed

file_entry *top() { return files.empty() ? nullptr : &files.back(); }

void push(const fe_event &e)
{
    file_entry f;
    f.checked = e.included || (e.file && e.file->preinclude);
    f.header = pending_header;
    pending_header = {};
    if (e.file && !e.included) {
        // the primary source file and the forced preinclude files, which no
        // directive names: at the file's own first line
        source_position at = fe_pp_entered_file_position(e.pp);
        report_if_listed_basename(e.file->written_name.c_str(), &at, forbidden_headers);
    }
    files.push_back(f);
}

void pop(const fe_event &)
{
    file_entry *f = top();
    if (!f)
        return;
    if (f->checked) {
        bool report = false;
        switch (f->state) {
        case guard_start: report = true; break;
        case guard_open: break;
        case guard_closed: report = f->token_after_guard; break;
        case guard_unprotected: report = true; break;
        case guard_once: break;
        }
        if (report) {
            source_position at = f->last_scanned.sequence != 0 ? f->last_scanned : f->header;
            report_rule_at(QVR_190_150, &at);
        }
    }
    files.pop_back();
}

void token(const fe_event &e)
{
    file_entry *f = top();
    if (!f || !e.token || e.token->code == fe_tok_end_of_source || e.token->code == fe_tok_hash)
        return;
    f->code_seen = true;
    f->token_after_guard = true;
    f->last_scanned = e.pos;
}

// #ifndef H / #ifdef H, or #if [!]defined H / #if [!]defined(H), alone.
bool guard_form(const std::string &name, const std::vector<fe_line_token> &t)
{
    if (name == "ifdef" || name == "ifndef")
        return t.size() == 1 && t[0].kind == fe_lt_identifier;
    if (name != "if")
        return false;
    size_t i = 0;
    if (i < t.size() && t[i].text == "!")
        ++i;
    if (i >= t.size() || t[i].text != "defined")
        return false;
    ++i;
    if (i + 1 == t.size() && t[i].kind == fe_lt_identifier)
        return true;
    return i + 3 == t.size() && t[i].text == "(" && t[i + 1].kind == fe_lt_identifier && t[i + 2].text == ")";
}

void include(const fe_event &e, file_entry *f)
{
    source_position at = fe_pp_directive_name_position(e.pp);
    int fault = fe_pp_include_fault(e.pp);
    if (fault != 0)
        report_rule_at(QVR_190_30, &at);
    if (fault == 1 || !fe_pp_include_processed(e.pp))
        return;
    if (f && f->code_seen)
        report_rule_at(QVR_190_10, &at);
    std::string header = fe_pp_header_name(e.pp);
    if (include_name_has_special_chars(header.c_str()))
        report_rule_at(QVR_190_20, &at);
    source_position name = fe_pp_header_position(e.pp);
    report_if_listed_basename(header.c_str(), &name, forbidden_headers);
    pending_header = name;
}

// Whether a text is the word (compared with the word's size known).
template <size_t N> bool is_word(const std::string &s, const char (&word)[N])
{
    return s.size() == N - 1 && std::memcmp(s.data(), word, N - 1) == 0;
}

void directive(const fe_event &e)
{
    file_entry *f = top();
    std::string name = fe_pp_directive_name(e.pp);
    bool skipped = fe_pp_directive_skipped(e.pp);
    // the lines of skipped groups are scanned for directives too
    if (f)
        f->last_scanned = fe_pp_line_end_position(e.pp);
    bool opens = is_word(name, "if") || is_word(name, "ifdef") || is_word(name, "ifndef");
    if (f && opens) {
        // a conditional of the file's own top level is processed, also one
        // whose group is skipped
        if (f->depth == 0) {
            if (f->state == guard_start && !f->token_after_guard && guard_form(name, fe_pp_directive_tokens(e.pp)))
                f->state = guard_open;
            else if (f->state == guard_start || f->state == guard_closed)
                f->state = guard_unprotected;
        }
        ++f->depth;
    } else if (f && (is_word(name, "elif") || is_word(name, "else") || is_word(name, "elifdef") ||
                     is_word(name, "elifndef"))) {
        if (f->depth == 1 && (f->state == guard_start || f->state == guard_open || f->state == guard_closed))
            f->state = guard_unprotected;
    } else if (f && is_word(name, "endif")) {
        if (f->depth == 1) {
            if (f->state == guard_open) {
                f->state = guard_closed;
                f->token_after_guard = false;
            } else if (f->state != guard_once) {
                f->state = guard_unprotected;
            }
        }
        if (f->depth > 0)
            --f->depth;
    } else if (f && !skipped) {
        std::vector<fe_line_token> rest;
        if (is_word(name, "pragma"))
            rest = fe_pp_directive_tokens(e.pp);
        if (is_word(name, "pragma") && rest.size() >= 1 && rest[0].text == "once")
            f->state = guard_once;
        else if (f->state == guard_start || f->state == guard_closed)
            f->state = guard_unprotected;
    }
    if (!skipped && (is_word(name, "include") || is_word(name, "include_next") || is_word(name, "import")))
        include(e, f);
}

void unit_end(const fe_event &)
{
    files.clear();
    pending_header = {};
}

} // namespace

void register_include_checks(check_registry &r)
{
    files.clear();
    pending_header = {};
    r.on(fe_ev_source_push, push);
    r.on(fe_ev_source_pop, pop);
    r.on(fe_ev_token, token);
    r.on(fe_ev_directive, directive);
    r.on(fe_ev_unit_end, unit_end);
}
