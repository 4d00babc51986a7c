// Program, service, test and element blocks: BEGIN, SERVICE, TEST, ELEMENT
// and their ends, INITIALISATION and TERMINATION, the test header with its
// repetition loop and the service and family records. Every handler repairs
// a wrong order itself: what a statement needs is opened, what it cannot be
// inside is closed, each time with a message naming the missing keyword.
#include "blocks.h"

#include "analyser_setup.h"
#include "analyser_text.h"
#include "build_variant.h"
#include "codetext.h"
#include "constant_defines.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "dispatch.h"
#include "environments.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "quoting.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"
#include "var_text.h"

#include <cstring>
#include <vector>

namespace {

// Both helpers hand back references to shared state, so what a nested handler changes is seen by
// its caller at the next read. The closing handlers rely on this: after gene_fel returns,
// test_end_close reads test_has_variables as the element's end has just left it.
ut_statement_state &st() { return ut_statements(); }
ut_block_state &blk() { return ut_lib().block; }

// With no input frame open there is no file to name, and the number is 0.
int32_t file_number()
{
    const input_file_frame *frame = ut_lib().input.frame;
    return frame ? frame->file_number : 0;
}

int32_t line() { return int32_t(diag_current_line()); }

} // namespace

void position_record(const char *code)
{
    tdc_write_record(std::string(code) + " " + std::to_string(file_number()) + " " + std::to_string(line()));
}

namespace {
void missing(ut_word_group group) { emit_warning_c("MOTCLEABS", language_word(group)); }
} // namespace

// Called at the opening and the end of blocks, because an environment or a definition must not run
// on across such a boundary. The flags are cleared here whatever the two handlers do themselves,
// so a second call finds nothing open and gives no second message. A structure and a stub
// definition share one end and one message.
void close_environment_and_definition(int32_t language)
{
    if (blk().in_environment) {
        missing(W_END_ENVIRONMENT);
        gene_fenvir();
        blk().in_environment = 0;
    }
    if (blk().in_define_structure || blk().in_define_stub) {
        missing(W_END_DEFINE);
        gene_fdefinir(language);
        blk().in_define_structure = 0;
        blk().in_define_stub = 0;
    }
}

std::string c_string_literal(const std::string &text) { return "\"" + gen_c_string(text.c_str()) + "\""; }

// Chooses which message is the warning. Where the enclosing block is open, the likely mistake is a
// forgotten opening, so that keyword is the warning and the misplaced end only an information: END
// ELEMENT in an open test without an element names ELEMENT first. Outside the enclosing block the
// misplaced end is itself the warning.
void block_end_misplaced(bool enclosing_open, ut_word_group enclosing, ut_word_group end)
{
    if (enclosing_open) {
        missing(enclosing);
        emit_info_c("MAL_PLACE", language_word(end));
    } else {
        emit_warning_c("MAL_PLACE", language_word(end));
    }
}

// Drops what was declared at one block level. The callers pass 1 at the end of a service, 2 at the
// end of a test and 3 at the end of an element, the same numbers that block_level takes while
// those blocks are open.
void block_level_release(int32_t level)
{
    DEPILE_UTILISE(level);
    env_release_level(level);
    struct_names_release(level);
    value_lists_release(level);
}

// Comments go out as C records and requirements as Q records, in the order they were collected.
// Both lists are emptied afterwards, as the next block collects into the same ones and would
// repeat them.
void block_notes_write(std::vector<std::string> &comments, std::vector<std::string> &requirements)
{
    for (const std::string &c : comments)
        tdc_write_numbered('C', c);
    for (const std::string &q : requirements)
        tdc_write_numbered('Q', q);
    comments.clear();
    requirements.clear();
}

// The condition is written into the generated program, not tested here: the assignment is compiled
// only where NEEDS_NUM_TEST_OPE is defined.
void block_number_lines(const std::string &assignment)
{
    out_write_line("#ifdef NEEDS_NUM_TEST_OPE");
    out_write_line(assignment);
    out_write_line("#endif /*NEEDS_NUM_TEST_OPE*/");
}

// The pointer belongs to the current statement's context string and holds only until that string
// is changed, so it is for passing on at once and not for keeping.
const char *statement_context() { return ut_lib().statement.context.c_str(); }

// Returns false for a second BEGIN, and the caller must then write nothing more. program_begun is
// set before the repairs, so a handler called from them already finds the program open. A missing
// header or segment is only reported; the program is opened all the same.
bool program_begin_open(int32_t language, const char *cplusplus_language)
{
    ut_block_state &b = blk();
    if (b.program_begun) {
        emit_warning_c("MOTDOUBLE", "DEBUT");
        return false;
    }
    b.program_begun = 1;
    if (st().run.segment_mode) {
        if (!b.segment_declared) {
            emit_error_c("MOTCLEABS", language_word(W_SEGMENT));
        } else if (b.in_segment) {
            gene_fsegment(language, statement_context());
            missing(W_END_SEGMENT);
        }
    }
    if (!b.header_seen)
        emit_warning_c("ENTETEERR", "");
    close_environment_and_definition(language);
    out_open_sections(3);
    out_open_sections(4);
    // Kept in a named string because the list below holds only its pointer. gene_debut passes "1",
    // which gives "#define XVL_CPLUSPLUS_LANGUAGE 1". The #ifndef lines around both macros let a
    // value defined earlier stand.
    const std::string flag = std::string("#define XVL_CPLUSPLUS_LANGUAGE ") + cplusplus_language;
    for (const char *text : {"#ifndef USE_XVU", "#define USE_XVU 1", "#endif", "#ifndef XVL_CPLUSPLUS_LANGUAGE",
                             flag.c_str(), "#endif"})
        out_write_line(text);
    return true;
}

// Puts the state in order before a new service. The closing handlers cascade: gene_fop closes an
// open test through gene_ftest, which closes an open element through gene_fel, so one forgotten
// END SERVICE can bring a message for each block left open. service_line is kept for
// service_records_open, which may write the service's records many statements later.
void service_open_repairs(int32_t language, int32_t dialect, const ut_selection &services_excluded)
{
    const char *context = statement_context();
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    position_record("E17");
    s.service_line = line();
    s.excluded_services = services_excluded.list;
    s.service_type_text.clear();
    s.service_type_given = 0;
    env_state().instantiation_mark = 0;
    if (!b.program_begun) {
        gene_debut(language, context);
        missing(W_BEGIN);
    }
    if (b.in_initialisation) {
        missing(W_END_INITIALISATION);
        initialisation_end();
    }
    if (b.in_termination) {
        missing(W_END_TERMINATION);
        termination_end();
    }
    if (b.in_service) {
        gene_fop(language, dialect, context);
        missing(W_END_SERVICE);
    }
    close_environment_and_definition(language);
}

// The open test is closed first, while in_service is still 1: test_end_close then sets block_level
// back to 1, and the lines below take it to 0. Releasing level 1 comes last, after the inner
// blocks have released levels 3 and 2.
void service_end_close(int32_t language, int32_t dialect, bool misplaced)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    if (b.in_test) {
        gene_ftest(language, dialect, statement_context());
        missing(W_END_TEST);
    }
    close_environment_and_definition(language);
    // test_count is raised for each test opened, selected or not, so the warning means that the
    // service holds no TEST at all. A misplaced end has no service to judge.
    if (!misplaced && b.test_count == 0)
        emit_warning_c("OPER_VIDE", s.service_name.c_str());
    s.service_tests.clear();
    b.in_service = 0;
    s.service_record_pending = 0;
    s.test_header_pending = 0;
    b.block_level = 0;
    if (language_analysed(language))
        b.native_analysis_enabled = 1;
    block_level_release(1);
}

// Must run before service_records_write in gene_fop: writing the pending records adds the service
// to executed_services, and the message could then not appear. In the branch that gives the
// message the set of tests is already empty, so only the other branch has to clear it for the next
// service.
void service_executed_check()
{
    ut_statement_state &s = st();
    const bool excluded = s.excluded_services && selection_contains(s.service_name.c_str(), s.excluded_services);
    if (s.service_executed_tests.empty() && s.executed_services.empty() && !excluded)
        emit_info_c("OPERXVIDE", s.service_name.c_str());
    else
        s.service_executed_tests.clear();
}

// Writes the service's records once, at the first point where code is generated. While generation
// is suppressed the pending flag stays set and a later call tries again. On true, number holds the
// record number read just before the O record, which service_records_write puts into the generated
// call. On false it is left as it was.
bool service_records_open(int32_t &number)
{
    ut_statement_state &s = st();
    if (!s.service_record_pending || !generation_enabled())
        return false;
    tsf_item_service(s.service_name.c_str(), tdc_record_number(), s.service_line);
    s.service_record_pending = 0;
    // The implicit service opened by test_open_repairs gets its records but does not count as an
    // executed one.
    if (text_upper(s.service_name) != "INCONNUE")
        s.executed_services.insert(s.service_name);
    number = tdc_record_number();
    // The record carries the full name from the script, while the generated code uses
    // service_name, which may have been shortened or given a suffix.
    tdc_write_numbered('O', s.service_full_name);
    return true;
}

void service_notes_write()
{
    ut_statement_state &s = st();
    if (!s.service_type_text.empty()) {
        tdc_write_numbered('S', s.service_type_text);
        s.service_type_text.clear();
    }
    block_notes_write(s.service_comments, s.service_requirements);
}

// A TEST outside a service opens the implicit service INCONNUE. Its selections are empty, so
// service_name_settle finds no reason to suppress it. gene_operation makes its own repairs in turn
// and opens the program too if BEGIN is missing.
void test_open_repairs(int32_t language, int32_t dialect, const ut_selection &services_excluded)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    position_record("E16");
    s.test_line = line();
    s.excluded_services = services_excluded.list;
    env_state().instantiation_mark = 0;
    if (!b.in_service) {
        gene_operation("INCONNUE", language, dialect, "", ut_selection{}, ut_selection{}, 0, 0);
        emit_error_c("MOTCLEABS", language_word(W_SERVICE));
    }
    if (b.in_test) {
        gene_ftest(language, dialect, statement_context());
        missing(W_END_TEST);
    }
    close_environment_and_definition(language);
    // This stays 0 beyond the end of the test: service_end_close is what sets it back to 1.
    if (language_analysed(language))
        b.native_analysis_enabled = 0;
}

// Starts the counts of a new test. The loop variables begin again at J1 in each test, as their
// names are local to its generated loop. element_count is not touched here, because test_end_close
// has already put it to 0.
void test_counts_open()
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    ++b.test_count;
    b.block_level = 2;
    s.loop_depth = 0;
    s.loop_count = 0;
    test_var_number_reset();
}

// The service's records go first, so that its O record stands before the T record of its first
// test. They are written even if this test's header is no longer pending. True means that the
// header was due, its section is open and the caller must now write its code.
bool test_header_open(int32_t language)
{
    ut_statement_state &s = st();
    service_records_write(language);
    if (!s.test_header_pending || !generation_enabled())
        return false;
    tsf_item_test(s.test_name.c_str(), tdc_record_number(), s.test_line);
    out_open_sections(0);
    s.test_header_pending = 0;
    // A test name is added to executed_tests only when it is new in its service, and the implicit
    // test INCONNU is left out of both sets.
    if (s.test_name != "INCONNU" && s.service_executed_tests.insert(s.test_name).second)
        s.executed_tests.insert(s.test_name);
    s.test_record_number = tdc_record_number();
    tdc_write_numbered('T', s.test_name);
    return true;
}

// Closes what is still open inside the test, judges the test, then resets its state. The element
// must be closed before the checks, since gene_fel sets test_has_variables when the element held
// something. The checks are skipped for a misplaced end, which has no test to judge.
void test_end_close(int32_t language, int32_t dialect, bool was_open)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    if (b.in_element) {
        gene_fel(language, dialect, statement_context());
        missing(W_END_ELEMENT);
    }
    if (b.in_family) {
        gene_ffam();
        missing(W_END_FAMILY);
    }
    close_environment_and_definition(language);
    if (was_open) {
        if (!s.element_seen)
            emit_warning_c("BLOC_ABST", language_word(W_ELEMENT));
        // An expected exception counts as content, so a test that only waits for one is not
        // reported as empty.
        if (!s.test_has_variables && s.expected_exception.empty())
            emit_warning_c("TEST_VIDE", s.test_name.c_str());
    }
    block_level_release(2);
    b.in_test = 0;
    s.family_given = 0;
    s.element_seen = 0;
    s.test_has_variables = 0;
    b.element_count = 0;
    // A test end outside a service leaves the level alone, as there is no service level to return
    // to.
    if (b.in_service)
        b.block_level = 1;
    // A test without element repeats nothing: its header, written now, has
    // no repetition (whose count line belongs in an element's section).
    s.loop_text.clear();
    tdc_write_family_record(language);
    gene_test_loop_header(language);
    // With generation on, the header was written by the calls above and this changes nothing. With
    // generation off they wrote nothing, and the flag is dropped here so that the header cannot
    // turn up later in another block.
    s.test_header_pending = 0;
}

// An ELEMENT without a test opens the implicit test INCONNU, and gene_test in turn opens a service
// and a program if they are missing. An ELEMENT standing alone in the script thus opens all four
// blocks, from the program inwards.
void element_open_repairs(int32_t language, int32_t dialect)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    if (!b.in_test) {
        gene_test("INCONNU", language, 5, "", ut_selection{}, ut_selection{}, ut_selection{});
        emit_error_c("MOTCLEABS", language_word(W_TEST));
    }
    if (b.in_element) {
        gene_fel(language, dialect, statement_context());
        missing(W_END_ELEMENT);
    }
    close_environment_and_definition(language);
    // Marking the family as given after the warning limits it to one per test; test_end_close
    // clears the mark.
    if (!s.family_given) {
        emit_warning_c("BLOC_ABST", language_word(W_FAMILY));
        s.family_given = 1;
    }
}

// Runs for suppressed elements too. Counting them keeps the numbers equal to the positions in the
// script: if the second of three elements is suppressed, the third still has B record 3 and an
// object name ending in _3.
void element_state_open(int32_t language)
{
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    if (language_analysed(language))
        decl_ops().pop_block_declarations(3);
    ++b.element_count;
    b.in_element = 1;
    s.element_seen = 1;
    b.block_level = 3;
    b.in_family = 0;
    s.expected_exception.clear();
    s.exception_type.clear();
    s.exception_arguments.clear();
    s.exception_object_named = 0;
    s.element_not_empty = 0;
    s.element_stated_stubs.clear();
    // Remembers whether the opening is written, because generation may have changed by the time
    // the element ends. gene_fel writes the closing code only if this is 1, and
    // element_opening_resume sets it when the opening is written late.
    s.element_written = generation_enabled() ? 1 : 0;
}

// Section 1 must be open before the family record is written: that call also writes a pending test
// header with its loop, whose lines belong in this section. gene_fel merges the section again.
void element_records_open(int32_t language)
{
    out_open_sections(1);
    tdc_write_family_record(language);
    env_state().instantiation_mark = 0;
    position_record("E14");
    tdc_write_numbered('B', std::to_string(blk().element_count));
}

// The result is true when the end is misplaced, not when it succeeded. element_end_release takes
// the same value.
bool element_end_open(int32_t language)
{
    close_environment_and_definition(language);
    const bool misplaced = !blk().in_element;
    if (misplaced)
        block_end_misplaced(blk().in_test, W_ELEMENT, W_END_ELEMENT);
    return misplaced;
}

void element_end_release(bool misplaced)
{
    block_level_release(3);
    blk().in_element = 0;
    // For a misplaced end the level is left alone, since no element had raised it to 3.
    if (!misplaced)
        blk().block_level = 2;
}

namespace {
// The part as an identifier. An empty part (no stub name before the '.',
// or no function name) is an error naming the reference as written, and
// false: make_identifier's own message would name the empty text.
bool stub_name_identifier(const std::string &part, const std::string &reference, bool unit_part,
                          std::string &identifier)
{
    // The buffers leave room for the terminating zero and let the identifier grow to twice the
    // length of the part: 3 characters get 4 and 8 bytes.
    std::vector<char> compressed(part.size() + 1), out(2 * part.size() + 2);
    str_compress_unquoted(part.c_str(), compressed.data(), ut_writers().quoting_language);
    if (compressed[0] == '\0') {
        std::string text = unit_part ? "no stub name" : "no function name";
        if (!reference.empty())
            text += " in " + reference;
        emit_error_c("ASYNTAXER", text.c_str());
        return false;
    }
    make_identifier(compressed.data(), out.data());
    // Assigned last because the caller may pass the same string as part and identifier, as
    // stub_statement_read does for the unit. By now the part has been copied and is no longer
    // read.
    identifier = out.data();
    return true;
}
} // namespace

// Splits a stub statement at the first character found in reference_end, which is a set of
// characters and not a word. With "(" the text "f1.read(3)" gives the unit f1, the name read and
// the calls "(3)", where the terminator stays at the front of calls. On false the three results
// may be partly filled and must not be used.
bool stub_statement_read(int32_t language, const char *operand, int32_t dialect, const char *reference_end,
                         bool unit_required, std::string &unit, std::string &name, std::string &calls)
{
    ut_block_state &b = blk();
    // An element is opened only where code is generated. In a suppressed part the statement is
    // skipped just below, without a message and without an implicit block.
    if (!b.in_element && !b.in_environment && generation_enabled()) {
        gene_element(language, dialect, statement_context());
        missing(W_ELEMENT);
    }
    if (!generation_enabled())
        return false;
    std::string text = operand ? operand : "";
    for (char &c : text)
        if (c == '\t')
            c = ' ';
    text = str_trimmed(text);
    const size_t cut = text.find_first_of(reference_end);
    if (cut == std::string::npos) {
        emit_warning_c("STXMETAIN", language_index == 2 ? "STUB" : "MUET");
        return false;
    }
    const std::string reference = text.substr(0, cut);
    calls = text.substr(cut);
    const size_t dot = reference.find('.');
    const std::string written = str_trimmed(reference);
    // The first dot separates unit and name. Without a dot the unit stays empty, which is accepted
    // unless unit_required is set. The empty unit is then passed on to be refused, so "read("
    // gives the error "no stub name in read".
    unit = dot == std::string::npos ? std::string() : reference.substr(0, dot);
    if ((dot != std::string::npos || unit_required) && !stub_name_identifier(unit, written, true, unit))
        return false;
    return stub_name_identifier(dot == std::string::npos ? reference : reference.substr(dot + 1), written, false,
                                name);
}

namespace {

// The first word of a service name: up to the first blank outside quoted
// strings and brackets.
size_t service_word_end(const std::string &name)
{
    int32_t depth = 0;
    char quote = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (quote) {
            // A backslash hides the character after it, so an escaped quote does not end the
            // string.
            if (c == '\\' && i + 1 < name.size())
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if ((c == ' ' || c == '\t') && depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// The third element of the first test in the second service gives "exception_2_1_3". The opening
// of the element and its end each build the name from the counts, so the counts must not move in
// between; test_end_close resets element_count only after gene_fel.
std::string object_name()
{
    const ut_block_state &b = blk();
    return "exception_" + std::to_string(b.service_count) + "_" + std::to_string(b.test_count) + "_" +
           std::to_string(b.element_count);
}

// Compares without regard to the case of the text, but word itself must be in upper case. at must
// be at least 1, since the character before it is read. The word must stand between delimiters,
// with the end of the text passed on as a zero character, so LOOPS or MYLOOP is no match.
bool repetition_word_at(const std::string &text, size_t at, const char *word)
{
    const size_t n = strlen(word);
    if (at + n > text.size())
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    return is_name_delimiter(text[at - 1]) && is_name_delimiter(at + n < text.size() ? text[at + n] : '\0');
}

// A count that is no constant stands in the loop's test J<=count: its names
// must be declared (the analysis of its type reports an unknown one) and its
// type one that compares with the loop variable.
bool repetition_type_accepted(expr_node *tree)
{
    const message_position_kept position;
    const type_node *type = ut_writers().expr_type(tree, 0);
    if (!type)
        return false;
    switch (ut_writers().type_kind_of(type)) {
    case ENTIER:
    case BOOLEEN:
    case CARACTERE:
    case REEL:
    case ENUM:
    case BIT:
        return true;
    default:
        return false;
    }
}

} // namespace

// The repetition of a test header: checked, then the loop and its record.
void test_repetition(int32_t language)
{
    // loop_text is used up here: it is empty on each way out, whether the loop was written or the
    // count refused. A refused count leaves the header standing without a loop, and nothing is
    // left over for the next test.
    ut_statement_state &s = st();
    if (s.loop_text.empty())
        return;
    bool constant = false;
    int32_t count = 0;
    // The count is checked where the test header is written: its messages
    // stand at that statement (the first ELEMENT, or the end of the test).
    const message_position_kept position;
    analyser_at_statement();
    // The count goes into the program as it stands (the loop's bound and
    // its record): it is typed as the other values are, so a call with the
    // wrong arguments or an operand of the wrong type is refused.
    struct count_as_it_stands {
        // This is a counter and not a switch, so a stricter search asked for by a caller stays in
        // force afterwards. The destructor takes the step back on the early returns as well.
        count_as_it_stands() { ++C_CPP_strict_search; }
        ~count_as_it_stands() { --C_CPP_strict_search; }
    } strict;
    const int32_t errors_before = msg_error_count();
    if (language_analysed(language)) {
        char *out = nullptr;
        {
            const message_position_kept preprocessing;
            decl_prepro_text(s.loop_text.c_str(), 1, "", 0, &out);
        }
        std::string text;
        // The preprocessed text is copied without its line directives, and the buffer received
        // through out is then freed here.
        strip_line_directives(out, text);
        mem_free(out);
        // The analyser's messages may move the message position: each
        // analysis puts it back.
        expr_node *tree = nullptr;
        operand_kind kind = ERROR;
        {
            const message_position_kept analysis;
            tree = decl_ops().analyse_expr(text.c_str(), s.service_name.c_str());
            kind = type_operand_kind(tree);
        }
        // A count the analyser refused (its error stands) is no count.
        bool accepted = msg_error_count() == errors_before;
        if (accepted && kind == INTEGER_CST) {
            {
                const message_position_kept evaluation;
                decl_ops().eval_const_expr(tree, &count);
            }
            constant = true;
            // The loop runs from 1 up to the count, so a count of 0 would give a test that runs no
            // time at all. Only a constant can be checked this way; any other count is left to the
            // running program.
            if (count < 1) {
                emit_error_c("VALBOUCER", "");
                accepted = false;
            }
        } else if (accepted && kind != IDENTIFIER && kind != IRREDUCTIBLE_EXPRESSION) {
            emit_error_c("TYPBOUCLE", "");
            accepted = false;
        } else if (accepted && !repetition_type_accepted(tree)) {
            // The typing's own error (a call with the wrong arguments)
            // says why it has no type.
            if (msg_error_count() == errors_before)
                emit_error_c("TYPBOUCLE", "");
            accepted = false;
        }
        // From here on loop_text holds the analysed expression as text instead of what the script
        // gave. An image that comes out empty is treated like a refused count.
        if (accepted)
            decl_expr_image(tree, s.loop_text);
        // Freed whether the count was accepted or not, and only after its image has been taken.
        decl_free_expr(&tree);
        if (!accepted || s.loop_text.empty()) {
            s.loop_text.clear();
            return;
        }
    } else {
        operand value;
        bool accepted = analyse_expression(s.loop_text.c_str(), value, language, library_target_dialect(), 0,
                                           INCONNU, 0) != 0 &&
                        msg_error_count() == errors_before;
        if (accepted && value.kind == INTEGER_CST) {
            constant = true;
            // A count beyond 32 bits is OVERFLOW and 0.
            pint_to_int(count, value.integer);
            if (count < 1) {
                emit_error_c("VALBOUCER", "");
                accepted = false;
            }
        } else if (accepted && value.kind != IDENTIFIER && value.kind != IRREDUCTIBLE_EXPRESSION) {
            emit_error_c("TYPBOUCLE", "");
            accepted = false;
        }
        std::string converted;
        // The conversion can fail too, so its result replaces accepted before the text is used as
        // the loop's bound.
        if (accepted)
            accepted = convert_value_text(value, language, library_target_dialect(), INCONNU, 6, 0, converted,
                                          "LOOP") != 0;
        if (!accepted || converted.empty()) {
            s.loop_text.clear();
            return;
        }
        s.loop_text = converted;
    }
    std::string loop_name;
    ut_writers().loop_open_new(s.loop_text.c_str(), loop_name);
    ++s.loop_depth;
    // loop_depth starts again at 0 in each test, while the maximum is carried on from test to
    // test.
    if (s.loop_depth > s.loop_depth_max)
        s.loop_depth_max = s.loop_depth;
    // A constant count goes into the R record, "5" for example. Otherwise the record holds "?",
    // and its number, read before it is written, is passed to fac_rep_line together with the text
    // of the count.
    if (constant) {
        tdc_write_numbered('R', std::to_string(count));
    } else {
        const int32_t number = tdc_record_number();
        tdc_write_numbered('R', "?");
        ut_writers().fac_rep_line(number, s.loop_text.c_str());
    }
    s.loop_text.clear();
}

// Takes the next variable number, so the first loop after test_var_number_reset uses J1 and a
// second one J2. The name is handed back through loop_name.
void gen_loop_open_new(const char *count, std::string &loop_name)
{
    ut_statement_state &s = st();
    ++s.loop_variable;
    ++s.table_counter_b;
    ++s.loop_count;
    const std::string j = "J" + std::to_string(s.loop_variable);
    loop_name = j;
    gen_loop_lines(j, count ? count : "");
}

// For J1 and a count of 3 the line is "for (J1 = 1 ; J1<=3;J1++ ){". Its closing brace is written
// at the same time through the second writer, so gene_ftest closes only its own try blocks and
// must not add a brace for the loop.
void gen_loop_lines(const std::string &variable, const std::string &count)
{
    out_write_folded_current(("for (" + variable + " = 1 ; " + variable + "<=" + count + ";" + variable + "++ ){").c_str(),
                             6);
    out_write_kind0_second("}");
}

// Tells which number the next loop variable will get without taking it; only gen_loop_open_new
// moves the counter.
int32_t test_var_number_next() { return st().loop_variable + 1; }
void test_var_number_reset() { st().loop_variable = 0; }

// Like the other handlers that start with this test, it forwards to the entry in the handler table
// unless that entry is the function itself, so callers can name gene_debut whatever the target
// language. A replacement must not call gene_debut in turn: the two would call each other without
// end. The shared steps are separate functions for that reason, such as program_begin_open here.
void gene_debut(int32_t language, const char *context)
{
    if (ut_handlers().debut != gene_debut)
        return ut_handlers().debut(language, context);
    // The program's head is written even where the program begins inside
    // a false IF branch or a SIMUL part (a BEGIN there, or the implicit one
    // of a block opened there): without it nothing of the program compiles.
    const conditional_generation_lift lift(true);
    if (!program_begin_open(language, "1"))
        return;
    out_write_line("// PROGRAM " + gen_line_comment_text(st().run.program_name.c_str()));
    const std::string include = "#include " + ut_lib().generation.runtime_include;
    out_write_line(include);
    // Both reach only the analyser, through the pending code, which the next
    // statement preprocesses once.
    pending_code_append((include + "\n").c_str());
    pending_code_append("unsigned int _xv_call_order[STUB_CALL_IDX_MAX];\nunsigned int _xv_call_order_Idx;\n");
}

// Turns the operand's name into one that is unique in the program, and suppresses generation if
// the service is not selected. The selections are compared with the name before it is shortened or
// given a suffix, so they must use the full name. That name is kept in service_full_name for the
// trace and for test_selection_settle.
std::string service_name_settle(std::string name, const char *operand, const ut_selection &services_included,
                                const ut_selection &services_excluded, int32_t tests_excluded_count,
                                int32_t families_excluded_count)
{
    ut_statement_state &s = st();
    const size_t end = service_word_end(name);
    if (end != std::string::npos) {
        emit_warning_c("LIGNERRON", operand);
        name.erase(end);
    }
    // One wrong character is enough for the error, which shows the whole name; the service is
    // opened all the same.
    for (char c : name)
        if (!is_identifier_char(c)) {
            emit_error_c("CHARINVAL", name.c_str());
            break;
        }
    if (services_included.count && !selection_contains(name.c_str(), services_included.list))
        generation_suppress(GEN_SERVICE_UNSELECTED);
    // An excluded service is suppressed as a whole only if no tests or families are excluded as
    // well. Otherwise the service stays, and the choice is made for its tests in
    // test_selection_settle.
    if (!tests_excluded_count && !families_excluded_count && services_excluded.count &&
        selection_contains(name.c_str(), services_excluded.list))
        generation_suppress(GEN_SERVICE_UNSELECTED);
    s.service_full_name = name;
    bool cut = false;
    if (name.size() > 18) {
        name.erase(18);
        cut = true;
        // The cut must not leave an underscore at the end. ABCDEFGHIJKLMNOPQ_RS becomes
        // ABCDEFGHIJKLMNOPQ, with 17 characters. With two underscores at the cut the last becomes
        // 0: ABCDEFGHIJKLMNOP__X gives ABCDEFGHIJKLMNOP_0.
        if (name[17] == '_') {
            if (name[16] == '_')
                name[17] = '0';
            else
                name.erase(17);
        }
    }
    // A name met before gets the first free suffix, the implicit service
    // included: its function would be defined twice otherwise.
    // The list holds the names upper-cased: the C build keeps the case of
    // the script, and its duplicates are found whatever their case.
    if (s.program_services.count(text_upper(name))) {
        // Names that collide after being cut get their suffix without a warning, as the script may
        // have told them apart in the part that is lost.
        if (!cut && text_upper(name) != "INCONNUE")
            emit_warning_c("NOMOPEDBL", name.c_str());
        // A second READ becomes READ_1 and a third READ_2. Each candidate is looked up as well, so
        // a service that the script itself called READ_1 is passed over. The suffix may take the
        // name beyond 18 characters.
        for (int32_t n = 1;; ++n) {
            const std::string candidate = name + "_" + std::to_string(n);
            if (!s.program_services.count(text_upper(candidate))) {
                name = candidate;
                break;
            }
        }
    }
    s.program_services.insert(text_upper(name));
    return name;
}

void gene_operation(const char *operand, int32_t language, int32_t dialect, const char *context,
                    const ut_selection &services_included, const ut_selection &services_excluded,
                    int32_t tests_excluded_count, int32_t families_excluded_count)
{
    if (ut_handlers().operation != gene_operation)
        return ut_handlers().operation(operand, language, dialect, context, services_included, services_excluded,
                                         tests_excluded_count, families_excluded_count);
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    // The previous service is closed before the counts below move. Its end still needs them:
    // service_end_close reads test_count for the empty service warning, and gene_fel builds the
    // exception object's name from all three.
    service_open_repairs(language, dialect, services_excluded);
    // Written before the name is settled, so a first service that is not selected still brings the
    // include into the program. If generation is off at this point, a later service writes it.
    if (!s.unit_include_written && generation_enabled()) {
        s.unit_include_written = 1;
        out_write_line("#include \"" + s.run.unit_include_name + "\"");
    }
    if (!s.service_seen && generation_enabled()) {
        s.service_seen = 1;
        // The script constants reach the code of the languages whose
        // declarations are not analysed as macros.
        if (!language_analysed(language))
            gen_constant_defines();
    }
    ++b.service_count;
    b.test_count = 0;
    b.block_level = 1;
    const std::string name = service_name_settle(text_upper(operand ? operand : ""), operand, services_included,
                                                 services_excluded, tests_excluded_count, families_excluded_count);
    s.service_name = name;
    b.in_service = 1;
    s.service_seen = 1;
    if (language_analysed(language))
        decl_ops().pop_block_declarations(1);
    // Read after service_name_settle, which may have suppressed this service. gene_fop writes the
    // closing lines only if this is 1, so head and end go out together or not at all.
    s.service_head_written = generation_enabled() ? 1 : 0;
    if (s.service_head_written) {
        s.called_services.push_back(name);
        out_write_line("void ORLIM::TEST_" + name + " (void) { ");
        out_write_line("try {");
        // The head opens the function and one try block. The second try block waits for the first
        // test where code is generated, or for the end of the service.
        s.service_body_pending = 1;
        s.service_record_pending = 1;
    }
}

void gene_fop(int32_t language, int32_t dialect, const char *context)
{
    if (ut_handlers().fop != gene_fop)
        return ut_handlers().fop(language, dialect, context);
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    const bool misplaced = !b.in_service;
    if (misplaced)
        emit_warning_c("MAL_PLACE", language_word(W_END_SERVICE));
    const bool head_written = !misplaced && s.service_head_written;
    s.service_head_written = 0;
    // If the head was written, the end must be too, even where END SERVICE stands in a suppressed
    // part; otherwise the generated function would stay open. A service whose head was not written
    // gets no lift.
    const conditional_generation_lift lift(head_written);
    service_end_close(language, dialect, misplaced);
    if (head_written && generation_enabled()) {
        service_executed_check();
        // The lines at the end close two try blocks and the function, so a service in which no
        // test opened the second block must open it now.
        if (s.service_body_pending) {
            s.service_body_pending = 0;
            out_write_line("try {");
            out_write_line("// BEGIN  PROCEDURE TEST_" + s.service_name);
        }
        // For a service that had no test header to bring them out, the records are still pending
        // and are written here.
        service_records_write(language);
        for (const std::string &text : {std::string("}"), std::string("catch (...) { orlim_run.EXCEP_CPP(0);}"),
                                        std::string("}"), std::string("catch (...) { }"),
                                        "}// PROCEDURE TEST_" + s.service_name})
            out_write_line(text);
    }
    s.service_name.clear();
    generation_resume(GEN_SERVICE_UNSELECTED);
}

namespace {
// INITIALISATION and TERMINATION stand in the program but outside a service, so the one is opened
// and the other closed first. Their handlers take no arguments, and the language and dialect
// therefore come from the current statement. The references let one body serve both pairs of
// flags.
void block_open_initialisation(int32_t &flag, int32_t &had)
{
    const ut_current_statement &current = ut_lib().statement;
    if (!blk().program_begun) {
        gene_debut(current.language, statement_context());
        missing(W_BEGIN);
    }
    if (blk().in_service) {
        missing(W_END_SERVICE);
        gene_fop(current.language, current.dialect, statement_context());
    }
    flag = 1;
    had = 1;
    if (language_analysed(current.language))
        blk().native_analysis_enabled = 0;
}
} // namespace

void gene_initialisation() { block_open_initialisation(blk().in_initialisation, blk().had_initialisation); }
void gene_terminaison() { block_open_initialisation(blk().in_termination, blk().had_termination); }

// A test is suppressed if it is not among those included, if it is excluded by name, or if its
// service is excluded, which is compared by its full name. Being excluded wins over being
// included. A repeated test name is only reported and keeps its name, unlike that of a service;
// the check covers unselected tests too.
void test_selection_settle(const std::string &name, const ut_selection &tests_included,
                           const ut_selection &tests_excluded, const ut_selection &services_excluded)
{
    ut_statement_state &s = st();
    if (tests_included.count && !selection_contains(name.c_str(), tests_included.list))
        generation_suppress(GEN_TEST_UNSELECTED);
    if (tests_excluded.count && selection_contains(name.c_str(), tests_excluded.list))
        generation_suppress(GEN_TEST_UNSELECTED);
    else if (services_excluded.count && selection_contains(s.service_full_name.c_str(), services_excluded.list))
        generation_suppress(GEN_TEST_UNSELECTED);
    if (!s.service_tests.insert(name).second && name != "INCONNU")
        emit_warning_c("NOMTSTDBL", name.c_str());
}

// Separates the name from the repetition: "t1 loop 3" gives the name T1 and the loop text 3, which
// is checked only when the header is written. If nothing follows the word, a warning is given and
// the whole text, the word included, stays the name.
std::string test_name_settle(const char *operand)
{
    ut_statement_state &s = st();
    s.loop_text.clear();
    const std::string text = operand ? operand : "";
    std::string name = text;
    const char *word = language_index == 2 ? "LOOP" : "BOUCLE";
    // The search starts at 2 because the word needs at least one character of a name and a
    // delimiter before it. The first match decides.
    for (size_t at = 2; at < text.size(); ++at) {
        if (!repetition_word_at(text, at, word))
            continue;
        const std::string after = str_trimmed(text.substr(at + strlen(word)));
        if (after.empty()) {
            emit_warning_c("INDBOUINC", text.c_str());
        } else {
            s.loop_text = after;
            name = str_trimmed(text.substr(0, at));
        }
        break;
    }
    // Leading blanks dropped, each run of blanks one blank, upper case.
    std::string squeezed;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            if (!squeezed.empty() && squeezed.back() != ' ')
                squeezed += ' ';
        } else {
            squeezed += c;
        }
    }
    name = text_upper(squeezed);
    return name;
}

void gene_test(const char *operand, int32_t language, int32_t dialect, const char *context,
               const ut_selection &tests_included, const ut_selection &tests_excluded,
               const ut_selection &services_excluded)
{
    if (ut_handlers().test != gene_test)
        return ut_handlers().test(operand, language, dialect, context, tests_included, tests_excluded,
                                    services_excluded);
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    // Must come before test_name_settle: closing the previous test clears loop_text, and the new
    // test's repetition would be lost with it. It also ends the suppression that the previous test
    // may have set, before this one is judged.
    test_open_repairs(language, dialect, services_excluded);
    std::string name = test_name_settle(operand);
    test_counts_open();
    // Written where code is generated: the end of the service writes it
    // otherwise.
    if (s.service_body_pending && generation_enabled()) {
        s.service_body_pending = 0;
        out_write_line("try {");
        out_write_line("// BEGIN  PROCEDURE TEST_" + s.service_name);
        block_number_lines("orlim_run.NUM_OPERATION = " + std::to_string(b.service_count) + ";");
    }
    // Comes after the service's second try block has been opened, so an unselected first test does
    // not hold that line back.
    test_selection_settle(name, tests_included, tests_excluded, services_excluded);
    s.test_name = name;
    b.in_test = 1;
    if (language_analysed(language))
        decl_ops().pop_block_declarations(2);
    s.test_header_written = 0;
    // The header is only marked as due. It is written with the first element or family record that
    // is generated, or at the end of the test, when the comments and requirements collected until
    // then can go with it.
    if (generation_enabled())
        s.test_header_pending = 1;
}

void service_records_write(int32_t language)
{
    if (ut_handlers().service_records != service_records_write)
        return ut_handlers().service_records(language);
    ut_statement_state &s = st();
    int32_t number = 0;
    if (!service_records_open(number))
        return;
    // Gives a line such as orlim_run.DCL_OP_CPP(12, "READ"); where 12 is the record number read
    // just before the O record, which ties the running program to the trace.
    out_write_text_folded(("orlim_run.DCL_OP_CPP(" + std::to_string(number) + ", " + c_string_literal(s.service_name) +
                           ");")
                              .c_str(),
                          6);
    service_notes_write();
}

// May be called as often as needed, since test_header_open lets only the first call through while
// a header is due. The loop is opened last and so lies inside both try blocks, which gene_ftest
// closes. test_header_written tells it that there is something to close.
void gene_test_loop_header(int32_t language)
{
    if (ut_handlers().test_loop_header != gene_test_loop_header)
        return ut_handlers().test_loop_header(language);
    ut_statement_state &s = st();
    if (!test_header_open(language))
        return;
    s.test_header_written = 1;
    out_write_text_folded(("orlim_run.DCL_TST_CPP(" + std::to_string(s.test_record_number) + ", " +
                           c_string_literal(s.test_name) + ");")
                              .c_str(),
                          6);
    out_write_folded_current("try {", 6);
    out_write_text_folded("try {", 6);
    // The number after the T record is kept for the test's own use.
    ++ut_lib().trace.record_counter;
    block_notes_write(s.test_comments, s.test_requirements);
    block_number_lines("orlim_run.NUM_TEST = " + std::to_string(blk().test_count) + ";");
    test_repetition(language);
}

// The test header goes first, with the service's records before it, so the trace has the order O,
// T, F. It is written here even when no family record is due. The text then goes back to INCONNUE,
// so a family's name is not carried over to the next record.
void tdc_write_family_record(int32_t language)
{
    ut_statement_state &s = st();
    gene_test_loop_header(language);
    if (s.family_record_pending) {
        s.family_record_pending = 0;
        if (generation_enabled()) {
            tdc_write_numbered('F', s.family_text);
            for (const std::string &c : s.family_comments)
                tdc_write_numbered('C', c);
            s.family_comments.clear();
        }
    }
    s.family_text = "INCONNUE";
}

// The C++ element's opening: its sections and records, then its code.
namespace {

void element_opening_write(int32_t language)
{
    element_records_open(language);
    // Inside the element the name exception stands for this element's own object, for example
    // exception_2_1_3. gene_fel removes the macro again, so the next element can define it for
    // another object.
    out_write_text_folded(("#define exception " + object_name()).c_str(), 6);
    out_write_line("orlim_run.START_CHRONO_CPP();");
    out_write_block_folded("orlim_run.STOP_CHRONO_CPP();", 6);
    // Each of the three try blocks goes through a different writer, and gene_fel closes each
    // through the same writer that opened it. A change to one of these lines needs the matching
    // change there.
    out_write_text_folded("try {", 6);
    out_write_line("try {");
    out_write_block_folded("try {", 6);
}

} // namespace

void gene_element(int32_t language, int32_t dialect, const char *context)
{
    if (ut_handlers().element != gene_element)
        return ut_handlers().element(language, dialect, context);
    ut_statement_state &s = st();
    element_open_repairs(language, dialect);
    // The state is opened even if no code is written, because the element's end and the checks of
    // the test need it in either case.
    element_state_open(language);
    if (!s.element_written)
        return;
    element_opening_write(language);
}

// Writes the opening of an element that began while generation was suppressed, once generation is
// on again. Setting element_written makes this happen once and has gene_fel write the matching
// end. The table entry is optional here, unlike those of the handlers that forward: without one
// the C++ opening is used.
void element_opening_resume(int32_t language)
{
    ut_statement_state &s = st();
    if (!blk().in_element || s.element_written || !generation_enabled())
        return;
    s.element_written = 1;
    if (ut_handlers().element_opening)
        ut_handlers().element_opening(language);
    else
        element_opening_write(language);
}

void gene_fel(int32_t language, int32_t dialect, const char *context)
{
    if (ut_handlers().fel != gene_fel)
        return ut_handlers().fel(language, dialect, context);
    ut_statement_state &s = st();
    const bool misplaced = element_end_open(language);
    stub_params_restore();
    // Read before the lift below, which may turn generation on again. The check for an empty
    // element needs to know how things stood at the statement itself.
    const bool suppressed = !generation_enabled();
    // The sections of an element whose opening was suppressed were never
    // opened: its end writes nothing.
    const bool written = !misplaced && s.element_written;
    s.element_written = 0;
    const conditional_generation_lift lift(written);
    // The element's own exception is declared to the analyser until its end.
    const bool own_exception_declared = !s.expected_exception.empty();
    if (generation_enabled() && written) {
        const bool own_exception = !s.expected_exception.empty();
        env_instantiate(s.expected_exception, ut_lib().trace.record_counter, language, dialect);
        // An exception taken from an environment is checked here, in the
        // element's scope, as the element's own one was at its statement:
        // one the analyser refuses is left out of the program.
        if (!own_exception && !s.expected_exception.empty() && language_analysed(language)) {
            // A verdict of 1 means accepted. An exception that cannot even be declared gets 0 and
            // is refused like one with unsuitable arguments.
            const int32_t verdict = exception_declare(s.expected_exception.c_str())
                                        ? exception_arguments_accepted(s.expected_exception.c_str())
                                        : 0;
            exception_undeclare();
            if (verdict != 1) {
                exception_refused(s.expected_exception, verdict);
                s.expected_exception.clear();
            }
        }
    }
    // With skip_suppressed set, an element that ends in a suppressed part counts as filled, so
    // neither it nor its test is reported as empty.
    const bool not_empty =
        s.element_not_empty || !s.expected_exception.empty() || (suppressed && s.run.skip_suppressed);
    if (!misplaced) {
        if (!not_empty && !s.sequence_mode)
            emit_warning_c("ELMT_VIDE", "");
        if (not_empty)
            s.test_has_variables = 1;
    }
    // Done before the return below, so that an element without code still gives up its
    // declarations and its level.
    element_end_release(misplaced);
    if (!generation_enabled() || !written)
        return;
    const std::string object = object_name();
    std::string type = s.expected_exception;
    bool made_at_catch = false;
    // For Err(3) in element exception_2_1_3 the type is Err and the arguments are "(3)". The
    // member is "Err *exception_2_1_3;", and the constructor line makes the object with "new
    // Err(3)". For plain Err the line sets the pointer to 0, and the catch makes the object from
    // what it caught.
    if (!s.expected_exception.empty()) {
        const size_t paren = type.find('(');
        s.exception_arguments = paren == std::string::npos ? std::string() : type.substr(paren);
        if (paren != std::string::npos)
            type.erase(paren);
        type = str_trimmed(type);
        s.exception_type = type;
        s.exception_members.push_back(type + " *" + object + ";");
        // The object is made before the throw only from the arguments the
        // statement gives, the type may have no default constructor;
        // without them the catch makes it from the caught exception. A
        // variable statement that names it sets or reads it all the same:
        // it is then made by the default constructor, which the type must
        // have.
        made_at_catch = paren == std::string::npos;
        // Limited to an exception that the element itself stated, since only that one is still
        // declared to the analyser here; one from an environment was undeclared after its check.
        if (made_at_catch && s.exception_object_named && own_exception_declared && language_analysed(language)) {
            if (exception_arguments_accepted((type + "()").c_str()) == 2)
                exception_refused(type, 2);
            made_at_catch = false;
        }
        s.exception_constructors.push_back("    " + object + (made_at_catch ? std::string(" = 0;")
                                                                             : " = new " + s.expected_exception + ";"));
        s.exception_destructors.push_back("    delete " + object + ";");
    }
    out_write_text_folded("} catch (...) {orlim_run.EXCEP_CPP(1);}", 6);
    if (!s.expected_exception.empty()) {
        const std::string quoted = c_string_literal(type);
        // Stands at the end of the try body, so it is reached only if nothing was thrown out of
        // the body before it.
        out_write_line("orlim_run.EXCEP_CPP(5," + quoted + ");");
        // Caught by reference: the object is copied from it all the same,
        // or made from it when the statement gave no arguments.
        const std::string by_reference = made_at_catch ? "delete exception; exception = new " + type + "(e);"
                                                       : std::string("XVW_EXCEP_REFCPY(exception, e);");
        const std::string by_pointer = made_at_catch ? "delete exception; exception = new " + type + "(*e);"
                                                     : std::string("XVW_EXCEP_PTRCPY(exception, e);");
        // The handlers for the stated type, by reference and by pointer, must come before catch
        // (...), which C++ allows only as the last one.
        out_write_line("} catch ( " + type + " & e ) { " + by_reference + "  orlim_run.EXCEP_CPP(6," + quoted + "); }");
        out_write_line("  catch ( " + type + " *e ) { " + by_pointer + "  orlim_run.EXCEP_CPP(6," + quoted + "); }");
        out_write_line("catch (...) { orlim_run.EXCEP_CPP(2);}");
    } else {
        out_write_line("} catch (...) { orlim_run.EXCEP_CPP(2);}");
    }
    out_write_block_folded("} catch (...) { orlim_run.EXCEP_CPP(3);}", 6);
    out_write_block_folded("#undef exception", 6);
    if (!s.expected_exception.empty() && language_analysed(language))
        exception_undeclare();
    // Comes after the closing lines, so that they are still part of the element's section when it
    // is merged.
    out_merge_sections(1);
}

void gene_ftest(int32_t language, int32_t dialect, const char *context)
{
    if (ut_handlers().ftest != gene_ftest)
        return ut_handlers().ftest(language, dialect, context);
    ut_statement_state &s = st();
    ut_block_state &b = blk();
    // Read now because test_end_close sets in_test to 0, and both the checks and the closing lines
    // below depend on it.
    const bool was_open = b.in_test;
    // A test opened where nothing was generated has no header to close; one
    // opened where code was generated gets its header and its end here.
    const conditional_generation_lift lift(was_open && (s.test_header_pending || s.test_header_written));
    if (!was_open)
        block_end_misplaced(b.in_service, W_TEST, W_END_TEST);
    test_end_close(language, dialect, was_open);
    // test_header_written is looked at only after test_end_close, which may have just written the
    // header of a test without an element. Such a test needs its closing lines too.
    if (generation_enabled() && was_open && s.test_header_written) {
        out_write_kind0_second("} catch (...) { orlim_run.EXCEP_CPP(1);");
        out_write_kind0_second("} ");
        out_write_line("} catch (...) { orlim_run.EXCEP_CPP(1);");
        out_write_line("}");
        out_write_kind0_second("XVU_END_TEST_CPP();");
        out_merge_sections(0);
    }
    // The names of the test's loop variables, which the checks of the other
    // languages define as script constants.
    if (!language_analysed(language))
        for (int32_t depth = s.loop_depth; depth >= 1; --depth) {
            constant_remove(("J" + std::to_string(depth)).c_str(), language);
            if (depth == 1)
                constant_remove("J", language);
        }
    s.test_header_written = 0;
    // Ends the suppression that came from choosing families and tests, for a misplaced end as
    // well. That of an unselected service stays until gene_fop.
    generation_resume(GEN_FAMILY_UNSELECTED);
    generation_resume(GEN_TEST_UNSELECTED);
}

// The stub's name ends at the opening bracket and needs no unit before it: "read(3)" passes an
// empty unit, the name read and "(3)" to stub_calls_parse. Nothing is parsed when the reference
// was refused or generation is off.
void gene_muet(int32_t language, const char *operand, int32_t dialect, const char *)
{
    std::string unit, name, calls;
    if (!stub_statement_read(language, operand, dialect, "(", false, unit, name, calls))
        return;
    stub_calls_parse(unit.c_str(), name.c_str(), calls.c_str());
}
