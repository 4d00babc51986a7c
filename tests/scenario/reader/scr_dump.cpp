// Test program of the script reader: reads a script as velkan_cpp does and
// prints its syntax tree and file table, or only its tokens.
//
//   scr_dump [-tokens] [-summary] [-nocomment] [-INCL=dir]... script
//
// Tree lines: two blanks per level, then "kind @line #file" and the text in
// quotes when the node has one; a missing child before a present one is "-".
// File lines: "file <number> <name> size=<n> checksum=<hex> identity=<n>
// dir=<absolute directory> base=<base name>", script first. -summary prints
// only the node count and the depth. Token lines: "<number> @<line> <text>".
// The exit status is 5 after errors, else 0 (fatal messages end with 7).
#include "catalogues.h"
#include "messages.h"
#include "options.h"
#include "reader.h"
#include "script.tab.hpp"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string escaped(const char *text)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default: out += *p; break;
        }
    }
    return out;
}

void print_tree(script_node *root, bool summary)
{
    // (node, depth); a null node stands for a missing child.
    std::vector<std::pair<script_node *, size_t>> pending;
    size_t count = 0;
    size_t deepest = 0;
    pending.push_back({root, 0});
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest)
            deepest = depth;
        if (!summary)
            fputs(std::string(2 * depth, ' ').c_str(), stdout);
        if (!node) {
            if (!summary)
                puts("-");
            continue;
        }
        ++count;
        if (!summary) {
            printf("%u @%u #%u", node->kind, node->line, node->file_number);
            if (node->text)
                printf(" \"%s\"", escaped(node->text).c_str());
            putchar('\n');
        }
        script_node *children[3] = {node->child1, node->child2, node->child3};
        int last = 2;
        while (last >= 0 && !children[last])
            --last;
        for (int i = last; i >= 0; --i)
            pending.push_back({children[i], depth + 1});
    }
    if (summary)
        printf("nodes %zu depth %zu\n", count, deepest);
}

void print_files(script_file *head)
{
    std::vector<script_file *> files;
    for (script_file *f = head; f; f = f->next)
        files.push_back(f);
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const script_file *f = *it;
        printf("file %u %s size=%llu checksum=%04x identity=%u dir=%s base=%s\n", f->number, f->name,
               static_cast<unsigned long long>(f->size), f->checksum16, f->identity,
               f->absolute_directory, f->base_name);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    scr_register_messages();

    bool tokens = false;
    bool summary = false;
    int32_t keep_comments = 1;
    opt_name_list *dirs = nullptr;
    opt_name_list **tail = &dirs;
    const char *script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-tokens") == 0) {
            tokens = true;
        } else if (strcmp(argv[i], "-summary") == 0) {
            summary = true;
        } else if (strcmp(argv[i], "-nocomment") == 0) {
            keep_comments = 0;
        } else if (strncmp(argv[i], "-INCL=", 6) == 0) {
            auto *dir = new opt_name_list{argv[i] + 6, nullptr};
            *tail = dir;
            tail = &dir->next;
        } else {
            script = argv[i];
        }
    }
    if (!script) {
        fputs("usage: scr_dump [-tokens] [-summary] [-nocomment] [-INCL=dir]... script\n", stderr);
        return 2;
    }

    if (tokens) {
        scr_begin_reading(script, dirs, keep_comments);
        for (;;) {
            const int token = scr_yylex();
            printf("%d @%d %s\n", token, scr_line, token ? escaped(scr_yylval.text).c_str() : "");
            if (token == 0)
                break;
        }
        print_files(scr_end_reading(nullptr).files);
    } else {
        const script_result result = scr_parse_script(script, dirs, keep_comments);
        printf("style %d\n", result.style);
        if (result.root)
            print_tree(result.root, summary);
        else
            puts("no tree");
        print_files(result.files);
    }
    fflush(stdout);
    return msg_error_count() > 0 ? 5 : 0;
}
