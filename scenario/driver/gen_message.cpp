// Message functions of the driver class (reference, comparison and dump of
// each message type) and the union selector functions of the probe variant.
#include "gen_internal.h"
#include "srcwriter.h"
#include "sysio.h"

// Writes the C++ text of the message functions of class ORLIM: a reference, a compare and a dump
// function per message type, and the probe's two selector functions. The reference and compare
// functions switch on a definition's number and take their cases from definitions that pass the
// same usability test, so a number has a case in both or in neither. The statement writers get
// only a tree node and a context; the rest they need travels in the global gen, whose
// message_type, in_compare and in_dump are set before the call. The selector part first collects
// the union selectors of the check trees, then numbers them.
bool gen_definition_usable(const model_entry *definition)
{
    if (definition->kind != ENTRY_EXPECTATION)
        return false;
    const desc_expectation &d = gen_desc<desc_expectation>(definition);
    if (d.tree == nullptr || d.tree->first == nullptr || d.message_variable == nullptr || !d.active)
        return false;
    return gen_desc<desc_message_variable>(d.message_variable).used != 0;
}

namespace {

// Binds local names to the messages of the record that xvl_msg_ref points to. Here xvl_msgrcv
// stands for the stored xvl_MsgRef, whereas in the compare function xvl_msgrcv is a parameter and
// the stored message is called xvl_msgref.
void message_references(const char *m)
{
    // The three references are used by some definitions only: marked so that
    // a type without usable definition compiles without a warning.
    gen_line("[[maybe_unused]] %s &xvl_msgrcv = xvl_msg_ref->xvl_MsgRef;", m);
    gen_line("[[maybe_unused]] %s &xvl_msgMin = xvl_msg_ref->xvl_MsgMin;", m);
    gen_line("[[maybe_unused]] %s &xvl_msgMax = xvl_msg_ref->xvl_MsgMax;", m);
}

} // namespace

// The cases of a reference function's switch: one per usable definition of
// the message type, each its definition record and its statements.
void gen_reference_cases(model_entry *type, const char *m,
                         void (*statement)(model_entry *var, gen_value_context context),
                         void (*definition)(uint32_t record))
{
    // Set before the loop, because the callback is given the tree node and a context but not the
    // message type.
    gen.message_type = m;
    model_scope *scope = gen_scope(type);
    // A type without a scope writes no case at all, which leaves the caller's switch empty but
    // still valid.
    for (model_entry *d = scope ? scope->first : nullptr; d; d = d->next) {
        if (!gen_definition_usable(d))
            continue;
        const desc_expectation &def = gen_desc<desc_expectation>(d);
        // The switch value xvl_defNumber is assigned by the line gen_def_message_statement writes.
        // Numbers must differ within one type, or the switch would hold two equal case labels.
        gen_line("case %u:", def.number);
        gen_open();
        definition(d->record_number);
        // The usability test has already proved that tree and its first entry exist, so they are
        // used here without a check.
        statement(def.tree->first, gen_value_context::dump_reference);
        gen_line("break;");
        gen_close();
    }
}

// For a type named MSG the head reads "void ORLIM::xvl_MSG_ref_msg (XVL_PT_MSG xvl_msg_ref)". The
// two gen_open calls, for the function and for the switch, are matched by the two gen_close calls
// at the end.
void gen_ref_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    gen_line("void ORLIM::xvl_%s_ref_msg (XVL_PT_%s xvl_msg_ref)", m, m);
    gen_open();
    message_references(m);
    gen_line("switch(xvl_msg_ref->xvl_defNumber)");
    gen_open();
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that gen_reference_cases takes.
    gen_reference_cases(type, m, gen_var_statement,
                        [](uint32_t record) { gen_line("xvl_runtime.xvl_def_msg(%u);", record); });
    gen_close();
    gen_close();
}

// The cases of a compare function's switch: one per usable definition of
// the message type, each the definition's statements in compare mode.
void gen_definition_cases(model_entry *type, const char *m,
                          void (*statement)(model_entry *var, gen_value_context context))
{
    // Holds for the whole loop and is cleared after it. A return added in between would leave the
    // functions written later in compare mode.
    gen.in_compare = true;
    gen.message_type = m;
    model_scope *scope = gen_scope(type);
    for (model_entry *d = scope ? scope->first : nullptr; d; d = d->next) {
        if (!gen_definition_usable(d))
            continue;
        const desc_expectation &def = gen_desc<desc_expectation>(d);
        gen_line("case %u:", def.number);
        gen_open();
        statement(def.tree->first, gen_value_context::compare_received);
        gen_line("break;");
        gen_close();
    }
    gen.in_compare = false;
}

// The written function brackets its switch with two calls of xvl_cmp: the result of the first is
// dropped, that of the second becomes xvl_ret. A definition number without a case goes straight
// from one to the other.
void gen_cmp_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    gen_line("XVL_T_INT ORLIM::xvl_%s_cmp_msg(XVL_PT_%s xvl_msg_ref, %s &xvl_msgrcv)", m, m, m);
    gen_open();
    gen_line("XVL_T_INT xvl_ret;");
    gen_line("[[maybe_unused]] %s &xvl_msgref = xvl_msg_ref->xvl_MsgRef;", m);
    gen_line("[[maybe_unused]] %s &xvl_msgMin = xvl_msg_ref->xvl_MsgMin;", m);
    gen_line("[[maybe_unused]] %s &xvl_msgMax = xvl_msg_ref->xvl_MsgMax;", m);
    gen_line("xvl_runtime.xvl_cmp();");
    gen_line("switch(xvl_msg_ref->xvl_defNumber)");
    gen_open();
    gen_definition_cases(type, m, gen_var_statement);
    gen_close();
    gen_line("xvl_ret=xvl_runtime.xvl_cmp();");
    // A nonzero xvl_ret means a match. On a match the received message is also copied over
    // xvl_MsgRef, so from then on the record holds what was received and no longer the reference
    // it was compared with.
    gen_line("xvl_msg_ref->xvl_state = xvl_ret?XVL_EVTOK:XVL_EVTKO;");
    gen_line("if (xvl_msg_ref->xvl_state == XVL_EVTOK)");
    gen_open();
    gen_line("xvl_msg_ref->xvl_stateok = 1;");
    gen_line("xvl_memcpy(&(xvl_msg_ref->xvl_MsgRef),&xvl_msgrcv,sizeof(%s));", m);
    gen_close();
    gen_line("else xvl_msg_ref->xvl_stateko = 1;");
    gen_line("return(xvl_ret);");
    gen_close();
}

void gen_dump_msg_function(model_entry *type)
{
    const char *m = gen_name(type);
    // Bracketed like in_compare: set before the statements are written and cleared once the
    // function is closed.
    gen.in_dump = true;
    gen.message_type = m;
    gen_line("void ORLIM::xvl_%s_dump_msg (%s &xvl_msgrcv)", m, m);
    gen_open();
    // A type without a dump tree still gets its (empty) function: the
    // WAITTIL and SEND code calls it.
    const model_scope *tree = gen_desc<desc_message_type>(type).check_tree;
    if (tree && tree->first)
        gen_var_statement(tree->first, gen_value_context::dump_received);
    gen_close();
    gen.in_dump = false;
}

namespace {

// Declared ahead because collect_scope and collect_in call each other.
void collect_in(std::vector<std::string> &out, const std::string &path, model_entry *node, int level);

// Appends the node's name to a dotted path: "xvl_msgrcv" and "body" give "xvl_msgrcv.body". An
// empty path takes the name without a dot, and an unnamed node leaves the path as it is.
std::string extend(const std::string &path, const model_entry *node)
{
    const desc_value_node &n = gen_desc<desc_value_node>(node);
    if (!n.name || n.name->empty())
        return path;
    return path.empty() ? *n.name : path + "." + *n.name;
}

void collect_scope(std::vector<std::string> &out, const std::string &path, model_scope *scope, int level)
{
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next)
        collect_in(out, path, e, level);
}

void collect_in(std::vector<std::string> &out, const std::string &path, model_entry *node, int level)
{
    // The level grows by one for each struct or union entered, so this bounds the recursion: level
    // 1000 still passes, 1001 is reported as an internal error.
    if (level > 1000)
        gen_internal("ENTCODUNK", long(node->kind));
    if (node->kind == ENTRY_VALUE_UNION) {
        const std::string p = extend(path, node);
        const std::string &m = gen.message_type;
        // The first 11 characters, "xvl_msgrcv" and its dot, give way to the type: for type MSG
        // the path "xvl_msgrcv.body.u" becomes "XVL_MSG.body.u.select", and a union at the top
        // becomes "XVL_MSG.select". The size test keeps substr within the string, since a start
        // past the end would throw.
        out.push_back(p == "xvl_msgrcv" ? "XVL_" + m + ".select"
                                        : "XVL_" + m + "." + (p.size() > 11 ? p.substr(11) : std::string()) +
                                              ".select");
        // The union's own selector is already in the list, so an outer selector comes before those
        // nested in its branches.
        collect_scope(out, p, gen_scope(node), level + 1);
    } else if (node->kind == ENTRY_VALUE_STRUCT) {
        collect_scope(out, extend(path, node), gen_scope(node), level + 1);
    }
}

} // namespace

void gen_collect_select_names(model_scope *root, std::vector<std::string> &selectors)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_TYPE)
            continue;
        model_scope *tree = gen_desc<desc_message_type>(e).check_tree;
        if (tree == nullptr || tree->first == nullptr)
            continue;
        // collect_in reads the type name from gen, so it has to be set before the walk starts.
        gen.message_type = gen_name(e);
        // The tree's root entry holds the top node of the received message.
        model_scope *top = gen_scope(tree->first);
        if (top && top->first)
            collect_in(selectors, "", top->first, 0);
    }
}

// One list feeds both functions, so each selector that xvl_set_selector can assign is also zeroed
// by xvl_init_selector.
void gen_selector_functions(model_scope *root)
{
    std::vector<std::string> selectors;
    gen_collect_select_names(root, selectors);
    gen_line("void xvl_set_selector (XVL_PT_CTX xvl_ctx,XVL_T_UINT xvl_code,XVL_T_UINT xvl_value)");
    gen_open();
    // The system under test selects through the context of its trace, none
    // for a trace started beyond the context table.
    gen_line("if (!xvl_ctx)");
    gen_line("return;");
    gen_line("switch(xvl_code)");
    gen_open();
    gen_selector_cases(selectors, "xvl_ctx->xvl_orlim.");
    gen_close();
    gen_close();
    gen_line("void xvl_init_selector (XVL_PT_CTX xvl_ctx) ");
    gen_open();
    for (const std::string &s : selectors)
        gen_line("xvl_ctx->xvl_orlim.%s=0;", s.c_str());
    gen_close();
}

// Writes a case per selector and, into the probe header, the macro that names its code. If
// "XVL_MSG.u.select" is the second selector, the header gets XVL_MSG_u_select as
// 2+XVL_TDC_LAST_ID, and the case assigns xvl_value to the dotted name after target. Dots become
// underscores because a macro name cannot hold them.
void gen_selector_cases(const std::vector<std::string> &selectors, const char *target)
{
    // Starts at 1 so that the first selector code is already above XVL_TDC_LAST_ID, the bound by
    // which the decoder tells selector codes from event codes. The order of the list fixes the
    // codes.
    int k = 1;
    for (const std::string &s : selectors) {
        std::string flat = s;
        for (char &c : flat)
            if (c == '.')
                c = '_';
        checked_fprintf(gen.probe_header, "#define %s %d+XVL_TDC_LAST_ID\n", flat.c_str(), k++);
        gen_line("case (%s):", flat.c_str());
        gen_line("%s%s=xvl_value;", target, s.c_str());
        gen_line("break;");
    }
}
