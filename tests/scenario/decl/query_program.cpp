/*
 * Answers textual queries about C and C++ declarations, read one per line from standard input.
 * query_main turns the command line into option lists, puts the operation table in force, sets up
 * the analyser, has the interface files read and then hands each line that is not empty to the
 * program's own answer function. That function can pass a query on to answer_common, which cuts
 * the arguments out of the line with word_at and rest_after, calls through decl_ops() and prints
 * one or more answer lines. The order table, set-up, interface files, queries matters, because the
 * later steps all go through the table chosen first.
 */
#include "query_program.h"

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
#include <vector>

namespace {

// Empty parts are dropped, so "a,,b" gives two parts and an empty text gives none. A part can
// never hold a comma itself.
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
    // tail points at the link to fill next, so the list keeps the order of names and the first
    // cell needs no special case. No names give a null list.
    opt_name_list **tail = &head;
    for (const std::string &name : names) {
        *tail = new opt_name_list{strdup(name.c_str()), nullptr};
        tail = &(*tail)->next;
    }
    return head;
}

} // namespace

// Escaping newlines, quotes and backslashes keeps an answer on one line, which the reader of the
// output depends on.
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

// Words are separated by spaces only here, and the blanks inside the rest are kept: skipping 2
// words of "param 2 f(1, 3)" gives "f(1, 3)". A line with too few words gives an empty text.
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

// The index counts from 0, the query word itself, and any white space separates words.
std::string word_at(const std::string &line, size_t index)
{
    std::istringstream in(line);
    std::string word;
    for (size_t k = 0; k <= index; ++k)
        if (!(in >> word))
            return "";
    return word;
}

void print_items(const value_item *item, bool ranges)
{
    for (; item; item = item->next) {
        printf("item %u", item->kind);
        if (item->name)
            printf(" name %s", quoted(item->name).c_str());
        printf(" class %d low %d high %d", item->cls, item->low_index, item->high_index);
        if (item->value_text)
            printf(" value %s", quoted(item->value_text).c_str());
        // One bound is enough to print the range; the missing one appears as an empty quoted text.
        if (ranges && (item->range_low_text || item->range_high_text))
            printf(" range %s %s", quoted(item->range_low_text ? item->range_low_text : "").c_str(),
                   quoted(item->range_high_text ? item->range_high_text : "").c_str());
        printf(" format %u member %d unchecked %u\n", unsigned(item->format), item->member_index, item->unchecked);
    }
}

bool answer_common(const std::string &query, const std::string &line, uint32_t number, bool item_ranges)
{
    const decl_operations &ops = decl_ops();
    if (query == "class") {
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
        // The lambda captures nothing, so the vector reaches it through the context pointer. Slots
        // are copied there and printed once the call is over.
        ops.call_slots(
            rest_after(line, 1).c_str(), "", nullptr, 0,
            [](void *context, decl_slot &slot) {
                static_cast<std::vector<decl_slot> *>(context)->push_back(slot);
                return true;
            },
            &answers);
        for (const decl_slot &slot : answers)
            printf("name %s class %d text %s size %d\n", quoted(slot.name).c_str(), slot.cls, quoted(slot.text).c_str(),
                   slot.size);
    } else if (query == "same") {
        // The first type is a single word, so only the second may contain blanks.
        printf("%d\n", ops.compare_decl_types(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "", number));
    } else if (query == "notvar") {
        printf("%d\n", ops.expr_is_not_variable(rest_after(line, 1).c_str(), ""));
    } else if (query == "decltext") {
        std::string text;
        ops.declaration_text(word_at(line, 2).c_str(), std::atoi(word_at(line, 1).c_str()), text);
        printf("%s\n", quoted(text).c_str());
    } else if (query == "pop") {
        ops.pop_block_declarations(std::atoi(word_at(line, 1).c_str()));
        puts("popped");
    } else if (query == "var") {
        value_item *items = nullptr;
        const int32_t result =
            ops.check_var_argument(word_at(line, 1).c_str(), rest_after(line, 2).c_str(), "", QUERY_FILE, number, &items);
        // A null list is marked "none", which tells it apart from a list whose items follow on the
        // next lines.
        printf("result %d%s\n", result, items ? "" : " none");
        print_items(items, item_ranges);
        decl_free_value_items(items);
    } else {
        return false;
    }
    return true;
}

int query_main(int argc, char **argv, const query_program &program)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    if (program.operations)
        decl_use_operations(*program.operations);
    // 2 stands when no -RESTRICTION option is given; of several, the last one wins.
    int32_t restriction = 2;
    std::vector<std::string> defines, dirs, interfaces;
    std::string definition_file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-RESTRICTION=ANSI")
            restriction = 1;
        else if (a == "-RESTRICTION=KR")
            restriction = 0;
        else if (program.defines_and_definitions && a.rfind("-DEFINE=", 0) == 0)
            for (const std::string &d : split_commas(a.substr(8)))
                defines.push_back(d);
        else if (a.rfind("-INCL=", 0) == 0)
            for (const std::string &d : split_commas(a.substr(6)))
                dirs.push_back(d);
        else if (program.defines_and_definitions && a.rfind("-DEFS=", 0) == 0)
            definition_file = a.substr(6);
        else if (!a.empty() && a[0] == '-') {
            fprintf(stderr, "%s: unknown option %s\n", program.name, a.c_str());
            return 2;
        } else
            for (const std::string &f : split_commas(a))
                interfaces.push_back(f);
    }
    decl_ops().init_analyser(restriction, name_list(dirs), name_list(defines),
                             definition_file.empty() ? nullptr : definition_file.c_str());
    decl_ops().read_interface_files(name_list(interfaces));

    std::string line;
    // Empty lines are skipped but still counted, so a message's number is the line's position in
    // the input.
    for (uint32_t number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        printf("? %s\n", line.c_str());
        program.answer(line, number);
        // Flushing after each query keeps the earlier answers when a later query ends the process.
        fflush(stdout);
    }
    decl_ops().prepro_reset();
    fflush(stdout);
    end_of_run(0);
}
