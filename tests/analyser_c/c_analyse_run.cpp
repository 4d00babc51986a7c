// Test program: preprocesses and analyses C files the way velkan does and
// prints the symbols of the resulting table; messages go to the standard
// error stream, the exit status is that of the end of run.
//
//   c_analyse_run [-DTEXT] [-IDIR] [-defs=FILE] [-ansi] [-keep] [-owner=TEXT]
//                 [-form=N] [-expand] [-show=NAME]... [-quiet] [-type=TEXT]
//                 [-parts=NAME] [-listing=LANG] INPUT...
//
// -owner=TEXT applies to the inputs after it and to the lookups of the
// options below. -defs=FILE is analysed first, as the definition file of a run. Each INPUT
// is a file name (analysed through "#include \"NAME\"") or -text=FILE (the
// file's contents as the text, named FILE). Afterwards every identifier of
// the table is printed as "name | declaration | kind bits" (only the -show
// names when given, nothing with -quiet), every tag as "tag name | kind count".
// -type=TEXT prints the type of a type-name text as "type | declaration"
// and whether the table holds the probe; -parts=NAME prints the three
// parts of the engine for a symbol's type in context -ctx=N; -listing=LANG
// (0 French, 1 French with accents, 2 English) writes the symbol listing,
// with the local variables of each -service=NAME.
// -expr=TEXT analyses an expression after the inputs and prints its image,
// kind, constant fields and type; -range accepts the range forms.
#include "c_analyser.h"
#include "c_expr.h"
#include "c_listing.h"
#include "c_print.h"

#include "catalogues.h"
#include "analyser_run.h"
#include "messages.h"
#include "prepro.h"
#include "sysio.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static c_symbol_table table;
static macro_table macros = {};

static void analyse_input(const std::string &input, const char *owner, int keep)
{
    std::string text, name;
    if (input.rfind("-text=", 0) == 0) {
        name = input.substr(6);
        text = run_read_whole("c_analyse_run", name.c_str());
    } else {
        name = "c_analyse_run";
        text = "#include \"" + input + "\"";
    }
    char *output = nullptr;
    prepro_text(text.c_str(), 1, name.c_str(), 1, &output, &macros, run_diagnostics);
    C_analyse_text(output, &table, owner, name.c_str(), 1, run_diagnostics, keep);
    mem_free(output);
}

static const char *kind_name(uint32_t kind)
{
    static const char *const names[] = {"integral", "floating", "struct",   "pointer", "array",     "enum",
                                        "union",    "typedef",  "function", "void",    "ellipsis", "qualifier"};
    return kind < 12 ? names[kind] : "?";
}

static std::string describe(const c_type_node *type)
{
    if (!type)
        return "none";
    std::string d = kind_name(type->kind);
    const c_type_node *s = C_strip(type);
    if (const base_payload *b = C_base_of(s))
        d += " bits=" + std::to_string(b->bits) + (b->char_flag ? " char" : "");
    else if (s && s != type)
        d += std::string(" of ") + kind_name(s->kind);
    if (const c_function_payload *f = C_function_of(s)) {
        d += " params=" + std::to_string(f->count) + " defined=" + std::to_string(f->defined);
        if (f->last && f->last->symbol && f->last->symbol->type && f->last->symbol->type->kind == C_ELLIPSIS)
            d += " ellipsis-last";
        if (f->body)
            d += std::string(" body={") + f->body + "}";
    }
    if (C_is_char_string(type))
        d += " string";
    return d;
}

static void show_symbol(c_symbol_rec *s, int form, int expand)
{
    std::string decl;
    C_print_declaration(s, decl, nullptr, form, expand, 1, nullptr);
    printf("%s | %s | %s", str_or_empty(s->name), decl.c_str(), describe(s->type).c_str());
    if (s->owner)
        printf(" owner=%s", s->owner);
    if (s->file)
        printf(" file=%s", s->file);
    printf("\n");
}

static bool write_line(const char *text, void *)
{
    return fputs(text, stdout) >= 0 && fputc('\n', stdout) != EOF;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    std::vector<std::string> defines, dirs, inputs, input_owners, shows, types, parts, exprs, services;
    std::string defs_file, owner;
    uint32_t ansi = 0;
    int keep = 0, form = 3, expand = 0, quiet = 0, context = 0, listing = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-D", 0) == 0)
            defines.push_back(a.substr(2));
        else if (a.rfind("-I", 0) == 0)
            dirs.push_back(a.substr(2));
        else if (a == "-ansi")
            ansi = 1;
        else if (a == "-keep")
            keep = 1;
        else if (a == "-expand")
            expand = 1;
        else if (a == "-range")
            CPP_exp_set_mode(1);
        else if (a == "-quiet")
            quiet = 1;
        else if (a.rfind("-form=", 0) == 0)
            form = atoi(a.c_str() + 6);
        else if (a.rfind("-ctx=", 0) == 0)
            context = atoi(a.c_str() + 5);
        else if (a.rfind("-owner=", 0) == 0)
            owner = a.substr(7);
        else if (a.rfind("-show=", 0) == 0)
            shows.push_back(a.substr(6));
        else if (a.rfind("-type=", 0) == 0)
            types.push_back(a.substr(6));
        else if (a.rfind("-parts=", 0) == 0)
            parts.push_back(a.substr(7));
        else if (a.rfind("-expr=", 0) == 0)
            exprs.push_back(a.substr(6));
        else if (a.rfind("-service=", 0) == 0)
            services.push_back(a.substr(9));
        else if (a.rfind("-listing=", 0) == 0)
            listing = atoi(a.c_str() + 9);
        else if (a.rfind("-defs=", 0) == 0)
            defs_file = a.substr(6);
        else
            inputs.push_back(a), input_owners.push_back(owner);
    }
    std::vector<const char *> define_list, dir_list;
    for (const std::string &d : defines)
        define_list.push_back(d.c_str());
    define_list.push_back(nullptr);
    for (const std::string &d : dirs)
        dir_list.push_back(d.c_str());
    dir_list.push_back(nullptr);

    C_CPP_current_callback = run_diagnostics;
    prepro_set_c_build(1);
    prepro_file(ansi, 0, 2, define_list.data(), dir_list.data(), nullptr, &macros, 1);
    C_table_init(&table);
    if (!defs_file.empty())
        analyse_input(defs_file, nullptr, 0);
    for (size_t i = 0; i < inputs.size(); ++i)
        analyse_input(inputs[i], input_owners[i].empty() ? nullptr : input_owners[i].c_str(), keep);

    for (const std::string &t : types) {
        c_type_node *type = C_type_of_text(t.c_str(), &table, owner.empty() ? nullptr : owner.c_str(), "type", 1);
        std::string spec, prefix, suffix;
        if (type)
            C_print_decl(type, spec, prefix, suffix, expand, "", 0, context);
        printf("type %s | %s | %s | probe %s\n", t.c_str(), type ? C_join_declaration(spec, prefix, nullptr, suffix).c_str() : "none",
               describe(type).c_str(), C_find_symbol("__orlim_var", &table, owner.c_str()) ? "left" : "gone");
    }
    for (const std::string &name : parts) {
        c_decl_entry *cell = C_find_symbol(name.c_str(), &table, owner.c_str());
        std::string spec, prefix, suffix;
        if (cell && cell->symbol)
            C_print_decl(cell->symbol->type, spec, prefix, suffix, expand, "", 0, context);
        printf("parts %s | \"%s\" \"%s\" \"%s\"\n", name.c_str(), spec.c_str(), prefix.c_str(), suffix.c_str());
    }

    for (const std::string &e : exprs)
        C_expr_report(e.c_str(), &table, owner.empty() ? nullptr : owner.c_str(), run_diagnostics);

    if (!quiet) {
        std::vector<c_symbol_rec *> symbols;
        for (int b = 0; b < C_BUCKETS; ++b)
            for (c_decl_entry *cell = table.regions[C_REGION_IDENT][b].head; cell; cell = cell->next)
                if (cell->symbol)
                    symbols.push_back(cell->symbol);
        std::stable_sort(symbols.begin(), symbols.end(), [](const c_symbol_rec *a, const c_symbol_rec *b) {
            return strcmp(str_or_empty(a->name), str_or_empty(b->name)) < 0;
        });
        for (c_symbol_rec *s : symbols) {
            if (!shows.empty() && std::find(shows.begin(), shows.end(), str_or_empty(s->name)) == shows.end())
                continue;
            show_symbol(s, form, expand);
        }
        if (shows.empty())
            for (int b = 0; b < C_BUCKETS; ++b)
                for (c_decl_entry *cell = table.regions[C_REGION_TAG][b].head; cell; cell = cell->next) {
                    const c_type_node *t = cell->symbol ? cell->symbol->type : nullptr;
                    if (!t)
                        continue;
                    std::string spec, prefix, suffix;
                    C_print_decl(t, spec, prefix, suffix, 1, "", 0, 0);
                    printf("tag %s | %s\n", str_or_empty(C_tag_of(t)), spec.c_str());
                }
    }
    if (listing >= 0) {
        if (!C_write_symbol_listing("listing.c", &table, &services, "c_analyse_run", "1.0", "c_analyse_run",
                                    "DATE", listing, write_line, nullptr))
            fprintf(stderr, "c_analyse_run: listing not written\n");
    }
    fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
    // the memory checks of the sanitizer build see every release
    C_table_free(&table);
    prepro_reset(&macros, 1);
#else
    // the process exit releases the table and the macros at once
    prepro_end(&macros);
#endif
    end_of_run(0);
}
