// VAR value checks of the C driver and the three message functions of each
// message type (reference values, comparison, dump). One walk of a value
// tree serves five modes (gen_value_context): assignment of reference
// values, a VAR statement, comparison of a received message, dump of
// reference values, dump of a received message.
#include "decl_iface.h"
#include "genc_internal.h"
#include "srcwriter.h"

namespace {

const desc_value_node &node_of(const model_entry *e)
{
    return gen_desc<desc_value_node>(e);
}

// The cast of a value assigned to a variable of class `c`: a pointer's
// class, which C does not convert from every value the checker takes (an
// address of another object type, an integer); none for a number, which
// the assignment converts to the variable's own type (a cast to the
// class's signed type would change a value an unsigned variable holds, and
// a floating value outside that type has no defined conversion at all).
void append_assigned_cast(int32_t c)
{
    if (c >= CLASS_STRING_PTR)
        gen_append_cast(c);
}

void typed_check_call(const model_entry *e, const gen_walk &w, int count, gen_value_context mode)
{
    const desc_value_node &n = node_of(e);
    const std::string v = n.unchecked ? w.value : (n.value ? *n.value : std::string());
    const int32_t c = n.type_class;
    if (mode == gen_value_context::assign_reference) {
        if (c == CLASS_CHAR_ARRAY) {
            gen_line("XVS_STRCPY(%s,%s);", w.variable.c_str(), v.c_str());
        } else {
            gen_append("%s = ", w.variable.c_str());
            append_assigned_cast(c);
            gen_append("%s;", gen_operand(v).c_str());
            gen_flush_line();
        }
        return;
    }
    const bool wide = n.unsigned_integer != 0;
    gen_append("xvl_%s (" GENC_RUN ",%u, ",
               gen_unsigned_check_word(gen_value_check_word(c, n.display_format, mode), wide, genc_dialect).c_str(),
               e->record_number);
    if (mode == gen_value_context::var_check) {
        gen_append_check_cast(c, wide);
        gen_append("%s,", w.variable.c_str());
        gen_append_check_cast(c, wide);
        gen_append("%s", gen_operand(v).c_str());
    } else if (mode == gen_value_context::compare_received) {
        gen_append_check_cast(c, wide);
        gen_append("%s,", w.variable.c_str());
        gen_append_check_cast(c, wide);
        gen_append("%s", gen_after_message_name(w.variable, "xvl_msgref").c_str());
    } else {
        gen_append_check_cast(c, wide);
        gen_append("%s", w.variable.c_str());
    }
    if (mode != gen_value_context::compare_received)
        gen_append("%s", gen_plain_base(c, n.display_format));
    gen_append(", I%d, %d );", w.depth, count);
    gen_flush_line();
}

void range_check(const model_entry *e, const gen_walk &w, int count, gen_value_context mode)
{
    const desc_value_node &n = node_of(e);
    const int32_t c = n.type_class;
    if (c < CLASS_ENUM || c > CLASS_DOUBLE || mode == gen_value_context::dump_received)
        gen_internal("RANGENOTA", c);
    const char *low = n.range_low ? n.range_low->c_str() : nullptr;
    const char *high = n.range_high ? n.range_high->c_str() : nullptr;
    if (mode == gen_value_context::assign_reference) {
        if (low) {
            gen_append("%s = ", gen_message_bound("xvl_Min_", w.variable).c_str());
            append_assigned_cast(c);
            gen_append("%s;", gen_operand(low).c_str());
            gen_flush_line();
        }
        if (high) {
            gen_append("%s = ", gen_message_bound("xvl_Max_", w.variable).c_str());
            append_assigned_cast(c);
            gen_append("%s;", gen_operand(high).c_str());
            gen_flush_line();
        }
        return;
    }
    gen_range_check_call(e, w, count, mode, genc_dialect);
}

// The C driver's lines of the walk over a value.
const gen_value_lines c_lines = {
    [](uint32_t record) { gen_line("xvl_vartab ( " GENC_RUN ",%u );", record); },
    [](uint32_t record, int32_t low, int32_t high) {
        gen_line("xvl_varplage ( " GENC_RUN ",%u, %d, %d );", record, low, high);
    },
    [](uint32_t record) { gen_line("xvl_varplage ( " GENC_RUN ",%u, -1, -1 );", record); },
    [](uint32_t record) { gen_line("xvl_varstruct ( " GENC_RUN ",%u );", record); },
    []() { gen_line("xvl_setflagrt ( " GENC_RUN " );"); },
    [](const std::string &variable, const std::string &value) {
        gen_line("xvl_assign_union ( " GENC_RUN ",%s,%s );", variable.c_str(), value.c_str());
    },
    []() { gen_line("xvl_varreset (" GENC_RUN ");"); },
    typed_check_call,
    range_check,
    [](const char *name, uint32_t record) {
        return "xvl_" + std::string(name) + " ( " GENC_RUN "," + std::to_string(record) + " )";
    },
    "var_va",
    "end_var_va",
};

} // namespace

void genc_var_statement(model_entry *var, gen_value_context mode)
{
    gen_var_checks(var, mode, c_lines);
}

void genc_ref_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    gen_append("static void xvl_%s_ref_msg", m);
    genc_queue_parameter(std::string("XVL_PT_") + m, "xvl_msg_ref");
    genc_prototype();
    gen_open();
    src_define("xvl_msgrcv", "(xvl_msg_ref->xvl_MsgRef)");
    src_define("xvl_msgMin", "(xvl_msg_ref->xvl_MsgMin)");
    src_define("xvl_msgMax", "(xvl_msg_ref->xvl_MsgMax)");
    gen_line("switch(xvl_msg_ref->xvl_defNumber)");
    gen_open();
    gen_reference_cases(type, m, genc_var_statement,
                        [](uint32_t record) { gen_line("xvl_def_msg(" GENC_RUN ",%u);", record); });
    gen_close();
    src_undef("xvl_msgrcv");
    src_undef("xvl_msgMin");
    src_undef("xvl_msgMax");
    gen_close();
}

void genc_cmp_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    gen_append("static XVL_T_INT xvl_%s_cmp_msg", m);
    genc_queue_parameter(std::string("XVL_PT_") + m, "xvl_msg_ref");
    genc_queue_parameter(std::string(m) + " *", "msg_rcv");
    genc_prototype();
    gen_open();
    gen_line("XVL_T_INT xvl_ret;");
    src_define("xvl_msgrcv", "(*msg_rcv)");
    src_define("xvl_msgref", "(xvl_msg_ref->xvl_MsgRef)");
    src_define("xvl_msgMin", "(xvl_msg_ref->xvl_MsgMin)");
    src_define("xvl_msgMax", "(xvl_msg_ref->xvl_MsgMax)");
    gen_line("xvl_cmp(" GENC_RUN ");");
    gen_line("switch(xvl_msg_ref->xvl_defNumber)");
    gen_open();
    gen_definition_cases(type, m, genc_var_statement);
    gen_close();
    gen_line("xvl_ret=xvl_cmp(" GENC_RUN ");");
    gen_line("xvl_msg_ref->xvl_state = xvl_ret?XVL_EVTOK:XVL_EVTKO;");
    gen_line("if (xvl_msg_ref->xvl_state == XVL_EVTOK)");
    gen_open();
    gen_line("xvl_msg_ref->xvl_stateok = 1;");
    gen_line("xvl_memcpy(&(xvl_msg_ref->xvl_MsgRef),msg_rcv,sizeof(%s));", m);
    gen_close();
    gen_line("else xvl_msg_ref->xvl_stateko = 1;");
    gen_line("return(xvl_ret);");
    src_undef("xvl_msgrcv");
    src_undef("xvl_msgref");
    src_undef("xvl_msgMin");
    src_undef("xvl_msgMax");
    gen_close();
}

void genc_dump_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    gen.in_dump = true;
    gen.message_type = m;
    gen_append("static void xvl_%s_dump_msg", m);
    genc_queue_parameter(std::string(m) + " *", "xvl_msg_to_dump");
    genc_prototype();
    gen_open();
    src_define("xvl_msgrcv", "(*xvl_msg_to_dump)");
    // A type without a dump tree still gets its (empty) function when the
    // WAITTIL or SEND code calls it.
    const model_scope *tree = gen_desc<desc_message_type>(type).check_tree;
    if (tree && tree->first)
        genc_var_statement(tree->first, gen_value_context::dump_received);
    src_undef("xvl_msgrcv");
    gen_close();
    gen.in_dump = false;
}
