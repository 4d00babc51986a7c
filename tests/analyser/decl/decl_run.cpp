// Test program: preprocesses its inputs the way the scenario compiler does
// and analyses each preprocessed text into one symbol table, then prints
// the table's entries in the order they were declared; messages go to the
// standard error stream, the exit status is that of the end of run.
//
//   decl_run [-DTEXT] [-IDIR] [-pedantic] [-traditional] [-defs=FILE]
//            [-scope=NAME] [-tokens] [-bodies] [-type=TEXT] [-range] [-expr=TEXT]...
//            [-value=NAME=TEXT]...
//            INPUT...
//
// A file name is wrapped as an include directive; -text=FILE passes the
// file's contents as the text itself. -tokens prints the scanner's tokens
// (number and value) of the last input; the inputs before it are analysed. -bodies keeps every body.
// -expr=TEXT analyses the expression against the table once the inputs are
// read, and prints its results in place of the table (decl_run_expr.h);
// -range accepts the range forms in them. -value=NAME=TEXT takes TEXT as
// the value of the variable NAME and prints its array selection or struct
// expansion (decl_run_expr.h).
// -type=TEXT asks the type of TEXT once the inputs are analysed and prints
// it ("type: none" when it is no type; a base type with its signed size).
#include "analysis_state.h"
#include "catalogues.h"
#include "decl_analysis.h"
#include "decl_run_expr.h"
#include "decl_services.h"
#include "analyser_run.h"
#include "messages.h"
#include "prepro.h"
#include "sysio.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

static void print_tokens(const char *text, symbol_table *table)
{
    current_symbol_table = table;
    CPP_scan = CPP_scan_open(text);
    CPP_analyse_begin(table, "", 1, 0, 0);
    for (;;) {
        decl_value value{};
        const int token = CPP_analyse_lex(&value, CPP_scan->scanner);
        if (token <= 0)
            break;
        printf("%d %s\n", token, value.name ? value.name : "(none)");
    }
    CPP_analyse_end();
    CPP_scan_close(CPP_scan);
    CPP_scan = nullptr;
}

static const char *region_name(int32_t region)
{
    return region == REGION_ORDINARY ? "ordinary" : region == REGION_TAGS ? "tag" : "enumerator";
}

static void print_table(symbol_table *table, const std::string &scope)
{
    struct row {
        uint64_t seq;
        int32_t region;
        decl_entry *entry;
    };
    std::vector<row> rows;
    for (int32_t region = 0; region < 3; ++region) {
        decl_bucket *buckets = CPP_region(table, region);
        for (int b = 0; b < CPP_BUCKETS; ++b)
            for (decl_entry *e = buckets[b].head; e; e = e->next)
                rows.push_back({e->declared_seq && (!e->defined_seq || e->declared_seq < e->defined_seq)
                                    ? e->declared_seq
                                    : e->defined_seq,
                                region, e});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const row &a, const row &b) { return a.seq < b.seq; });
    // one line and one row buffer for the whole table, and the parts of a
    // tag's print: their room is kept
    std::string line, out, prefix, middle, suffix;
    for (const row &r : rows) {
        symbol_rec *symbol = r.entry->symbol;
        if (!symbol)
            continue;
        line.clear();
        if (r.region == REGION_TAGS || !symbol->name) {
            prefix.clear();
            middle.clear();
            suffix.clear();
            CPP_print_decl(symbol->type, prefix, middle, suffix, 1, "", 1, 1, PRINT_STUB, nullptr);
            line += prefix;
            line += middle;
            line += suffix;
        } else {
            CPP_print_var_decl(symbol, line, nullptr, PRINT_PROTOTYPE, 0, 1, "", nullptr);
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        // the row is put together and written in one piece
        out = region_name(r.region);
        out += ": ";
        out += line;
        auto add = [&out](std::initializer_list<const char *> pieces) {
            for (const char *piece : pieces)
                out += piece;
        };
        if (symbol->linkage)
            add({" [linkage ", symbol->linkage, "]"});
        if (r.region == REGION_ORDINARY && symbol->owner.in_class == 1 && symbol->owner.scope_type) {
            if (CPP_payload_name(symbol->owner.scope_type))
                add({" [owner ", CPP_payload_name(symbol->owner.scope_type), "]"});
            else if (!scope.empty() && symbol->owner.scope_type == CPP_find_scope_type(atom_intern(scope.c_str()), table))
                add({" [owner scope ", scope.c_str(), "]"});
        }
        if (symbol->init) {
            std::string init;
            init_value_text(symbol->init, init);
            add({" [init ", init.c_str(), "]"});
        }
        if (array_payload *array = CPP_array_of(symbol->type))
            add({" [dimension ", array->dimension ? array->dimension : "(none)", "]"});
        if (func_payload *function = CPP_func_of(symbol->type))
            if (function->signature && function->signature->body)
                add({" [body ", function->signature->body, "]"});
        if (enum_payload *e = CPP_enum_of(symbol->type))
            for (enumerator_rec *item = e->first; item; item = item->next) {
                std::string value;
                init_value_text(item->value_text, value);
                add({" [", item->name ? item->name : "", "=", item->value_text ? value.c_str() : "(none)", "]"});
            }
        if (class_payload *c = r.region == REGION_TAGS ? CPP_class_of(symbol->type) : nullptr)
            if (c->first_inherited) {
                out += " [inherited";
                const char *separator = " ";
                for (member_cell *m = c->first_inherited; m; m = m->next)
                    if (m->symbol && m->symbol->name) {
                        add({separator, m->symbol->name});
                        separator = ", ";
                    }
                out += "]";
            }
        if (template_payload *t = CPP_template_of(symbol->type))
            add({" [template ", t->name ? t->name : "", t->defined ? " defined" : "", t->body_text ? " with body" : "",
                 "]"});
        out += "\n";
        fwrite(out.data(), 1, out.size(), stdout);
    }
    for (alias_cell *a = CPP_global_aliases; a; a = a->next)
        printf("alias: %s -> %s\n", a->alias_name ? a->alias_name : "", CPP_payload_name(a->target));
}

static void print_type_of(const std::string &text, symbol_table *table)
{
    type_node *type = CPP_type_of_text(text.c_str(), table, "decl_run", 1);
    if (!type) {
        printf("type: none\n");
        return;
    }
    std::string prefix, middle, suffix;
    CPP_print_decl(type, prefix, middle, suffix, 0, "", 1, 0, PRINT_TEMPLATE_ARG, nullptr);
    std::string line = prefix + middle + suffix;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    printf("type: %s", line.c_str());
    const type_node *inner = type;
    for (int guard = 0; inner && inner->kind == TYPE_TYPEDEF && guard < 1000; ++guard)
        inner = CPP_typedef_of(inner) ? CPP_typedef_of(inner)->aliased : nullptr;
    if (const base_payload *base = inner ? CPP_base_of(inner) : nullptr)
        printf(" [bits %d]", base->bits);
    printf("\n");
    CPP_free_type(&type, table, 0, 0, 1);
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    std::vector<std::string> defines, dirs, inputs, expressions, values;
    std::string defs_file, scope, type_text;
    bool type_asked = false;
    uint32_t pedantic = 0, traditional = 0, keep = 0;
    bool tokens = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-D", 0) == 0)
            defines.push_back(a.substr(2));
        else if (a.rfind("-I", 0) == 0)
            dirs.push_back(a.substr(2));
        else if (a == "-pedantic")
            pedantic = 1;
        else if (a == "-traditional")
            traditional = 1;
        else if (a == "-tokens")
            tokens = true;
        else if (a == "-bodies")
            keep = 1;
        else if (a == "-range")
            CPP_exp_set_mode(1);
        else if (a.rfind("-expr=", 0) == 0)
            expressions.push_back(a.substr(6));
        else if (a.rfind("-value=", 0) == 0 && a.find('=', 7) != std::string::npos)
            values.push_back(a.substr(7));
        else if (a.rfind("-defs=", 0) == 0)
            defs_file = a.substr(6);
        else if (a.rfind("-scope=", 0) == 0)
            scope = a.substr(7);
        else if (a.rfind("-type=", 0) == 0) {
            type_text = a.substr(6);
            type_asked = true;
        }
        else
            inputs.push_back(a);
    }
    std::vector<const char *> define_list, dir_list;
    for (const std::string &d : defines)
        define_list.push_back(d.c_str());
    define_list.push_back(nullptr);
    for (const std::string &d : dirs)
        dir_list.push_back(d.c_str());
    dir_list.push_back(nullptr);

    static macro_table macros = {};
    static symbol_table table;
    CPP_table_init(&table, "decl_run");
    C_CPP_current_callback = run_diagnostics;
    prepro_file(pedantic, traditional, 2, define_list.data(), dir_list.data(),
                defs_file.empty() ? nullptr : defs_file.c_str(), &macros, 1);
    for (size_t index = 0; index < inputs.size(); ++index) {
        const std::string &input = inputs[index];
        std::string text, name;
        if (input.rfind("-text=", 0) == 0) {
            name = input.substr(6);
            text = run_read_whole("decl_run", name.c_str());
        } else {
            name = "decl_run";
            text = "#include \"" + input + "\"";
        }
        char *output = nullptr;
        prepro_text(text.c_str(), 1, name.c_str(), 1, &output, &macros, run_diagnostics);
        if (tokens && index + 1 == inputs.size())
            print_tokens(output, &table);
        else
            CPP_analyse_text(output, &table, scope.c_str(), name.c_str(), 1, run_diagnostics, keep, 0);
        mem_free(output);
    }
    for (const std::string &expression : expressions)
        decl_run_expression(expression.c_str(), scope.c_str(), &table);
    for (const std::string &value : values) {
        const size_t equals = value.find('=');
        decl_run_value(value.substr(0, equals).c_str(), value.substr(equals + 1).c_str(), scope.c_str(), &table);
    }
    if (type_asked)
        print_type_of(type_text, &table);
    if (!tokens && expressions.empty() && values.empty())
        print_table(&table, scope);
    fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
    // the memory checks of the sanitizer build see every release
    prepro_reset(&macros, 1);
    CPP_table_free(&table);
#else
    // the process exit releases the macros and the table at once
    prepro_end(&macros);
#endif
    end_of_run(0);
}
