// Test program of the compiler's declaration interface: reads the
// definition file and the interface files as velkan_cpp does, then answers
// the queries of its standard input, one a line. Messages are shown as the
// compiler shows them (standard error), located at "queries" and the
// query's line; the exit status is that of the compiler's end of run.
//
//   decl_query [-RESTRICTION=ANSI|KR] [-DEFINE=A,B=1] [-INCL=DIR,DIR]
//              [-DEFS=FILE] INTERFACE[,INTERFACE]...
//
// Every query prints "? " and the query, then its answer lines:
//   type NAME              a type name's or a symbol's type: text, suffix, class
//   typeof TEXT            the type of a type-name text
//   expr TEXT              the type of an expression text, with its display
//                          format and size
//   class TEXT             decl_expr_type_class: class and size
//   typeclass TEXT         decl_type_class_of_text (a type or expression text)
//   param K CALL           decl_type_of_name for parameter K of the call text
//   slots CALL             decl_call_slots of the call text, one line a slot
//   compat A B             decl_type_classes_compatible of two classes
//   size SUFFIX            decl_suffix_size
//   inherit CLASS BASE     decl_inheritance_distance
//   names NAME [SCOPE]     the questions on names
//   predef CHECK TEXT      ut_predefined_type
//   var VARIABLE VALUE     decl_check_var_argument: one line per value item
//   eval TEXT              decl_eval_const_expr of the analysed text
//   format LEVEL VARIABLE [TYPE]  decl_check_variable; pop LEVEL
//   same EXPR TYPE         decl_compare_decl_types
//   notvar TEXT            decl_expr_is_not_variable
//   message NAME           decl_analyse_message_decl: result and text
//   decltext MODE NAME     decl_declaration_text
//   declare TEXT           decl_declare in global scope
#include "query_program.h"

#include "decl_iface.h"
#include "expr_tree.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void print_type(const type_node *type)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text, suffix;
    decl_type_text(type, cls, text, suffix);
    value_format format = 6;
    int32_t size = 0, third = -1;
    decl_base_type_info(type, format, size, third);
    printf("text %s suffix %s class %d format %u size %d\n", quoted(text).c_str(), quoted(suffix).c_str(), cls,
           unsigned(format), size);
}

void answer(const std::string &line, uint32_t number)
{
    const std::string query = word_at(line, 0);
    decl_set_context(QUERY_FILE, "", number);
    if (query == "type") {
        const std::string name = word_at(line, 1);
        const decl_entry *entry = decl_find_type(name.c_str(), nullptr);
        if (!entry || !entry->symbol)
            entry = decl_find_symbol(name.c_str(), "");
        if (!entry || !entry->symbol)
            puts("unknown");
        else
            print_type(entry->symbol->type);
    } else if (query == "typeof") {
        type_node *type = decl_type_of_type_text(rest_after(line, 1).c_str());
        if (!type) {
            puts("none");
            return;
        }
        print_type(type);
        decl_free_type(&type);
    } else if (query == "expr") {
        const std::string text = rest_after(line, 1);
        expr_node *node = decl_analyse_expr(text.c_str(), "");
        const type_node *type = decl_expr_type(node);
        if (type)
            print_type(type);
        else
            puts("none");
        decl_free_expr(&node);
    } else if (query == "compat") {
        printf("%d\n", decl_type_classes_compatible(std::atoi(word_at(line, 1).c_str()),
                                                    std::atoi(word_at(line, 2).c_str())));
    } else if (query == "size") {
        printf("%d\n", decl_suffix_size(word_at(line, 1)));
    } else if (query == "inherit") {
        printf("%d\n", decl_inheritance_distance(word_at(line, 1).c_str(), word_at(line, 2).c_str()));
    } else if (query == "names") {
        const std::string name = word_at(line, 1);
        const std::string scope = word_at(line, 2);
        const atom class_name = decl_class_name_of(name.c_str());
        printf("type %d class %d pointer %d class_name %s virtual %d static %d storage %d in_scope %d\n",
               decl_is_type_name(name.c_str()), decl_is_class_type(name.c_str()),
               decl_class_pointer_type(name.c_str()) ? 1 : 0, quoted(class_name ? class_name : "").c_str(),
               decl_is_virtual_class(name.c_str()), decl_is_static_variable(name.c_str(), scope.c_str()),
               decl_symbol_storage(name.c_str(), scope.c_str()), decl_symbol_in_scope(name.c_str(), scope.c_str()));
    } else if (query == "predef") {
        std::string text = rest_after(line, 2), library;
        int32_t kind = -1, size = 0;
        value_format format = 6;
        const int32_t status =
            ut_predefined_type(text, library, kind, format, std::atoi(word_at(line, 1).c_str()), size);
        printf("status %d text %s library %s kind %d format %u size %d\n", status, quoted(text).c_str(),
               quoted(library).c_str(), kind, unsigned(format), size);
    } else if (query == "eval") {
        const std::string text = rest_after(line, 1);
        expr_node *node = decl_analyse_expr(text.c_str(), "");
        int32_t value = 0;
        decl_eval_const_expr(node, &value);
        printf("%d\n", value);
        decl_free_expr(&node);
    } else if (query == "format") {
        const std::string type = rest_after(line, 3);
        decl_check_variable(std::atoi(word_at(line, 1).c_str()), "", word_at(line, 2).c_str(),
                            type.empty() ? nullptr : type.c_str(), QUERY_FILE, number);
        printf("records %d\n", decl_block_record_count(std::atoi(word_at(line, 1).c_str())));
    } else if (query == "message") {
        std::string text;
        const int32_t result = decl_analyse_message_decl(word_at(line, 1).c_str(), QUERY_FILE, number, text);
        printf("result %d text %s\n", result, quoted(text).c_str());
    } else if (query == "declare") {
        decl_declare(rest_after(line, 1).c_str(), "", QUERY_FILE, number);
        puts("declared");
    } else if (!answer_common(query, line, number, true)) {
        printf("unknown query %s\n", quoted(query).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return query_main(argc, argv, {"decl_query", nullptr, true, answer});
}
