// The code of the C driver's functions: scenario functions with the call
// sequence of their sub-scenarios and blocks, procedures, the
// INITIALIZATION / TERMINATION / EXCEPTION block functions, callbacks,
// procsends, and every statement inside them.
#include "genc_internal.h"
#include "srcwriter.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// The function body of a SCENARIO of statements, a procedure or a block.
void statement_body(model_scope *scope)
{
    // Declarations are written ahead of the statements and the debug return after them, so the
    // return is the last thing in the body.
    gen_open();
    gen_debug_declaration();
    genc_statements(scope);
    gen_debug_return();
    gen_close();
}

void block_function(model_entry *block)
{
    if (gen_desc<desc_block>(block).procedure)
        return;  // named after its procedure, no function of its own
    // The head is only begun in the line buffer here; genc_prototype completes it. Nothing else
    // may be written between the two calls.
    gen_append("static XVL_T_INT %s ", gen_block_name(block).c_str());
    genc_prototype();
    statement_body(gen_scope(block));
}

// The run of a sub-scenario between its chronometer marks.
void c_sub_scenario_run(model_entry *sub, const desc_scenario &c, const std::string &name, int d)
{
    // The value d serves both as the level and as the number of the loop counter: for d = 2 the
    // call passes 2 and J2. The name is put between quotes unchanged, so it must already be fit
    // for a C string literal.
    gen_line("xvl_startchronomarkloop ( " GENC_RUN ",%u, %u ,%d, J%d, \"%s\", %d, %u);", c.end_record,
             sub->record_number, d, d, name.c_str(), c.event, sub->file_number);
    // The sub-scenario's result is kept in xvl_local_state because the stop mark below reports it.
    // That mark also takes the event number after the start's, so a start with event 10 ends with
    // 11.
    gen_line("xvl_local_state = xvl_S%u (xvl_ctx);", sub->record_number);
    gen_line("xvl_stopchronomarkloop (" GENC_RUN ",xvl_local_state,%u,%d,J%d,\"%s\",%d,%u);", c.end_record, d, d,
             name.c_str(), c.event + 1, sub->file_number);
}

// Without a selected sub-scenario the local state would stand unused; the
// loop counter is set before each sub-scenario run once; the level flush
// comes after the run only; a block call's else branch is the statements up
// to the level flush: braced, so that every one of them belongs to it.
const gen_container_lines c_container_lines = {.braced_block_else = true,
                                               .run = c_sub_scenario_run,
                                               .local_state_always = false,
                                               .counter_per_call = true,
                                               .flush_before_start = false};

void container_scenario(model_entry *scenario)
{
    model_scope *scope = gen_scope(scenario);
    // The blocks that some selected sub-scenario after them calls: a block
    // function nothing calls would draw a warning from the compiler.
    std::set<const model_entry *> called_blocks;
    {
        // One slot per block kind holds the latest block seen, and a later block of the same kind
        // replaces it. For INITIALIZATION a, selected scenario 1, INITIALIZATION b, unselected
        // scenario 2, only a enters the set: b is current, but no selected scenario follows it.
        const model_entry *current[3] = {nullptr, nullptr, nullptr};
        for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
            if (e->kind == ENTRY_INITIALIZATION)
                current[0] = e;
            else if (e->kind == ENTRY_TERMINATION)
                current[1] = e;
            else if (e->kind == ENTRY_EXCEPTION)
                current[2] = e;
            else if (e->kind == ENTRY_SCENARIO && gen_desc<desc_scenario>(e).selected)
                for (const model_entry *b : current)
                    if (b)
                        called_blocks.insert(b);
        }
    }
    // The functions of its own entries first (sub-scenarios and blocks).
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        // Sub-scenarios are passed on whether selected or not. The set holds nothing but the three
        // block kinds, so the test after this one also skips every other kind of entry.
        if (e->kind == ENTRY_SCENARIO)
            genc_block(e);
        else if (!called_blocks.count(e))
            continue;
        else if (e->kind == ENTRY_INITIALIZATION)
            genc_init_block(e);
        else if (e->kind == ENTRY_TERMINATION)
            genc_term_block(e);
        else if (e->kind == ENTRY_EXCEPTION)
            genc_excep_block(e);
    }
    // This head must wait until the loop above is done: C has no nested functions, and the
    // functions called from this body have to be defined before it. Since genc_block comes back
    // here for nested containers, the deepest functions are written first.
    gen_append("static XVL_T_INT xvl_S%u", scenario->record_number);
    genc_prototype();
    gen_container_body(scope, c_container_lines, genc_dialect);
}

void leaf_scenario(model_entry *scenario)
{
    // The name is built from the record number exactly as c_sub_scenario_run builds its call, so
    // the two formats must stay alike.
    gen_append("static XVL_T_INT xvl_S%u ", scenario->record_number);
    genc_prototype();
    statement_body(gen_scope(scenario));
}

// ---- Statements ----

void local_procedure_call(model_entry *call)
{
    // The begin record also names the function: a value of 12 gives xvl_bproc with 12 and a call
    // of xvl_P12. It has to match the record number that genc_procedure puts in the definition.
    const gen_procedure_records records = gen_procedure_records_of(call);
    const uint32_t p = records.begin;
    gen_procedure_call_open();
    gen_line("xvl_bproc( " GENC_RUN ", %u);", p);
    // The scope can hold entries that are not arguments, so an existing scope is not enough. The
    // search stops at the first real argument, and the result decides whether a comma follows
    // xvl_ctx; a comma with nothing after it would not compile.
    bool any = false;
    for (model_entry *a = gen_scope(call) ? gen_scope(call)->first : nullptr; a && !any; a = a->next)
        any = a->kind == ENTRY_CALL_ARGUMENT;
    if (any) {
        // The call is gathered piece by piece in the line buffer and becomes a line only at the
        // flush.
        gen_append("xvl_ret=xvl_P%u (xvl_ctx, ", p);
        gen_call_arguments(gen_scope(call));
        gen_append(" );");
        gen_flush_line();
    } else {
        gen_line("xvl_ret=xvl_P%u (xvl_ctx );", p);
    }
    // The end record is written before the result is checked, so it is there for a failed
    // procedure too.
    gen_line("xvl_aproc( " GENC_RUN ", %u);", records.end);
    gen_procedure_result_check();
}

void api_call(model_entry *call)
{
    const desc_call &desc = gen_desc<desc_call>(call);
    const uint32_t n = desc.end_record;
    model_scope *arguments = gen_scope(call);

    // The call is framed by two records: its own number opens it, and the end record is given to
    // xvl_cf once the checks are written.
    gen_line("xvl_bcf ( " GENC_RUN ",%u );", call->record_number);
    // Inputs are assigned first because the call written next reads them.
    gen_call_input_assignments(arguments);
    gen_api_call_and_checks(call, genc_dialect);
    gen_line("xvl_flagrt = xvl_cf (" GENC_RUN ",%u );", n);
    // A value other than zero from xvl_cf leads to the debug stop; zero lets the statements go on.
    gen_line("if (xvl_flagrt != 0)");
    gen_open();
    genc_debug_stop();
    gen_close();
}


void intersend(model_entry *entry)
{
    const desc_intersend &desc = gen_desc<desc_intersend>(entry);
    const char *d = desc.second ? desc.second->c_str() : "";
    const uint32_t r = entry->record_number;
    std::string info = desc.first ? *desc.first : std::string();
    // An integer has to be turned into text first. The extra block keeps the buffer local, so two
    // such statements in one function do not declare it twice.
    if (desc.integer) {
        gen_open();
        gen_line("char xvl_local_int2string[XVS_TAGTBUF_SIZE];");
        gen_line("xvl_sprintf (xvl_local_int2string, \"%%d\", %s);", info.c_str());
        // From here on the buffer stands for the expression. For n+1, the conversion line formats
        // n+1 once and the later calls receive xvl_local_int2string.
        info = "xvl_local_int2string";
    }
    // The condition is copied into the driver, so it is decided when the driver is compiled, not
    // while it is being written.
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_intersend_tsf ( " GENC_RUN ", %d, %u, %s);", desc.event, entry->file_number, d);
    src_line("#endif /* XVS_DYNFLW */");
    // Both branches write the same record, with 1 when xvl_intersend returns nonzero and 0
    // otherwise. Only the first also makes the debug stop.
    gen_line("if (xvl_intersend (" GENC_RUN ", %s, %s))", info.c_str(), d);
    gen_open();
    gen_line("xvl_isend (" GENC_RUN ", %u, 1, %s, %s);", r, info.c_str(), d);
    genc_debug_stop();
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("xvl_isend (" GENC_RUN ", %u, 0, %s, %s);", r, info.c_str(), d);
    gen_close();
    // This must use the same condition as the opening of the buffer's block, or the braces of the
    // driver no longer match.
    if (desc.integer)
        gen_close();
    gen_empty_line();
}


// In instance mode 1 an INSTANCE block of another instance ends the scope.
bool other_instance(const model_entry *e)
{
    // The references are the unbroken run of entries right after this one; the first entry of
    // another kind ends it. With instance A, the list B, C gives true and B, A gives false. An
    // empty list gives false, while a list with no current instance set gives true.
    bool any = false, named = false;
    for (const model_entry *r = e->next; r && r->kind == ENTRY_INSTANCE_REF; r = r->next) {
        any = true;
        named = named || (r->name && gen.instance && *r->name == gen.instance);
    }
    return any && !named;
}

// One entry; false when the rest of the scope is not written.
bool write_entry(model_entry *e)
{
    // Statements shared with the other driver are tried first, so a case below is reached only for
    // an entry that the shared code did not take.
    if (gen_common_statement(e, genc_dialect))
        return true;
    const uint32_t rec = e->record_number;
    switch (e->kind) {
    case ENTRY_SCENARIO:
        genc_block(e);
        break;
    case ENTRY_PROCEDURE:
        genc_procedure(e);
        break;
    case ENTRY_CALL:
        genc_call(e);
        break;
    case ENTRY_COMMENT:
        gen_line("xvl_comment ( " GENC_RUN ",%u );", rec);
        break;
    case ENTRY_ENABLE_CLEANUP:
    case ENTRY_DISABLE_CLEANUP: {
        const model_entry *procedure = gen_desc<desc_cleanup>(e).procedure;
        // Procedures differ in their parameters, so the cast gives the run-time call one pointer
        // type for all of them.
        gen_line("xvl_%s ( " GENC_RUN ",(XVL_T_INT (*)())xvl_P%u );",
                 e->kind == ENTRY_ENABLE_CLEANUP ? "enable" : "disable", procedure ? procedure->record_number : 0);
        break;
    }
    case ENTRY_WAITTIL:
        genc_waittil(e);
        break;
    case ENTRY_ERROR:
        gen_line("xvl_error ( " GENC_RUN ",%u );", rec);
        genc_debug_stop();
        break;
    case ENTRY_EXIT:
        // The record comes before the return, since nothing after the return would run.
        gen_line("xvl_rioexit ( " GENC_RUN ",%u );", rec);
        gen_return("3");
        break;
    case ENTRY_INITIALIZATION:
    case ENTRY_TERMINATION:
    case ENTRY_EXCEPTION:
        block_function(e);
        break;
    case ENTRY_VAR:
        genc_var_statement(e, gen_var_context(e));
        break;
    case ENTRY_SET:
        // The name ends up inside a C string literal, hence the pass through gen_c_string, unlike
        // names written as code.
        gen_line("xvl_setfilter ( " GENC_RUN ",\"%s\", %u );", gen_c_string(gen_name(e)).c_str(), rec);
        break;
    case ENTRY_UNSET:
        gen_line("xvl_unsetfilter ( " GENC_RUN ",\"%s\", %u );", gen_c_string(gen_name(e)).c_str(), rec);
        break;
    // The entry's own scope is written ahead of the brace and the branch's statements inside it.
    // The closing break keeps control from running into the next branch.
    case ENTRY_WHEN_BRANCH:
        genc_statements(gen_scope(e));
        gen_open();
        genc_statements(gen_desc<desc_when_branch>(e).statements);
        gen_line("break;");
        gen_close();
        break;
    case ENTRY_ARGUMENT_VARIABLE:
        gen_local_declaration(e);
        break;
    case ENTRY_NO_MESSAGE:
        gen_line("xvl_nomsg ( " GENC_RUN ",%u );", rec);
        gen_return("XVL_NO_MESSAGE");
        break;
    case ENTRY_MESSAGE_DATE:
        gen_line("xvl_msgdate ( " GENC_RUN ",%u );", rec);
        break;
    case ENTRY_ADD_ID:
        genc_add_id(e);
        break;
    case ENTRY_CLEAR_ID:
        genc_clear_ids(e);
        break;
    case ENTRY_TIMER:
        gen_line("xvl_get_date(&(xvl_ctx->timer[%u].timer));", gen_desc<desc_timer>(e).number);
        break;
    // The declared variable lets other statements reach the timer by name. For timer T with number
    // 3, this writes int T=3; and a RESET then uses timer[T], while a TIMER entry writes timer[3]
    // directly.
    case ENTRY_TIMER_INDEX:
        gen_line("int %s=%u;", gen_name(e), gen_desc<desc_timer>(e).number);
        break;
    case ENTRY_RESET:
        gen_line("xvl_get_date(&(xvl_ctx->timer[%s].timer));", gen_name(e));
        break;
    // The inner parentheses make the cast cover the whole expression: for a+b it applies to the
    // sum, not to a alone.
    case ENTRY_PAUSE:
        gen_line("xvl_pause ((XVL_T_UTIME)(%s));", gen_name(e));
        break;
    case ENTRY_PRINT: {
        const desc_print &p = gen_desc<desc_print>(e);
        gen_line("xvl_print(" GENC_RUN ",%u,(XVL_T_ULONG)(%s));", rec,
                 p.expression ? p.expression->c_str() : gen_name(e));
        break;
    }
    case ENTRY_SEND:
        genc_send(e);
        break;
    // With one fixed instance the choice is made now, and a block for others ends the scope. In
    // the two other accepted modes nothing is written for this entry; any other mode is an
    // internal error.
    case ENTRY_INSTANCE_NATIVE_BEGIN:
        if (gen.instance_mode == GEN_INSTANCE_FIXED) {
            if (other_instance(e))
                return false;
        } else if (gen.instance_mode != GEN_INSTANCES_ALL && gen.instance_mode != GEN_INSTANCE_UNDECLARED) {
            gen_internal("BADPARAMS", gen.instance_mode);
        }
        break;
    // Unlike the native form, the modes that are not fixed write a condition on xvl_numinstance,
    // so the choice is made when the driver runs. It is built from the references, which start at
    // the next entry.
    case ENTRY_INSTANCE_STMT_BEGIN:
        if (gen.instance_mode == GEN_INSTANCE_FIXED) {
            if (other_instance(e))
                return false;
        } else if (gen.instance_mode == GEN_INSTANCES_ALL || gen.instance_mode == GEN_INSTANCE_UNDECLARED) {
            gen_instance_condition(e->next, "xvl_numinstance");
        } else {
            gen_internal("BADPARAMS", gen.instance_mode);
        }
        break;
    case ENTRY_FLUSH_TRACE:
        gen_line("xvl_flush_trace (" GENC_RUN ",%u);", rec);
        gen_line("xvl_flush_circular_buffer (" GENC_RUN ", K_TRACECTX_MAX_PRIORITY);");
        break;
    case ENTRY_TRACE_ON:
        gen_line("xvl_trace_on ( " GENC_RUN ",%u );", rec);
        break;
    case ENTRY_TRACE_OFF:
        gen_line("xvl_trace_off ( " GENC_RUN ",%u );", rec);
        break;
    case ENTRY_INTERSEND:
        intersend(e);
        break;
    // An entry of a kind not handled above writes nothing, and the scope carries on after it.
    default:
        break;
    }
    return true;
}

} // namespace

namespace {

std::string text_as_given(const std::string &text) { return text; }

} // namespace

void genc_debug_stop()
{
    gen_debug_stop();
}

void genc_statements(model_scope *scope)
{
    // The text of an argument whose address is taken stands as it is.
    gen_scope_entries(scope, text_as_given, [](model_entry *e) {
        // Each entry is written from within the filter helper, so filter handling stays out of
        // write_entry. The returned value is what tells the scope walk whether to go on.
        return gen_under_filter(e, "xvl_filter", [&] { return write_entry(e); });
    });
}

void genc_block(model_entry *scenario)
{
    // The two writers are passed as callbacks, and the container one calls genc_block again for
    // its sub-scenarios, so nesting of any depth is handled by recursion.
    gen_scenario_function(scenario, leaf_scenario, container_scenario);
}

void genc_init_block(model_entry *block)
{
    block_function(block);
}

void genc_term_block(model_entry *block)
{
    block_function(block);
}

void genc_excep_block(model_entry *block)
{
    block_function(block);
}

void genc_procedure(model_entry *procedure)
{
    const desc_procedure &desc = gen_desc<desc_procedure>(procedure);
    // A procedure that is not called gets no function, as an unused static one would draw a
    // compiler warning.
    if (!desc.called)
        return;
    gen_empty_line();
    // The name is placed inside a C comment, where a closing mark within it would end the comment
    // early; gen_comment_text prepares it for that.
    gen_line("/* procedure %s */", gen_comment_text(gen_name(procedure)).c_str());
    gen_append("static XVL_T_INT xvl_P%u ", procedure->record_number);
    // Parameters are queued in model order before genc_prototype uses up the queue, and call
    // arguments have to follow the same order. An entry without a name is left out, and a missing
    // type is queued as an empty text.
    for (model_entry *p = desc.parameters ? desc.parameters->first : nullptr; p; p = p->next) {
        if (!p->name)
            continue;
        const desc_proc_parameter &param = gen_desc<desc_proc_parameter>(p);
        genc_queue_parameter(param.type_text ? *param.type_text : std::string(), *p->name);
    }
    genc_prototype();
    statement_body(gen_scope(procedure));
}

void genc_call(model_entry *call)
{
    if (gen_desc<desc_call>(call).procedure)
        local_procedure_call(call);
    else
        api_call(call);
}

void genc_clear_ids(model_entry *entry)
{
    gen_clear_ids(entry);
}

void genc_add_id(model_entry *entry)
{
    const desc_channel_ref &desc = gen_desc<desc_channel_ref>(entry);
    // Without a channel there is no slot to store into, so nothing is written.
    if (desc.channel == nullptr)
        return;
    const std::string s = gen_channel_slot(desc.channel);
    const char *id = gen_name(entry);
    // The count is also the index of the next free place. If XVL_K_ID_SIZE were 8, a count of 7
    // would store at index 7 and become 8, and the next identifier would take the else branch.
    gen_line("if (%s.xvl_numberofId<XVL_K_ID_SIZE)", s.c_str());
    gen_open();
    // A constant may have no address, so it is assigned. Anything else is copied by address with
    // its own size, which requires id to name an object.
    if (desc.constant_id) {
        gen_line("%s.xvl_connexionId[%s.xvl_numberofId] = %s;", s.c_str(), s.c_str(), id);
    } else {
        // The destination's parenthesis closes before the source and size.
        gen_line("xvl_memcpy(&(%s.xvl_connexionId[%s.xvl_numberofId]),", s.c_str(), s.c_str());
        gen_line("&%s, sizeof (%s));", id, id);
    }
    // The count goes up only after the store, because the store uses the old value as its index.
    gen_line("++%s.xvl_numberofId;", s.c_str());
    gen_close();
    gen_line("else");
    gen_open();
    // When the table is full the identifier is not stored and the count stays as it is; the
    // run-time call gets the record number, and the debug stop follows.
    gen_line("xvl_numofid(" GENC_RUN ", %u);", entry->record_number);
    genc_debug_stop();
    gen_close();
}

