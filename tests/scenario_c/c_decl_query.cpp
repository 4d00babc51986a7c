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

#include "query_program.h"

#include "sysio.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    } else if (query == "names") {
        const std::string name = word_at(line, 1);
        printf("type %d global %d static %d\n", ops.is_type_name(name.c_str()), ops.symbol_in_scope(name.c_str(), ""),
               ops.is_static_variable(name.c_str(), ""));
    } else if (query == "message") {
        std::string declared, field;
        const int32_t result = ops.analyse_message_decl(word_at(line, 1).c_str(), QUERY_FILE, number, declared);
        ops.message_selector_field(word_at(line, 1).c_str(), QUERY_FILE, number, field);
        printf("result %d declared %s field %s\n", result, quoted(declared).c_str(), quoted(field).c_str());
    } else if (query == "context") {
        std::string text;
        ops.context_variable(word_at(line, 1).c_str(), text);
        printf("%s\n", quoted(text).c_str());
    } else if (query == "collect") {
        std::vector<decl_item> items;
        ops.collect_declarations(word_at(line, 1).c_str(), items);
        for (const decl_item &item : items)
            printf("%s %u\n", item.name.c_str(), item.storage);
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
    } else if (!answer_common(query, line, number, false)) {
        printf("unknown query %s\n", quoted(query).c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return query_main(argc, argv, {"c_decl_query", &c_decl_operations, false, answer});
}
