// The checks of a database table in the C program: the tables of its file
// lists, its load and unload lines, and its correspondence records.
#include "sgbd.h"

#include "constants.h"
#include "statement_state.h"
#include "trace_records.h"
#include "ut_library.h"
#include "value_tables.h"

#include <vector>

namespace {

std::string num(int32_t n) { return std::to_string(n); }

// The loop constants J<n> .. J2, J, J1 (the order of their definition and
// of their removal).
std::vector<std::string> loop_constant_names()
{
    // With a loop depth of 2 this gives J2, J, J1; with a depth of 0 it gives an empty list.
    std::vector<std::string> names;
    for (int32_t level = ut_statements().loop_depth; level >= 1; --level) {
        if (level == 1)
            names.push_back("J");
        names.push_back("J" + num(level));
    }
    return names;
}

} // namespace

// The preparations and the writing of the lines work on a copy, so that the statement keeps its
// own INIT and VA texts for sgbd_field_trace_text. Only the file names chosen while the lines are
// written go back into it. The record number is not advanced here; the trace text does that.
int32_t sgbd_field_checks(sgbd_table_statement &s, int32_t &record, int32_t language, int32_t define)
{
    sgbd_table_statement c = s;
    if (c.init_in)
        init_in_string_table_prepare(c.init, language, 4, "char*");
    if (c.init_link)
        init_list_table_prepare(c.init, language, 0, 4, 0, "char*", c.init_link_number, 1);
    if (c.va_in)
        ev_in_string_table_prepare(c.va, language, "char*", c.va_link_number);
    std::vector<std::string> defined;
    if (define) {
        const ut_var_state &v = ut_lib().variables;
        for (int32_t level = ut_statements().loop_depth; level >= 1; --level) {
            // A level beyond the slot table gets an empty text instead of a read past its end.
            const std::string &slot = level < int32_t(sizeof v.loop_slots / sizeof v.loop_slots[0])
                                          ? v.loop_slots[level]
                                          : std::string();
            const operand value = operand_text(IDENTIFIER, slot);
            // J is a second name for J1: both take the value of level 1.
            if (level == 1)
                constant_define("J", 1, value, language);
            constant_define(("J" + num(level)).c_str(), 1, value, language);
        }
        defined = loop_constant_names();
    }
    // The loop constants must be defined by now and removed only after the lines are written.
    sgbd_field_load_unload(c, record);
    s.output = c.output;
    // Without an INIT the file name was made during the writing, and the trace record shows it
    // after "INIT==".
    if (s.init_none)
        s.init = c.init;
    // Nothing was collected when define is 0, so nothing is removed.
    for (const std::string &name : defined)
        constant_remove(name.c_str(), language);
    return 1;
}

int32_t sgbd_field_load_unload(sgbd_table_statement &s, int32_t record)
{
    // With INIT DANS the trace puts an R record before the G record. From record 7, R7 comes
    // first, and the unload line must carry 8 to match G8.
    sgbd_write_table_load_unload(s, s.init_in ? record + 1 : record);
    return 1;
}

void sgbd_field_trace_text(const sgbd_table_statement &s, int32_t &record)
{
    const std::string form = s.va_none ? "FORM=N" : "FORM=C";
    std::string init;
    if (s.init_list)
        init = "INIT=" + s.init;
    else if (s.init_in)
        init = "INIT DANS [" + s.init + "]";
    else if (s.init_link)
        init = "INIT (" + num(s.init_link_number) + ") DANS [" + s.init + "]";
    else if (s.init_none)
        init = "INIT==" + s.init;
    std::string va;
    // A VA of init or INIT repeats the INIT clause in VA form; any other spelling, such as Init,
    // is written as it stands.
    if (s.va_list && (s.va == "init" || s.va == "INIT")) {
        if (s.init_list)
            va = "VA=" + s.init;
        else if (s.init_in)
            va = "VA DANS [" + s.init + "]";
        else if (s.init_link)
            va = "VA (" + num(s.init_link_number) + ") DANS [" + s.init + "]";
        else if (s.init_none)
            va = "VA=?" + s.init;
    } else if (s.va_list) {
        va = "VA=" + s.va;
    } else if (s.va_in) {
        va = "VA (" + num(s.va_link_number) + ") DANS [" + s.va + "]";
    } else {
        va = s.va_capture ? "VA=? " : "VA==";
    }
    std::string g = "G" + num(record) + " " + s.table + "," + form + "," + init + "," + va + ",VO=" + s.output;
    if (s.limitation == 1)
        g += ",INCLUS=[" + s.fields + "]";
    else if (s.limitation == 2)
        g += ",EXCLUS=[" + s.fields + "]";
    if (s.init_in) {
        tdc_write_record("R" + num(record) + " " + num(s.init_count));
        ++record;
        // The first blank ends the record number, so only "G7" is replaced by "G8", even if a name
        // holds blanks.
        g = "G" + num(record) + g.substr(g.find(' '));
    }
    tdc_write_record(g);
    ++record;
}
