// Fuzz target of the expression analyser: each input is one expression text
// (its first byte chooses the range mode, the comma mode and the scope)
// analysed against a table of declarations read by the declaration parser,
// then typed, checked for subscripts, folded, imaged and analysed again
// from its image. Built with libFuzzer when SUITE_FUZZ is on; the replay
// program runs the same function over the seed texts in every build.
#include "decl_analysis.h"
#include "expr_arrays.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char *const declarations =
    "struct S { int a; char c; struct S *next; } x, xs[4];\n"
    "struct S *p;\n"
    "union U { int i; double d; } u;\n"
    "int i, j, a[3], m[2][5];\n"
    "char text[] = \"abc\";\n"
    "double f(int);\n"
    "char f(long);\n"
    "int g(int, ...);\n"
    "enum E { A = 3, B, C = A | 8, D };\n"
    "typedef unsigned long size_t;\n"
    "namespace N { int v; struct T { int w; }; }\n"
    "using N::v;\n"
    "using ::i;\n"
    "class K { public: int k; K(); int h(int); };\n"
    "K kk;\n";

// Each input gets a table of its own, read afresh: the model keeps what an
// analysis makes until its table is released, and no input sees the
// traces of another.
struct fuzz_table {
    symbol_table table{};
    fuzz_table()
    {
        static bool atoms_ready = false;
        if (!atoms_ready) {
            atom_init();
            atoms_ready = true;
        }
        CPP_table_init(&table, "fuzz");
        CPP_analyse_text(declarations, &table, "", "fuzz.h", 1, nullptr, 0, 0);
    }
    ~fuzz_table()
    {
        CPP_level_free_all(1, &table, 0);
        current_symbol_table = nullptr;
        CPP_table_free(&table);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz_table own;
    symbol_table *table = &own.table;
    const uint8_t flags = data[0];
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const char *scope = (flags & 4) ? "N" : (flags & 8) ? "K" : nullptr;
    current_symbol_table = table;
    CPP_exp_set_mode(flags & 1);
    expr_comma_mode = (flags & 2) ? 1 : 0;
    C_CPP_current_callback = nullptr;
    expr_node *tree = CPP_exp_analyse(text.c_str(), scope, "fuzz.pts", 1, nullptr);
    last_called_function = nullptr;
    CPP_exp_type(tree, "fuzz.pts", 1, scope, nullptr);
    CPP_check_indexes(tree, scope, "fuzz.pts", 1, nullptr);
    expr_node *folded = CPP_fold_expr(tree, scope, "fuzz.pts", 1);
    std::string image;
    C_CPP_expr_image(tree, image, "fuzz.pts", 1, nullptr);
    expr_node *again = CPP_exp_analyse(image.c_str(), scope, "fuzz.pts", 1, nullptr);
    CPP_exp_type(again, "fuzz.pts", 1, scope, nullptr);
    if (tree && tree->kind == EXPR_LIST) {
        std::string element;
        C_CPP_value_element_image(1, tree, element, "fuzz.pts", 1);
    }
    C_CPP_expr_free(&again);
    C_CPP_expr_free(&folded);
    C_CPP_expr_free(&tree);
    CPP_exp_set_mode(0);
    expr_comma_mode = 0;
    return 0;
}
