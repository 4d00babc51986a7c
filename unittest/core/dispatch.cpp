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

enum column : int32_t { FR = 0, EN = 1, BOTH = 2 };

struct statement_keyword {
    const char *keyword;
    int32_t code;
    int32_t required;   // an empty operand is an error
    int32_t expected;   // an empty operand is a warning
    int32_t column;
};

// Searched from the first row; the first equal keyword wins.
const statement_keyword keyword_table[] = {
    {"ENTETE", 2, 0, 1, FR}, {"OPERATION", 3, 1, 0, BOTH}, {"SERVICE", 3, 1, 0, BOTH}, {"FOP", 4, 0, 0, FR},
    {"FSERV", 4, 0, 0, FR}, {"TEST", 5, 1, 0, BOTH}, {"FTEST", 6, 0, 0, FR}, {"FAMILLE", 7, 0, 1, FR},
    {"FFAM", 8, 0, 0, FR}, {"ELEMENT", 9, 0, 0, BOTH}, {"FEL", 10, 0, 0, FR}, {"VAR", 11, 1, 0, BOTH},
    {"REGISTRE", 13, 1, 0, FR}, {"SIMUL", 14, 0, 0, BOTH}, {"FSIMUL", 15, 0, 0, FR},
    {"ELSE_SIMUL", 16, 0, 0, BOTH}, {"CONST", 1, 1, 0, BOTH}, {"COMMENT", 17, 0, 0, BOTH},
    {"ENVIRONNEMENT", 18, 1, 0, FR}, {"FENVIR", 19, 0, 0, FR}, {"UTILISE", 20, 1, 0, FR},
    {"SEGMENT", 21, 1, 0, BOTH}, {"FSEGMENT", 22, 0, 0, FR}, {"SYSTEME", 23, 1, 0, FR}, {"FAR", 24, 0, 0, BOTH},
    {"FFAR", 25, 0, 0, FR}, {"NEAR", 26, 0, 0, BOTH}, {"FNEAR", 27, 0, 0, FR}, {"DEBUT", 28, 0, 0, FR},
    {"TYPE_SERVICE", 29, 0, 1, FR}, {"FIN", 30, 0, 1, FR}, {"TAB", 12, 1, 0, FR}, {"HEADER", 2, 0, 1, EN},
    {"FAMILY", 7, 0, 1, EN}, {"REGISTER", 13, 1, 0, EN}, {"ENVIRONMENT", 18, 1, 0, EN}, {"USE", 20, 1, 0, EN},
    {"SYSTEM", 23, 1, 0, EN}, {"BEGIN", 28, 0, 0, EN}, {"SERVICE_TYPE", 29, 0, 1, EN}, {"END", 30, 0, 1, EN},
    {"ARRAY", 12, 1, 0, EN}, {"EXCEPTION", 31, 1, 0, BOTH}, {"INCLUDE", 32, 1, 0, EN},
    {"INCLURE", 32, 1, 0, FR}, {"DEFINIR", 34, 1, 0, FR}, {"DEFINE", 34, 1, 0, EN}, {"CHAMP", 35, 1, 0, FR},
    {"FIELD", 35, 1, 0, EN}, {"SI", 36, 1, 0, FR}, {"IF", 36, 1, 0, EN}, {"SINON", 37, 0, 0, FR},
    {"ELSE", 37, 0, 0, EN}, {"FINSI", 38, 0, 0, FR}, {"ENDIF", 38, 0, 0, EN}, {"STRUCTURE", 39, 1, 0, BOTH},
    {"DECLARE", 40, 1, 0, BOTH}, {"INITIALISATION", 41, 0, 0, BOTH}, {"TERMINAISON", 42, 0, 0, FR},
    {"TERMINATION", 42, 0, 0, EN}, {"SINON_SIMUL", 16, 0, 0, FR}, {"ACCES", 43, 1, 0, FR},
    {"ACCESS", 43, 1, 0, EN}, {"ACCES_SERVICE", 44, 1, 0, FR}, {"SERVICE_ACCESS", 44, 1, 0, EN},
    {"TABLE", 45, 1, 0, BOTH}, {"FORMAT", 46, 1, 0, BOTH}, {"HERITE", 47, 1, 0, FR}, {"INHERITE", 47, 1, 0, EN},
    {"MUET", 48, 1, 0, FR}, {"STUB", 48, 1, 0, EN}, {"INIT_BASE", 49, 1, 0, BOTH}, {"STR", 39, 1, 0, BOTH},
    {"TEST_SUITE", 59, 0, 0, FR}, {"NEXT_TEST", 59, 0, 0, EN}, {"SEQUENCE", 60, 0, 0, BOTH},
    {"COV", 61, 1, 0, EN}, {"COUV", 61, 1, 0, FR}, {"LIST", 62, 1, 0, EN}, {"LISTE", 62, 1, 0, FR},
    {"INITIALIZATION", 41, 0, 0, EN}, {"REQUIREMENT", 63, 0, 0, BOTH},
};
static_assert(std::size(keyword_table) == 82);

struct end_keyword {
    const char *word;
    int32_t code;
    int32_t column;
};

const end_keyword end_table[] = {
    {"OPERATION", 1, BOTH}, {"SERVICE", 1, BOTH}, {"TEST", 2, BOTH}, {"FAMILLE", 3, FR}, {"FAMILY", 3, EN},
    {"ELEMENT", 4, BOTH}, {"SIMUL", 5, BOTH}, {"ENVIRONNEMENT", 6, FR}, {"ENVIRONMENT", 6, EN},
    {"SEGMENT", 7, BOTH}, {"FAR", 8, BOTH}, {"NEAR", 9, BOTH}, {"DEFINIR", 10, FR}, {"DEFINE", 10, EN},
    {"SI", 11, FR}, {"IF", 11, EN}, {"INITIALISATION", 12, BOTH}, {"INITIALIZATION", 12, EN},
    {"TERMINAISON", 13, FR}, {"TERMINATION", 13, EN}, {"SEQUENCE", 14, BOTH},
};
static_assert(std::size(end_table) == 21);

const end_keyword define_table[] = {{"STRUCTURE", 1, BOTH}, {"MUET", 2, FR}, {"STUB", 2, EN}};
const end_keyword include_table[] = {{"CODE", 0, BOTH}, {"PTU", 1, BOTH}, {"SEGMENT", 2, BOTH}};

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

bool word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_';
}

bool blank(char c) { return c == ' ' || c == '\t'; }

ut_statement_state &st() { return ut_statements(); }

void phase_clear()
{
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
    if (!lib.block.native_analysis_enabled || !pending_code_text())
        return;
    pending_code_append(" ");
    // The analysis moves the message position to the code's own lines.
    const int32_t statement_line = get_current_line();
    char *out = nullptr;
    decl_prepro_text(lib.generation.pending_code.c_str(), 0, lib.input.path.c_str(),
                     uint32_t(pending_code_first_line()), &out);
    lib.generation.pending_code = out ? out : "";
    mem_free(out);
    set_current_line(statement_line);
    if (!language_analysed(language) || lib.block.in_define_stub)
        return;
    decl_ops().declare(lib.generation.pending_code.c_str(), st().service_name.c_str(), lib.input.path.c_str(),
                       uint32_t(pending_code_first_line()));
    pending_code_free();
    set_current_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
    set_current_line(statement_line);
}

namespace {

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
    const std::string text = p.test_name + "_PHASE_" + std::to_string(p.number) + " " + operand;
    gene_test(text.c_str(), current.language, current.dialect, context, s.tests_included, s.tests_excluded,
              s.services_excluded);
    if (p.has_family_text)
        gene_famille(p.family_text.c_str(), s.families_included, s.families_excluded, s.services_excluded);
}

void variable_statement(const std::string &operand, int32_t array, int32_t structure)
{
    const ut_current_statement &current = ut_lib().statement;
    const char *context = current.context.c_str();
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
    ut_block_state &b = ut_lib().block;
    if (!b.program_begun) {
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
    return language == 0 || language == 3 || language == 6 ? 1 : 0;
}

const char *language_word(ut_word_group group)
{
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
    if (group < 0 || group >= W_GROUP_COUNT)
        return "";
    // French with accents uses the French words in these groups.
    return words[group][language_index == 2 ? 1 : 0];
}

void statement_not_built(const char *keyword)
{
    emit_info_c("INSTNCOMP", keyword);
}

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

int32_t check_keyword_language(int32_t column)
{
    ut_statement_state &s = st();
    if (language_index < 0 || language_index > 2) {
        emit_warning_c("LANGANDEF", "");
        return 0;
    }
    const bool french = language_index != 2;
    const int32_t own = french ? FR : EN;
    if (column == own || column == BOTH) {
        s.language_switch_allowed = 0;
        return 1;
    }
    if (!s.language_switch_allowed)
        return 0;
    language_index = french ? 2 : 0;
    emit_info_c("LANSWITCH", french ? "elle devrait etre 'GB'" : "it should be 'FR'");
    return 1;
}

void dispatch_statement(const char *line_text, int32_t language, int32_t dialect, const char *context,
                        const ut_selections &sel, int32_t simulation)
{
    const std::string line = line_text ? line_text : "";
    ut_current_statement &current = ut_lib().statement;
    current.language = language;
    current.dialect = dialect;
    current.context = context ? context : "";
    const char *ctx = current.context.c_str();
    std::string keyword, rest;
    statement_split(line, keyword, rest);
    const std::string operand = str_trimmed(rest);
    const statement_keyword *row = find_keyword(keyword);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", line.c_str());
        return;
    }
    if (!operand.empty() && operand.back() == ';' && row->code != 17)
        emit_warning_c("LIGNERRON", line.c_str());
    if (operand.empty()) {
        if (row->required)
            emit_error_c("STXVALEXP", line.c_str());
        else if (row->expected)
            emit_warning_c("STXVALEXP", line.c_str());
    }
    native_code_step(language);
    analyser_at_statement();
    const char *op = operand.c_str();
    const bool has = !operand.empty();
    ut_phase_state &phase = st().phase;
    switch (row->code) {
    case 1: if (has) gene_const(op, language, dialect, ctx); break;
    case 2: if (has) gene_entete(op); break;
    case 3:
        gene_operation(op, language, dialect, ctx, sel.services_included, sel.services_excluded,
                       sel.tests_excluded.count, sel.families_excluded.count);
        break;
    case 4: gene_fop(language, dialect, ctx); break;
    case 5: {
        phase_clear();
        std::string first, ignored;
        const size_t end = operand.find_first_of(" \t");
        first = operand.substr(0, end);
        if (!first.empty()) {
            phase.has_test_name = true;
            phase.test_name = first;
            phase.number = 1;
        }
        gene_test(op, language, dialect, ctx, sel.tests_included, sel.tests_excluded, sel.services_excluded);
        break;
    }
    case 6: phase_clear(); gene_ftest(language, dialect, ctx); break;
    case 7:
        phase.has_family_text = true;
        phase.family_text = operand;
        gene_famille(op, sel.families_included, sel.families_excluded, sel.services_excluded);
        break;
    case 8: gene_ffam(); break;
    case 9: gene_element(language, dialect, ctx); break;
    case 10: gene_fel(language, dialect, ctx); break;
    case 11: if (has) variable_statement(operand, 0, 0); break;
    case 12: if (has) variable_statement(operand, 1, 0); break;
    case 13: if (has) gene_registre(op); break;
    case 14: gene_simul(simulation); element_opening_resume(language); break;
    case 15: gene_fsimul(); element_opening_resume(language); break;
    case 16: gene_sinon_simul(simulation); element_opening_resume(language); break;
    case 17: gene_comment(op); break;
    case 18: if (has) gene_environnement(op); break;
    case 19: gene_fenvir(); break;
    case 20: if (has) gene_utilise(op); break;
    case 21: gene_segment(op, language, ctx); break;
    case 22: gene_fsegment(language, ctx); break;
    case 23: gene_systeme(op, language, ctx); break;
    case 24: gene_far(language, ctx); break;
    case 25: gene_ffar(language, ctx); break;
    case 26: gene_near(language, ctx); break;
    case 27: gene_fnear(language, ctx); break;
    case 28: gene_debut(language, ctx); break;
    case 29: if (has) gene_type_service(op, language, ctx); break;
    case 30: if (has) gene_fin(op); break;
    case 31: if (has) ut_handlers().exception(op, language); break;
    case 32: if (has) gene_inclure(op); break;
    case 34: if (has) gene_definir(op); break;
    case 35: if (has) gene_champ(op, language); break;
    case 36: gene_si(op); break;
    case 37: gene_sinon(); element_opening_resume(language); break;
    case 38: gene_finsi(); element_opening_resume(language); break;
    case 39: if (has) variable_statement(operand, 1, 1); break;
    case 40: if (has) gene_declare(op, language); break;
    case 41: gene_initialisation(); break;
    case 42: gene_terminaison(); break;
    case 43: ut_handlers().acces(language, op); break;
    case 44: ut_handlers().acces_service(language, op); break;
    case 45: ut_handlers().table(language, op); break;
    case 46:
        if (language_analysed(language))
            gene_format(language, op);
        else
            emit_warning_c("MOTCLEANA", line.c_str());
        break;
    case 47: if (has) ut_handlers().herite(op, language); break;
    case 48:
        if (language_analysed(language))
            ut_handlers().muet(language, op, dialect, ctx);
        else
            emit_warning_c("MOTCLEANA", line.c_str());
        break;
    case 49: ut_handlers().init_base(language, op); break;
    case 59: phase_test_step(operand, sel); break;
    case 60: st().sequence_mode = 1; break;
    case 62:
        if (!ut_handlers().liste)
            emit_warning_c("STXMETAIN", line.c_str());
        else if (has)
            ut_handlers().liste(op, language, dialect, ctx);
        break;
    case 63: gene_requirement(op); break;
    default: emit_warning_c("STXMETAIN", line.c_str()); break;
    }
}

void gene_fin(const char *operand)
{
    std::string word, rest;
    statement_split(operand ? operand : "", word, rest);
    const end_keyword *row = find_word(end_table, word);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", (std::string(language_word(W_END)) + " " + (operand ? operand : "")).c_str());
        return;
    }
    ut_block_state &b = ut_lib().block;
    const int32_t language = ut_lib().statement.language;
    const int32_t dialect = ut_lib().statement.dialect;
    const char *context = ut_lib().statement.context.c_str();
    switch (row->code) {
    case 1: gene_fop(language, dialect, context); break;
    case 2: gene_ftest(language, dialect, context); phase_clear(); break;
    case 3: gene_ffam(); break;
    case 4: gene_fel(language, dialect, context); break;
    case 5: gene_fsimul(); element_opening_resume(language); break;
    case 6: gene_fenvir(); break;
    case 7: gene_fsegment(language, context); break;
    case 8: gene_ffar(language, context); break;
    case 9: gene_fnear(language, context); break;
    case 10: gene_fdefinir(language); break;
    case 11: gene_finsi(); element_opening_resume(language); break;
    case 12: b.in_initialisation = 0; b.native_analysis_enabled = 1; break;
    case 13: b.in_termination = 0; b.native_analysis_enabled = 1; break;
    case 14: st().sequence_mode = 0; break;
    default: emit_internal_cleanup("ERRINTFCT", "gene_fin "); break;
    }
}

void gene_definir(const char *operand)
{
    const int32_t language = ut_lib().statement.language;
    std::string word, rest;
    statement_split(operand ? operand : "", word, rest);
    const std::string whole = std::string(language_word(W_DEFINE)) + " " + (operand ? operand : "");
    const end_keyword *row = find_word(define_table, word);
    if (!row || !check_keyword_language(row->column)) {
        emit_warning_c("STXMETAIN", whole.c_str());
        return;
    }
    if (row->code == 1)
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
    if (!generation_enabled())
        return;
    const std::string name = str_trimmed(rest);
    ut_library &lib = ut_lib();
    const int32_t language = lib.statement.language;
    const std::string including = lib.input.frame ? lib.input.frame->path : lib.input.path;
    if (row->code == 0) {
        include_record_write(name.c_str(), including.c_str());
        if (lib.input.frame)
            lib.input.frame->line = int32_t(diag_current_line());
        if (gene_inclure_code(name.c_str(), language)) {
            std::string version;
            TRAITE_INCVERS(name.c_str(), F_INC, "", version, language);
        }
    } else if (row->code == 1) {
        include_record_write(name.c_str(), including.c_str());
        if (lib.input.frame)
            lib.input.frame->line = int32_t(diag_current_line());
        if (include_push_file(name.c_str(), language)) {
            std::string version;
            TRAITE_INCVERS(lib.input.path.c_str(), F_PTU, "", version, language);
        }
    } else {
        gene_inclure_segment(rest.c_str(), language);
    }
}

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
