// The statement dispatcher and its keyword tables.
#include "dispatch.h"

#include "analyser_setup.h"
#include "blocks.h"
#include "build_variant.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "generation.h"
#include "includes.h"
#include "messages.h"
#include "options.h"
#include "script_input.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"

#include <cstring>

namespace {

// The script language a keyword row belongs to. The numbering differs from language_index, where 0
// and 1 are French and 2 is English, so the two must not be compared directly;
// check_keyword_language translates between them.
enum column : int32_t { FR = 0, EN = 1, BOTH = 2 };

// The statements the dispatcher knows, one kind per handler; the keyword
// rows name them (the numbers are the rows' historic codes, which nothing
// outside this file sees).
enum statement_kind : int32_t {
    ST_CONST = 1,                // CONST
    ST_HEADER = 2,               // HEADER (ENTETE)
    ST_SERVICE = 3,              // SERVICE, OPERATION
    ST_END_SERVICE = 4,          // FSERV, FOP
    ST_TEST = 5,                 // TEST
    ST_END_TEST = 6,             // FTEST
    ST_FAMILY = 7,               // FAMILY (FAMILLE)
    ST_END_FAMILY = 8,           // FFAM
    ST_ELEMENT = 9,              // ELEMENT
    ST_END_ELEMENT = 10,         // FEL
    ST_VAR = 11,                 // VAR
    ST_ARRAY = 12,               // ARRAY (TAB)
    ST_REGISTER = 13,            // REGISTER (REGISTRE)
    ST_SIMUL = 14,               // SIMUL
    ST_END_SIMUL = 15,           // FSIMUL
    ST_ELSE_SIMUL = 16,          // ELSE_SIMUL, SINON_SIMUL
    ST_COMMENT = 17,             // COMMENT
    ST_ENVIRONMENT = 18,         // ENVIRONMENT (ENVIRONNEMENT)
    ST_END_ENVIRONMENT = 19,     // FENVIR
    ST_USE = 20,                 // USE (UTILISE)
    ST_SEGMENT = 21,             // SEGMENT
    ST_END_SEGMENT = 22,         // FSEGMENT
    ST_SYSTEM = 23,              // SYSTEM (SYSTEME)
    ST_FAR = 24,                 // FAR
    ST_END_FAR = 25,             // FFAR
    ST_NEAR = 26,                // NEAR
    ST_END_NEAR = 27,            // FNEAR
    ST_BEGIN = 28,               // BEGIN (DEBUT)
    ST_SERVICE_TYPE = 29,        // SERVICE_TYPE (TYPE_SERVICE)
    ST_END = 30,                 // END (FIN) and the block word after it
    ST_EXCEPTION = 31,           // EXCEPTION
    ST_INCLUDE = 32,             // INCLUDE (INCLURE)
    ST_DEFINE = 34,              // DEFINE (DEFINIR)
    ST_FIELD = 35,               // FIELD (CHAMP)
    ST_IF = 36,                  // IF (SI)
    ST_ELSE = 37,                // ELSE (SINON)
    ST_END_IF = 38,              // ENDIF (FINSI)
    ST_STRUCTURE = 39,           // STRUCTURE, STR
    ST_DECLARE = 40,             // DECLARE
    ST_INITIALISATION = 41,      // INITIALISATION, INITIALIZATION
    ST_TERMINATION = 42,         // TERMINATION (TERMINAISON)
    ST_ACCESS = 43,              // ACCESS (ACCES)
    ST_SERVICE_ACCESS = 44,      // SERVICE_ACCESS (ACCES_SERVICE)
    ST_TABLE = 45,               // TABLE
    ST_FORMAT = 46,              // FORMAT
    ST_INHERIT = 47,             // INHERITE (HERITE)
    ST_STUB = 48,                // STUB (MUET)
    ST_INIT_BASE = 49,           // INIT_BASE
    ST_NEXT_TEST = 59,           // NEXT_TEST (TEST_SUITE)
    ST_SEQUENCE = 60,            // SEQUENCE
    ST_COVERAGE = 61,            // COV (COUV): a keyword without statement, reported as unknown
    ST_LIST = 62,                // LIST (LISTE)
    ST_REQUIREMENT = 63,         // REQUIREMENT
};

// One spelling of a keyword and the statement kind it leads to; several spellings may share a
// kind. The required and expected flags decide how a missing operand is reported and do not stop
// the dispatch.
struct statement_keyword {
    const char *keyword;
    statement_kind kind;
    int32_t required;   // an empty operand is an error
    int32_t expected;   // an empty operand is a warning
    int32_t column;
};

// Searched from the first row; the first equal keyword wins.
const statement_keyword keyword_table[] = {
    {"ENTETE", ST_HEADER, 0, 1, FR}, {"OPERATION", ST_SERVICE, 1, 0, BOTH}, {"SERVICE", ST_SERVICE, 1, 0, BOTH},
    {"FOP", ST_END_SERVICE, 0, 0, FR}, {"FSERV", ST_END_SERVICE, 0, 0, FR}, {"TEST", ST_TEST, 1, 0, BOTH},
    {"FTEST", ST_END_TEST, 0, 0, FR}, {"FAMILLE", ST_FAMILY, 0, 1, FR}, {"FFAM", ST_END_FAMILY, 0, 0, FR},
    {"ELEMENT", ST_ELEMENT, 0, 0, BOTH}, {"FEL", ST_END_ELEMENT, 0, 0, FR}, {"VAR", ST_VAR, 1, 0, BOTH},
    {"REGISTRE", ST_REGISTER, 1, 0, FR}, {"SIMUL", ST_SIMUL, 0, 0, BOTH}, {"FSIMUL", ST_END_SIMUL, 0, 0, FR},
    {"ELSE_SIMUL", ST_ELSE_SIMUL, 0, 0, BOTH}, {"CONST", ST_CONST, 1, 0, BOTH}, {"COMMENT", ST_COMMENT, 0, 0, BOTH},
    {"ENVIRONNEMENT", ST_ENVIRONMENT, 1, 0, FR}, {"FENVIR", ST_END_ENVIRONMENT, 0, 0, FR},
    {"UTILISE", ST_USE, 1, 0, FR}, {"SEGMENT", ST_SEGMENT, 1, 0, BOTH}, {"FSEGMENT", ST_END_SEGMENT, 0, 0, FR},
    {"SYSTEME", ST_SYSTEM, 1, 0, FR}, {"FAR", ST_FAR, 0, 0, BOTH}, {"FFAR", ST_END_FAR, 0, 0, FR},
    {"NEAR", ST_NEAR, 0, 0, BOTH}, {"FNEAR", ST_END_NEAR, 0, 0, FR}, {"DEBUT", ST_BEGIN, 0, 0, FR},
    {"TYPE_SERVICE", ST_SERVICE_TYPE, 0, 1, FR}, {"FIN", ST_END, 0, 1, FR}, {"TAB", ST_ARRAY, 1, 0, FR},
    {"HEADER", ST_HEADER, 0, 1, EN}, {"FAMILY", ST_FAMILY, 0, 1, EN}, {"REGISTER", ST_REGISTER, 1, 0, EN},
    {"ENVIRONMENT", ST_ENVIRONMENT, 1, 0, EN}, {"USE", ST_USE, 1, 0, EN}, {"SYSTEM", ST_SYSTEM, 1, 0, EN},
    {"BEGIN", ST_BEGIN, 0, 0, EN}, {"SERVICE_TYPE", ST_SERVICE_TYPE, 0, 1, EN}, {"END", ST_END, 0, 1, EN},
    {"ARRAY", ST_ARRAY, 1, 0, EN}, {"EXCEPTION", ST_EXCEPTION, 1, 0, BOTH}, {"INCLUDE", ST_INCLUDE, 1, 0, EN},
    {"INCLURE", ST_INCLUDE, 1, 0, FR}, {"DEFINIR", ST_DEFINE, 1, 0, FR}, {"DEFINE", ST_DEFINE, 1, 0, EN},
    {"CHAMP", ST_FIELD, 1, 0, FR}, {"FIELD", ST_FIELD, 1, 0, EN}, {"SI", ST_IF, 1, 0, FR}, {"IF", ST_IF, 1, 0, EN},
    {"SINON", ST_ELSE, 0, 0, FR}, {"ELSE", ST_ELSE, 0, 0, EN}, {"FINSI", ST_END_IF, 0, 0, FR},
    {"ENDIF", ST_END_IF, 0, 0, EN}, {"STRUCTURE", ST_STRUCTURE, 1, 0, BOTH}, {"DECLARE", ST_DECLARE, 1, 0, BOTH},
    {"INITIALISATION", ST_INITIALISATION, 0, 0, BOTH}, {"TERMINAISON", ST_TERMINATION, 0, 0, FR},
    {"TERMINATION", ST_TERMINATION, 0, 0, EN}, {"SINON_SIMUL", ST_ELSE_SIMUL, 0, 0, FR},
    {"ACCES", ST_ACCESS, 1, 0, FR}, {"ACCESS", ST_ACCESS, 1, 0, EN}, {"ACCES_SERVICE", ST_SERVICE_ACCESS, 1, 0, FR},
    {"SERVICE_ACCESS", ST_SERVICE_ACCESS, 1, 0, EN}, {"TABLE", ST_TABLE, 1, 0, BOTH},
    {"FORMAT", ST_FORMAT, 1, 0, BOTH}, {"HERITE", ST_INHERIT, 1, 0, FR}, {"INHERITE", ST_INHERIT, 1, 0, EN},
    {"MUET", ST_STUB, 1, 0, FR}, {"STUB", ST_STUB, 1, 0, EN}, {"INIT_BASE", ST_INIT_BASE, 1, 0, BOTH},
    {"STR", ST_STRUCTURE, 1, 0, BOTH}, {"TEST_SUITE", ST_NEXT_TEST, 0, 0, FR}, {"NEXT_TEST", ST_NEXT_TEST, 0, 0, EN},
    {"SEQUENCE", ST_SEQUENCE, 0, 0, BOTH}, {"COV", ST_COVERAGE, 1, 0, EN}, {"COUV", ST_COVERAGE, 1, 0, FR},
    {"LIST", ST_LIST, 1, 0, EN}, {"LISTE", ST_LIST, 1, 0, FR}, {"INITIALIZATION", ST_INITIALISATION, 0, 0, EN},
    {"REQUIREMENT", ST_REQUIREMENT, 0, 0, BOTH},
};
// Pins the number of rows: adding or dropping a keyword fails to compile until this count is
// changed with it.
static_assert(std::size(keyword_table) == 82);

// The block word after END (FIN), the word after DEFINE (DEFINIR) and the
// word after INCLUDE (INCLURE), as their rows name them.
enum end_kind : int32_t {
    END_OF_SERVICE = 1,
    END_OF_TEST = 2,
    END_OF_FAMILY = 3,
    END_OF_ELEMENT = 4,
    END_OF_SIMUL = 5,
    END_OF_ENVIRONMENT = 6,
    END_OF_SEGMENT = 7,
    END_OF_FAR = 8,
    END_OF_NEAR = 9,
    END_OF_DEFINE = 10,
    END_OF_IF = 11,
    END_OF_INITIALISATION = 12,
    END_OF_TERMINATION = 13,
    END_OF_SEQUENCE = 14,
};
enum define_kind : int32_t { DEFINE_STRUCTURE = 1, DEFINE_STUB = 2 };
enum include_kind : int32_t { INCLUDE_CODE = 0, INCLUDE_PTU = 1, INCLUDE_SEGMENT = 2 };

// Row type shared by the tables for END, DEFINE and INCLUDE, so the meaning of code depends on the
// table searched. INCLUDE_CODE is 0, a valid code, which is why an unknown word is told by a null
// row and not by a zero.
struct end_keyword {
    const char *word;
    int32_t code;
    int32_t column;
};

// The block word has a language of its own, checked after that of END itself. In a script settled
// as English, END IF is accepted and END SI is reported as unknown.
const end_keyword end_table[] = {
    {"OPERATION", END_OF_SERVICE, BOTH}, {"SERVICE", END_OF_SERVICE, BOTH}, {"TEST", END_OF_TEST, BOTH},
    {"FAMILLE", END_OF_FAMILY, FR}, {"FAMILY", END_OF_FAMILY, EN}, {"ELEMENT", END_OF_ELEMENT, BOTH},
    {"SIMUL", END_OF_SIMUL, BOTH}, {"ENVIRONNEMENT", END_OF_ENVIRONMENT, FR},
    {"ENVIRONMENT", END_OF_ENVIRONMENT, EN}, {"SEGMENT", END_OF_SEGMENT, BOTH}, {"FAR", END_OF_FAR, BOTH},
    {"NEAR", END_OF_NEAR, BOTH}, {"DEFINIR", END_OF_DEFINE, FR}, {"DEFINE", END_OF_DEFINE, EN},
    {"SI", END_OF_IF, FR}, {"IF", END_OF_IF, EN}, {"INITIALISATION", END_OF_INITIALISATION, BOTH},
    {"INITIALIZATION", END_OF_INITIALISATION, EN}, {"TERMINAISON", END_OF_TERMINATION, FR},
    {"TERMINATION", END_OF_TERMINATION, EN}, {"SEQUENCE", END_OF_SEQUENCE, BOTH},
};
static_assert(std::size(end_table) == 21);

const end_keyword define_table[] = {
    {"STRUCTURE", DEFINE_STRUCTURE, BOTH}, {"MUET", DEFINE_STUB, FR}, {"STUB", DEFINE_STUB, EN}};
const end_keyword include_table[] = {
    {"CODE", INCLUDE_CODE, BOTH}, {"PTU", INCLUDE_PTU, BOTH}, {"SEGMENT", INCLUDE_SEGMENT, BOTH}};

// Compares exactly, so the word has to be in upper case already, as statement_split delivers it.
// The row returned belongs to a static table and stays valid; null means that no row matches.
template <size_t N> const end_keyword *find_word(const end_keyword (&table)[N], const std::string &word)
{
    for (const end_keyword &row : table)
        if (word == row.word)
            return &row;
    return nullptr;
}

const statement_keyword *find_keyword(const std::string &word)
{
    for (const statement_keyword &row : keyword_table)
        if (word == row.keyword)
            return &row;
    return nullptr;
}

// Only ASCII letters and digits, '$' and '_' belong to a word; an accented letter ends it.
bool word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_';
}

// Line ends are not blanks here: a carriage return or line feed left in a line stays in the text
// after the word.
bool blank(char c) { return c == ' ' || c == '\t'; }

ut_statement_state &st() { return ut_statements(); }

void phase_clear()
{
    // Forgets the test and family that NEXT_TEST would repeat. TEST starts with this, and both
    // spellings of its end do it too, so that a family text does not pass from one test to the
    // next.
    ut_phase_state &p = st().phase;
    p.has_test_name = false;
    p.test_name.clear();
    p.has_family_text = false;
    p.family_text.clear();
    p.number = 0;
}

} // namespace

// The pending native code runs through the preprocessor before each
// statement and, for an analysed language, into the analyser.
void native_code_step(int32_t language)
{
    ut_library &lib = ut_lib();
    // Nothing is done while analysis is switched off, and the text, if there is one, stays
    // pending.
    if (!lib.block.native_analysis_enabled || !pending_code_text())
        return;
    pending_code_append(" ");
    // The analysis moves the message position to the code's own lines.
    const int32_t statement_line = get_current_line();
    char *out = nullptr;
    // The result comes back in a buffer that this function has to release with mem_free; a null
    // result counts as empty text.
    decl_prepro_text(lib.generation.pending_code.c_str(), 0, lib.input.path.c_str(),
                     uint32_t(pending_code_first_line()), &out);
    lib.generation.pending_code = out ? out : "";
    mem_free(out);
    // Put back before the early return below, so that both ways out leave the statement's line in
    // force.
    set_current_line(statement_line);
    // For a language that is not analysed, and inside a DEFINE STUB block, the preprocessed text
    // stays in pending_code and is not declared.
    if (!language_analysed(language) || lib.block.in_define_stub)
        return;
    // The declarations go into the scope of the current service; the name is empty outside
    // services.
    decl_ops().declare(lib.generation.pending_code.c_str(), st().service_name.c_str(), lib.input.path.c_str(),
                       uint32_t(pending_code_first_line()));
    // Dropped once it has been declared, so that the next statement does not declare the same text
    // again.
    pending_code_free();
    // The file has to be restored as well as the line: it is that of the innermost open include,
    // or the main input when no include frame exists.
    set_current_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
    set_current_line(statement_line);
}

namespace {

// Handles NEXT_TEST by closing the running test and opening a further one under a derived name.
// After "TEST 1" the first NEXT_TEST raises number from 1 to 2 and opens "1_PHASE_2", the second
// opens "1_PHASE_3". With no named test before it, a warning is given and the name becomes
// "TEST_PHASE_1".
void phase_test_step(const std::string &operand, const ut_selections &s)
{
    const ut_current_statement &current = ut_lib().statement;
    const char *context = current.context.c_str();
    ut_phase_state &p = st().phase;
    if (p.has_test_name) {
        gene_ftest(current.language, current.dialect, context);
        ++p.number;
    } else {
        emit_warning_c("MOTCLEABS", "TEST");
        p.has_test_name = true;
        p.test_name = "TEST";
        p.number = 1;
    }
    // p.test_name itself stays without the suffix; storing the derived name would make the next
    // phase "1_PHASE_2_PHASE_3".
    const std::string text = p.test_name + "_PHASE_" + std::to_string(p.number) + " " + operand;
    gene_test(text.c_str(), current.language, current.dialect, context, s.tests_included, s.tests_excluded,
              s.services_excluded);
    // The new test gets the family of the last FAMILY statement again. The text lasts until
    // phase_clear, as END FAMILY does not drop it.
    if (p.has_family_text)
        gene_famille(p.family_text.c_str(), s.families_included, s.families_excluded, s.services_excluded);
}

// Common path of VAR (array 0, structure 0), ARRAY (1, 0) and STRUCTURE (1, 1). Between SEQUENCE
// and END SEQUENCE each such statement is put in an element of its own, so the script need not
// write ELEMENT around it.
void variable_statement(const std::string &operand, int32_t array, int32_t structure)
{
    const ut_current_statement &current = ut_lib().statement;
    const char *context = current.context.c_str();
    // Read once, so that the element opened before the handler is matched by exactly one close
    // after it.
    const bool wrap = st().sequence_mode != 0;
    if (wrap)
        gene_element(current.language, current.dialect, context);
    ut_handlers().var(operand.c_str(), current.language, current.dialect, context, array, structure, 0);
    if (wrap)
        gene_fel(current.language, current.dialect, context);
}

// Database statements that need a begun program and no open element.
void database_begin_statement(int32_t language, const char *word)
{
    // Makes the checks shared by ACCESS and INIT_BASE in a fixed order: place first, database
    // language last. At most one message comes from here, and a statement that passes them
    // produces nothing.
    ut_block_state &b = ut_lib().block;
    if (!b.program_begun) {
        // The program is opened first, with an empty context, and the statement is reported as
        // misplaced all the same.
        gene_debut(language, "");
        emit_warning_c("MAL_PLACE", word);
    } else if (b.in_element) {
        emit_warning_c("MAL_PLACE", word);
    } else if (!st().database_language) {
        emit_error_c("OPSGBDIMP", word);
    }
}

} // namespace

int32_t language_analysed(int32_t language)
{
    // Decides whether pending code is declared to the analyser and whether FORMAT, STUB and DEFINE
    // STUB are accepted; other languages get MOTCLEANA for those statements.
    return language == 0 || language == 3 || language == 6 ? 1 : 0;
}

const char *language_word(ut_word_group group)
{
    // Indexed by ut_word_group, so the rows must stay in the order of that enumeration. A surplus
    // row does not compile, but a forgotten one does and leaves null words at the end.
    static const char *const words[W_GROUP_COUNT][2] = {
        {"ENTETE", "HEADER"}, {"Source : ", "Origin : "}, {"DEBUT", "BEGIN"}, {"SERVICE", "SERVICE"},
        {" FIN SERVICE", " END SERVICE"}, {"TEST", "TEST"}, {"FIN TEST", "END TEST"}, {"FAMILLE", "FAMILY"},
        {"FIN FAMILLE", "END FAMILY"}, {"ELEMENT", "ELEMENT"}, {"FIN ELEMENT", "END ELEMENT"},
        {"FIN ENVIRONNEMENT", "END ENVIRONMENT"}, {"FIN DEFINIR", "END DEFINE"}, {"FIN SIMUL", "END SIMUL"},
        {"FIN SI", "END IF"}, {"SYSTEME", "SYSTEM"}, {"SEGMENT", "SEGMENT"}, {"FIN SEGMENT", "END SEGMENT"},
        {"FIN INITIALISATION", "END INITIALIZATION"}, {"FIN TERMINAISON", "END TERMINATION"}, {"FIN", "END"},
        {"INCLURE", "INCLUDE"}, {"DEFINIR", "DEFINE"}, {"ACCES", "ACCESS"}, {"ACCES_SERVICE", "SERVICE_ACCESS"},
        {"INIT_BASE", "INIT_BASE"},
    };
    // A group out of range gives an empty string and not null, so callers may append the result to
    // a std::string.
    if (group < 0 || group >= W_GROUP_COUNT)
        return "";
    // French with accents uses the French words in these groups.
    return words[group][language_index == 2 ? 1 : 0];
}

void statement_not_built(const char *keyword)
{
    emit_info_c("INSTNCOMP", keyword);
}

// Cuts a line into its first word, in upper case, and the text behind it with its case kept. "
// var x, init=0" gives "VAR" and "x, init=0"; "TEST(1)" gives "TEST" and "(1)". A line that starts
// with another character gives an empty word. Blanks at the end stay in rest, so callers trim it
// where that matters. The word must not be the same string as line, which is read again after word
// is set.
void statement_split(const std::string &line, std::string &word, std::string &rest)
{
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    const size_t start = i;
    while (i < line.size() && word_char(line[i]))
        ++i;
    word = line.substr(start, i - start);
    for (char &c : word)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    size_t r = i;
    while (r < line.size() && blank(line[r]))
        ++r;
    rest = line.substr(r);
}

// Tells whether a keyword of that column may be used, and settles the script language on the way.
// With language_index 0 and switching still allowed, HEADER sets the index to 2, reports the
// switch and is accepted; once a fitting keyword has been met, HEADER is refused in a French
// script. As this changes state, call it for words that really are statements, not to probe a
// line.
int32_t check_keyword_language(int32_t column)
{
    ut_statement_state &s = st();
    if (language_index < 0 || language_index > 2) {
        emit_warning_c("LANGANDEF", "");
        return 0;
    }
    const bool french = language_index != 2;
    const int32_t own = french ? FR : EN;
    // A word common to both languages settles the choice too: if a script starts with SERVICE, the
    // language in force stays.
    if (column == own || column == BOTH) {
        s.language_switch_allowed = 0;
        return 1;
    }
    // A switch does not clear this permission itself; the next keyword that fits the new language
    // does.
    if (!s.language_switch_allowed)
        return 0;
    language_index = french ? 2 : 0;
    // The flag still holds the language from before the switch, so the text is in the old language
    // and names the new one.
    emit_info_c("LANSWITCH", french ? "elle devrait etre 'GB'" : "it should be 'FR'");
    return 1;
}

// Takes one script line through fixed stages: the word is split off and looked up, its language
// and operand are checked, the native code before it is processed, and then the handler of its
// kind runs. An unknown keyword, or one of the wrong language, ends at the first stage, so pending
// native code then waits for the next statement that is recognised. A null or blank line counts as
// an unknown keyword.
void dispatch_statement(const char *line_text, int32_t language, int32_t dialect, const char *context,
                        const ut_selections &sel, int32_t simulation)
{
    const std::string line = line_text ? line_text : "";
    // Shared with the handlers that do not get these values as arguments: gene_fin, gene_definir,
    // gene_inclure, phase_test_step and variable_statement read them back from here.
    ut_current_statement &current = ut_lib().statement;
    current.language = language;
    current.dialect = dialect;
    current.context = context ? context : "";
    // Points into current.context, so that string must not be assigned again while a handler runs.
    const char *ctx = current.context.c_str();
    std::string keyword, rest;
    statement_split(line, keyword, rest);
    const std::string operand = str_trimmed(rest);
    const statement_keyword *row = find_keyword(keyword);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", line.c_str());
        return;
    }
    // Only a warning: the semicolon stays in the operand and the statement is carried out. COMMENT
    // is exempt because its text is free.
    if (!operand.empty() && operand.back() == ';' && row->kind != ST_COMMENT)
        emit_warning_c("LIGNERRON", line.c_str());
    // Reported without returning. Whether the handler still runs is decided case by case through
    // has: VAR without operand is skipped, while SERVICE without a name still reaches
    // gene_operation with an empty text.
    if (operand.empty()) {
        if (row->required)
            emit_error_c("STXVALEXP", line.c_str());
        else if (row->expected)
            emit_warning_c("STXVALEXP", line.c_str());
    }
    // Must come before the handler, which may refer to names declared in the native code just
    // above the statement. The message position is set for the analyser afterwards, because that
    // analysis moves it.
    native_code_step(language);
    analyser_at_statement();
    const char *op = operand.c_str();
    const bool has = !operand.empty();
    ut_phase_state &phase = st().phase;
    // Block statements such as SERVICE, TEST and ELEMENT call the C++ handlers directly, as these
    // pass the call on to the row in force. VAR, EXCEPTION, STUB, LIST and the database statements
    // go through ut_handlers here.
    switch (row->kind) {
    case ST_CONST: if (has) gene_const(op, language, dialect, ctx); break;
    case ST_HEADER: if (has) gene_entete(op); break;
    case ST_SERVICE:
        gene_operation(op, language, dialect, ctx, sel.services_included, sel.services_excluded,
                       sel.tests_excluded.count, sel.families_excluded.count);
        break;
    case ST_END_SERVICE: gene_fop(language, dialect, ctx); break;
    case ST_TEST: {
        // Starts afresh before the new name is noted, so that NEXT_TEST does not repeat the family
        // of an earlier test.
        phase_clear();
        std::string first, ignored;
        const size_t end = operand.find_first_of(" \t");
        // With a single word, end is npos and substr takes the whole operand. Only this first word
        // is kept for naming phases; gene_test gets the full operand.
        first = operand.substr(0, end);
        if (!first.empty()) {
            phase.has_test_name = true;
            phase.test_name = first;
            phase.number = 1;
        }
        gene_test(op, language, dialect, ctx, sel.tests_included, sel.tests_excluded, sel.services_excluded);
        break;
    }
    case ST_END_TEST: phase_clear(); gene_ftest(language, dialect, ctx); break;
    case ST_FAMILY:
        // Kept for phase_test_step, which opens the same family again in the next phase.
        phase.has_family_text = true;
        phase.family_text = operand;
        gene_famille(op, sel.families_included, sel.families_excluded, sel.services_excluded);
        break;
    case ST_END_FAMILY: gene_ffam(); break;
    case ST_ELEMENT: gene_element(language, dialect, ctx); break;
    case ST_END_ELEMENT: gene_fel(language, dialect, ctx); break;
    case ST_VAR: if (has) variable_statement(operand, 0, 0); break;
    case ST_ARRAY: if (has) variable_statement(operand, 1, 0); break;
    case ST_REGISTER: if (has) gene_registre(op); break;
    // SIMUL, ELSE and their ends can turn generation back on in the middle of an element whose
    // opening was suppressed. The resume call follows the handler because it depends on the state
    // the handler leaves.
    case ST_SIMUL: gene_simul(simulation); element_opening_resume(language); break;
    case ST_END_SIMUL: gene_fsimul(); element_opening_resume(language); break;
    case ST_ELSE_SIMUL: gene_sinon_simul(simulation); element_opening_resume(language); break;
    case ST_COMMENT: gene_comment(op); break;
    case ST_ENVIRONMENT: if (has) gene_environnement(op); break;
    case ST_END_ENVIRONMENT: gene_fenvir(); break;
    case ST_USE: if (has) gene_utilise(op); break;
    case ST_SEGMENT: gene_segment(op, language, ctx); break;
    case ST_END_SEGMENT: gene_fsegment(language, ctx); break;
    case ST_SYSTEM: gene_systeme(op, language, ctx); break;
    case ST_FAR: gene_far(language, ctx); break;
    case ST_END_FAR: gene_ffar(language, ctx); break;
    case ST_NEAR: gene_near(language, ctx); break;
    case ST_END_NEAR: gene_fnear(language, ctx); break;
    case ST_BEGIN: gene_debut(language, ctx); break;
    case ST_SERVICE_TYPE: if (has) gene_type_service(op, language, ctx); break;
    // The block word is still in the operand; gene_fin looks it up and checks its language
    // separately.
    case ST_END: if (has) gene_fin(op); break;
    case ST_EXCEPTION: if (has) ut_handlers().exception(op, language); break;
    case ST_INCLUDE: if (has) gene_inclure(op); break;
    case ST_DEFINE: if (has) gene_definir(op); break;
    case ST_FIELD: if (has) gene_champ(op, language); break;
    case ST_IF: gene_si(op); break;
    case ST_ELSE: gene_sinon(); element_opening_resume(language); break;
    case ST_END_IF: gene_finsi(); element_opening_resume(language); break;
    case ST_STRUCTURE: if (has) variable_statement(operand, 1, 1); break;
    case ST_DECLARE: if (has) gene_declare(op, language); break;
    case ST_INITIALISATION: gene_initialisation(); break;
    case ST_TERMINATION: gene_terminaison(); break;
    case ST_ACCESS: ut_handlers().acces(language, op); break;
    case ST_SERVICE_ACCESS: ut_handlers().acces_service(language, op); break;
    case ST_TABLE: ut_handlers().table(language, op); break;
    case ST_FORMAT:
        if (language_analysed(language))
            gene_format(language, op);
        else
            emit_warning_c("MOTCLEANA", line.c_str());
        break;
    case ST_INHERIT: if (has) ut_handlers().herite(op, language); break;
    case ST_STUB:
        if (language_analysed(language))
            ut_handlers().muet(language, op, dialect, ctx);
        else
            emit_warning_c("MOTCLEANA", line.c_str());
        break;
    case ST_INIT_BASE: ut_handlers().init_base(language, op); break;
    case ST_NEXT_TEST: phase_test_step(operand, sel); break;
    // Takes effect in variable_statement, which wraps the statements that follow until END
    // SEQUENCE clears the mode.
    case ST_SEQUENCE: st().sequence_mode = 1; break;
    case ST_LIST:
        // A build without LIST leaves this row null, and the line is then reported like an unknown
        // keyword.
        if (!ut_handlers().liste)
            emit_warning_c("STXMETAIN", line.c_str());
        else if (has)
            ut_handlers().liste(op, language, dialect, ctx);
        break;
    case ST_REQUIREMENT: gene_requirement(op); break;
    // COV and COUV end here: they have rows in the table but no case, so the warning comes after
    // the operand check and the native code step.
    default: emit_warning_c("STXMETAIN", line.c_str()); break;
    }
}

// Closes the block named after END, with the same handlers as the one-word forms: "END SERVICE"
// and "FSERV" both reach gene_fop. Text behind the block word is ignored.
void gene_fin(const char *operand)
{
    std::string word, rest;
    statement_split(operand ? operand : "", word, rest);
    const end_keyword *row = find_word(end_table, word);
    if (!row || !check_keyword_language(row->column)) {
        // The operand no longer holds the keyword, so the message puts END or FIN in front of it
        // again, according to the script language.
        emit_warning_c("STXMETAIN", (std::string(language_word(W_END)) + " " + (operand ? operand : "")).c_str());
        return;
    }
    ut_block_state &b = ut_lib().block;
    const int32_t language = ut_lib().statement.language;
    const int32_t dialect = ut_lib().statement.dialect;
    const char *context = ut_lib().statement.context.c_str();
    switch (row->code) {
    case END_OF_SERVICE: gene_fop(language, dialect, context); break;
    // The test is closed before its name is forgotten; a NEXT_TEST after this point finds no test
    // to continue.
    case END_OF_TEST: gene_ftest(language, dialect, context); phase_clear(); break;
    case END_OF_FAMILY: gene_ffam(); break;
    case END_OF_ELEMENT: gene_fel(language, dialect, context); break;
    case END_OF_SIMUL: gene_fsimul(); element_opening_resume(language); break;
    case END_OF_ENVIRONMENT: gene_fenvir(); break;
    case END_OF_SEGMENT: gene_fsegment(language, context); break;
    case END_OF_FAR: gene_ffar(language, context); break;
    case END_OF_NEAR: gene_fnear(language, context); break;
    case END_OF_DEFINE: gene_fdefinir(language); break;
    case END_OF_IF: gene_finsi(); element_opening_resume(language); break;
    // native_code_step does nothing while native_analysis_enabled is 0. It already ran for this
    // END statement before gene_fin was called, so the flag set here counts from the next
    // statement on.
    case END_OF_INITIALISATION: b.in_initialisation = 0; b.native_analysis_enabled = 1; break;
    case END_OF_TERMINATION: b.in_termination = 0; b.native_analysis_enabled = 1; break;
    case END_OF_SEQUENCE: st().sequence_mode = 0; break;
    // The codes in end_table all have a case above; this catches a row added without one.
    default: emit_internal_cleanup("ERRINTFCT", "gene_fin "); break;
    }
}

// Handles the word after DEFINE. STRUCTURE is accepted for whatever language is in force, a stub
// only where language_analysed holds.
void gene_definir(const char *operand)
{
    const int32_t language = ut_lib().statement.language;
    std::string word, rest;
    statement_split(operand ? operand : "", word, rest);
    // Built before the lookup because both warnings quote the statement in full, with its keyword
    // restored.
    const std::string whole = std::string(language_word(W_DEFINE)) + " " + (operand ? operand : "");
    const end_keyword *row = find_word(define_table, word);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", whole.c_str());
        return;
    }
    if (row->code == DEFINE_STRUCTURE)
        gene_definir_structure(rest.c_str(), language);
    else if (language_analysed(language))
        gene_definir_muet(language, rest.c_str());
    else
        emit_warning_c("MOTCLEANA", whole.c_str());
}

void gene_inclure(const char *operand)
{
    std::string word, rest;
    statement_split(operand ? operand : "", word, rest);
    const end_keyword *row = find_word(include_table, word);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", (std::string(language_word(W_INCLUDE)) + " " + (operand ? operand : "")).c_str());
        return;
    }
    // Placed after the syntax check: a malformed INCLUDE is reported even where generation is
    // suppressed, but no file is opened there.
    if (!generation_enabled())
        return;
    const std::string name = str_trimmed(rest);
    ut_library &lib = ut_lib();
    const int32_t language = lib.statement.language;
    // Path of the file that holds the INCLUDE statement, taken as a copy before another input can
    // be pushed: the innermost include, or the main input without a frame.
    const std::string including = lib.input.frame ? lib.input.frame->path : lib.input.path;
    if (row->code == INCLUDE_CODE) {
        // Written before the file is opened, so the record does not depend on whether the opening
        // succeeds.
        include_record_write(name.c_str(), including.c_str());
        // Notes the line of the INCLUDE statement in the including frame before other input is
        // opened. The main input has no frame, hence the test.
        if (lib.input.frame)
            lib.input.frame->line = int32_t(diag_current_line());
        // The version step runs only when the file was taken; the version text it fills in is not
        // used further here.
        if (gene_inclure_code(name.c_str(), language)) {
            std::string version;
            TRAITE_INCVERS(name.c_str(), F_INC, "", version, language);
        }
    } else if (row->code == INCLUDE_PTU) {
        include_record_write(name.c_str(), including.c_str());
        if (lib.input.frame)
            lib.input.frame->line = int32_t(diag_current_line());
        if (include_push_file(name.c_str(), language)) {
            std::string version;
            // lib.input.path is read only after the push has succeeded, whereas the CODE branch
            // passes the name as the script wrote it.
            TRAITE_INCVERS(lib.input.path.c_str(), F_PTU, "", version, language);
        }
    } else {
        gene_inclure_segment(rest.c_str(), language);
    }
}

// Checks place and database language and generates nothing. Unlike ACCESS, TABLE belongs inside an
// element or an environment, and it does not open the program.
void gene_table(int32_t, const char *)
{
    ut_block_state &b = ut_lib().block;
    if (!b.in_element && !b.in_environment)
        emit_warning_c("MAL_PLACE", "TABLE");
    else if (!st().database_language)
        emit_error_c("OPSGBDIMP", "TABLE");
}

void gene_acces_service(int32_t, const char *)
{
    ut_block_state &b = ut_lib().block;
    const char *word = language_word(W_SERVICE_ACCESS);
    // Needs a begun program and no open element, like ACCESS, but a program not yet begun is only
    // reported here and not opened.
    if (b.program_begun && !b.in_element) {
        if (!st().database_language)
            emit_error_c("OPSGBDIMP", word);
    } else {
        emit_warning_c("MAL_PLACE", word);
    }
}

void gene_init_base(int32_t language, const char *) { database_begin_statement(language, "INIT_BASE"); }
void gene_acces(int32_t language, const char *) { database_begin_statement(language, language_word(W_ACCESS)); }
void gene_registre(const char *) {}

// Reads an include line as plain text, without messages and without touching the script language.
// "include code foo.c " gives 1 and "foo.c". PTU lines are accepted as well as CODE lines. A
// result of 1 may come with an empty name, so callers that need a file have to test it.
int32_t include_line_code_name(const char *line, std::string &name)
{
    name.clear();
    std::string word, rest, sub, tail;
    statement_split(line ? line : "", word, rest);
    if (word != "INCLUDE" && word != "INCLURE")
        return 0;
    statement_split(rest, sub, tail);
    if (sub != "CODE" && sub != "PTU")
        return 0;
    name = str_trimmed(tail);
    return 1;
}

namespace {
// Accepts both spellings whatever the script language, because it does not call
// check_keyword_language and so cannot cause a switch. The kind has to be given in upper case, as
// the word it is compared with has been converted.
bool include_line_of(const char *line, const char *kind)
{
    std::string word, rest, sub, tail;
    statement_split(line ? line : "", word, rest);
    if (word != "INCLUDE" && word != "INCLURE")
        return false;
    statement_split(rest, sub, tail);
    return sub == kind;
}
} // namespace

int32_t is_include_ptu_line(const char *line) { return include_line_of(line, "PTU") ? 1 : 0; }
int32_t is_include_code_line(const char *line) { return include_line_of(line, "CODE") ? 1 : 0; }
