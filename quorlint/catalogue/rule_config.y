%{
// Parser of the rule configuration file. Its actions collect the attributes
// of each element and hand them to the rule catalogue.
#include "rule_config.h"
#include "rule_config_internal.h"

#include "checker_messages.h"
#include "rule_catalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int conflex();
void conferror(const char *message);
void rule_config_trace_print(FILE *stream, const char *format, ...);

// The parser's trace goes through a translator that prints it in the
// checker's own trace format on the standard output.
#define YYFPRINTF rule_config_trace_print
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
#define YYSTACK_USE_ALLOCA 0

namespace {

// Values collected for the element being read; each is held whole.
struct collected_values {
    std::string name, label, origin, version, errmsg, param, paramtxt;
    int severity = -1;
    int repeat = -1;
};

collected_values collected;
std::vector<std::string> group_labels;   // one label per open group
std::string current_group_label;
std::string config_path;

void clear_collected()
{
    collected = collected_values();
}

void keep_text(std::string &slot, char *value, const char *option)
{
    if (slot.empty())
        slot = value ? value : "";
    else
        fprintf(stderr, "%s option already set\n", option);
    free(value);
}

int number_of(const char *text)
{
    const char *p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 1000000000L) {
            value = 1000000000L;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

void keep_number(int &slot, char *value, const char *option)
{
    const int number = number_of(value);
    free(value);
    if (slot < 0)
        slot = number;
    else
        fprintf(stderr, "%s option already set\n", option);
}

void group_started()
{
    current_group_label = collected.label;
    group_labels.push_back(current_group_label);
    const char *version = !collected.origin.empty()    ? collected.origin.c_str()
                          : !collected.version.empty() ? collected.version.c_str()
                                                       : nullptr;
    select_rule_edition(current_group_label.c_str(), version);
    clear_collected();
}

void group_ended()
{
    // Rules that follow a nested group take the label of their own group.
    if (!group_labels.empty())
        group_labels.pop_back();
    current_group_label = group_labels.empty() ? std::string() : group_labels.back();
}

void rule_ended()
{
    apply_rule_definition(collected.name.c_str(), collected.label.c_str(), collected.errmsg.c_str(),
                          collected.param.c_str(), collected.severity, collected.repeat,
                          current_group_label.c_str(), collected.paramtxt.c_str());
    clear_collected();
}

} // namespace
%}

%define api.prefix {conf}
%define api.value.type {char *}
%define parse.trace
%token-table

%token SXML 257 STAG 258 ETAG 259 CTAG 260 XTAG 261 ZTAG 262 TEXT 263 IDNT 264 STRG 265
%token STAGGROUP 266 ZTAGGROUP 267 CTAGGROUP 268 NAME 269 LABEL 270 ORIGIN 271 VERSION 272
%token SEVERITY 273 REPEAT 274 ERRMSG 275 STAGRULE 276 ZTAGRULE 277 CTAGRULE 278 PARAM 279
%token PARAMTXT 280
/* Never produced by the scanner: it only keeps ztagrule in the grammar. */
%token UNUSEDTAG 281

%start module

%%

module: sxml conf { $$ = nullptr; } ;

sxml: SXML { $$ = nullptr; } ;

ztaggroup: ZTAGGROUP { $$ = nullptr; }
         | ZTAG { $$ = nullptr; }
         ;

ztagrule: ZTAGRULE { $$ = nullptr; }
        | ZTAG { $$ = nullptr; }
        ;

unreconized_option: IDNT '=' STRG { free($3); $$ = nullptr; } ;

conf: group { $$ = nullptr; } ;

groupopts: groupopt { $$ = nullptr; }
         | groupopt groupopts { $$ = nullptr; }
         ;

groupopt: labelopt { $$ = nullptr; }
        | originopt { $$ = nullptr; }
        | versionopt { $$ = nullptr; }
        | unreconized_option { $$ = nullptr; }
        ;

group: STAGGROUP groupopts ETAG { group_started(); $$ = nullptr; } groupes ztaggroup { group_ended(); $$ = nullptr; } ;

groupes: %empty { $$ = nullptr; }
       | groupe groupes { $$ = nullptr; }
       ;

groupe: group { $$ = nullptr; }
      | rule { $$ = nullptr; }
      ;

rule: STAGRULE ruleopts XTAG { rule_ended(); $$ = nullptr; } ;

ruleopts: ruleopt { $$ = nullptr; }
        | ruleopt ruleopts { $$ = nullptr; }
        ;

ruleopt: nameopt { $$ = nullptr; }
       | labelopt { $$ = nullptr; }
       | severityopt { $$ = nullptr; }
       | repeatopt { $$ = nullptr; }
       | errmsgopt { $$ = nullptr; }
       | paramopt { $$ = nullptr; }
       | paramtxtopt { $$ = nullptr; }
       | unreconized_option { $$ = nullptr; }
       ;

a_string: STRG { $$ = $1; } ;

a_number: STRG { $$ = $1; } ;

nameopt: NAME '=' a_string { keep_text(collected.name, $3, "NAME"); $$ = nullptr; } ;
originopt: ORIGIN '=' a_string { keep_text(collected.origin, $3, "ORIGIN"); $$ = nullptr; } ;
versionopt: VERSION '=' a_string { keep_text(collected.version, $3, "version"); $$ = nullptr; } ;
labelopt: LABEL '=' a_string { keep_text(collected.label, $3, "LABEL"); $$ = nullptr; } ;
severityopt: SEVERITY '=' a_number { keep_number(collected.severity, $3, "SEVERITY"); $$ = nullptr; } ;
repeatopt: REPEAT '=' a_number { keep_number(collected.repeat, $3, "REPEAT"); $$ = nullptr; } ;
errmsgopt: ERRMSG '=' a_string { keep_text(collected.errmsg, $3, "ERRMSG"); $$ = nullptr; } ;
paramopt: PARAM '=' a_string { keep_text(collected.param, $3, "PARAM"); $$ = nullptr; } ;
paramtxtopt: PARAMTXT '=' a_string { keep_text(collected.paramtxt, $3, "PARAMTXT"); $$ = nullptr; } ;

groupe: UNUSEDTAG ztagrule { $$ = nullptr; } ;

%%

int rule_config_line_count = 0;

namespace {
int last_token_code = 0;   // the code the scanner gave last, for the trace
}

int conflex()
{
    last_token_code = rule_config_scanner();
    return last_token_code;
}

void conferror(const char *message) { rule_config_error(message); }

int rule_config_parser() { return confparse() == 0 ? 0 : 1; }

void rule_config_error(const char *)
{
    // The parser's own message is not shown: the line names the token at
    // which it stopped.
    printf("error in config file %s line %d !!! %s !!!\n", config_path.c_str(), rule_config_line_count,
           rule_config_token_text());
}

char *rule_config_copy_string(const char *text, std::size_t length)
{
    char *copy = static_cast<char *>(malloc(length + 1));
    if (!copy)
        rule_config_scanner_failure("out of dynamic memory in yy_get_next_buffer()");
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void rule_config_scanner_failure(const char *message)
{
    fprintf(stderr, "%s\n", message);
    fflush(stdout);
    fflush(stderr);
    exit(CHECKER_STATUS_SCANNER);
}

void read_rule_config(const char *path)
{
    FILE *file = fopen(path, "r");
    if (!file)
        display_fatal("Fatal Error", "Cannot open config file %1", "", path);
    config_path = path;
    const char *level = getenv("YYDEBUG");
    confdebug = level && *level >= '0' && *level <= '9' ? *level - '0' : 0;
    clear_collected();
    group_labels.clear();
    current_group_label.clear();
    rule_config_start_scanner(file);
    const int result = rule_config_parser();
    rule_config_stop_scanner();
    fclose(file);
    if (result != 0) {
        // A configuration read only in part must not let the check run on as
        // if it had been applied whole.
        fflush(stdout);
        display_fatal("Fatal Error", "Error(s) in config file %1", "", path);
    }
    config_path.clear();
}

void check_keyword_tables(const keyword_table_view *tables, int count)
{
    int faults = 0;
    for (int t = 0; t < count; ++t) {
        const keyword_table_view &table = tables[t];
        bool header = false;
        auto fault = [&]() {
            if (!header)
                printf("\n\n\n************************* %s table integrity check ****************\n", table.name);
            header = true;
            ++faults;
        };
        for (int i = 0; i < table.count; ++i) {
            const char *entry = table.entries[i];
            bool letters = *entry != '\0';
            for (const char *p = entry; *p; ++p)
                if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
                    letters = false;
            if (!letters) {
                fault();
                printf("\t==> keyword in %s[%d](%s) must have chars in [a-zA-Z]\n", table.name, i, entry);
            }
            if (i + 1 < table.count && strcasecmp(entry, table.entries[i + 1]) > 0) {
                fault();
                printf("\t==> elem %s[%d](%s) and %s[%d](%s) must be sorted\n", table.name, i, entry, table.name,
                       i + 1, table.entries[i + 1]);
            }
        }
    }
    if (faults) {
        printf("=> %d errors to fix in table\n", faults);
        printf("%s\n\n\n", std::string(74, '*').c_str());
        printf("==> fatal internal error, abort\n");
        fflush(stdout);
        exit(CHECKER_STATUS_INTERNAL);
    }
}

/* ---- Trace ------------------------------------------------------------
   The parser's trace lines are rewritten into the checker's format:
   "confdebug: state S, reading T (NAME)", "... shifting to state N",
   "... reducing by rule R (TEXT)", "after reduction, shifting from state U
   to state N" and the error-recovery lines. The state stack is followed
   from the parser's own lines. */

namespace {

const char *const rule_texts[] = {
    "$accept : module $end",
    "module : sxml conf",
    "sxml : SXML",
    "ztaggroup : ZTAGGROUP",
    "ztaggroup : ZTAG",
    "ztagrule : ZTAGRULE",
    "ztagrule : ZTAG",
    "unreconized_option : IDNT '=' STRG",
    "conf : group",
    "groupopts : groupopt",
    "groupopts : groupopt groupopts",
    "groupopt : labelopt",
    "groupopt : originopt",
    "groupopt : versionopt",
    "groupopt : unreconized_option",
    "$$1 :",
    "group : STAGGROUP groupopts ETAG $$1 groupes ztaggroup",
    "groupes :",
    "groupes : groupe groupes",
    "groupe : group",
    "groupe : rule",
    "rule : STAGRULE ruleopts XTAG",
    "ruleopts : ruleopt",
    "ruleopts : ruleopt ruleopts",
    "ruleopt : nameopt",
    "ruleopt : labelopt",
    "ruleopt : severityopt",
    "ruleopt : repeatopt",
    "ruleopt : errmsgopt",
    "ruleopt : paramopt",
    "ruleopt : paramtxtopt",
    "ruleopt : unreconized_option",
    "a_string : STRG",
    "a_number : STRG",
    "nameopt : NAME '=' a_string",
    "originopt : ORIGIN '=' a_string",
    "versionopt : VERSION '=' a_string",
    "labelopt : LABEL '=' a_string",
    "severityopt : SEVERITY '=' a_number",
    "repeatopt : REPEAT '=' a_number",
    "errmsgopt : ERRMSG '=' a_string",
    "paramopt : PARAM '=' a_string",
    "paramtxtopt : PARAMTXT '=' a_string",
    "groupe : UNUSEDTAG ztagrule",
};

struct token_name {
    const char *name;
    int code;
};

const token_name token_names[] = {
    {"'='", 61},         {"SXML", 257},      {"STAG", 258},      {"ETAG", 259},      {"CTAG", 260},
    {"XTAG", 261},       {"ZTAG", 262},      {"TEXT", 263},      {"IDNT", 264},      {"STRG", 265},
    {"STAGGROUP", 266},  {"ZTAGGROUP", 267}, {"CTAGGROUP", 268}, {"NAME", 269},      {"LABEL", 270},
    {"ORIGIN", 271},     {"VERSION", 272},   {"SEVERITY", 273},  {"REPEAT", 274},    {"ERRMSG", 275},
    {"STAGRULE", 276},   {"ZTAGRULE", 277},  {"CTAGRULE", 278},  {"PARAM", 279},     {"PARAMTXT", 280},
    {"UNUSEDTAG", 281},
};

enum class pending_step { none, shift, reduce };

std::string trace_line;
std::vector<int> trace_stack;
pending_step pending = pending_step::none;
int reduced_rule = 0;

void print_token(int state)
{
    for (const token_name &t : token_names) {
        if (last_token_code == t.code) {
            printf("confdebug: state %d, reading %d (%s)\n", state, t.code, t.name);
            return;
        }
    }
    printf("confdebug: state %d, reading %d (%s)\n", state, last_token_code, "illegal-symbol");
}

// The name of a symbol in a line "<title> token NAME (...)".
std::string symbol_in(const std::string &line, const char *title)
{
    std::string rest = line.substr(strlen(title));
    for (const char *kind : {" token ", " nterm "}) {
        if (rest.compare(0, strlen(kind), kind) == 0) {
            rest = rest.substr(strlen(kind));
            break;
        }
    }
    const std::size_t paren = rest.rfind(" (");
    return paren == std::string::npos ? rest : rest.substr(0, paren);
}

bool starts_with(const std::string &line, const char *prefix)
{
    return line.compare(0, strlen(prefix), prefix) == 0;
}

int top_state() { return trace_stack.empty() ? 0 : trace_stack.back(); }

void trace_handle(const std::string &line)
{
    if (starts_with(line, "Starting parse")) {
        trace_stack.clear();
        pending = pending_step::none;
    } else if (starts_with(line, "Entering state ")) {
        const int state = atoi(line.c_str() + strlen("Entering state "));
        if (pending == pending_step::shift) {
            printf("confdebug: state %d, shifting to state %d\n", top_state(), state);
        } else if (pending == pending_step::reduce) {
            if (reduced_rule == 1)
                printf("confdebug: after reduction, shifting from state 0 to state %d\n", state);
            else
                printf("confdebug: after reduction, shifting from state %d to state %d\n", top_state(), state);
        }
        pending = pending_step::none;
        trace_stack.push_back(state);
    } else if (starts_with(line, "Now at end of input.")) {
        printf("confdebug: state %d, reading %d (%s)\n", top_state(), 0, "end-of-file");
    } else if (starts_with(line, "Next token is")) {
        print_token(top_state());
    } else if (starts_with(line, "Shifting")) {
        pending = pending_step::shift;
    } else if (starts_with(line, "Reducing stack by rule ")) {
        reduced_rule = atoi(line.c_str() + strlen("Reducing stack by rule "));
        const int count = static_cast<int>(sizeof rule_texts / sizeof rule_texts[0]);
        printf("confdebug: state %d, reducing by rule %d (%s)\n", top_state(), reduced_rule,
               reduced_rule >= 0 && reduced_rule < count ? rule_texts[reduced_rule] : "");
        int length = 0;
        if (reduced_rule >= 0 && reduced_rule < count) {
            // Symbols on the right-hand side: the words after " : ".
            const char *rhs = strstr(rule_texts[reduced_rule], " :") + 2;
            for (const char *p = rhs; *p; ++p)
                if (*p != ' ' && (p == rhs || p[-1] == ' '))
                    ++length;
        }
        for (int i = 0; i < length && !trace_stack.empty(); ++i)
            trace_stack.pop_back();
        pending = pending_step::reduce;
    } else if (starts_with(line, "Error: popping")) {
        printf("confdebug: error recovery discarding state %d\n", top_state());
        if (!trace_stack.empty())
            trace_stack.pop_back();
    } else if (starts_with(line, "Error: discarding")) {
        const std::string name = symbol_in(line, "Error: discarding");
        int code = 0;
        for (const token_name &t : token_names)
            if (name == t.name)
                code = t.code;
        printf("confdebug: state %d, error recovery discards token %d (%s)\n", top_state(), code, name.c_str());
    }
}

} // namespace

void rule_config_trace_print(FILE *, const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    trace_line.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n)
                                                                            : sizeof buffer - 1);
    std::size_t end;
    while ((end = trace_line.find('\n')) != std::string::npos) {
        trace_handle(trace_line.substr(0, end));
        trace_line.erase(0, end + 1);
    }
}
