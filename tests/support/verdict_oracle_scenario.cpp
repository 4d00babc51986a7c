// The verdict oracle over a scenario driver's report (.rio), with the
// correspondence file (.tdc) the compiler wrote for it.
//
// Check lines, as both run times write them:
//   CALL:  <kind> <record> input=<I> PASS|FAIL expected=<E> got=<G>
//          <kind> <record> input=<I> value=<G>              (no expected value)
//   VAR:   var_<kind> <record> PASS|FAIL expected=<E> got=<G> base=<b> index=<i> element=<e>
//   WAIT:  cmp_<kind> <record> PASS|FAIL expected=<E> got=<G> index=<i> element=<e>
//   dump:  dmp_<kind> <record> <V> [base=<b>] index=<i> element=<e>
// with <E> written <L>..<H> for the range kinds ("-" for a bound not
// given). The summaries: "cf <record> <n>" counts the failed CALL checks
// since "bcf", "var <record> <n>" the failed VAR checks since the last
// "var", "cmp <n>" the failed comparisons and "setflagrt" lines since the
// last "cmp".
#include "verdict_oracle_parts.h"
#include "verdict_values.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace {

// The first words of CALL lines, which carry no prefix. The two sets below are looked up after
// var_, cmp_ or dmp_ (and range_) has been cut off.
const std::set<std::string> call_kinds = {"int_c",    "char_c",   "long_c",    "float_c",
                                          "double_c", "string_c", "pointer_c", "nonil_c"};
const std::set<std::string> value_kinds = {"int_c",  "char_c",   "byte_c",   "bytetab_c", "long_c",
                                           "float_c", "double_c", "string_c", "nonil_c",   "pointer_c"};
const std::set<std::string> range_kinds = {"int_c", "byte_c", "long_c", "float_c", "double_c"};

// Lines that carry no check of their own.
const std::set<std::string> plain_heads = {
    "initrio", "set_trace_functions", "set_lstflt", "set_riofilename", "set_instancename", "set_occid",
    "set_testernaming", "set_instancevalid", "set_instancerequired", "end", "setfilter", "unsetfilter", "waittil",
    "endwaittil", "pause", "intersend", "enable", "disable", "notify_tsf", "declare_ni_tsf", "startchronomarkloop",
    "stopchronomarkloop", "flush_circular_buffer", "endoftester_tagtlk", "special_block_tsf", "binit", "ainit",
    "bexcep", "aexcep", "bterm", "aterm", "bproc", "aproc", "catch", "comment", "print", "rioexit", "error",
    "nomsg", "flush_trace", "numofid", "brdv", "ardv", "rdv_reached_tsf", "msgdate", "trace_on", "trace_off",
    "isend", "intersend_tsf", "irecv", "end_irecv", "interrecv_tsf", "nodefmsg", "noaddid", "begin_waittil_tsf",
    "end_waittil_tsf", "waittil_tsf", "rio_off", "rio_on", "evt", "endevt", "def_msg", "state", "send",
    "send_tsf", "endsend", "vartab", "varplage", "varstruct", "varreset", "var_catch"};

// ---- The correspondence file ----

struct record {
    std::string code;
    std::vector<std::string> fields;   // unquoted; an absent text is "?"
    // Runs parallel to `fields`. It keeps a quoted "?", which is a text, apart from a bare ?,
    // which marks an absent one.
    std::vector<bool> quoted;
};

// Splits a record into its fields, separated by a comma and a blank. False when the head is no
// record head or when something else follows a field, as in "a"b.
bool read_record(const std::string &line, unsigned &number, record &r)
{
    size_t at = 0;
    if (!oracle_record_head(line, r.code, number, at))
        return false;
    if (at < line.size() && line[at] == ' ')
        ++at;
    while (at < line.size()) {
        std::string field;
        bool quoted = false;
        if (line[at] == '"') {
            quoted = true;
            ++at;
            while (at < line.size()) {
                // A doubled quote inside a quoted field stands for one quote, so "a""b" is read as
                // a"b; a single one closes the field. Commas inside the quotes therefore do not
                // split it.
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
        } else {
            const size_t end = line.find(", ", at);
            field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        r.fields.push_back(field);
        r.quoted.push_back(quoted);
        if (line.compare(at, 2, ", ") == 0)
            at += 2;
        else if (at < line.size())
            return false;
    }
    return true;
}

// False as well for a field that the record does not have, so a short record is not taken for an
// end record.
bool absent(const record &r, size_t i) { return i < r.fields.size() && !r.quoted[i] && r.fields[i] == "?"; }

// An end record of a begin/end pair; false for a begin or a leaf.
bool is_end(const record &r)
{
    // S and B records are told apart by their second field, the other pairs by their first: there
    // a bare ? makes the record an end.
    if (r.code == "S" || r.code == "B")
        return absent(r, 1);
    static const std::set<std::string> pairs = {"P", "A", "Z", "K", "T", "D", "L", "B", "W", "SD"};
    return pairs.count(r.code) && absent(r, 0);
}
bool opens(const record &r)
{
    static const std::set<std::string> pairs = {"S", "P", "A", "Z", "K", "T", "D", "L", "B", "W", "SD"};
    return pairs.count(r.code) && !is_end(r);
}

enum class role { var_leaf, message_leaf, call_argument, call_return };

struct announced {
    role what;
    std::string written_input;      // CALL arguments: the argument's text
    std::string written;            // the expected value's text; "?" none
    unsigned owner = 0;             // the S, P or Z block holding it (its begin record); 0 none
    bool owner_is_scenario = false;
    bool per_element = false;       // below an array node: reported once per element
    unsigned call = 0;              // CALL arguments: the call's A record
};

// Filled from the S record that begins the scenario; `end` is the number of the S record that
// closes it and stays 0 until that is read.
struct scenario_block {
    unsigned end = 0;
    std::string name, file, first_line;
};

// `records` holds the begin, end and leaf records that could be read, `checks` those that announce
// a check, both by record number. `read` stays false for an empty text, which turns off the
// comparison with records.
struct correspondence {
    std::map<unsigned, record> records;
    std::map<unsigned, announced> checks;
    std::map<unsigned, scenario_block> scenarios;   // by begin record
    bool read = false;
};

correspondence read_correspondence(const std::string &text, std::vector<verdict_fault> &faults)
{
    correspondence c;
    if (text.empty())
        return c;
    c.read = true;
    struct open_block {
        unsigned number;
        std::string code;
    };
    std::vector<open_block> open;
    for (const std::string &line : oracle_lines(text)) {
        if (line.rfind("ORLIM ", 0) == 0 || line.empty())
            continue;
        unsigned n = 0;
        record r;
        if (!read_record(line, n, r)) {
            oracle_fault(faults, "unread-record", "a correspondence record cannot be read: " + line);
            continue;
        }
        if (r.code == "I" || r.code == "R") {
            announced a;
            unsigned holder = 0;
            std::string holder_code;
            bool in_value = false, in_call = false;
            // Walks outward from the innermost block to the nearest S, P or Z, which becomes the
            // owner. The K, B and A blocks met on the way set the flags; blocks beyond the owner
            // have no say.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (it->code == "K")
                    in_value = true;
                if (it->code == "B")
                    a.per_element = true;
                if (it->code == "A")
                    in_call = true;
                if (it->code == "S" || it->code == "P" || it->code == "Z") {
                    holder = it->number;
                    holder_code = it->code;
                    break;
                }
            }
            a.owner = holder;
            a.owner_is_scenario = holder_code == "S";
            if (r.code == "I") {
                a.what = in_value ? role::var_leaf : role::message_leaf;
                a.written = r.fields.size() > 1 ? r.fields[1] : "?";
                if (!r.quoted.empty() && absent(r, 1))
                    a.written = "?";
            } else if (in_call) {
                // An R with a bare ? first and 0 as its third field is the call's return. Its own
                // fields hold no expected value for it; that is the second field of the enclosing
                // A record.
                if (absent(r, 0) && r.fields.size() > 2 && r.fields[2] == "0") {
                    a.what = role::call_return;
                    unsigned call = 0;
                    for (auto it = open.rbegin(); it != open.rend(); ++it)
                        if (it->code == "A") {
                            call = it->number;
                            break;
                        }
                    // The A record was stored when its block was opened, before the records inside
                    // it, so it is found here.
                    const record &begin = c.records[call];
                    a.written = begin.fields.size() > 1 && !absent(begin, 1) ? begin.fields[1] : "?";
                } else {
                    for (auto it = open.rbegin(); it != open.rend(); ++it)
                        if (it->code == "A") {
                            a.call = it->number;
                            break;
                        }
                    a.what = role::call_argument;
                    a.written_input = r.fields.empty() ? "?" : r.fields[0];
                    a.written = r.fields.size() > 1 && !absent(r, 1) ? r.fields[1] : "?";
                }
            } else {
                // An R outside a call announces no check; it is kept as a record and nothing more.
                c.records[n] = r;
                continue;
            }
            c.checks[n] = a;
        }
        if (opens(r)) {
            open.push_back({n, r.code});
            if (r.code == "S" && r.fields.size() >= 2) {
                scenario_block &s = c.scenarios[n];
                s.name = r.fields[0];
                // File and first line are taken from the end of the record, so the number of
                // fields between them and the name does not matter.
                s.file = r.fields[r.fields.size() - 2];
                s.first_line = r.fields.back();
            }
        } else if (is_end(r)) {
            // An end has to close the innermost open block and have the same code. Otherwise it is
            // a fault and the stack stays as it is, so the enclosing blocks still count as open
            // for the records that follow.
            if (!open.empty() && open.back().code == r.code) {
                if (r.code == "S" && c.scenarios.count(open.back().number)) {
                    scenario_block &s = c.scenarios[open.back().number];
                    s.end = n;
                }
                open.pop_back();
            } else {
                oracle_fault(faults, "unread-record", "an end record closes no block: " + line);
            }
        }
        c.records[n] = r;
    }
    // a CALL of a script procedure passes its arguments without a check
    std::set<std::string> procedures;
    // Needs the whole file: the P record of a procedure may stand after the calls that name it.
    for (const auto &[n, r] : c.records)
        if (r.code == "P" && !is_end(r) && !r.fields.empty())
            procedures.insert(r.fields[0]);
    // Erasing gives the next element, so the iterator moves on by itself in that branch alone. A
    // CALL line that names a dropped argument is later reported as unknown-record.
    for (auto it = c.checks.begin(); it != c.checks.end();) {
        const auto call = c.records.find(it->second.call);
        if (it->second.what == role::call_argument && call != c.records.end() && !call->second.fields.empty() &&
            procedures.count(call->second.fields[0]))
            it = c.checks.erase(it);
        else
            ++it;
    }
    return c;
}

// Whether the script's lines of a named scenario run straight through: no
// statement that repeats, skips or leaves statements, and no native line
// that may. The scenario's lines run from its SCENARIO line to the END
// SCENARIO that closes it.
bool runs_straight(const std::vector<std::string> &script, const scenario_block &s)
{
    // `script` holds the lines of one file, and a scenario is followed in it just when its file
    // field is "1". False means "not known to run straight" and leaves the scenario out of the
    // accounting, without a fault.
    if (s.file != "1" || s.name.empty() || s.first_line.empty())
        return false;
    // Lines count from 1. strtoul gives 0 for a text that is no number, and refusing 0 and numbers
    // past the end keeps script[i - 1] in range.
    const unsigned long first = std::strtoul(s.first_line.c_str(), nullptr, 10);
    if (first == 0 || first > script.size())
        return false;
    static const std::vector<std::string> flow = {"IF", "ELSE", "ELSIF", "WHILE", "CASE", "WHEN", "OTHERS",
                                                  "EXIT", "ERROR", "WAITTIL", "CATCH", "INCLUDE", "EXCEPTION",
                                                  "INITIALIZATION", "INITIALISATION", "TERMINATION", "PROC",
                                                  "CALLBACK", "INSTANCE", "RENDEZVOUS", "LOOP", "FOR"};
    static const std::vector<std::string> native_flow = {"return", "goto", "break", "continue", "throw", "exit",
                                                         "longjmp", "if", "while", "for", "switch", "abort", "do"};
    // Finds whole words: the characters on both sides must not be a letter, a digit or an
    // underscore. "IF" is found in "END IF" but not in "ENDIF" or "IF_DONE". After a partial hit
    // the search goes on.
    auto has_word = [](const std::string &line, const std::string &word) {
        for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
            const bool left = at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_');
            const size_t after = at + word.size();
            const bool right = after >= line.size() ||
                               !(std::isalnum(static_cast<unsigned char>(line[after])) || line[after] == '_');
            if (left && right)
                return true;
        }
        return false;
    };
    // Counts open SCENARIO blocks. The scenario's own line makes it 1, a nested scenario 2, and
    // the END SCENARIO that brings it back to 0 ends the search with true.
    int depth = 0;
    for (unsigned long i = first; i <= script.size(); ++i) {
        const std::string &line = script[i - 1];
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        // Native lines are tested before the upper-casing, since the words of `native_flow` are in
        // lower case and C tells the cases apart. They are not searched for script words.
        if (line[start] == '#') {
            for (const std::string &w : native_flow)
                if (has_word(line, w))
                    return false;
            continue;
        }
        std::string upper;
        for (size_t k = start; k < line.size(); ++k)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(line[k])));
        if (upper.rfind("--", 0) == 0)
            continue;
        // A SCENARIO line is only counted; the `flow` words are not looked for on it.
        if (has_word(upper, "SCENARIO")) {
            if (has_word(upper, "END"))
                --depth;
            else
                ++depth;
            if (depth <= 0)
                return true;
            continue;
        }
        // A word counts wherever it stands, even in a string or a comment at the end of the line.
        // That can turn a straight scenario into an unaccounted one, but adds no fault.
        for (const std::string &w : flow)
            if (has_word(upper, w))
                return false;
    }
    return false;   // no END SCENARIO: the lines cannot be told
}

// ---- Report lines ----

struct check_line {
    std::string head, kind;        // head: the line's first word; kind: int_c, ...
    // Chooses the failure counter, the tail the line must have and the kind of record it may name.
    enum { call, var, cmp, dump } group = call;
    bool range = false;
    unsigned record = 0;
    bool has_verdict = false, pass = false;
    std::string input, expected, got;
};

// Cuts the words off from the last to the first, searching from the right, so that a value holding
// " index=" keeps its text. "5 index=1 element=-1" becomes "5". On false, `rest` may already have
// lost the words cut before.
bool strip_tail(std::string &rest, const std::vector<std::string> &words)
{
    // " word=<int>" for each word, from the end
    for (auto w = words.rbegin(); w != words.rend(); ++w) {
        const size_t at = rest.rfind(" " + *w + "=");
        if (at == std::string::npos)
            return false;
        const std::string number = rest.substr(at + w->size() + 2);
        const size_t from = !number.empty() && number[0] == '-' ? 1 : 0;
        if (number.size() <= from || number.find_first_not_of("0123456789", from) != std::string::npos)
            return false;
        rest.erase(at);
    }
    return true;
}

// "<E> got=<G>" into its two values.
bool split_expected_got(const std::string &text, std::string &e, std::string &g)
{
    // In a quoted expected value " got=" may be part of the text, so the split is looked for
    // behind a quote: "a got=b" got="c" gives "a got=b" and "c", with their quotes.
    size_t at = std::string::npos;
    if (!text.empty() && text[0] == '"') {
        const size_t q = text.find("\" got=", 1);
        at = q == std::string::npos ? q : q + 1;
    } else {
        at = text.find(" got=");
    }
    if (at == std::string::npos)
        return false;
    e = text.substr(0, at);
    // 5 is the length of " got=".
    g = text.substr(at + 5);
    return true;
}

// 1: read; 0: not a check line; -1: a check line that cannot be read.
int read_check(const std::string &line, check_line &c)
{
    const size_t blank = line.find(' ');
    c.head = line.substr(0, blank);
    std::string kind = c.head;
    if (call_kinds.count(kind)) {
        c.group = check_line::call;
    } else if (kind.rfind("var_range_", 0) == 0 || kind.rfind("cmp_range_", 0) == 0 ||
               kind.rfind("dmp_range_", 0) == 0) {
        // The range prefixes are tried before the plain ones, which they also begin with. Each is
        // 10 characters long, and its first letter tells the group.
        c.group = kind[0] == 'v' ? check_line::var : kind[0] == 'c' ? check_line::cmp : check_line::dump;
        c.range = true;
        kind = kind.substr(10);
        if (!range_kinds.count(kind))
            return 0;
    } else if (kind.rfind("var_", 0) == 0 || kind.rfind("cmp_", 0) == 0 || kind.rfind("dmp_", 0) == 0) {
        c.group = kind[0] == 'v' ? check_line::var : kind[0] == 'c' ? check_line::cmp : check_line::dump;
        kind = kind.substr(4);
        // Not a check after all. "var_catch" ends here, since "catch" is no value kind, and the
        // caller then finds it among the plain heads.
        if (!value_kinds.count(kind))
            return 0;
    } else {
        return 0;
    }
    c.kind = kind;
    // From here on the head is that of a check, so whatever does not fit makes the line unreadable
    // (-1) and is no longer passed over with 0.
    if (blank == std::string::npos)
        return -1;
    const size_t after = line.find(' ', blank + 1);
    const std::string number = line.substr(blank + 1, after == std::string::npos ? std::string::npos : after - blank - 1);
    // At most nine digits, as in a record head, so stoul cannot overflow. A line that ends after
    // the number lacks its values.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos ||
        after == std::string::npos)
        return -1;
    c.record = static_cast<unsigned>(std::stoul(number));
    std::string rest = line.substr(after + 1);
    if (c.group == check_line::call) {
        if (rest.rfind("input=", 0) != 0)
            return -1;
        rest = rest.substr(6);
        // The input is what stands before the first verdict. " PASS expected=" and " FAIL
        // expected=" are both 15 characters long, and v[1] is the P or the F.
        for (const char *v : {" PASS expected=", " FAIL expected="}) {
            const size_t at = rest.find(v);
            if (at == std::string::npos)
                continue;
            c.input = rest.substr(0, at);
            c.has_verdict = true;
            c.pass = v[1] == 'P';
            return split_expected_got(rest.substr(at + 15), c.expected, c.got) ? 1 : -1;
        }
        // Without a verdict the line must have " value=" (7 characters). `has_verdict` stays
        // false, so the caller checks the record and the input but no verdict.
        const size_t at = rest.find(" value=");
        if (at == std::string::npos)
            return -1;
        c.input = rest.substr(0, at);
        c.got = rest.substr(at + 7);
        return 1;
    }
    if (c.group == check_line::dump) {
        if (!strip_tail(rest, {"index", "element"}))
            return -1;
        // The base is optional on a dump line, so the result is ignored; when it is missing,
        // `rest` is left unchanged. The index and the element are required.
        strip_tail(rest, {"base"});
        c.got = rest;
        return 1;
    }
    // VAR lines must end with base, index and element, comparison lines with the last two. The
    // tail has to go first, or it would be read as part of the value got.
    if (!strip_tail(rest, c.group == check_line::var ? std::vector<std::string>{"base", "index", "element"}
                                                     : std::vector<std::string>{"index", "element"}))
        return -1;
    if (rest.rfind("PASS expected=", 0) == 0 || rest.rfind("FAIL expected=", 0) == 0) {
        c.has_verdict = true;
        c.pass = rest[0] == 'P';
        return split_expected_got(rest.substr(14), c.expected, c.got) ? 1 : -1;
    }
    return -1;
}

// Cuts at the first "..", so "1..5" gives 1 and 5. False when there is none or when one of the
// bounds cannot be read.
bool split_range(const std::string &text, shown_value &low, shown_value &high)
{
    const size_t at = text.find("..");
    if (at == std::string::npos)
        return false;
    low = read_shown(text.substr(0, at));
    high = read_shown(text.substr(at + 2));
    return low.kind != shown_value::unreadable && high.kind != shown_value::unreadable;
}

bool non_null(const shown_value &v)
{
    return v.kind == shown_value::address || v.kind == shown_value::nonil ||
           (v.kind == shown_value::integer && v.whole != 0);
}
// Forms that tell whether a pointer is null. An integer qualifies only as 0; another number, such
// as 5, leaves a nonil_c line undecided.
bool pointer_form(const shown_value &v)
{
    return v.kind == shown_value::address || v.kind == shown_value::nonil || v.kind == shown_value::null ||
           (v.kind == shown_value::integer && v.whole == 0);
}

// The verdict the values give: yes (PASS), no (FAIL) or cannot tell.
judgement verdict_of(const check_line &c, std::string &why)
{
    // `why` is set only when a value cannot be read, which the caller reports as a fault.
    // cannot_tell with an empty `why` means the values do not decide, and the line is accepted.
    const shown_value got = read_shown(c.got);
    if (got.kind == shown_value::unreadable) {
        why = "the value got cannot be read";
        return judgement::cannot_tell;
    }
    if (c.range) {
        shown_value low, high;
        if (!split_range(c.expected, low, high)) {
            why = "the range expected cannot be read";
            return judgement::cannot_tell;
        }
        return within(got, low, high, true);
    }
    const shown_value expected = read_shown(c.expected);
    if (expected.kind == shown_value::unreadable) {
        why = "the value expected cannot be read";
        return judgement::cannot_tell;
    }
    // Here it matters only that both are null or both are not, so two different addresses agree,
    // while null against an address gives no.
    if (c.kind == "nonil_c") {
        if (!pointer_form(expected) || !pointer_form(got))
            return judgement::cannot_tell;
        return non_null(expected) == non_null(got) ? judgement::yes : judgement::no;
    }
    return same_values(expected, got, true);
}

// A literal the script wrote for a range: "[a..b]".
bool written_range(const std::string &text, shown_value &low, shown_value &high)
{
    // The shortest text accepted is "[..]". "[1..10]" loses its brackets and is cut at the dots
    // into 1 and 10.
    if (text.size() < 4 || text.front() != '[' || text.back() != ']')
        return false;
    const std::string in = text.substr(1, text.size() - 2);
    const size_t at = in.find("..");
    if (at == std::string::npos)
        return false;
    low = read_literal(in.substr(0, at));
    high = read_literal(in.substr(at + 2));
    return true;
}

// A fault needs a definite no. An expected value that is absent, empty or not a literal that can
// be read gives nothing to compare, so the line passes.
void compare_written(const std::string &written, const std::string &shown, const std::string &what,
                     const std::string &line, std::vector<verdict_fault> &faults)
{
    if (written == "?" || written.empty())
        return;
    const shown_value w = read_literal(written);
    if (w.kind == shown_value::unreadable)
        return;
    const shown_value s = read_shown(shown);
    if (written_as_shown(w, s) == judgement::no)
        oracle_fault(faults, "value-not-written",
                     "the " + what + " shown is not the value the script wrote (" + written + "): " + line);
}

// The state a scenario's closing line gives a scenario that passed.
constexpr long scenario_passed = 0;

// One run of a scenario, from its startchronomarkloop line to its stopchronomarkloop line.
// `reported` counts the check lines for each record the scenario owns.
struct scenario_run {
    unsigned begin = 0;
    std::map<unsigned, int> reported;
};

// Compares the checks announced for a scenario with those its run reported. It does so only where
// the script runs straight, because a branch or a loop may rightly leave out or repeat a check.
void account(const correspondence &c, const std::vector<std::string> &script, const scenario_run &run, bool passed,
             std::vector<verdict_fault> &faults, oracle_tally &tally)
{
    const auto s = c.scenarios.find(run.begin);
    if (s == c.scenarios.end() || !runs_straight(script, s->second))
        return;
    // Comes out in ascending record order, because `checks` is a sorted map; the use of `last`
    // below rests on that order. Message leaves are not demanded.
    std::vector<unsigned> due;
    for (const auto &[n, a] : c.checks)
        if (a.owner == run.begin && a.owner_is_scenario && a.what != role::message_leaf)
            due.push_back(n);
    size_t last = 0;   // one past the last announced check reported
    for (size_t i = 0; i < due.size(); ++i) {
        const auto r = run.reported.find(due[i]);
        const int count = r == run.reported.end() ? 0 : r->second;
        // A check below a B block is reported once per element, so a count above 1 is no fault
        // there.
        if (count > 1 && !c.checks.at(due[i]).per_element)
            oracle_fault(faults, "check-repeated",
                         "check " + std::to_string(due[i]) + " of a scenario that runs straight is reported " +
                             std::to_string(count) + " times");
        if (count > 0)
            last = i + 1;
    }
    // A run that did not pass may have stopped early, so checks after the last one reported are
    // not demanded. With 10, 11 and 12 due and 10 and 12 reported, `need` is 3 and 11 is a fault;
    // with 10 alone, `need` is 1 and there is none. A run that passed owes them all.
    const size_t need = passed ? due.size() : last;
    for (size_t i = 0; i < need; ++i) {
        if (run.reported.count(due[i])) {
            ++tally.accounted;
            continue;
        }
        oracle_fault(faults, "check-not-reported",
                     "the check of correspondence record " + std::to_string(due[i]) + " (" +
                         c.records.at(due[i]).code + std::to_string(due[i]) + ") in scenario record " +
                         std::to_string(run.begin) + " was announced and never reported");
    }
}

} // namespace

// Reads the correspondence first, then takes the report line by line. Summary and scenario lines
// work on the counters and the stack of open runs; a check line is judged by its own values first,
// and then against its record when there is a correspondence file.
void judge_scenario_report(const verdict_inputs &in, std::vector<verdict_fault> &faults, oracle_tally &tally)
{
    const correspondence c = read_correspondence(in.records, faults);
    const std::vector<std::string> script = oracle_lines(in.script);
    // FAIL lines since the last summary of each sort. A summary sets its counter back to 0 even
    // when it disagrees, so that one wrong count does not spoil the next.
    int call_failures = 0, var_failures = 0, cmp_failures = 0;
    // A stack, since scenarios can be nested: a stop line belongs to the run opened last.
    std::vector<scenario_run> open;
    for (const std::string &line : oracle_lines(in.report)) {
        check_line k;
        const int read = read_check(line, k);
        if (read < 0) {
            oracle_fault(faults, "unread-line", "a check line cannot be read: " + line);
            continue;
        }
        if (read == 0) {
            std::istringstream words(line);
            std::string head;
            words >> head;
            std::vector<std::string> args;
            for (std::string w; words >> w;)
                args.push_back(w);
            // The whole word must be a number, and a missing word gives false. Index 0 is the word
            // after the head, so in "cf 12 3" the count is at 1, while "cmp 3" has it at 0.
            auto number_at = [&](size_t i, long &out) {
                if (i >= args.size())
                    return false;
                char *end = nullptr;
                out = std::strtol(args[i].c_str(), &end, 10);
                return end && *end == '\0';
            };
            long n = 0;
            // Starts a new CALL count; failures left from before do not go into the next cf.
            if (head == "bcf") {
                call_failures = 0;
            } else if (head == "cf" && number_at(1, n)) {
                if (n != call_failures)
                    oracle_fault(faults, "summary-disagrees",
                                 "the CALL summary counts " + std::to_string(n) + " failed checks where " +
                                     std::to_string(call_failures) + " failed: " + line);
                call_failures = 0;
            } else if (head == "var" && number_at(1, n)) {
                if (n != var_failures)
                    oracle_fault(faults, "summary-disagrees",
                                 "the VAR summary counts " + std::to_string(n) + " failed checks where " +
                                     std::to_string(var_failures) + " failed: " + line);
                var_failures = 0;
            } else if (head == "cmp" && number_at(0, n)) {
                if (n != cmp_failures)
                    oracle_fault(faults, "summary-disagrees",
                                 "the comparison summary counts " + std::to_string(n) + " failures where " +
                                     std::to_string(cmp_failures) + " failed: " + line);
                cmp_failures = 0;
            } else if (head == "setflagrt") {
                // Counts as a failed comparison although it is no check line, because the cmp
                // summary includes it.
                ++cmp_failures;
            } else if (head == "startchronomarkloop" && number_at(1, n)) {
                // The second number is the record that begins the scenario; account() and the
                // owner test below look the run up by it.
                scenario_run r;
                r.begin = static_cast<unsigned>(n);
                open.push_back(r);
            } else if (head == "stopchronomarkloop" && number_at(0, n)) {
                long end = 0;
                // The first number is the closing state, the second the end record. The accounting
                // is done only when that end belongs to the scenario opened last and a script is
                // there to tell whether it runs straight.
                if (!open.empty() && c.read && number_at(1, end)) {
                    const auto s = c.scenarios.find(open.back().begin);
                    if (s != c.scenarios.end() && static_cast<long>(s->second.end) == end && !in.script.empty())
                        account(c, script, open.back(), n == scenario_passed, faults, tally);
                }
                // Done even without accounting, so that the enclosing scenario is on top again.
                if (!open.empty())
                    open.pop_back();
            } else if (!plain_heads.count(head) || (head == "cf" || head == "var" || head == "cmp")) {
                oracle_fault(faults, "unread-line", "a report line the oracle cannot read: " + line);
            }
            continue;
        }
        ++tally.checks;
        if (k.has_verdict) {
            std::string why;
            const judgement j = verdict_of(k, why);
            if (!why.empty())
                oracle_fault(faults, "unread-line", why + ": " + line);
            else if (j == judgement::yes && !k.pass)
                oracle_fault(faults, "verdict-against-values", "FAIL where the values agree: " + line);
            else if (j == judgement::no && k.pass)
                oracle_fault(faults, "verdict-against-values", "PASS where the values differ: " + line);
            // Counts the verdict the line shows, not the one the values give, because the summary
            // is checked against the lines. A dump has no verdict, so the last case is a
            // comparison.
            if (!k.pass)
                ++(k.group == check_line::call ? call_failures : k.group == check_line::var ? var_failures
                                                                                             : cmp_failures);
        }
        if (!c.read)
            continue;
        const auto a = c.checks.find(k.record);
        const bool call_line = k.group == check_line::call;
        if (a == c.checks.end() ||
            call_line != (a->second.what == role::call_argument || a->second.what == role::call_return)) {
            oracle_fault(faults, "unknown-record",
                         "the line names no " + std::string(call_line ? "CALL argument" : "value") +
                             " record of the correspondence file: " + line);
            continue;
        }
        // Goes through all open runs and not just the innermost, so a check of an outer scenario
        // counts while a nested one is open.
        for (scenario_run &r : open)
            if (r.begin == a->second.owner)
                ++r.reported[k.record];
        // A dump counts as reported but shows no expected value to compare.
        if (k.group == check_line::dump)
            continue;
        // Stands before the verdict test, so the argument of a line with "value=" is compared too.
        if (a->second.what == role::call_argument)
            compare_written(a->second.written_input, k.input, "argument", line, faults);
        if (!k.has_verdict)
            continue;
        if (k.range) {
            shown_value low, high, shown_low, shown_high;
            // Both texts must split into bounds first; then one bound that definitely differs is
            // enough. "[1..10]" in the script against "1..9" in the report differs in the upper
            // one.
            if (written_range(a->second.written, low, high) && split_range(k.expected, shown_low, shown_high) &&
                (written_as_shown(low, shown_low) == judgement::no ||
                 written_as_shown(high, shown_high) == judgement::no))
                oracle_fault(faults, "value-not-written",
                             "the range shown is not the range the script wrote (" + a->second.written + "): " + line);
        } else {
            compare_written(a->second.written, k.expected, "value expected", line, faults);
        }
    }
}
