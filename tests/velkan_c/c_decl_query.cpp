// Test program of velkan's declaration interface: reads the interface files
// as velkan does, then answers the queries of its standard input, one a
// line, through the C analyser's row of the declaration-interface table.
//
//   c_decl_query [-RESTRICTION=ANSI|KR] [-INCL=DIR,DIR] INTERFACE[,INTERFACE]...
//
// Every query prints "? " and the query, then its answer lines:
//   type NAME             a symbol's type: text, suffix, class, format, size
//   class TEXT            the expression class and size
//   typeclass TEXT        the class of a type or expression text
//   param K CALL          parameter K (0: the return) of the called function
//   slots CALL            the return and the parameters of the called function,
//                         one line each, from one analysis of the call
//   names NAME            is a type, in the global scope, static
//   same EXPR TYPE        the expression's type compared with a type text
//   notvar TEXT           1 when the text designates no variable
//   message NAME          the selector texts of a message type
//   decltext MODE NAME    the declaration text of a symbol
//   context NAME          the context-structure field of a script variable
//   collect FILE          the named symbols defined in the file, with classes
//   var VARIABLE VALUE    the value items of a VAR check
//   format LEVEL VARIABLE [TYPE]   a re-typing; pop LEVEL
//   native FILE TEXT      a script's own declaration text, preprocessed and
//                         declared as the checker declares it, at that file
#include "c_decl_iface.h"
#include "c_decl_internal.h"

#include "catalogues.h"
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

void print_items(const value_item *item)
{
    for (; item; item = item->next) {
        printf("item %u", item->kind);
        if (item->name)
            printf(" name %s", quoted(item->name).c_str());
        printf(" class %d low %d high %d", item->cls, item->low_index, item->high_index);
        if (item->value_text)
            printf(" value %s", quoted(item->value_text).c_str());
        printf(" format %u member %d unchecked %u\n", unsigned(item->format), item->member_index, item->unchecked);
    }
}

void answer(const std::string &line, uint32_t number)
{
    const decl_operations &ops = decl_ops();
    const std::string query = word_at(line, 0);
    decl_set_context(QUERY_FILE, "", number);
    if (query == "type") {
        c_decl_entry *cell = C_find_symbol(word_at(line, 1).c_str(), decl_c_table(), "");
        if (!cell || !cell->symbol) {
            puts("unknown");
            return;
        }
        scenario_type_class cls = CLASS_UNKNOWN;
        std::string text, suffix;
        decl_type_text_c(cell->symbol->type, cls, text, suffix);
        value_format format = 6;
        int32_t size = 0, kind = -1;
        decl_base_type_info_c(cell->symbol->type, format, size, kind);
        printf("text %s suffix %s class %d format %u size %d", quoted(text).c_str(), quoted(suffix).c_str(), cls,
               unsigned(format), size);
        // The kind of a predefined type that a FORMAT gave the variable.
        if (kind >= 0)
            printf(" kind %d", kind);
        printf("\n");
    } else if (query == "class") {
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t size = 0;
        ops.expr_type_class(rest_after(line, 1).c_str(), "", QUERY_FILE, number, cls, size);
        printf("class %d size %d\n", cls, size);
    } else if (query == "typeclass") {
        scenario_type_class cls = CLASS_UNKNOWN;
        ops.type_class_of_text(rest_after(line, 1).c_str(), "", QUERY_FILE, number, cls);
        printf("class %d\n", cls);
    } else if (query == "param") {
        std::string name, text;
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t size = 0;
        ops.type_of_name(rest_after(line, 2).c_str(), "", std::atoi(word_at(line, 1).c_str()), name, cls, text, size);
        printf("name %s class %d text %s size %d\n", quoted(name).c_str(), cls, quoted(text).c_str(), size);
    } else if (query == "slots") {
        std::vector<decl_slot> answers;
        ops.call_slots(rest_after(line, 1).c_str(), "", answers);
        for (const decl_slot &slot : answers)
            printf("name %s class %d text %s size %d\n", quoted(slot.name).c_str(), slot.cls, quoted(slot.text).c_str(),
                   slot.size);
    } else if (query == "names") {
        const std::string name = word_at(line, 1);
        printf("type %d global %d static %d\n", ops.is_type_name(name.c_str()), ops.symbol_in_scope(name.c_str(), ""),
               ops.is_static_variable(name.c_str(), ""));
    } else if (query == "same") {
        printf("%d\n", ops.compare_decl_types(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "", number));
    } else if (query == "notvar") {
        printf("%d\n", ops.expr_is_not_variable(rest_after(line, 1).c_str(), ""));
    } else if (query == "message") {
        std::string declared, field;
        const int32_t result = ops.analyse_message_decl(word_at(line, 1).c_str(), QUERY_FILE, number, declared);
        ops.message_selector_field(word_at(line, 1).c_str(), QUERY_FILE, number, field);
        printf("result %d declared %s field %s\n", result, quoted(declared).c_str(), quoted(field).c_str());
    } else if (query == "decltext") {
        std::string text;
        ops.declaration_text(word_at(line, 2).c_str(), std::atoi(word_at(line, 1).c_str()), text);
        printf("%s\n", quoted(text).c_str());
    } else if (query == "context") {
        std::string text;
        ops.context_variable(word_at(line, 1).c_str(), text);
        printf("%s\n", quoted(text).c_str());
    } else if (query == "collect") {
        std::vector<decl_item> items;
        ops.collect_declarations(word_at(line, 1).c_str(), items);
        for (const decl_item &item : items)
            printf("%s %u\n", item.name.c_str(), item.storage);
    } else if (query == "var") {
        value_item *items = nullptr;
        const int32_t result =
            ops.check_var_argument(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "", QUERY_FILE, number, &items);
        printf("result %d%s\n", result, items ? "" : " none");
        print_items(items);
        decl_free_value_items(items);
    } else if (query == "native") {
        char *out = nullptr;
        const std::string file = word_at(line, 1);
        ops.prepro(rest_after(line, 2).c_str(), file.c_str(), number, &out);
        if (out) {
            ops.declare(out, "", file.c_str(), number);
            mem_free(out);
        }
        puts("declared");
    } else if (query == "format") {
        ops.check_variable(std::atoi(word_at(line, 1).c_str()), "", word_at(line, 2).c_str(),
                           rest_after(line, 3).c_str(), QUERY_FILE, number);
        puts("formatted");
    } else if (query == "pop") {
        ops.pop_block_declarations(std::atoi(word_at(line, 1).c_str()));
        puts("popped");
    } else {
        printf("unknown query %s\n", quoted(query).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    decl_use_operations(c_decl_operations);
    int32_t restriction = 2;
    std::vector<std::string> dirs, interfaces;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-RESTRICTION=ANSI")
            restriction = 1;
        else if (a == "-RESTRICTION=KR")
            restriction = 0;
        else if (a.rfind("-INCL=", 0) == 0)
            for (const std::string &d : split_commas(a.substr(6)))
                dirs.push_back(d);
        else if (!a.empty() && a[0] == '-') {
            fprintf(stderr, "c_decl_query: unknown option %s\n", a.c_str());
            return 2;
        } else
            for (const std::string &f : split_commas(a))
                interfaces.push_back(f);
    }
    decl_ops().init_analyser(restriction, name_list(dirs), nullptr, nullptr);
    decl_ops().read_interface_files(name_list(interfaces));

    std::string line;
    for (uint32_t number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        printf("? %s\n", line.c_str());
        answer(line, number);
        fflush(stdout);
    }
    decl_ops().prepro_reset();
    fflush(stdout);
    end_of_run(0);
}
