// The orlim pragmas of the preprocessor, the pragma aliases, and the stop
// and start of the analysis.
#include "prepro_internal.h"
#include "prepro_state.h"

#include "decl_model.h"
#include "messages.h"

#include <cstring>
#include <string>

static pragma_alias *alias_head = nullptr, *alias_tail = nullptr;
static prepro_base_type_hook base_type_hook = nullptr;

// ---------------------------------------------------------------------------
// orlim pragmas

static const char *const orlim_keywords[] = {
    "incl_std",    "stop_analyse", "start_analyse", "sizeof",          "signof",
    "pragma",      "type_modifier", "qvr_justify",  "qvr_justify_all", "qvr_justify_everywhere",
    "stop_analyze", "start_analyze", "insert",      "prefix_call",     "type_boolean",
    "ex_call",     "exit_instr",   "accept",        "reduce",          "fctreduce",
    "nothingbefore", "nointerpret", "directive",    "stop_instr",      "start_instr",
    "xvo_stub",    "testing_tool_call_place",
};
// Positions in the table are also the case numbers in do_pragma, so a new word belongs at the end.
constexpr int32_t ORLIM_KEYWORDS = int32_t(sizeof orlim_keywords / sizeof orlim_keywords[0]);

// The first keyword that begins with the word, or -1.
static int32_t orlim_keyword(const char *word, size_t length)
{
    // An empty word would compare equal to the first entry and pass for incl_std.
    if (length == 0)
        return -1;
    for (int32_t i = 0; i < ORLIM_KEYWORDS; ++i)
        if (strlen(orlim_keywords[i]) >= length && memcmp(orlim_keywords[i], word, length) == 0)
            return i;
    return -1;
}

// Compares with the blanks left out on both sides, so the pattern "once only" also matches
// "onceonly". The text ends at end or at its first newline, and both sides must run out together:
// a pattern that is just the beginning of the text does not match.
static pragma_alias *alias_match(const char *text, const char *end)
{
    for (pragma_alias *a = alias_head; a; a = a->next) {
        const char *p = a->pattern, *q = text;
        for (;;) {
            while (*p == ' ' || *p == '\t')
                ++p;
            while (q < end && *q != '\n' && is_hspace(*q))
                ++q;
            const bool p_end = !*p, q_end = q >= end || *q == '\n';
            if (p_end || q_end) {
                if (p_end && q_end)
                    return a;
                break;
            }
            if (*p != *q)
                break;
            ++p;
            ++q;
        }
    }
    return nullptr;
}

// Rescans an alias replacement; only the directives in it take effect.
static void run_alias(const pragma_alias *alias)
{
    // The rescan gives scratch a new buffer; its text is dropped, but what the directives changed
    // in the shared state stays.
    prepro_output scratch;
    const char *text = alias->replacement ? alias->replacement : "";
    expand_to_buffer(&scratch, text, text + strlen(text), OUT_ALIAS);
    mem_free(scratch.buffer);
}

// Reads "name value" arguments: quoted (aliases) or identifiers (sizeof, signof).
static void pragma_args(const char *text, const char *end, bool quoted, std::string *name, std::string *value,
                        bool *has_name, bool *has_value)
{
    *has_name = *has_value = false;
    const char *p = text;
    auto blanks = [&] {
        p = skip_hspace(p, end);
    };
    blanks();
    // Unquoted form: "(int) = 32" and "int 32" both give the name int and the value 32, as the
    // parentheses and the equal sign are optional.
    if (!quoted) {
        if (p < end && *p == '(') {
            ++p;
            blanks();
        }
        const char *s = p;
        while (p < end && is_id(*p))
            ++p;
        if (p > s) {
            name->assign(s, size_t(p - s));
            *has_name = true;
        }
        blanks();
        if (p < end && *p == ')')
            ++p;
        while (p < end && (is_hspace(*p) || *p == '='))
            ++p;
        s = p;
        while (p < end && is_id(*p))
            ++p;
        if (p > s) {
            value->assign(s, size_t(p - s));
            *has_value = true;
        }
        return;
    }
    // Reads a quoted item, where \" stands for a quote and other backslashes are kept, or a bare
    // one cut at the newline and stripped of trailing blanks. Only a bare name stops at '=', so a
    // value may contain one. Empty quotes still count as an item given.
    auto read_item = [&](std::string *out, bool up_to_equal) {
        if (p < end && *p == '"') {
            ++p;
            while (p < end && *p != '"') {
                if (*p == '\\' && p + 1 < end && p[1] == '"')
                    ++p;
                *out += *p++;
            }
            if (p < end)
                ++p;
            return true;
        }
        const char *s = p;
        while (p < end && (!up_to_equal || *p != '=') && *p != '\n')
            ++p;
        const char *e = p;
        while (e > s && is_hspace(e[-1]))
            --e;
        out->assign(s, size_t(e - s));
        return e > s;
    };
    *has_name = read_item(name, true);
    blanks();
    if (p < end && *p == '=')
        ++p;
    blanks();
    if (p < end)
        *has_value = read_item(value, false);
}

static void pragma_incl_std(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p < end && *p == '=')
        ++p;
    p = skip_hspace(p, end);
    if (p >= end) {
        prepro_report(MSG_WARNING, 0, "SYNTAXERR", "empty pragma orlim incl_std");
        return;
    }
    while (p < end) {
        std::string item;
        bool in_quotes = false;
        // Quotes are dropped wherever they stand and only protect blanks and commas: "a b",c gives
        // the directories a b and c. An unclosed quote takes the rest of the text.
        while (p < end && (in_quotes || (*p != ',' && !is_hspace(*p)))) {
            if (*p == '"')
                in_quotes = !in_quotes;
            else
                item += *p;
            ++p;
        }
        if (!item.empty())
            append_directory(item.c_str());
        // separators: blanks and commas, however many
        while (p < end && (is_hspace(*p) || *p == ','))
            ++p;
    }
}

static void pragma_type_modifier(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p >= end || *p != '=') {
        prepro_report(MSG_WARNING, 0, "TYPMODINC", "");
        return;
    }
    ++p;
    p = skip_hspace(p, end);
    const char *s = p;
    while (p < end && is_id(*p))
        ++p;
    // The emptiness test comes first so that *s is not read when the text ends after the equal
    // sign.
    if (p == s || !is_start(*s)) {
        prepro_report(MSG_WARNING, 0, "TYPMODINC", "");
        return;
    }
    const std::string word(s, size_t(p - s));
    if (!named_list_find(word.c_str(), modifier_head, modifier_tail))
        named_list_append(word.c_str(), 0, &modifier_head, &modifier_tail);
}

static void pragma_alias_define(const char *p, const char *end)
{
    std::string pattern, replacement;
    bool has_pattern, has_replacement;
    pragma_args(p, end, true, &pattern, &replacement, &has_pattern, &has_replacement);
    if (pattern.empty())
        return;
    atom rep = atom_intern(replacement.c_str());
    pragma_alias *existing = alias_match(pattern.data(), pattern.data() + pattern.size());
    if (existing) {
        if (existing->replacement != rep)
            existing->replacement = rep;
        return;
    }
    auto *a = static_cast<pragma_alias *>(mem_calloc(1, sizeof(pragma_alias)));
    a->pattern = atom_intern(pattern.c_str());
    a->replacement = rep;
    a->previous = alias_tail;
    if (alias_tail)
        alias_tail->next = a;
    else
        alias_head = a;
    alias_tail = a;
}

void do_pragma(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *word = p;
    while (p < end && is_id(*p))
        ++p;
    if (p - word != 5 || memcmp(word, "orlim", 5) != 0) {
        if (const pragma_alias *a = alias_match(text, end))
            run_alias(a);
        return;
    }
    const char after_orlim = p < end ? *p : '\0';
    p = skip_hspace(p, end);
    const char *kw = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t index = orlim_keyword(kw, size_t(p - kw));
    if (index < 0) {
        // With no word to show, the warning shows the character right after orlim: "orlim(x)"
        // reports "(".
        const std::string shown = p > kw ? std::string(kw, size_t(p - kw)) : std::string(after_orlim ? 1 : 0, after_orlim);
        prepro_report(MSG_WARNING, 0, "PRAGMAINC", shown.c_str());
        return;
    }
    switch (index) {
    case 0: pragma_incl_std(p, end); break;
    case 1:
    // The change goes through set_scan_state, with the other two flags passed back unchanged,
    // because scan_watch must be recomputed for the rescan to notice the stop.
    case 10: set_scan_state(0, ignore_stop, defs_only); break;
    case 2:
    case 11: set_scan_state(1, ignore_stop, defs_only); break;
    case 5: pragma_alias_define(p, end); break;
    case 6: pragma_type_modifier(p, end); break;
    default: break;
    }
}

// A "#pragma orlim" line with nothing after it or a leading part of a start
// keyword.
static bool is_start_pragma(const char *line, const char *end)
{
    const char *p = line;
    p = skip_hspace(p, end);
    if (p >= end || *p != '#')
        return false;
    ++p;
    p = skip_hspace(p, end);
    const char *w = p;
    while (p < end && is_id(*p))
        ++p;
    const size_t n = size_t(p - w);
    // The length limit keeps memcmp inside the literal; shortened forms such as "#prag" are
    // accepted, but orlim must be written in full.
    if (n == 0 || n > 6 || memcmp("pragma", w, n) != 0)
        return false;
    p = skip_hspace(p, end);
    w = p;
    while (p < end && is_id(*p))
        ++p;
    if (p - w != 5 || memcmp(w, "orlim", 5) != 0)
        return false;
    p = skip_hspace(p, end);
    w = p;
    while (p < end && is_id(*p))
        ++p;
    const size_t k = size_t(p - w);
    if (k == 0)
        return true;
    // Both spellings may be cut short, down to "s". The table lookup in do_pragma reads "s" and
    // "st" as a stop instead.
    return (k <= 13 && memcmp("start_analyse", w, k) == 0) || (k <= 13 && memcmp("start_analyze", w, k) == 0);
}

// Skips text while the analysis is off, up to a start line (consumed).
void skip_to_start(prepro_level *level)
{
    char *p = level->position;
    while (*p) {
        char *hash = strchr(p, '#');
        if (!hash) {
            p += strlen(p);
            break;
        }
        // The test needs the whole line, so the search backs up from the '#' to the line's
        // beginning, at most to the start of the buffer.
        char *line = hash;
        while (line > level->buffer && line[-1] != '\n')
            --line;
        char *eol = strchr(hash, '\n');
        if (!eol)
            eol = hash + strlen(hash);
        bool start = is_start_pragma(line, eol);
        if (!start) {
            const char *q = hash + 1;
            while (q < eol && is_hspace(*q))
                ++q;
            const char *w = q;
            while (q < eol && is_id(*q))
                ++q;
            const size_t n = size_t(q - w);
            if (n <= 7 && (n == 0 || (n <= 6 && memcmp("pragma", w, n) == 0))) {
                const pragma_alias *a = alias_match(q, eol);
                if (a && a->replacement)
                    start = is_start_pragma(a->replacement, a->replacement + strlen(a->replacement));
            }
        }
        if (start) {
            set_scan_state(1, ignore_stop, defs_only);
            // At the last line there is no newline to step over, so the position stays on the
            // final NUL.
            p = *eol ? eol + 1 : eol;
            level->bol = true;
            break;
        }
        p = hash + 1;
    }
    level->position = p;
}

// The name is a single identifier, hence longlong in one word. Names not listed go to the hook,
// where a second argument of 0 announces a size in bits and 1, from prepro_pragma_signof, a sign.
static void apply_size(const std::string &name, int32_t bits)
{
    if (name == "char") CPP_type_sizes.char_bits = bits;
    else if (name == "short") CPP_type_sizes.short_bits = bits;
    else if (name == "int") CPP_type_sizes.int_bits = bits;
    else if (name == "long") CPP_type_sizes.long_bits = bits;
    else if (name == "longlong") CPP_type_sizes.long_long_bits = bits;
    else if (base_type_hook) base_type_hook(name.c_str(), 0, bits);
}

void prepro_pragma_sizeof(const char *text, const char *end)
{
    std::string name, value;
    bool has_name, has_value;
    if (!text)
        return;
    if (!end)
        end = text + strlen(text);
    pragma_args(text, end, false, &name, &value, &has_name, &has_value);
    if (!has_name || !has_value)
        return;
    int64_t bits = 0;
    for (char c : value) {
        // One character that is not a digit makes the whole value 0, which is still recorded and
        // applied: "32u" gives 0, not 32.
        if (c < '0' || c > '9') {
            bits = 0;
            break;
        }
        // Digits stop being added once the limit is reached, so a long number cannot overflow the
        // 64-bit sum; it is then cut to 0x7fffffff.
        if (bits < 0x7fffffff)
            bits = bits * 10 + (c - '0');
    }
    if (bits > 0x7fffffff)
        bits = 0x7fffffff;
    auto *entry = static_cast<sizeof_entry *>(mem_calloc(1, sizeof(sizeof_entry)));
    entry->name = mem_strdup(name.c_str());
    // The list holds bytes, rounded down, while apply_size gets bits: 32 is stored as 4, and 12 as
    // 1.
    entry->size = int32_t(bits / 8);
    // New entries go in front, so a walk from the head meets the latest size of a name first.
    entry->next = sizeof_list;
    sizeof_list = entry;
    apply_size(name, int32_t(bits));
}

void prepro_pragma_signof(const char *text, const char *end)
{
    std::string name, value;
    bool has_name, has_value;
    if (!text)
        return;
    if (!end)
        end = text + strlen(text);
    pragma_args(text, end, false, &name, &value, &has_name, &has_value);
    if (!has_name || !has_value || (value != "signed" && value != "unsigned"))
        return;
    if (name == "char") {
        CPP_type_sizes.char_unsigned = value == "unsigned" ? 1 : 0;
        return;
    }
    // For these three names the sign is accepted and ignored; the hook is not called.
    if (name == "int" || name == "short" || name == "long")
        return;
    if (base_type_hook)
        base_type_hook(name.c_str(), 1, value == "signed" ? 1 : 0);
}

// Null is allowed and turns the calls off, since both callers test the hook first.
void prepro_set_base_type_hook(prepro_base_type_hook hook) { base_type_hook = hook; }
named_item *prepro_type_modifiers() { return modifier_head; }
void prepro_type_modifier_append(const char *name, uint32_t flag)
{
    named_list_append(name, flag, &modifier_head, &modifier_tail);
}
void prepro_type_modifier_remove(const char *name) { named_list_remove(name, &modifier_head, &modifier_tail); }
