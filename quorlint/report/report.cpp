// The rule reporting path.
#include "report.h"

#include "program_options.h"
#include "registries.h"
#include "xob.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct justification {
    justification *next;
    const fe_source_file *file;
    uint32_t first;
    uint32_t last;
    unsigned flags;     // bit 0: usable any number of times; bit 1: used up
};

justification *justifications[RULE_COUNT];
int32_t printed_lines = 0;

const char *console_tag(int severity)
{
    if (severity == RULE_SEVERITY_INFO)
        return "Info:";
    if (severity == RULE_SEVERITY_WARNING)
        return "Warning:";
    return "";
}

// Writes a console line to the standard output. The line goes straight
// into the stream's buffer when it has room (a fully buffered stream; what
// fwrite would do with it), else through fwrite; either under the stream's
// lock.
void console_write(const char *bytes, size_t size)
{
#ifdef __GLIBC__
    FILE *f = stdout;
    flockfile(f);
    const ptrdiff_t room = f->_IO_write_end - f->_IO_write_ptr;
    if (room > 0 && size_t(room) >= size) {
        std::memcpy(f->_IO_write_ptr, bytes, size);
        f->_IO_write_ptr += size;
    } else {
        fwrite_unlocked(bytes, 1, size, f);
    }
    funlockfile(f);
#else
    std::fwrite(bytes, 1, size, stdout);
#endif
}

const char *rule_label(rule_id rule)
{
    const char *label = get_rule_label(rule);
    if (!label || !*label)
        label = rule_identifier_table[rule];
    return label;
}

// The start of a violation's console line up to its column number, the
// bytes "%s:%d:%-9s column " of the format, kept for the two names, lines
// and tags (a tag is one of console_tag's texts) asked last: reports come
// mostly several to a line, often of two severities in turn.
const std::string &line_start(const std::string &name, int line, const char *tag)
{
    struct kept_start {
        const char *tag = nullptr;   // null: not made yet
        int line = 0;
        std::string name;
        std::string text;
    };
    thread_local kept_start kept[2];
    thread_local int last = 0;   // the one asked last; the other is made again
    auto same = [&](const kept_start &k) { return k.tag == tag && k.line == line && k.name == name; };
    if (same(kept[last]))
        return kept[last].text;
    last = 1 - last;
    kept_start &k = kept[last];
    if (same(k))
        return k.text;
    k.tag = tag;
    k.line = line;
    k.name = name;
    // ":line:tag column " (a number of at most 11 characters, a tag of at
    // most 8 padded to 9, the fixed text)
    char text[40];
    char *at = text;
    *at++ = ':';
    at = std::to_chars(at, at + 12, line).ptr;
    *at++ = ':';
    const size_t tag_length = std::strlen(tag);
    std::memcpy(at, tag, tag_length);
    at += tag_length;
    for (size_t i = tag_length; i < 9; ++i)
        *at++ = ' ';
    std::memcpy(at, " column ", 8);
    at += 8;
    k.text = name;
    k.text.append(text, size_t(at - text));
    return k.text;
}

// The column and the blanks after it, "%-3d  " of the format, at at (room
// for 16 bytes); the end of what was written.
char *put_column(char *at, int column)
{
    char *const digits = at;
    at = std::to_chars(at, at + 12, column).ptr;
    for (ptrdiff_t i = at - digits; i < 3; ++i)
        *at++ = ' ';
    *at++ = ' ';
    *at++ = ' ';
    return at;
}

void append_rule_message(std::string &out, rule_id rule, const char *names, const source_position *second);

// The end of a rule's console line when it is reported without names and
// without a second position: its label, its message and the line's end,
// the same for every such report, made at the rule's first one and again
// when the rule is given another label or message text (a message's
// address names it, as for the cut of its parts; a label is compared as
// text). A message with a %param% placeholder is made at each report: null.
const std::string *plain_line_tail(rule_id rule, const char *label)
{
    struct tail {
        const char *message = nullptr;
        bool made = false;
        bool per_report = false;
        size_t label_length = 0;
        std::string text;   // the label, ':', the message, '\n'
    };
    thread_local tail tails[RULE_COUNT];
    tail &t = tails[rule];
    const char *message = get_rule_message(rule);
    const bool same_label = t.made && std::strncmp(t.text.data(), label, t.label_length) == 0 &&
                            label[t.label_length] == '\0';
    if (!same_label || t.message != message) {
        t.message = message;
        t.made = true;
        t.per_report = message && std::strstr(message, "%param%");
        t.label_length = std::strlen(label);
        t.text.assign(label, t.label_length);
        t.text += ':';
        append_rule_message(t.text, rule, nullptr, nullptr);
        t.text += '\n';
    }
    return t.per_report ? nullptr : &t.text;
}

struct diag_row {
    int32_t number;
    int32_t rule;
    const char *names;
};

const diag_row diagnostic_map[] = {
    {9, QVR_20_30, nullptr},      {11, QVR_190_160, nullptr},   {31, QVR_100_101, nullptr},
    {36, QVR_190_170, nullptr},   {37, QVR_190_170, nullptr},   {54, QVR_190_80, nullptr},
    {62, QVR_120_80, nullptr},    {63, QVR_120_80, nullptr},    {68, QVR_100_131, nullptr},
    {69, QVR_100_130, nullptr},   {77, QVR_80_20, "object"},    {108, QVR_60_50, nullptr},
    {111, QVR_140_10, nullptr},   {117, QVR_160_80, nullptr},   {128, QVR_140_10, nullptr},
    {140, QVR_160_60, nullptr},   {144, QVR_100_10, nullptr},   {147, QVR_80_40, nullptr},
    {165, QVR_160_60, nullptr},   {172, QVR_80_110, nullptr},   {174, QVR_140_20, nullptr},
    {177, QVR_NONE, nullptr},     {186, QVR_130_70, nullptr},   {187, QVR_NONE, nullptr},
    {188, QVR_100_10, nullptr},   {192, QVR_40_10, nullptr},    {193, QVR_NONE, nullptr},
    {237, QVR_150_41, nullptr},   {260, QVR_80_20, "object"},   {469, QVR_50_40, nullptr},
    {520, QVR_90_20, nullptr},    {549, QVR_90_10, nullptr},    {826, QVR_20_70, nullptr},
    {837, QVR_80_20, "object"},   {938, QVR_80_20, "object"},   {940, QVR_160_80, nullptr},
    {2550, QVR_100_140, nullptr}, {-1, 0, nullptr},
};
constexpr int diagnostic_map_rows = 37;

} // namespace

void reset_reporting()
{
    for (justification *&head : justifications) {
        while (head) {
            justification *next = head->next;
            delete head;
            head = next;
        }
    }
    printed_lines = 0;
}

void report_rule(rule_id rule, const source_position *pos, const char *names, const source_position *second)
{
    if (rule == QVR_NONE || rule < 0 || rule >= RULE_COUNT)
        return;
    if (is_rule_disabled(rule))
        return;
    if (!fe_definition_file_done())
        return;
    int severity = get_rule_severity(rule);
    if (severity == RULE_SEVERITY_UNPLUGGED)
        return;
    const char *tag = console_tag(severity);
    // kept from one report to the next: the file's name is copied into
    // storage it already has
    thread_local fe_line_info li;
    if (pos && pos->sequence != 0 && fe_map_sequence(pos->sequence, &li)) {
        if (li.file->system_header && !system_header_switch)
            return;
        bool justified = is_justified(rule, li.file, li.line) != 0;
        if (severity != RULE_SEVERITY_INFO && !justified) {
            if (console_cap == -1 || printed_lines <= console_cap) {
                int32_t old = printed_lines++;
                if (old == console_cap) {
                    std::fputs("Rulewarden: More rule violations found. See report for details.\n", stdout);
                } else {
                    const std::string &start = line_start(li.presumed_name, int(li.line), tag);
                    const char *label = rule_label(rule);
                    const std::string *tail = names || second ? nullptr : plain_line_tail(rule, label);
                    char text[512];
                    if (tail && start.size() + 16 + tail->size() <= sizeof text) {
                        // the usual line: its kept start and rule end around
                        // the column, in one local buffer written at once
                        char *at = text;
                        std::memcpy(at, start.data(), start.size());
                        at = put_column(at + start.size(), int(pos->column));
                        std::memcpy(at, tail->data(), tail->size());
                        at += tail->size();
                        console_write(text, size_t(at - text));
                    } else {
                        // else built whole in one kept buffer and written once
                        thread_local std::string line;
                        line = start;
                        line.append(text, size_t(put_column(text, int(pos->column)) - text));
                        if (tail) {
                            line += *tail;
                        } else {
                            line += label;
                            line += ':';
                            append_rule_message(line, rule, names, second);
                            line += '\n';
                        }
                        console_write(line.data(), line.size());
                    }
                }
            }
        }
        xob_rule_trap_mapped(rule, pos, li, names, second);
        return;
    }
    if (severity != RULE_SEVERITY_INFO) {
        std::printf("--:--:%-9s          %s:", tag, rule_label(rule));
        print_rule_message(rule, names, second);
        std::fputc('\n', stdout);
    }
    xob_trap(rule_identifier_table[rule], pos, names, second);
}

void report_rule_names(rule_id rule, const source_position *pos, const char *names)
{
    report_rule(rule, pos, names, nullptr);
}

namespace {

// Whether QVR_110_10 is not yet reported at a position (out of line: the
// other rules go straight on to report_rule).
[[gnu::noinline]] bool first_110_10_at(const source_position &pos)
{
    // positions are the run's own: the set holds only what was reported
    static std::unordered_set<uint64_t> &reported = *new std::unordered_set<uint64_t>;
    return reported.insert((uint64_t(pos.sequence) << 16) | pos.column).second;
}

} // namespace

void report_rule_at(rule_id rule, const source_position *pos)
{
    if (rule == QVR_110_10 && pos && !first_110_10_at(*pos)) [[unlikely]]
        return;
    report_rule(rule, pos, nullptr, nullptr);
}

bool system_macro_expression(fe_expr e) { return !system_header_switch && fe_expr_written_in_system_macro(e); }

bool system_macro_statement(fe_stmt s) { return !system_header_switch && fe_stmt_written_in_system_macro(s); }

bool system_macro_else(fe_stmt s) { return !system_header_switch && fe_stmt_else_written_in_system_macro(s); }

void report_rule_value(rule_id rule, const source_position *pos, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    report_rule(rule, pos, text, nullptr);
}

void print_rule_message(rule_id rule, const char *names, const source_position *second)
{
    std::string out;
    append_rule_message(out, rule, names, second);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

namespace {

// A rule's message cut once into its parts: plain text (its entities
// decoded) and the placeholders. The cut is kept with the text it was made
// from: a message the configuration sets is a text of its own (no message
// text is freed, so a text's address names it).
enum part_kind : uint8_t { part_text, part_location, part_name, part_param };
struct message_part {
    part_kind kind;
    std::string text;   // part_text
};
struct cut_message {
    const char *from = nullptr;
    std::vector<message_part> parts;
};

void cut(const char *message, std::vector<message_part> &parts)
{
    static const struct { const char *entity; char c; } entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    parts.clear();
    std::string text;
    auto placeholder = [&](part_kind k) {
        if (!text.empty())
            parts.push_back({part_text, std::move(text)});
        text.clear();
        parts.push_back({k, std::string()});
    };
    for (const char *p = message; *p;) {
        if (*p != '%' && *p != '&') {
            // the run of plain text up to the next placeholder or entity
            const char *q = p + std::strcspn(p, "%&");
            text.append(p, size_t(q - p));
            p = q;
            continue;
        }
        if (std::strncmp(p, "%location%", 10) == 0) {
            placeholder(part_location);
            p += 10;
            continue;
        }
        if (std::strncmp(p, "%name%", 6) == 0) {
            placeholder(part_name);
            p += 6;
            continue;
        }
        if (std::strncmp(p, "%param%", 7) == 0) {
            placeholder(part_param);
            p += 7;
            continue;
        }
        if (*p == '&') {
            bool done = false;
            for (const auto &e : entities) {
                size_t n = std::strlen(e.entity);
                if (std::strncmp(p, e.entity, n) == 0) {
                    text += e.c;
                    p += n;
                    done = true;
                    break;
                }
            }
            if (done)
                continue;
        }
        text += *p++;
    }
    if (!text.empty())
        parts.push_back({part_text, std::move(text)});
}

void append_rule_message(std::string &out, rule_id rule, const char *names, const source_position *second)
{
    // the names, separated by '#', read in place
    fe_small_list<std::string_view> list;
    if (names && *names) {
        std::string_view all = names;
        size_t start = 0;
        for (;;) {
            size_t hash = all.find('#', start);
            list.push_back(all.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
            if (hash == std::string_view::npos)
                break;
            start = hash + 1;
        }
    }
    const char *message = get_rule_message(rule);
    if (!message || !*message)
        return;
    // the cut of each rule's message, made at its first report
    thread_local cut_message cuts[RULE_COUNT];
    thread_local std::vector<message_part> other;
    const std::vector<message_part> *parts = &other;
    if (rule >= 0 && rule < RULE_COUNT) {
        cut_message &c = cuts[rule];
        if (c.from != message) {
            cut(message, c.parts);
            c.from = message;
        }
        parts = &c.parts;
    } else {
        cut(message, other);
    }
    size_t next_name = 0;
    for (const message_part &m : *parts) {
        switch (m.kind) {
        case part_text:
            out += m.text;
            break;
        case part_location: {
            fe_line_info li;
            if (second && second->sequence != 0 && fe_map_sequence(second->sequence, &li)) {
                char where[48];
                std::snprintf(where, sizeof where, ":%d column %-3d", int(li.line), int(second->column));
                out += li.presumed_name;
                out += where;
            } else {
                out += "%location%";
            }
            break;
        }
        case part_name:
            if (next_name < list.size())
                out += list[next_name++];
            else
                out += "%name%";
            break;
        case part_param:
            if (const char *param = get_rule_default_param(rule))
                out += param;
            break;
        }
    }
}

} // namespace

void add_justification(const char *name, const source_position *pos, const char *nbline, int all,
                       const char *comment)
{
    rule_record *record = name ? find_rule_by_name(name) : nullptr;
    if (!record) {
        xob_justify(name, pos, nbline, all, comment);
        return;
    }
    rule_id rule = rule_id_of(record);
    xob_justify(rule_identifier_of(record), pos, nbline, all, comment);
    fe_line_info li;
    if (rule < 0 || rule >= RULE_COUNT || !pos || !fe_map_sequence(pos->sequence, &li))
        return;
    uint32_t count = 0;
    for (const char *p = nbline ? nbline : ""; std::isdigit((unsigned char)*p); ++p)
        count = count * 10 + uint32_t(*p - '0');
    justification *j = new justification{justifications[rule], li.file, li.line, li.line + count,
                                          all ? 1u : 0u};
    justifications[rule] = j;
}

int is_justified(rule_id rule, const fe_source_file *file, uint32_t line)
{
    if (rule < 0 || rule >= RULE_COUNT)
        return 0;
    for (justification *j = justifications[rule]; j; j = j->next) {
        if (j->file == file && j->first <= line && line <= j->last && ((j->flags & 1) || !(j->flags & 2))) {
            j->flags |= 2;
            return 1;
        }
    }
    return 0;
}

int report_front_end_diagnostic(int number, const source_position *pos)
{
    int low = 0, high = diagnostic_map_rows - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        const diag_row &row = diagnostic_map[mid];
        if (row.number == number) {
            report_rule(row.rule, pos, row.names, nullptr);
            return 1;
        }
        if (row.number < number)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return 0;
}

namespace {

// The names each list of rules searches for: every rule's parameter text
// ",a,b,c," split once into its names (the texts between two commas), each
// name with the bits of the list's rules that hold it. A name without a
// comma is in a text exactly when one of its names is that name. The
// entry is built again when a rule's parameter text is another one (the
// texts are replaced, never written over).
struct listed_names {
    const rule_id *list = nullptr;
    size_t count = 0;                      // the rules of the list
    rule_id ids[32];
    const rule_record *records[32];
    const char *params[32];                // each rule's text the names come from
    std::vector<std::string> texts;        // their copies, the names' storage
    std::unordered_map<std::string_view, uint32_t> names;
    uint64_t lengths = 0;                  // bit min(length, 63) of each name
};

constexpr size_t listed_rules_max = 32;   // the bits of one name's rules
constexpr size_t listed_lists = 8;

thread_local listed_names listed_table[listed_lists];

// The entry still holds the list's rules and their texts.
bool listed_current(const listed_names &l, const rule_id *list)
{
    for (size_t i = 0; i < l.count; ++i)
        if (list[i] != l.ids[i] || l.records[i]->id != l.ids[i] || l.records[i]->current_param != l.params[i])
            return false;
    return list[l.count] == QVR_last;
}

// The entry of a list, up to date; null for a list too long for the bits,
// a rule the catalogue does not hold, or once every entry is taken by
// another list.
const listed_names *listed_entry(const rule_id *list)
{
    listed_names *entry = nullptr;
    for (listed_names &l : listed_table)
        if (l.list == list || !l.list) {
            entry = &l;
            break;
        }
    if (!entry)
        return nullptr;
    if (entry->list == list && listed_current(*entry, list))
        return entry;
    size_t n = 0;
    while (list[n] != QVR_last)
        if (++n > listed_rules_max)
            return nullptr;
    for (size_t i = 0; i < n; ++i)
        if (!get_rule_record(list[i]))
            return nullptr;
    entry->list = list;
    entry->count = n;
    entry->texts.assign(n, std::string());
    entry->names.clear();
    entry->lengths = 0;
    for (size_t i = 0; i < n; ++i) {
        const rule_record *r = get_rule_record(list[i]);
        const char *param = r->current_param;
        entry->ids[i] = list[i];
        entry->records[i] = r;
        entry->params[i] = param;
        if (!param || !*param)
            continue;
        entry->texts[i] = param;
        const std::string &t = entry->texts[i];
        size_t comma = t.find(',');
        while (comma != std::string::npos) {
            const size_t next = t.find(',', comma + 1);
            if (next == std::string::npos)
                break;
            std::string_view name(t.data() + comma + 1, next - comma - 1);
            entry->names[name] |= uint32_t(1) << i;
            entry->lengths |= uint64_t(1) << std::min<size_t>(name.size(), 63);
            comma = next;
        }
    }
    return entry;
}

} // namespace

void report_if_listed(const char *name, const source_position *pos, const rule_id *list)
{
    if (!name || !list)
        return;
    if (const listed_names *l = listed_entry(list)) {
        const size_t n = std::strlen(name);
        if (!std::memchr(name, ',', n)) {
            if (!(l->lengths >> std::min<size_t>(n, 63) & 1))
                return;
            auto found = l->names.find(std::string_view(name, n));
            if (found == l->names.end())
                return;
            for (size_t i = 0; i < listed_rules_max; ++i)
                if (found->second >> i & 1)
                    report_rule(list[i], pos, name, nullptr);
            return;
        }
    }
    // the key ",name," is built only when a list has names to search, in
    // place for a name of usual length
    char small[128];
    std::string large;
    const char *key = nullptr;
    for (const rule_id *r = list; *r != QVR_last; ++r) {
        const char *param = get_rule_current_param(*r);
        if (!param || !*param)
            continue;
        if (!key) {
            const size_t n = std::strlen(name);
            if (n + 3 <= sizeof small) {
                small[0] = ',';
                std::memcpy(small + 1, name, n);
                small[n + 1] = ',';
                small[n + 2] = '\0';
                key = small;
            } else {
                large = "," + std::string(name) + ",";
                key = large.c_str();
            }
        }
        if (std::strstr(param, key))
            report_rule(*r, pos, name, nullptr);
    }
}

void report_if_listed_basename(const char *path, const source_position *pos, const rule_id *list)
{
    if (!path)
        return;
    const char *base = std::strrchr(path, '/');
    if (!base)
        base = std::strrchr(path, '\\');
    report_if_listed(base ? base + 1 : path, pos, list);
}
