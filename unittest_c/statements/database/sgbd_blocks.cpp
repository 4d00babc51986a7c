// The database operations of the block boundaries and the database run-time
// calls of the C program: declarations of the accesses, connections around
// the elements, the base initialisation of each test, the load and unload
// lines of a table, and the program blocks that save every table named
// before the first service and reload it after the last.
#include "sgbd.h"
#include "sgbd_blocks.h"

#include "c_build.h"
#include "codetext.h"
#include "filenames.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "statements.h"
#include "ut_library.h"

namespace {

constexpr int32_t C_LANGUAGE = 3;

std::string quoted(const std::string &text) { return "\"" + sgbd_c_text(text) + "\""; }

std::string declaration_line(const sgbd_access_entry &a)
{
    return "ORLIM_DCL_ACCES_SGBD_C(" + quoted(a.base) + "," + quoted(a.user) + "," + quoted(a.password) + "," +
           quoted(a.option) + ");";
}

std::string undeclaration_line(const sgbd_access_entry &a)
{
    return "ORLIM_UNDCL_ACCES_SGBD_C(" + quoted(a.base) + "," + quoted(a.user) + ");";
}

std::string connection_line(const std::string &base) { return "ORLIM_CONNECT_SGBD_C(" + quoted(base) + ");"; }
std::string disconnection_line(const std::string &base) { return "ORLIM_DECONNECT_SGBD_C(" + quoted(base) + ");"; }

bool level_has_base(int32_t level, const std::string &base)
{
    for (const sgbd_access_entry &a : sgbd().accesses[level])
        if (a.base == base)
            return true;
    return false;
}

// The connection setting in force for the base: the deepest level's.
const sgbd_service_setting *setting_of(const std::string &base)
{
    for (int32_t level = 3; level >= 0; --level)
        for (const sgbd_service_setting &s : sgbd().settings[level])
            if (s.base == base)
                return &s;
    return nullptr;
}

// Each base with an access, at the deepest level that holds one, with its
// setting; a base without a setting is left out.
template <class Visit> void connection_walk(Visit visit)
{
    for (int32_t level = 0; level <= 3; ++level)
        for (const sgbd_access_entry &a : sgbd().accesses[level]) {
            bool deeper = false;
            for (int32_t d = level + 1; d <= 3 && !deeper; ++d)
                deeper = level_has_base(d, a.base);
            if (deeper)
                continue;
            if (const sgbd_service_setting *s = setting_of(a.base))
                visit(a.base, *s);
        }
}

// The first access of the base in the levels 0 to 3.
const sgbd_access_entry *first_access(const std::string &base)
{
    for (int32_t level = 0; level <= 3; ++level)
        for (const sgbd_access_entry &a : sgbd().accesses[level])
            if (a.base == base)
                return &a;
    return nullptr;
}

void program_declarations(bool declare)
{
    for (const std::string &base : sgbd().bases)
        if (const sgbd_access_entry *a = first_access(base))
            out_write_line(declare ? declaration_line(*a) : undeclaration_line(*a));
}

// A new name for a file the program writes when it runs: one private file
// made in the working directory reserves a stem for the run, and each name
// is that stem, a number and the suffix, so that a script of thousands of
// tables does not leave thousands of empty files behind it.
std::string temporary(const char *suffix)
{
    static std::string stem;
    static uint64_t count = 0;
    if (stem.empty()) {
        char name[PATH_BUFFER_SIZE];
        temp_name(name, "");
        stem = name;
        // The reservation lasts for the run only.
        temp_remove_at_end(name);
    }
    return stem + "_" + std::to_string(++count) + suffix;
}

} // namespace

std::string sgbd_c_text(const std::string &text) { return gen_c_string(text.c_str()); }

void sgbd_service_accesses_free(int32_t level)
{
    for (int32_t l = 3; l >= level && l >= 0; --l)
        sgbd().settings[l].clear();
}

void sgbd_accesses_free(int32_t level)
{
    for (int32_t l = 3; l >= level && l >= 0; --l)
        sgbd().accesses[l].clear();
}

void sgbd_declare_level_accesses(int32_t level)
{
    for (sgbd_access_entry &a : sgbd().accesses[level])
        if (!a.declared) {
            out_write_text_folded(declaration_line(a).c_str(), C_LANGUAGE);
            a.declared = 1;
        }
}

void sgbd_undeclare_level_accesses(int32_t level)
{
    for (sgbd_access_entry &a : sgbd().accesses[level])
        if (a.declared) {
            if (level >= 2)
                out_write_block_folded(undeclaration_line(a).c_str(), C_LANGUAGE);
            else
                out_write_line(undeclaration_line(a));
            a.declared = 0;
        }
    if (level == 0) {
        sgbd().init_base[1][0].clear();
        sgbd().init_base[1][1].clear();
    }
}

void sgbd_write_init_base_call()
{
    const auto &files = sgbd().init_base;
    const int32_t level = !files[1][0].empty() ? 1 : !files[0][0].empty() ? 0 : -1;
    if (level < 0)
        return;
    const std::string line =
        "ORLIM_INIT_BASE_C(" + quoted(files[level][0]) + "," + quoted(files[level][1]) + ");";
    out_write_folded_current(line.c_str(), C_LANGUAGE);
}

void sgbd_element_connect()
{
    connection_walk([](const std::string &base, const sgbd_service_setting &s) {
        if (s.disconnection == 5) {
            out_write_block_folded(connection_line(base).c_str(), C_LANGUAGE);
        } else if (s.connection == 2 || s.connection == 3) {
            out_write_block_folded(disconnection_line(base).c_str(), C_LANGUAGE);
            out_write_block_folded(connection_line(base).c_str(), C_LANGUAGE);
        }
    });
}

void sgbd_element_disconnect()
{
    connection_walk([](const std::string &base, const sgbd_service_setting &s) {
        if (s.connection >= 0 && s.connection <= 3)
            out_write_text_folded(disconnection_line(base).c_str(), C_LANGUAGE);
    });
}

void sgbd_write_table_load_unload(sgbd_table_statement &s, int32_t number)
{
    const std::string n = std::to_string(number);
    std::string initial;
    if (s.init_none) {
        s.init = temporary(".tmp");
        initial = "ORLIM_UNLOAD_SGBD_C(" + n + "," + quoted(s.table) + "," + quoted(s.init) + ",0,0,1);";
    } else if (s.init_list) {
        initial = "ORLIM_LOAD_SGBD_C(" + quoted(s.table) + "," + quoted(s.init) + ",0);";
    } else {
        // A C expression: the table of the file names over its loop variable.
        initial = "ORLIM_LOAD_SGBD_C(" + quoted(s.table) + "," + s.init + ",0);";
    }
    out_write_text_folded(initial.c_str(), C_LANGUAGE);
    if (ut_c().check_suppression)
        return;
    s.output = s.va_capture ? s.va : temporary(".tmp");
    const char *tail = s.va_capture && !s.va_list ? ",0,1,0);" : ",0,0,0);";
    out_write_block_folded(
        ("ORLIM_UNLOAD_SGBD_C(" + n + "," + quoted(s.table) + "," + quoted(s.output) + tail).c_str(), C_LANGUAGE);
}

void sgbd_program_start()
{
    static const char *const lines[3] = {"ORLIM_START_SGBD_C(0);", "ORLIM_START_SGBD_C(1);", "ORLIM_START_SGBD_C(2);"};
    if (language_index >= 0 && language_index <= 2)
        out_write_line(lines[language_index]);
}

void sgbd_program_save()
{
    if (sgbd().no_table_save)
        return;
    program_declarations(true);
    for (sgbd_declared &t : sgbd().declared) {
        t.save_file = temporary(".sav");
        out_write_line("ORLIM_UNLOAD_SGBD_C(0," + quoted(t.table) + "," + quoted(t.save_file) + ",1,0,0);");
    }
    program_declarations(false);
}

void sgbd_program_restore()
{
    if (sgbd().no_table_save)
        return;
    program_declarations(true);
    for (const sgbd_declared &t : sgbd().declared)
        out_write_line("ORLIM_LOAD_SGBD_C(" + quoted(t.table) + "," + quoted(t.save_file) + ",1);");
    program_declarations(false);
}

void sgbd_table_declare(const std::string &table)
{
    if (sgbd().declared_names.insert(table).second)
        sgbd().declared.push_back({table, {}});
}

void sgbd_declared_tables_free()
{
    sgbd().declared.clear();
    sgbd().declared_names.clear();
}

void sgbd_descriptions_free()
{
    sgbd_state &d = sgbd();
    d.descriptions.clear();
    d.description_of_table.clear();
    d.described_bases.clear();
    d.bases.clear();
    d.base_names.clear();
}
