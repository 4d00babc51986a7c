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
#include "catalogues.h"
#include "decl_iface.h"
#include "expr_tree.h"
#include "messages.h"
#include "options.h"
#include "sysio.h"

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

std::vector<std::string> split_commas(const std::string &text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// A list of the command line's kind; the names stay for the whole run.
opt_name_list *name_list(const std::vector<std::string> &names)
{
    opt_name_list *head = nullptr;
    opt_name_list **tail = &head;
    for (const std::string &name : names) {
        *tail = new opt_name_list{strdup(name.c_str()), nullptr};
        tail = &(*tail)->next;
    }
    return head;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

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
    pos = line.find_first_not_of(' ', pos);
    return pos == std::string::npos ? "" : line.substr(pos);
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

void print_items(const value_item *item)
{
    for (; item; item = item->next) {
        printf("item %u", item->kind);
        if (item->name)
            printf(" name %s", quoted(item->name).c_str());
        printf(" class %d low %d high %d", item->cls, item->low_index, item->high_index);
        if (item->value_text)
            printf(" value %s", quoted(item->value_text).c_str());
        if (item->range_low_text || item->range_high_text)
            printf(" range %s %s", quoted(item->range_low_text ? item->range_low_text : "").c_str(),
                   quoted(item->range_high_text ? item->range_high_text : "").c_str());
        printf(" format %u member %d unchecked %u\n", unsigned(item->format), item->member_index, item->unchecked);
    }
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
    } else if (query == "class") {
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t size = 0;
        decl_expr_type_class(rest_after(line, 1).c_str(), "", QUERY_FILE, number, cls, size);
        printf("class %d size %d\n", cls, size);
    } else if (query == "typeclass") {
        scenario_type_class cls = CLASS_UNKNOWN;
        decl_type_class_of_text(rest_after(line, 1).c_str(), "", QUERY_FILE, number, cls);
        printf("class %d\n", cls);
    } else if (query == "param") {
        std::string name, text;
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t size = 0;
        decl_type_of_name(rest_after(line, 2).c_str(), "", std::atoi(word_at(line, 1).c_str()), name, cls, text,
                          size);
        printf("name %s class %d text %s size %d\n", quoted(name).c_str(), cls, quoted(text).c_str(), size);
    } else if (query == "slots") {
        std::vector<decl_slot> answers;
        decl_call_slots(rest_after(line, 1).c_str(), "", answers);
        for (const decl_slot &slot : answers)
            printf("name %s class %d text %s size %d\n", quoted(slot.name).c_str(), slot.cls, quoted(slot.text).c_str(),
                   slot.size);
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
    } else if (query == "var") {
        value_item *items = nullptr;
        const int32_t result = decl_check_var_argument(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "",
                                                       QUERY_FILE, number, &items);
        printf("result %d%s\n", result, items ? "" : " none");
        print_items(items);
        decl_free_value_items(items);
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
    } else if (query == "pop") {
        decl_pop_block_declarations(std::atoi(word_at(line, 1).c_str()));
        puts("popped");
    } else if (query == "same") {
        printf("%d\n", decl_compare_decl_types(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "", number));
    } else if (query == "notvar") {
        printf("%d\n", decl_expr_is_not_variable(rest_after(line, 1).c_str(), ""));
    } else if (query == "message") {
        std::string text;
        const int32_t result = decl_analyse_message_decl(word_at(line, 1).c_str(), QUERY_FILE, number, text);
        printf("result %d text %s\n", result, quoted(text).c_str());
    } else if (query == "decltext") {
        std::string text;
        decl_declaration_text(word_at(line, 2).c_str(), std::atoi(word_at(line, 1).c_str()), text);
        printf("%s\n", quoted(text).c_str());
    } else if (query == "declare") {
        decl_declare(rest_after(line, 1).c_str(), "", QUERY_FILE, number);
        puts("declared");
    } else {
        printf("unknown query %s\n", quoted(query).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    int32_t restriction = 2;
    std::vector<std::string> defines, dirs, interfaces;
    std::string definition_file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-RESTRICTION=ANSI")
            restriction = 1;
        else if (a == "-RESTRICTION=KR")
            restriction = 0;
        else if (a.rfind("-DEFINE=", 0) == 0)
            for (const std::string &d : split_commas(a.substr(8)))
                defines.push_back(d);
        else if (a.rfind("-INCL=", 0) == 0)
            for (const std::string &d : split_commas(a.substr(6)))
                dirs.push_back(d);
        else if (a.rfind("-DEFS=", 0) == 0)
            definition_file = a.substr(6);
        else if (!a.empty() && a[0] == '-') {
            fprintf(stderr, "decl_query: unknown option %s\n", a.c_str());
            return 2;
        } else
            for (const std::string &f : split_commas(a))
                interfaces.push_back(f);
    }
    decl_init_analyser(restriction, name_list(dirs), name_list(defines),
                       definition_file.empty() ? nullptr : definition_file.c_str());
    decl_read_interface_files(name_list(interfaces));

    std::string line;
    for (uint32_t number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        printf("? %s\n", line.c_str());
        answer(line, number);
        fflush(stdout);
    }
    decl_prepro_reset();
    fflush(stdout);
    end_of_run(0);
}
