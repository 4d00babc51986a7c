// Type analysis of the C build through the C declaration analyser.
#include "type_analysis_c.h"

#include "analyser_setup.h"
#include "c_decl_iface.h"
#include "c_decl_internal.h"
#include "c_expr.h"
#include "c_listing.h"
#include "c_model.h"
#include "checked_files.h"
#include "decl_iface.h"
#include "expr_tree.h"
#include "messages.h"
#include "options.h"
#include "prepro.h"
#include "sysio.h"
#include "ut_library.h"

#include <vector>

namespace {

struct listing_target {
    std::string path;
    FILE *stream = nullptr;
};

bool write_listing_line(const char *line, void *context)
{
    listing_target &target = *static_cast<listing_target *>(context);
    file_write_line(target.path.c_str(), target.stream, line);
    return true;
}

} // namespace

void decl_analyser_restart_c()
{
    c_symbol_table *table = decl_c_table();
    C_table_free(table);
    C_table_init(table);
    C_select_table(table);
    decl_c_clear_block_levels();
    prepro_set_c_build(1);
}

void analyser_free_c() { C_table_free(decl_c_table()); }

void expression_normalise_c(std::string &text)
{
    // A list of texts keeps its commas in the image.
    expr_comma_mode = 1;
    std::string image;
    C_normalise_expr(text.c_str(), image, int32_t(decl_current_line()));
    expr_comma_mode = 0;
    text = image;
}

void symbol_listing_write_c(const char *, const char *)
{
    listing_target target;
    target.path = symbol_listing_path();
    if (target.path.empty())
        return;
    file_create_listed(target.path.c_str(), &target.stream);
    std::string date;
    date_string(date);
    C_write_symbol_listing(target.path.c_str(), decl_c_table(), nullptr, "C Test Script Compiler", "8.3.1.0.277.021",
                           "", date.c_str(), language_index, write_listing_line, &target);
    file_close(target.path.c_str(), target.stream, 0);
}
