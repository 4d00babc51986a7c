// The preprocessor's directives: the directive table, the reading of
// directive lines, conditionals and skipped groups, #line, #warning and
// #error, and the evaluation of #if conditions.
#include "prepro_internal.h"
#include "prepro_state.h"

#include "atoms.h"
#include "decl_model.h"
#include "messages.h"

#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Literals in skipped groups and directive lines

// Skips a string or character constant in a skipped group or a directive
// scan: answers the position after it, or the newline / end that left it
// open (UNTERSTRI reported).
static char *skip_literal(char *p, uint32_t *lines, bool *open)
{
    const char quote = *p++;
    for (;;) {
        if (!*p || (*p == '\n' && (quote == '\'' || pedantic || traditional))) {
            if (open)
                *open = true;
            if (!traditional || !*p)
                prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
            return p;
        }
        if (*p == '\\') {
            if (is_continuation(p)) {
                ++*lines;
                p += continuation_length(p);
                continue;
            }
            if (p[1])
                ++p;
            ++p;
            continue;
        }
        if (*p == '\n')
            ++*lines;
        if (*p == quote)
            return p + 1;
        ++p;
    }
}

// ---------------------------------------------------------------------------
// Directive table

static void do_if(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_ifdef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_else(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_elif(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_endif(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static void do_warning(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);
static bool line_applied = false;
static void do_line(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *);

static constexpr directive_entry directive_table[] = {
    {6, do_define, "define", 1, 0, 1, 0},
    {2, do_if, "if", 5, 0, 0, 0},
    {5, do_ifdef, "ifdef", 3, 0, 0, 0},
    {6, do_ifdef, "ifndef", 4, 0, 0, 0},
    {5, do_endif, "endif", 9, 0, 0, 0},
    {4, do_else, "else", 6, 0, 0, 0},
    {4, do_elif, "elif", 7, 0, 0, 0},
    {7, do_include, "include", 2, 1, 0, 0},
    {12, do_include, "include_next", 2, 1, 0, 0},
    {5, do_undef, "undef", 8, 0, 0, 0},
    {6, do_pragma, "pragma", 22, 0, 0, 0},
    {7, do_warning, "warning", 23, 0, 0, 1},
    {5, do_warning, "error", 23, 0, 0, 1},
    {4, do_line, "line", 24, 0, 0, 0},
    {-1, nullptr, nullptr, 21, 0, 0, 0},
};

// The entries by the length of their names, each row ended by a null.
constexpr int32_t LONGEST_DIRECTIVE = 12;
struct directive_index {
    const directive_entry *by_length[LONGEST_DIRECTIVE + 1][5] = {};
    constexpr directive_index()
    {
        for (const directive_entry *e = directive_table; e->length >= 0; ++e) {
            const directive_entry **row = by_length[e->length];
            while (*row)
                ++row;
            *row = e;
        }
    }
};
static constexpr directive_index directives;

static const directive_entry *find_directive(const char *name, size_t length)
{
    if (length > size_t(LONGEST_DIRECTIVE))
        return nullptr;
    for (const directive_entry *const *e = directives.by_length[length]; *e; ++e)
        if ((*e)->name[0] == name[0] && memcmp((*e)->name, name, length) == 0)
            return *e;
    return nullptr;
}

// A directive's name: where it stands in the text, or, when continuations
// split it, its characters joined in spliced.
struct directive_name {
    const char *text = nullptr;
    size_t length = 0;
    std::string spliced;
    bool empty() const { return length == 0; }
};

// Reads a directive name after '#' (horizontal space, comments and
// continuations allowed before it, continuations inside it).
static char *read_directive_name(char *p, directive_name &name, uint32_t *lines)
{
    for (;;) {
        if (is_hspace(*p)) {
            ++p;
        } else if (is_continuation(p)) {
            ++*lines;
            p += continuation_length(p);
        } else if (p[0] == '/' && p[1] == '*') {
            p = skip_block_comment(p, lines, nullptr, nullptr);
        } else {
            break;
        }
    }
    char *run = p;
    while (is_id(*p))
        ++p;
    name.text = run;
    name.length = size_t(p - run);
    if (name.length == 0 || !is_continuation(p))
        return p;
    name.spliced.assign(run, name.length);
    while (is_continuation(p)) {
        ++*lines;
        p += continuation_length(p);
        // a run of name characters is appended at once
        run = p;
        while (is_id(*p))
            ++p;
        name.spliced.append(run, size_t(p - run));
    }
    name.text = name.spliced.data();
    name.length = name.spliced.size();
    return p;
}

// ---------------------------------------------------------------------------
// Conditionals

record_pool<conditional_frame> frame_pool;
record_pool<open_conditional> open_pool;

static void push_frame(const prepro_level *level, uint32_t kind, uint32_t succeeded)
{
    conditional_frame *frame = frame_pool.take();
    const prepro_level *named = innermost_named();
    frame->file = named ? named->name : (level->name ? level->name : "");
    frame->line = named ? named->line : level->line;
    frame->kind = kind;
    frame->succeeded = succeeded;
    frame->next = frames;
    frames = frame;
}

void pop_frame()
{
    conditional_frame *frame = frames;
    if (!frame)
        return;
    frames = frame->next;
    frame_pool.give(frame);
}

void pop_open_conditional()
{
    open_conditional *record = open_conds;
    if (!record)
        return;
    open_conds = record->previous;
    open_pool.give(record);
}

// Skips a conditional group without output: up to the directive that ends
// it (left unread), or with any_directive to any directive line.
static void skip_scan(prepro_level *level, bool any_directive)
{
    char *p = level->position;
    bool bol = level->bol;
    directive_name name;
    for (;;) {
        const char c = *p;
        if (!c)
            break;
        if (c == '\n') {
            ++level->line;
            bol = true;
            ++p;
            continue;
        }
        if (c == '\\') {
            if (is_continuation(p)) {
                ++level->line;
                p += continuation_length(p);
            } else {
                p += p[1] ? 2 : 1;
                bol = false;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            level->position = p;
            uint32_t lines = 0;
            p = skip_literal(p, &lines, nullptr);
            level->line += lines;
            bol = false;
            continue;
        }
        if (c == '/' && p[1] == '*') {
            uint32_t lines = 0;
            p = skip_block_comment(p, &lines, nullptr, nullptr);
            level->line += lines;
            continue;
        }
        if (c == '/' && p[1] == '/') {
            uint32_t lines = 0;
            p = skip_line_comment(p, &lines);
            level->line += lines;
            continue;
        }
        if (is_hspace(c)) {
            ++p;
            continue;
        }
        if (c == '#' && bol) {
            uint32_t lines = 0;
            char *after = read_directive_name(p + 1, name, &lines);
            const directive_entry *e = find_directive(name.text, name.length);
            if (e && any_directive) {
                level->position = p;
                level->bol = true;
                return;
            }
            level->line += lines;
            bol = false;
            if (e && (e->code == 3 || e->code == 4 || e->code == 5)) {
                push_frame(level, uint32_t(e->code), 0);
            } else if (e && (e->code == 6 || e->code == 7 || e->code == 9)) {
                if (frames == level->frame_at_entry) {
                    std::string shown(1, '#');
                    shown.append(name.text, name.length);
                    prepro_report(MSG_WARNING, 0, "NOCONDITI", shown.c_str());
                } else if (open_conds && frames == open_conds->frame) {
                    level->line -= lines;
                    level->position = p;
                    level->bol = true;
                    return;
                } else if (e->code == 9) {
                    pop_frame();
                } else {
                    if (frames->kind == 6)
                        prepro_report(MSG_WARNING, 0, "ELIFAELSE",
                                      translated("Warning Parameter", "else or elif").c_str());
                    frames->kind = uint32_t(e->code);
                }
            }
            p = after;
            continue;
        }
        // Up to the next character that can end the line, escape it or
        // start a literal or a comment, nothing matters: a '#' there is
        // no longer at the beginning of a line.
        bol = false;
        p = scan_to(p + 1, '\n', '\\', '"', '\'', '/');
    }
    level->position = p;
    level->bol = bol;
}

// skip_scan, remembered for kept file texts: a group skipped once in a text
// (a guarded header's body, a branch of a header included again) is passed
// at once the next time, when the scan ended at its closing directive and
// reported nothing. Such a scan depends on the text alone: the conditionals
// it meets inside are opened and closed within it.
void skip_group(prepro_level *level, bool any_directive)
{
    file_skips *skips = level->skips;
    if (!skips || any_directive || !open_conds || frames != open_conds->frame || frames == level->frame_at_entry) {
        skip_scan(level, any_directive);
        return;
    }
    const int64_t key = (level->position - level->buffer) * 2 + (level->bol ? 1 : 0);
    const auto hit = skips->ends.find(key);
    if (hit != skips->ends.end()) {
        level->position = level->buffer + hit->second.end;
        level->line += hit->second.lines;
        level->bol = true;
        return;
    }
    const uint64_t reports = report_count;
    const conditional_frame *start = frames;
    const uint32_t line = level->line;
    skip_scan(level, false);
    if (report_count == reports && frames == start && *level->position == '#' && level->bol)
        skips->ends.emplace(key, skip_end{level->position - level->buffer, level->line - line});
}

// The lines of a skipped group produce no text, yet what follows them keeps
// its own line: the output gets the group's line ends when they are few,
// else a line marker. (Comparing the output line with the level's is no
// test for this: a text begins at its own first line whatever the output
// line carried from the text before.)
void skip_group_lines(prepro_level *level, prepro_output *out)
{
    const uint32_t before = level->line;
    skip_group(level, false);
    if (!level->name || defs_only || level->line <= before)
        return;
    const uint32_t skipped = level->line - before;
    if (skipped > MARKER_LINE_GAP) {
        line_marker(level, out, false);
        return;
    }
    out_grow(out, skipped);
    memset(out->buffer + out->used, '\n', skipped);
    out->used += skipped;
    out->line += skipped;
}

static void conditional_skip(prepro_level *level, prepro_output *out, bool skip)
{
    push_frame(level, 5, skip ? 0 : 1);
    open_conditional *record = open_pool.take();
    record->frame = frames;
    record->skipping = skip ? 1 : 0;
    record->line = frames->line;
    record->previous = open_conds;
    open_conds = record;
    if (skip)
        skip_group_lines(level, out);
    else
        line_marker(level, out, true);
}

// ---------------------------------------------------------------------------
// Directive lines

static bool starts_sizeof_pragma(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && is_hspace(text[i]))
        ++i;
    if (text.compare(i, 5, "orlim") != 0 || (i + 5 < text.size() && is_id(text[i + 5])))
        return false;
    i += 5;
    while (i < text.size() && is_hspace(text[i]))
        ++i;
    size_t j = i;
    while (j < text.size() && is_id(text[j]))
        ++j;
    const size_t n = j - i;
    if (n == 0 || n > 6)
        return false;
    return text.compare(i, n, "sizeof", 0, n) == 0 || text.compare(i, n, "signof", 0, n) == 0;
}

// Handles the line whose '#' is at the level's position: a directive, a
// line holding only '#' (removed) or ordinary text (the '#' is copied).
// The texts of the directives being handled, by depth (a handler reads the
// directives of the files it includes); never released, like the tables.
static std::vector<std::string *> *directive_texts = new std::vector<std::string *>;
static size_t directive_depth = 0;

struct directive_text_slot {
    std::string &text;
    directive_text_slot() : text(take()) {}
    ~directive_text_slot()
    {
        // the room of a very long directive is not kept
        if (text.capacity() > 65536)
            std::string().swap(text);
        --directive_depth;
    }
    directive_text_slot(const directive_text_slot &) = delete;
    directive_text_slot &operator=(const directive_text_slot &) = delete;
    static std::string &take()
    {
        if (directive_depth == directive_texts->size())
            directive_texts->push_back(new std::string);
        std::string &text = *(*directive_texts)[directive_depth++];
        text.clear();
        return text;
    }
};

void handle_directive(prepro_level *level, prepro_output *out)
{
    char *hash = level->position;
    uint32_t lines = 0;
    directive_name name;
    char *p = read_directive_name(hash + 1, name, &lines);
    const directive_entry *entry = name.empty() ? nullptr : find_directive(name.text, name.length);
    if (!entry) {
        if (name.empty()) {
            // a line holding only '#' is removed
            char *q = p;
            uint32_t more = lines;
            for (;;) {
                if (is_hspace(*q)) {
                    ++q;
                } else if (q[0] == '/' && q[1] == '*') {
                    q = skip_block_comment(q, &more, nullptr, nullptr);
                } else if (q[0] == '/' && q[1] == '/') {
                    q = skip_line_comment(q, &more);
                } else if (is_continuation(q)) {
                    ++more;
                    q += continuation_length(q);
                } else {
                    break;
                }
            }
            if (!*q || *q == '\n') {
                level->position = q;
                level->line += more;
                return;
            }
        }
        if (out->purpose != OUT_IF)
            out_char(out, '#');
        level->position = hash + 1;
        level->bol = false;
        return;
    }
    // The directive's text, cleaned of continuations and comments, in the
    // text of its depth: a directive's handler can read further directives
    // (an included file), each in a text of its own, and the texts keep
    // their room from one directive to the next.
    const directive_text_slot slot;
    std::string &text = slot.text;
    bool dropped = false;
    bool angle_open = false;
    {
        const char *q = p;
        while (is_hspace(*q))
            ++q;
        angle_open = entry->angle && *q == '<';
    }
    const bool keep_comments = traditional && entry->keep_comments;
    // room for the rest of the physical line at once, so that a long line is
    // copied without growing the copy step by step
    text.reserve(size_t(scan_to(p, '\n') - p));
    while (*p && *p != '\n') {
        const char c = *p;
        if (is_continuation(p)) {
            ++lines;
            const char *after = p + continuation_length(p);
            const bool before_blank = !text.empty() && is_hspace(text.back());
            const bool after_blank = is_hspace(*after);
            if (before_blank || after_blank) {
                while (!text.empty() && is_hspace(text.back()))
                    text.pop_back();
                text += ' ';
                while (is_hspace(*after))
                    ++after;
            }
            p = const_cast<char *>(after);
            continue;
        }
        if (c == '/' && p[1] == '*') {
            char *start = p;
            bool open = false;
            p = skip_block_comment(p, &lines, nullptr, &open);
            if (keep_comments)
                text.append(start, size_t(p - start));
            else if (!traditional)
                text += ' ';
            if (open)
                prepro_report(MSG_WARNING, 0, "UNTERCOMM", "");
            continue;
        }
        if (c == '/' && p[1] == '/') {
            p = skip_line_comment(p, &lines);
            text += ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            char *start = p;
            bool open = false;
            const uint32_t before = level->line;
            level->line += lines;
            uint32_t in_lines = 0;
            p = skip_literal(p, &in_lines, &open);
            level->line = before;
            lines += in_lines;
            // copied in pieces between the continuations it holds
            for (char *r = start; r < p;) {
                const char *next = static_cast<const char *>(memchr(r, '\\', size_t(p - r)));
                const char *stop = next ? next : p;
                text.append(r, size_t(stop - r));
                r = const_cast<char *>(stop);
                if (r < p) {
                    if (is_continuation(r)) {
                        r += continuation_length(r);
                    } else {
                        text += *r;
                        ++r;
                    }
                }
            }
            if (open && !traditional) {
                dropped = true;
                break;
            }
            continue;
        }
        if (c == '<' && angle_open) {
            while (*p && *p != '\n' && *p != '>')
                text += *p++;
            if (*p == '>')
                text += *p++;
            angle_open = false;
            continue;
        }
        // a run of ordinary characters is copied in one piece
        const char *run = angle_open ? scan_to(p + 1, '\n', '\\', '/', '"', '\'', '<')
                                     : scan_to(p + 1, '\n', '\\', '/', '"', '\'');
        text.append(p, size_t(run - p));
        p = const_cast<char *>(run);
    }
    if (dropped) {
        while (*p && *p != '\n')
            ++p;
        level->position = p;
        level->line += lines;
        return;
    }
    level->position = p;
    level->line += lines;
    level->bol = false;
    if (entry->pass_through || (entry->code == 22 && starts_sizeof_pragma(text))) {
        out_char(out, '#');
        out_text(out, name.text, int64_t(name.length));
        out_str(out, text);
    }
    if (entry->code != 24) {
        entry->handler(text.data(), text.data() + text.size(), level, out, entry);
        return;
    }
    // A #line that takes effect consumes its newline and is followed by a
    // line marker at once, so that the output names the new line and file;
    // one that changes nothing leaves its newline, as other directives do.
    line_applied = false;
    entry->handler(text.data(), text.data() + text.size(), level, out, entry);
    if (line_applied && *level->position == '\n') {
        ++level->position;
        level->bol = true;
        line_marker(level, out, false);
    }
}

// ---------------------------------------------------------------------------
// Conditional directives

static void do_if(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *);

int32_t prepro_eval_if(const char *text, int64_t length);

static void do_if(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    const int32_t value = prepro_eval_if(text, end - text);
    conditional_skip(level, out, value == 0);
}

static void do_ifdef(const char *text, const char *end, prepro_level *level, prepro_output *out,
                     const directive_entry *entry)
{
    const bool is_ifdef = entry->code == 3;
    // the directive as messages show it, made only for a message
    const auto directive = [entry] { return std::string("#") + entry->name; };
    const char *p = text;
    p = skip_hspace(p, end);
    const char *e = end;
    while (e > p && is_hspace(e[-1]))
        --e;
    bool skip;
    if (p < e && is_id(*p)) {
        const char *name = p;
        while (p < e && is_id(*p))
            ++p;
        if (pedantic && *name >= '0' && *name <= '9')
            prepro_report(MSG_WARNING, 0, "STARTDIGI", directive().c_str());
        else if (p < e && !traditional)
            prepro_report(MSG_WARNING, 0, "INVALIEND", directive().c_str());
        const bool defined = macro_lookup(name, int32_t(p - name), -1) != nullptr;
        skip = is_ifdef ? !defined : defined;
    } else {
        skip = is_ifdef;
        if (!traditional)
            prepro_report(MSG_WARNING, 0, p == e ? "NOARGUMEN" : "ARGPUNCTU", directive().c_str());
    }
    conditional_skip(level, out, skip);
}

static void report_match_line(const prepro_level *level)
{
    std::string where(1, ' ');
    where += std::to_string(frames->line);
    const prepro_level *named = innermost_named();
    const char *current = named ? named->name : (level->name ? level->name : "");
    if (strcmp(frames->file ? frames->file : "", current ? current : "") != 0)
        where += std::string(" file ") + (frames->file ? frames->file : "");
    prepro_report(MSG_INFO, 0, "MATCHLINE", where.c_str());
}

static open_conditional *record_of_innermost()
{
    return (open_conds && open_conds->frame == frames) ? open_conds : nullptr;
}

static void do_else(const char *, const char *, prepro_level *level, prepro_output *out, const directive_entry *)
{
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "NOCONDITI", "#else");
        return;
    }
    if (frames->kind != 5 && frames->kind != 7) {
        prepro_report(MSG_WARNING, 0, "ELIFAELSE", "#else");
        report_match_line(level);
    }
    frames->kind = 6;
    open_conditional *record = record_of_innermost();
    if (frames->succeeded) {
        if (record)
            record->skipping = 1;
        skip_group_lines(level, out);
    } else {
        frames->succeeded = 1;
        if (record)
            record->skipping = 0;
        line_marker(level, out, true);
    }
}

static void do_elif(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "NOCONDITI", "#elif");
        return;
    }
    if (frames->kind != 5 && frames->kind != 7) {
        prepro_report(MSG_WARNING, 0, "ELIFAELSE", "elif");
        report_match_line(level);
    }
    frames->kind = 7;
    open_conditional *record = record_of_innermost();
    if (!frames->succeeded && prepro_eval_if(text, end - text) != 0) {
        frames->succeeded = 1;
        if (record)
            record->skipping = 0;
        line_marker(level, out, true);
    } else {
        if (record)
            record->skipping = 1;
        skip_group_lines(level, out);
    }
}

static void do_endif(const char *, const char *, prepro_level *level, prepro_output *out, const directive_entry *)
{
    // Only the record of the conditional this directive closes is removed: an
    // unbalanced #endif leaves the includer's conditionals alone.
    if (frames == level->frame_at_entry) {
        prepro_report(MSG_WARNING, 0, "UNBAENDIF", "");
        return;
    }
    if (record_of_innermost())
        pop_open_conditional();
    pop_frame();
    line_marker(level, out, true);
}

// ---------------------------------------------------------------------------
// #line, #warning, #error

static void do_line(const char *text, const char *end, prepro_level *level, prepro_output *out, const directive_entry *)
{
    const char *p = text;
    p = skip_hspace(p, end);
    uint64_t number = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        digits = true;
        if (number < 0xffffffffull)
            number = number * 10 + uint64_t(*p - '0');
        ++p;
    }
    if (number > 0xffffffffull)
        number = 0xffffffffull;
    p = skip_hspace(p, end);
    std::string word;
    while (p < end && !is_space(*p))
        word += *p++;
    if (!digits || number == 0 || word.empty())
        return;
    std::string unquoted;
    for (char c : word)
        if (c != '"')
            unquoted += c;
    level->name = atom_intern(unquoted.c_str());
    level->line = uint32_t(number);
    line_applied = true;
    (void)out;
}

// #warning is a warning; #error an error, so that the run ends with the
// error status. Both show the directive line.
static void do_warning(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *entry)
{
    std::string shown = std::string("#") + entry->name + " ";
    const char *p = text;
    p = skip_hspace(p, end);
    shown.append(p, size_t(end - p));
    if (shown.size() > 8191)
        shown.resize(8191);
    prepro_report(entry->code == 23 && entry->length == 5 ? MSG_ERROR : MSG_WARNING, 0, "WARNERR", shown.c_str());
}

// ---------------------------------------------------------------------------
// #if support

bool prepro_is_defined(const char *name) { return macro_lookup(name, int32_t(strlen(name)), -1) != nullptr; }

int64_t prepro_sizeof_text(const char *text, size_t length)
{
    const std::string t(text, length);
    int64_t size = 0;
    if (t == "char") size = CPP_type_sizes.char_bits / 8;
    else if (t == "short") size = CPP_type_sizes.short_bits / 8;
    else if (t == "int") size = CPP_type_sizes.int_bits / 8;
    else if (t == "long") size = CPP_type_sizes.long_bits / 8;
    else if (t == "long long") size = CPP_type_sizes.long_long_bits / 8;
    for (const sizeof_entry *e = sizeof_list; e; e = e->next)
        if (t == e->name) {
            size = e->size;
            break;
        }
    return size;
}

// Replaces every from in the NUL-terminated text by to, of the same length.
static void replace_in_place(char *text, const char *from, const char *to)
{
    const size_t n = strlen(from);
    for (char *at = strstr(text, from); at; at = strstr(at + n, from))
        memcpy(at, to, n);
}

// The "defined" operator is a macro while a condition is expanded. Its node
// (never busy: it is written in place, not expanded on a level) is made once
// and linked for each condition; a condition evaluated while another is
// (a nested run) gets a node of its own.
static char defined_name[] = "defined";
static macro_node defined_node = {nullptr, nullptr, nullptr, KIND_DEFINED, 7, 0, nullptr, defined_name, 0, false};
static bool defined_node_linked = false;

static macro_node *link_defined()
{
    if (defined_node_linked)
        return macro_install("defined", 7, KIND_DEFINED, nullptr, 0, -1);
    defined_node_linked = true;
    macro_node *node = &defined_node;
    link_node(node, name_hash(defined_name, 7));
    return node;
}

static void unlink_defined(macro_node *node)
{
    if (node != &defined_node) {
        macro_unlink(node);
        return;
    }
    unlink_node(node);
    defined_node_linked = false;
}

int32_t prepro_eval_if(const char *text, int64_t length)
{
    char *copy = scratch_copy(text, length);
    // (the rescan ends at a NUL; so does the search for the two forms)
    if (memchr(copy, '#', size_t(length))) {
        replace_in_place(copy, "#machine(", " defined(");
        replace_in_place(copy, "#lint(on)", "  (0)    ");
    }
    macro_node *node = link_defined();
    prepro_output expanded;
    expand_copy_to_buffer(&expanded, copy, length, OUT_IF);
    unlink_defined(node);
    // the text is compared as written: markers left by the expansion are blanks
    char *const end = expanded.buffer + expanded.used;
    for (char *p = expanded.buffer; (p = static_cast<char *>(memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        *p = ' ';
    const int32_t value = prepro_if_eval(expanded.buffer);
    mem_free(expanded.buffer);
    return value;
}
