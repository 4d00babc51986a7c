// Test program of the unit-test library's script expressions: reads the
// definition file and the interface files through the declaration interface
// as the compiler does, then answers the queries of its standard input, one
// a line. Messages go to the standard error stream, located at "queries"
// and the query's line; the exit status is that of the end of run.
//
//   ut_expr [-RESTRICTION=ANSI|KR] [-DEFINE=A,B=1] [-INCL=DIR,DIR]
//           [-DEFS=FILE] [INTERFACE[,INTERFACE]...]
//
// Every query prints "? " and the query, then its answer lines. LANG is a
// target language index, KIND a type kind, FORMAT a value format.
//   lex LANG PERCENT KIND TEXT      the tokens of the text, one a line
//   expr LANG PERCENT KIND WIDTH TEXT
//                                   analyse_expression: result and operand
//   text LANG KIND FORMAT WIDTH NAME TEXT
//                                   the text's operand through operand_to_text
//   convert LANG KIND FORMAT WIDTH NAME TEXT   the same, convert_value_text
//   abs LANG TEXT                   operand_absolute of the text's operand
//   const LANG TEMPORARY NAME TEXT  constant_define of the text's operand
//   lookup LANG NAME                constant_lookup
//   remove LANG NAME                constant_remove
//   constants                       constants_for_each
//   ref TEXT                        parse_variable_reference: the parts
//   list TEXT                       list_elements_split then NEW_ELEMENT 1..count+1
//   element N TEXT                  NEW_ELEMENT n of the list text
//   range TEXT                      split_index_range
//   var NAME [|INIT|EV|MIN|MAX|DELTA]   every check_variable_type step
//   structure FLAGS NAME [|INIT|EV|MIN|MAX|DELTA]
//                                   var_check_structure_values; FLAGS is
//                                   structure,indexed,const,ev_same,init_keep,init_in,init_from,ev_in
//   split TYPE-TEXT                 type_text_split of a type-name text
//   typeof EXPR                     type_text_split of an expression's type
//   size REF                        array_size_text
//   kinds EXPR                      type_operand_kind, expr_reference_kind, type_pointer_count
//   compatible V K                  check_kind_compatible
//   initword TEXT                   contains_init_word
//   enumref REF                     enum_index_reference
//   elementtext N OTHERS VALUE      value_element_text
//   bounds REF                      analyser_bornes of the reference's parts
//   enumdef ID VALUE NAME           an enumeration table literal (format 9)
//   tablesize N                     init_table_size_ok
//   lexpast TEXT                    the tokens, then one token more
#include "catalogues.h"
#include "constants.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "expr_tree.h"
#include "messages.h"
#include "name_lists.h"
#include "operand.h"
#include "options.h"
#include "type_analysis.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *QUERY_FILE = "queries";

// Empty parts in the middle are kept and an empty last one is lost: "a||b|" gives "a", "" and "b".
// Empty text gives no parts, so callers must expect fewer than they ask for.
std::vector<std::string> split_on(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// Builds the list in the order given: tail points at the link to fill next, so the first name
// needs no special case. Empty names are skipped, and with no names left the result is null. The
// nodes come from new and their texts from strdup; nothing here frees them.
opt_name_list *name_list(const std::vector<std::string> &names)
{
    opt_name_list *head = nullptr;
    opt_name_list **tail = &head;
    for (const std::string &name : names) {
        if (name.empty())
            continue;
        *tail = new opt_name_list{strdup(name.c_str()), nullptr};
        tail = &(*tail)->next;
    }
    return head;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    // Read as unsigned so that bytes from 128 up stay positive: 0xE9 is printed as \xe9, where a
    // negative value would be widened to eight hex digits. Escaping line ends and control bytes
    // keeps every answer on its own line.
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c < 32 || c >= 127) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else
            out += char(c);
    }
    return out + "\"";
}

// Returns what follows the given number of words and one blank, with further blanks kept: after 2
// words, "abs 3  x" gives " x". Words are separated here by blanks alone, while word_at accepts
// tabs too, so queries must use blanks for both to agree.
std::string rest_after(const std::string &line, size_t words)
{
    size_t pos = 0;
    for (size_t k = 0; k < words; ++k) {
        pos = line.find_first_not_of(' ', pos);
        if (pos == std::string::npos)
            return "";
        pos = line.find(' ', pos);
        if (pos == std::string::npos)
            return "";
    }
    if (pos == std::string::npos || pos >= line.size())
        return "";
    return line.substr(pos + 1);
}

std::string word_at(const std::string &line, size_t index)
{
    std::istringstream in(line);
    std::string word;
    for (size_t k = 0; k <= index; ++k)
        if (!(in >> word))
            return "";
    return word;
}

// A missing or non-numeric word gives 0, so a query cut short is still answered.
int32_t number_at(const std::string &line, size_t index) { return std::atoi(word_at(line, index).c_str()); }

// Texts are quoted, so an empty string constant still shows as "". Kinds outside the cases give no
// text, and print_operand then prints the kind name without a trailing blank.
std::string value_text(const operand &value)
{
    switch (value.kind) {
    case OPERATOR:
        return std::to_string(value.op);
    case INTEGER_CST: {
        char text[PINT_IMAGE_SIZE];
        pint_image(value.integer, 1, 0, text);
        return text;
    }
    case REAL_CST: {
        char text[PREAL_IMAGE_SIZE];
        preal_image(value.real, text, 19);
        return text;
    }
    case IDENTIFIER:
    case STRING_CST:
    case IRREDUCTIBLE_EXPRESSION:
        return quoted(value.text);
    default:
        return "";
    }
}

void print_operand(const operand &value)
{
    const std::string text = value_text(value);
    printf("%s%s%s\n", operand_kind_name(value.kind, 2), text.empty() ? "" : " ", text.c_str());
}

// The operand of an expression text (language, no percent, kind INCONNU).
int32_t operand_of(const std::string &text, int32_t language, operand &value)
{
    return analyse_expression(text.c_str(), value, language, 5, 0, INCONNU, 0);
}

// Has the signature constants_for_each calls; the last argument is not needed.
void print_constant(const char *name, const operand &value, void *)
{
    printf("%s ", quoted(name).c_str());
    print_operand(value);
}

// Option texts after the name, separated by '|': INIT, EV, MIN, MAX, DELTA.
void read_options(const std::string &spec, std::string &name, value_options &options)
{
    const std::vector<std::string> parts = split_on(spec, '|');
    name = parts.empty() ? "" : parts[0];
    // The order of this array is the order of the texts in the query. "v|1||0" gives INIT "1", EV
    // empty and MIN "0"; the missing MAX and DELTA are set to empty.
    std::string *texts[] = {&options.init_text, &options.ev_text, &options.min_text, &options.max_text,
                            &options.delta_text};
    for (size_t k = 0; k < 5; ++k)
        *texts[k] = k + 1 < parts.size() ? parts[k + 1] : "";
}

void answer_var(const std::string &spec)
{
    std::string name;
    var_statement statement;
    read_options(spec, name, statement.options);
    // A copy of the texts as given, because the check may rewrite them. Only the five texts are
    // put back before each step. The counter, the structure flag and the other option fields carry
    // over, and that is how one call continues from the one before.
    const value_options given = statement.options;
    int32_t counter = 0, structure = 0;
    // The limit ends the query should the check never report that it is done.
    for (int32_t step = 0; step < 100000; ++step) {
        // Each step starts from the statement's own texts, as the option
        // parser gives them again for every field.
        statement.options.init_text = given.init_text;
        statement.options.ev_text = given.ev_text;
        statement.options.min_text = given.min_text;
        statement.options.max_text = given.max_text;
        statement.options.delta_text = given.delta_text;
        std::string variable;
        int32_t generate = 0, is_const = 0;
        const int32_t done = check_variable_type(name.c_str(), variable, counter, statement, structure,
                                                 decl_symbol_table(), generate, is_const);
        // A reference, so the lines below show the options as the call left them.
        const value_options &o = statement.options;
        type_kind kind = INCONNU;
        std::string french, c_text;
        int32_t size = 0;
        // The variable found by this step is analysed anew to show its type. If that fails, a null
        // type is passed on. The type comes from the node, so it is split before the node is
        // freed.
        expr_node *node = decl_analyse_expr(variable.c_str(), "");
        type_text_split(node ? decl_expr_type(node) : nullptr, kind, french, c_text, size);
        decl_free_expr(&node);
        printf("step %d var %s done %d generate %d const %d structure %d kind %s french %s c %s size %d "
               "brackets %d %d first %d last %d fields_done %d not_assignable %d\n",
               counter, quoted(variable).c_str(), done, generate, is_const, structure, type_kind_word(kind),
               quoted(french).c_str(), quoted(c_text).c_str(), size, o.bracket_counts[0], o.bracket_counts[1],
               o.first_call, o.field_last, o.fields_done, o.not_assignable);
        printf("  init %s ev %s min %s max %s delta %s\n", quoted(o.init_text).c_str(), quoted(o.ev_text).c_str(),
               quoted(o.min_text).c_str(), quoted(o.max_text).c_str(), quoted(o.delta_text).c_str());
        if (done)
            return;
    }
}

void answer_text(const std::string &line, bool convert)
{
    const int32_t language = number_at(line, 1);
    const type_kind kind = number_at(line, 2);
    const value_format format = number_at(line, 3);
    const int32_t width = number_at(line, 4);
    std::string text = word_at(line, 5);
    // "-" stands for an empty name, which could not be written as a word of its own between
    // blanks.
    if (text == "-")
        text.clear();
    operand value;
    if (!operand_of(rest_after(line, 6), language, value)) {
        puts("no value");
        return;
    }
    // The text variable serves both ways: it carries the name into the call and holds the produced
    // text afterwards.
    const int32_t result = convert ? convert_value_text(value, language, 5, kind, format, width, text, "ctx")
                                   : operand_to_text(value, language, 5, kind, format, width, text, "ctx");
    printf("result %d text %s\n", result, quoted(text).c_str());
}

// Callers pass a null type when an expression could not be analysed. The results start as INCONNU,
// empty and 0, so that all four have a value to print.
void print_type_split(const type_node *type)
{
    type_kind kind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    type_text_split(type, kind, french, c_text, size);
    printf("kind %s french %s c %s size %d\n", type_kind_word(kind), quoted(french).c_str(), quoted(c_text).c_str(),
           size);
}

void answer(const std::string &line, uint32_t number)
{
    const std::string query = word_at(line, 0);
    // The position is given to the declaration interface and to the messages separately. Both must
    // be set before the query runs, or a message would name an earlier line.
    decl_set_context(QUERY_FILE, "", number);
    set_current_file(QUERY_FILE);
    set_current_line(int32_t(number));
    if (query == "lex") {
        expr_lex_init(rest_after(line, 4).c_str(), number_at(line, 1), 5, number_at(line, 2), number_at(line, 3));
        operand token;
        // The end token is printed before the loop stops, so even an empty text gives one line.
        do {
            expr_lex_next(token);
            print_operand(token);
        } while (token.kind != END_LEX);
    } else if (query == "expr") {
        operand value;
        const std::string text = rest_after(line, 5);
        const int32_t result = analyse_expression(text.c_str(), value, number_at(line, 1), 5, number_at(line, 2),
                                                  number_at(line, 3), number_at(line, 4));
        printf("result %d ", result);
        print_operand(value);
    } else if (query == "text" || query == "convert") {
        answer_text(line, query == "convert");
    } else if (query == "abs") {
        operand value;
        if (!operand_of(rest_after(line, 2), number_at(line, 1), value)) {
            puts("no value");
            return;
        }
        // The call stands in the first print, so the operand printed next is the one it leaves
        // behind.
        printf("result %d ", operand_absolute(value, number_at(line, 1)));
        print_operand(value);
    } else if (query == "const") {
        operand value;
        operand_of(rest_after(line, 4), number_at(line, 1), value);
        // The query has the order language, temporary flag, name, while the call takes the
        // language last.
        printf("%d\n", constant_define(word_at(line, 3).c_str(), number_at(line, 2), value, number_at(line, 1)));
    } else if (query == "lookup") {
        operand value;
        // Gives the operand a known kind, so that there is something definite to print when the
        // name is not found.
        value.kind = END_LEX;
        const int32_t found = constant_lookup(word_at(line, 2).c_str(), value, number_at(line, 1));
        printf("%d ", found);
        print_operand(value);
    } else if (query == "remove") {
        constant_remove(word_at(line, 2).c_str(), number_at(line, 1));
        puts("removed");
    } else if (query == "constants") {
        constants_for_each(print_constant);
    } else if (query == "ref") {
        qualified_name_part *head = nullptr;
        printf("result %d\n", parse_variable_reference(rest_after(line, 1).c_str(), head));
        // The parts are printed whatever the result was; head starts as null, so a reference
        // without parts prints none. The list is freed after the join, which still needs it.
        for (const qualified_name_part *p = head; p; p = p->next)
            printf("part %s indexed %d range %d low %s high %s\n", quoted(p->name).c_str(), p->indexed, p->range,
                   quoted(p->low).c_str(), quoted(p->high).c_str());
        std::string joined;
        qualified_name_join(head, joined);
        printf("joined %s\n", quoted(joined).c_str());
        qualified_name_free(&head);
    } else if (query == "list" || query == "element") {
        const bool one = query == "element";
        value_list_elements *list = list_elements_split(rest_after(line, one ? 2 : 1).c_str(), 3);
        printf("count %d text %s marks %s\n", list->count, quoted(list->text).c_str(), quoted(list->marks).c_str());
        // A list is asked for one element more than it has, to show the answer past the end: count
        // 2 asks for 1, 2 and 3. A negative count still asks for element 1. For "element" the loop
        // runs once, whatever number was given, 0 or below included.
        const int32_t last = one ? number_at(line, 1) : (list->count < 0 ? 1 : list->count + 1);
        for (int32_t n = one ? last : 1; n <= last; ++n) {
            std::string element;
            const int32_t result = NEW_ELEMENT(list, n, element);
            printf("element %d result %d %s\n", n, result, quoted(element).c_str());
        }
        free_and_clear(list);
    } else if (query == "range") {
        std::string prefix, low, high, rest;
        int32_t more = 0;
        const int32_t result = split_index_range(rest_after(line, 1).c_str(), prefix, low, high, rest, more);
        printf("result %d prefix %s low %s high %s rest %s more %d\n", result, quoted(prefix).c_str(),
               quoted(low).c_str(), quoted(high).c_str(), quoted(rest).c_str(), more);
    } else if (query == "var") {
        answer_var(rest_after(line, 1));
    } else if (query == "structure") {
        const std::vector<std::string> flags = split_on(word_at(line, 1), ',');
        // Missing flags count as 0, so "1,0,0,1" sets structure and ev_same and nothing else. The
        // first three go to the call as arguments, the other five into the options.
        auto flag = [&](size_t k) { return k < flags.size() ? std::atoi(flags[k].c_str()) : 0; };
        std::string name;
        value_options options;
        read_options(rest_after(line, 2), name, options);
        options.ev_same = flag(3);
        options.init_keep = flag(4);
        options.init_in = flag(5);
        options.init_from = flag(6);
        options.ev_in = flag(7);
        // Starts at -1, so that a call which leaves it alone can be told from one that sets 0.
        int32_t generate = -1;
        const int32_t result =
            var_check_structure_values(options, generate, name.c_str(), flag(0), flag(1), flag(2));
        printf("result %d generate %d init_keep %d init %s\n", result, generate, options.init_keep,
               quoted(options.init_text).c_str());
    } else if (query == "split") {
        // This type is obtained on its own and must be freed here. In the next query the type
        // comes from the expression, and only the node is freed.
        type_node *type = decl_type_of_type_text(rest_after(line, 1).c_str());
        print_type_split(type);
        decl_free_type(&type);
    } else if (query == "typeof") {
        expr_node *node = decl_analyse_expr(rest_after(line, 1).c_str(), "");
        print_type_split(node ? decl_expr_type(node) : nullptr);
        decl_free_expr(&node);
    } else if (query == "size") {
        std::string out;
        array_size_text(rest_after(line, 1).c_str(), out);
        printf("%s\n", quoted(out).c_str());
    } else if (query == "kinds") {
        expr_node *node = decl_analyse_expr(rest_after(line, 1).c_str(), "");
        printf("operand %s reference %d ranges %d\n", operand_kind_name(type_operand_kind(node), 2),
               expr_reference_kind(node, true), type_pointer_count(node));
        decl_free_expr(&node);
    } else if (query == "compatible") {
        printf("%d\n", check_kind_compatible(number_at(line, 1), number_at(line, 2), "v"));
    } else if (query == "initword") {
        printf("%d\n", contains_init_word(rest_after(line, 1).c_str()));
    } else if (query == "enumref") {
        qualified_name_part *head = nullptr;
        int32_t replaced = 0;
        enum_index_reference(rest_after(line, 1).c_str(), head, replaced);
        printf("replaced %d\n", replaced);
        for (const qualified_name_part *p = head; p; p = p->next)
            printf("part %s low %s high %s\n", quoted(p->name).c_str(), quoted(p->low).c_str(),
                   quoted(p->high).c_str());
        qualified_name_free(&head);
    } else if (query == "elementtext") {
        expr_node *node = decl_analyse_expr(rest_after(line, 3).c_str(), "");
        std::string out;
        // OTHERS stands before the value in the query but goes last in the call.
        const int32_t result = value_element_text(number_at(line, 1), node, out, number_at(line, 2));
        printf("result %d %s\n", result, quoted(out).c_str());
        decl_free_expr(&node);
    } else if (query == "bounds") {
        qualified_name_part *head = nullptr;
        parse_variable_reference(rest_after(line, 1).c_str(), head);
        bound_pair *pairs = nullptr;
        // Works on the parsed parts, so these are freed after the pairs have been printed. The
        // bounds are expressions and must be turned into text before printing.
        analyser_bornes(head, pairs, decl_symbol_table());
        for (const bound_pair *p = pairs; p; p = p->next) {
            std::string low, high;
            decl_expr_image(p->low, low);
            decl_expr_image(p->high, high);
            printf("pair %s %s\n", quoted(low).c_str(), quoted(high).c_str());
        }
        free_bound_pairs(pairs);
        qualified_name_free(&head);
    } else if (query == "enumdef") {
        const int32_t identifier = number_at(line, 1);
        // The first query with an identifier creates its table and later ones add to it, so an
        // enumeration is built up over several lines.
        if (!enum_table_find(identifier))
            enum_table_define(identifier, "table");
        enum_literal_add(identifier, number_at(line, 2), word_at(line, 3).c_str());
        puts("defined");
    } else if (query == "tablesize") {
        printf("%d\n", init_table_size_ok(number_at(line, 1)));
    } else if (query == "lexpast") {
        expr_lex_init(rest_after(line, 1).c_str(), 3, 5, 0, INCONNU);
        operand token;
        do {
            expr_lex_next(token);
            print_operand(token);
        } while (token.kind != END_LEX);
        // The tokens are written out first, because the next call is expected to end the program.
        // Should it come back, the line "not reached" gives it away in the output.
        fflush(stdout);
        expr_lex_next(token);
        puts("not reached");
    } else {
        printf("unknown query %s\n", quoted(query).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Created before anything else, since the startup call below is handed its address.
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    int32_t restriction = 2;
    std::vector<std::string> defines, dirs, interfaces;
    std::string definition_file;
    for (int i = 1; i < argc; ++i) {
        // rfind(prefix, 0) == 0 tests for a prefix, and the number given to substr is that
        // prefix's length: 8 for "-DEFINE=", 6 for the other two. Repeated lists add up, while a
        // second -DEFS replaces the first. Without -RESTRICTION the value stays 2.
        const std::string a = argv[i];
        if (a == "-RESTRICTION=ANSI")
            restriction = 1;
        else if (a == "-RESTRICTION=KR")
            restriction = 0;
        else if (a.rfind("-DEFINE=", 0) == 0)
            for (const std::string &d : split_on(a.substr(8), ','))
                defines.push_back(d);
        else if (a.rfind("-INCL=", 0) == 0)
            for (const std::string &d : split_on(a.substr(6), ','))
                dirs.push_back(d);
        else if (a.rfind("-DEFS=", 0) == 0)
            definition_file = a.substr(6);
        else if (!a.empty() && a[0] == '-') {
            // Leaves with status 2 before the analyser is set up and before a query is read.
            fprintf(stderr, "ut_expr: unknown option %s\n", a.c_str());
            return 2;
        } else
            for (const std::string &f : split_on(a, ','))
                interfaces.push_back(f);
    }
    // The analyser must know the restriction, directories, defines and definition file before the
    // interface files are read. A null pointer says that no definition file was given.
    decl_init_analyser(restriction, name_list(dirs), name_list(defines),
                       definition_file.empty() ? nullptr : definition_file.c_str());
    decl_read_interface_files(name_list(interfaces));
    // Range subscripts of the library's references are part of its
    // expressions.
    CPP_exp_set_mode(1);

    std::string line;
    // Empty lines are skipped but still counted, because continue goes through the increment. The
    // number in a message therefore matches the line of the input.
    for (uint32_t number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        printf("? %s\n", line.c_str());
        // Messages go to the error stream. Flushing before and after the answer keeps each query
        // and its messages in order when both streams end up in the same place.
        fflush(stdout);
        answer(line, number);
        fflush(stdout);
    }
    decl_prepro_reset();
    fflush(stdout);
    // Comes last, because the exit status is decided here from the whole run; the output is
    // flushed before it.
    end_of_run(0);
}
