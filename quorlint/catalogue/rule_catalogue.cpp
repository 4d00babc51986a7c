/*
 * Answers queries about the checker's rules from one table that is changed in place, and adapts
 * that table to a configuration and an edition. Lookups go by id or by name, and the getters give
 * a fixed fallback for an unknown id. Parameter texts pass through a rule's converter, which
 * returns the text to keep and may also fill shared state: a numeric slot or the map of look-alike
 * characters. A rule accepts one definition, and the first edition chosen stays, until
 * reset_rule_catalogue restores the built-in rows. The integrity check ends the process when it
 * has findings.
 */
#include "rule_catalogue.h"

#include "checker_messages.h"
#include "rule_config.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// get_rule_label and init_rule_params compare against this address, so a separate copy of an empty
// text does not count as unset for them.
const char rule_empty_text[] = "";

// Indexed by rule_severity, so the order must follow the enum.
const char *const rule_severity_names[5] = {"Info", "Warning", "Error", "Justified", "Unplugged"};

// All zero until define_ambigus_char_set fills it; while it is being filled, zero marks a byte
// that has no group yet.
unsigned char ambiguous_char_map[256];

namespace {

int edition_state = RULE_EDITION_NONE;
char *edition_name = nullptr;

// The range test comes first because any int may be passed in. The binary search is for a row that
// is not at its own index, and it relies on ascending ids; an id found neither way gives null.
rule_record *record_by_id(rule_id rule)
{
    // the catalogue is in the order of the identifiers: mostly the record
    // of an identifier sits at its own index
    if (rule >= 0 && rule < RULE_COUNT && rule_catalogue[rule].id == rule)
        return &rule_catalogue[rule];
    int low = 0;
    int high = RULE_COUNT - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;   // first probe 143
        const int id = rule_catalogue[mid].id;
        if (id == rule)
            return &rule_catalogue[mid];
        if (id < rule)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

// Compares two runs of decimal digits by their numeric value, whatever
// their length.
int compare_digit_runs(const char *a, const char *b)
{
    // Leading zeros are dropped but one digit is kept, so "007" is compared as "7" and "0" stays
    // "0".
    while (*a == '0' && isdigit(static_cast<unsigned char>(a[1])))
        ++a;
    while (*b == '0' && isdigit(static_cast<unsigned char>(b[1])))
        ++b;
    std::size_t la = 0;
    std::size_t lb = 0;
    while (isdigit(static_cast<unsigned char>(a[la])))
        ++la;
    while (isdigit(static_cast<unsigned char>(b[lb])))
        ++lb;
    // Without leading zeros the longer run is the larger number. Runs of equal length are decided
    // by their first differing digit, so no value is computed and none can overflow.
    if (la != lb)
        return la < lb ? -1 : 1;
    for (std::size_t i = 0; i < la; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// An ampersand is accepted only as the start of one of the four listed entities; any other one
// counts as unescaped, just like a bare quote or angle bracket.
bool has_unescaped_char(const char *text)
{
    for (const char *p = text; *p; ++p) {
        if (*p == '"' || *p == '<' || *p == '>')
            return true;
        if (*p == '&' && strncmp(p, "&quot;", 6) != 0 && strncmp(p, "&lt;", 4) != 0 &&
            strncmp(p, "&gt;", 4) != 0 && strncmp(p, "&amp;", 5) != 0)
            return true;
    }
    return false;
}

} // namespace

// Rules outside 17 to 59 share the last slot, so a number stored for one of them replaces that of
// another.
int rule_param_slot(rule_id rule)
{
    if (rule >= 17 && rule <= 59)
        return rule_param_slot_of[rule];
    return RULE_PARAM_SLOT_COUNT - 1;
}

int rule_edition_state() { return edition_state; }
const char *rule_edition_name() { return edition_name; }

// Orders texts without regard to case and compares digit runs as numbers, so "1.9" comes before
// "1.10". find_rule_by_identifier depends on the catalogue being sorted by this same order.
int compare_natural_nocase(const char *a, const char *b)
{
    std::size_t i = 0;
    for (;; ++i) {
        const int ca = toupper(static_cast<unsigned char>(a[i]));
        const int cb = toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            break;
        if (ca == 0)
            return 0;
    }
    const unsigned char da = static_cast<unsigned char>(a[i]);
    const unsigned char db = static_cast<unsigned char>(b[i]);
    // A text that is a prefix of the other sorts first.
    if (da == 0)
        return -1;
    if (!isdigit(da) || !isdigit(db)) {
        const int ua = toupper(da);
        const int ub = toupper(db);
        return ua < ub ? -1 : 1;
    }
    // Goes back to the start of the digits both texts share, because the tail alone can mislead:
    // "100" and "12" differ at "00" against "2", which would make 100 the smaller, while the whole
    // runs have three digits against two.
    std::size_t start = i;
    while (start > 0 && isdigit(static_cast<unsigned char>(a[start - 1])) &&
           isdigit(static_cast<unsigned char>(b[start - 1])))
        --start;
    return compare_digit_runs(a + start, b + start);
}

rule_record *get_rule_record(rule_id rule) { return record_by_id(rule); }

// An unknown id gives 0, the same value as RULE_SEVERITY_INFO; use get_rule_record to tell the two
// apart.
int get_rule_severity(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->severity : 0;
}

const char *get_rule_label(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    if (!r)
        return "UNDEFINED";
    // An empty label copied in by apply_rule_definition has another address and would be returned
    // as it is; the lenient check_rule_table replaces it with the identifier for plugged rules.
    return r->label == rule_empty_text || !r->label ? r->identifier : r->label;
}

const char *get_rule_message(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->message : "??text not found??";
}

const char *get_rule_default_param(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->default_param : "??text not found??";
}

const char *get_rule_current_param(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->current_param : "param not found??";
}

const char *get_rule_param_description(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->param_description : "??text not found??";
}

const char *get_rule_group(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->group : rule_empty_text;
}

int get_rule_repeat(rule_id rule)
{
    const rule_record *r = record_by_id(rule);
    return r ? r->repeat : 0;
}

// Binary search by identifier alone, which needs the rows in compare_natural_nocase order. Null or
// an unknown text gives null.
rule_record *find_rule_by_identifier(const char *text)
{
    if (!text)
        return nullptr;
    int low = 0;
    int high = RULE_COUNT - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = compare_natural_nocase(text, rule_catalogue[mid].identifier);
        if (c == 0)
            return &rule_catalogue[mid];
        if (c > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

// Accepts a label as well as an identifier. Labels are in no search order, so the rows are walked
// one by one and the first row that matches by either text wins.
rule_record *find_rule_by_name(const char *text)
{
    if (!text)
        return nullptr;
    for (rule_record &r : rule_catalogue) {
        if (compare_natural_nocase(text, r.identifier) == 0)
            return &r;
        if (r.label && compare_natural_nocase(text, r.label) == 0)
            return &r;
    }
    return nullptr;
}

const char *rule_identifier_of(const rule_record *record) { return record ? record->identifier : ""; }

// Null gives 0, which is also a valid rule id, so check the record first where that matters.
rule_id rule_id_of(const rule_record *record) { return record ? record->id : 0; }

// Reads the number left by the last conversion that used this slot, not the rule's current
// parameter text.
int get_rule_param_value(rule_id rule) { return rule_param_slots[rule_param_slot(rule)]; }

// Fills in defaults only where no parameter has been set, so configured values survive. The
// converters run for their side effects too, and the walk goes downwards, so where several rules
// share a slot the default of the lowest id is written last.
void init_rule_params()
{
    for (int id = RULE_COUNT - 1; id >= 0; --id) {
        rule_record &r = rule_catalogue[id];
        if (r.default_param && r.current_param == rule_empty_text)
            r.current_param = r.converter ? r.converter(r.default_param, r.id) : r.default_param;
    }
}

// Stores the number in the rule's slot and returns a copy of the whole text. Reading stops at the
// first character that is not a digit: " -12x" stores -12, and a text without digits stores 0.
const char *convert_numeric_param(const char *text, rule_id rule)
{
    if (!text)
        text = "";
    const char *copy = xstrdup(text);
    long value = 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked after every digit, so value stays small enough for the next multiplication.
        if (value > INT32_MAX) {
            value = INT32_MAX;   // a threshold beyond the int range counts as the largest
            break;
        }
    }
    rule_param_slots[rule_param_slot(rule)] = static_cast<int32_t>(negative ? -value : value);
    return copy;
}

// Normalizes a comma-separated list by dropping blanks and putting a comma at both ends: "a, b"
// becomes ",a,b,". Each item then stands between two commas and can be searched for as ",b,". An
// empty text gives a single comma.
const char *memolistecsv(const char *text, rule_id)
{
    if (!text)
        text = "";
    std::string out;
    if (text[0] != ',')
        out += ',';
    for (const char *p = text; *p; ++p)
        if (*p != ' ' && *p != '\t')
            out += *p;
    if (out.back() != ',')
        out += ',';
    return xstrdup(out.c_str());
}

const char *define_ambigus_char_set(const char *text, rule_id)
{
    if (!text)
        text = "";
    const char *copy = xstrdup(text);
    memset(ambiguous_char_map, 0, sizeof ambiguous_char_map);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const unsigned char representative = *p;
        // A byte that already belongs to a group keeps its first representative.
        for (; *p && *p != ','; ++p)
            if (ambiguous_char_map[*p] == 0)
                ambiguous_char_map[*p] = representative;
        if (*p == ',')
            ++p;
    }
    // Bytes in no group map to themselves, so two characters can be compared through the map
    // without a special case.
    for (int c = 0; c < 256; ++c)
        if (ambiguous_char_map[c] == 0)
            ambiguous_char_map[c] = static_cast<unsigned char>(c);
    return copy;
}

void check_rule_table(const char *source_label, int lenient)
{
    int errors = 0;
    // Counts a finding and prints the heading before the first one, so a table without findings
    // prints nothing.
    auto finding = [&]() {
        if (errors++ == 0)
            printf("\n\n\n************************* %s table integrity check ****************\n",
                   source_label ? source_label : "");
    };
    for (int position = 0; position < RULE_COUNT; ++position) {
        rule_record &r = rule_catalogue[position];
        // The name follows the row's own id, so a misplaced row is reported under its own rule; an
        // id outside the identifier table falls back to the position.
        const int named = r.id >= 0 && r.id < RULE_ID_TEXT_COUNT ? r.id : position;
        const char *name = rule_identifier_table[named];
        // Zero is no edition value and marks a row that was not filled in; its other fields are
        // not tested.
        if (r.edition_filter == 0) {
            finding();
            printf("\t==> rule %s seems incomplete\n", name);
            continue;
        }
        if (r.edition_filter > RULE_EDITION_BOTH) {
            finding();
            printf("\t==> rule %s have out of bound filter\n", name);
        }
        if (r.id != position) {
            finding();
            printf("\t==> rule %s is not at good index\n", name);
        }
        if (!r.identifier || strcmp(r.identifier, name) != 0) {
            finding();
            printf("\t==> rule %s have this identtxt : \"%s\"\n", name, r.identifier ? r.identifier : "");
        }
        if (!lenient && r.severity > RULE_SEVERITY_UNPLUGGED) {
            finding();
            printf("\t==> rule %s have out of bound severity\n", name);
        }
        if (!lenient) {
            const char *texts[] = {r.identifier,        r.label, r.current_param, r.default_param, r.message,
                                   r.param_description, r.group, r.reserved,      r.param_text};
            for (const char *t : texts) {
                if (t && *t && has_unescaped_char(t)) {
                    finding();
                    printf("\t==> rule %s have not escaped char : %s\n", name, t);
                }
            }
        } else if (r.severity != RULE_SEVERITY_UNPLUGGED && (!r.label || !*r.label)) {
            r.label = xstrdup(r.identifier);
        }
    }
    if (errors) {
        printf("=> %d errors to fix in table\n", errors);
        printf("%s\n\n\n", std::string(74, '*').c_str());
        printf("==> fatal internal error, abort\n");
        fflush(stdout);
        // A catalogue that fails its check cannot be trusted: the run stops
        // with the internal-error status.
        exit(CHECKER_STATUS_INTERNAL);
    }
}

// The check has to follow the reading, since it also gives an identifier as label to plugged rules
// that the configuration left without one.
void load_rule_configuration(const char *file)
{
    read_rule_config(file);
    check_rule_table(file, 1);
    check_scanner_keyword_tables();
}

void select_rule_edition(const char *source_name, const char *version)
{
    // The first call with a source name decides the edition; later calls change nothing.
    if (edition_state != RULE_EDITION_NONE || !source_name)
        return;
    // Only the exact text "M2012" selects 2012, and any other version means 2004. Without a
    // version, "2012" anywhere in the source name decides.
    if (version)
        edition_state = strcmp(version, "M2012") == 0 ? RULE_EDITION_2012 : RULE_EDITION_2004;
    else
        edition_state = strstr(source_name, "2012") ? RULE_EDITION_2012 : RULE_EDITION_2004;
    edition_name = xstrdup(source_name);
    // Rules of the other edition alone are unplugged; those marked for both keep their severity.
    for (rule_record &r : rule_catalogue) {
        if ((r.edition_filter == RULE_EDITION_2004 && edition_state == RULE_EDITION_2012) ||
            (r.edition_filter == RULE_EDITION_2012 && edition_state == RULE_EDITION_2004))
            r.severity = RULE_SEVERITY_UNPLUGGED;
    }
}

// Only the first definition of a rule takes effect; a repeated or unknown one is printed and
// dropped. The texts are copied, so the caller's buffers need not outlive the call.
void apply_rule_definition(const char *name, const char *label, const char *message, const char *param,
                           int severity, int repeat, const char *group, const char *param_text)
{
    auto s = [](const char *t) { return t ? t : ""; };
    rule_record *r = find_rule_by_identifier(name);
    if (!r || r->set_by_config) {
        printf("%s name:  %s\n     label: %s\n     errmsg:%s\n     param: %s\n     severity:  %d\n"
               "     repeat:   %d\n",
               r ? "rule already set" : "rule not found", s(name), s(label), s(message), s(param), severity,
               repeat);
        return;
    }
    r->set_by_config = 1;
    r->repeat = repeat;
    // A negative severity becomes Info; larger values are stored as given.
    r->severity = severity < 0 ? RULE_SEVERITY_INFO : severity;
    r->label = xstrdup(s(label));
    // An empty parameter keeps the current one, so the default can still be filled in by
    // init_rule_params. The converter gets the rule's id because it may store a value in that
    // rule's slot.
    if (param && *param)
        r->current_param = r->converter ? r->converter(param, r->id) : xstrdup(param);
    if (param_text && *param_text)
        r->param_text = xstrdup(param_text);
    r->message = xstrdup(s(message));
    r->group = xstrdup(s(group));
}

void reset_rule_catalogue()
{
    // This also clears set_by_config, so every rule can be defined again. Default parameters are
    // unset after the copy until init_rule_params runs.
    memcpy(rule_catalogue, rule_catalogue_builtin, sizeof rule_catalogue);
    memcpy(rule_param_slots, rule_param_slot_initial, sizeof rule_param_slots);
    memset(ambiguous_char_map, 0, sizeof ambiguous_char_map);
    edition_state = RULE_EDITION_NONE;
    edition_name = nullptr;
}
