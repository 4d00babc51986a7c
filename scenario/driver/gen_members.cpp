// Member functions of the driver class for the executable units of a script:
// scenarios (with the sequencing of nested scenarios and their blocks),
// procedures, INITIALIZATION / TERMINATION / EXCEPTION blocks, callbacks and
// procsends; the common body frame and the exception-handler lists that
// become catch clauses.
#include "gen_internal.h"
#include "srcwriter.h"

#include <algorithm>

namespace {

// Pasted in front of runtime call names through a leading %s, so the format "%scf (%u);" comes out
// as xvl_runtime.xvl_cf (...).
constexpr const char *R = "xvl_runtime.xvl_";

// Gives the record number of the entry that owns the scope the block stands in, or 0 when there is
// no scope, owner or owner entry. gen_block_name builds names from it, so the block's definition
// and its call agree.
uint32_t owner_record(const model_entry *block)
{
    const model_scope *scope = block->scope;
    if (scope && scope->owner && scope->owner->entry)
        return scope->owner->entry->record_number;
    return 0;
}

bool is_block(const model_entry *e)
{
    return e->kind == ENTRY_INITIALIZATION || e->kind == ENTRY_TERMINATION || e->kind == ENTRY_EXCEPTION;
}

// The run of a sub-scenario between its chronometer marks.
void cpp_sub_scenario_run(model_entry *sub, const desc_scenario &c, const std::string &name, int d)
{
    // The depth goes out twice, as a number and as the suffix of the loop counter. For record 12
    // ending at 20, event 5, depth 2, file 1 and name "a", the start call gets 20, 12, 2, J2, "a",
    // 5, 1 and the stop call gets the state, 20, 2, J2, "a", 6, 1.
    gen_line("%sstartchronomarkloop (%u, %u ,%d, J%d, \"%s\", %d, %u);", R, c.end_record, sub->record_number, d, d,
             name.c_str(), c.event, sub->file_number);
    // The result must land in xvl_local_state: the stop mark takes it as its first argument and
    // gen_container_body tests it right after the run.
    gen_line("xvl_local_state = xvl_S%u ();", sub->record_number);
    gen_line("%sstopchronomarkloop(xvl_local_state,%u,%d,J%d,\"%s\",%d,%u);", R, c.end_record, d, d, name.c_str(),
             c.event + 1, sub->file_number);
}

// The local state is declared in every container function; the loop
// counter is set once at the function's head; the level flush comes before
// every run as well as after it; a block call's else branch stands without
// braces.
const gen_container_lines cpp_container_lines = {.braced_block_else = false,
                                                 .run = cpp_sub_scenario_run,
                                                 .local_state_always = true,
                                                 .counter_per_call = false,
                                                 .flush_before_start = true};

// Runs with gen.depth already raised by gen_scenario_function. Each nested gen_scenario restores
// the depth it raises, so gen_container_body still sees this container's own depth when it names
// the counter J.
void container_scenario(model_entry *scenario)
{
    model_scope *scope = gen_scope(scenario);
    // Nested members first, so that they precede their container. Only the
    // entries that make members are written here: anything else would stand
    // outside every function.
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        if (e->kind == ENTRY_SCENARIO) {
            gen_scenario(e);
            // Handlers recorded while one member is written belong to that member. Without the
            // reset they would still be in gen.block_handlers for the next one.
            gen_clear_handlers();
        } else if (is_block(e)) {
            gen_block_member(e);
            gen_clear_handlers();
        }
    }

    gen_line("XVL_T_INT ORLIM::xvl_S%u()", scenario->record_number);
    gen_container_body(scope, cpp_container_lines, gen_cpp_dialect);
}

void leaf_scenario(model_entry *scenario)
{
    gen_line("XVL_T_INT ORLIM::xvl_S%u()", scenario->record_number);
    gen_open();
    gen_debug_declaration();
    gen_block_statements(gen_scope(scenario));
    gen_debug_return();
    gen_close();
}

// Writes one catch clause that runs the handler's procedure. The typed form binds the exception
// and hands it to the procedure; the other form catches everything and calls the procedure without
// arguments.
void write_handler_catch(model_entry *handler, uint32_t end_record, bool typed)
{
    const model_entry *procedure = gen_desc<desc_handler>(handler).procedure;
    const uint32_t p = procedure ? procedure->record_number : 0;
    const uint32_t q = procedure ? gen_desc<desc_procedure>(procedure).end_record : 0;
    if (typed)
        gen_line("catch(%s &xvl_exception)", gen_name(handler));
    else
        gen_line("catch(...)");
    gen_open();
    // The flag set here is overwritten by the procedure's result below. The bproc mark takes the
    // procedure's own record number and the aproc mark its end record, so the two enclose the
    // call.
    gen_line("xvl_flagrt = %scf (%u);", R, end_record);
    gen_line("%sbproc (%u);", R, p);
    if (typed)
        gen_line("xvl_flagrt = xvl_P%u(xvl_exception);", p);
    else
        gen_line("xvl_flagrt = xvl_P%u();", p);
    gen_line("%saproc (%u);", R, q);
    // The rethrow stands in the else part only: a nonzero result passes the exception on, except
    // with XVL_TARNEL_DEBUG defined, where the clause ends without a throw.
    src_ifdef("XVL_TARNEL_DEBUG");
    src_else();
    gen_line("if (xvl_flagrt) throw;");
    src_endif();
    gen_close();
}

// Compares the types by their text, so two spellings of one type count as different. A handler
// without a name matches nothing, not even another nameless one.
bool same_type(const model_entry *a, const model_entry *b)
{
    return a->name && b->name && *a->name == *b->name;
}

} // namespace

// Flushes at the script's trace level in gen.trace, whereas gen_trace_flush_max uses the highest
// priority and is written ahead of code that may leave the function. Both write nothing when
// gen_trace_flush() is false.
void gen_trace_flush_level(const gen_dialect &d)
{
    if (gen_trace_flush())
        gen_line("%s;", d.run_call("flush_circular_buffer(", std::to_string(gen.trace)).c_str());
}

void gen_trace_flush_max(const gen_dialect &d)
{
    if (gen_trace_flush())
        gen_line("%s;", d.run_call("flush_circular_buffer(", "K_TRACECTX_MAX_PRIORITY").c_str());
}

// Writes the whole sequence around one block: start trace, before mark, the call, then a branch on
// xvl_local_state whose after mark gets 1 for a nonzero state and 0 for zero. It relies on
// xvl_local_state, xvl_global_state and the counter J of this depth existing in the function being
// written.
void gen_block_call(model_entry *block, bool braced_else, const gen_dialect &dialect)
{
    const desc_block &desc = gen_desc<desc_block>(block);
    const gen_block_words t = gen_block_words_of(block);
    const int d = gen.depth;
    // For an initialization with record 12 and end record 15 at depth 2, the before mark receives
    // 15,12,2,J2 and the after mark 1,15,2,J2 or 0,15,2,J2.
    const std::string at = std::to_string(desc.end_record) + "," + std::to_string(block->record_number);
    const std::string level = std::to_string(d) + ",J" + std::to_string(d);
    const std::string end = std::to_string(desc.end_record) + "," + level;
    const std::string before = std::string(t.before) + "(";
    const std::string after = std::string(t.after) + "(";

    gen_block_trace(desc, block, t.kind, GEN_BLOCK_START, dialect);
    gen_empty_line();
    gen_line("%s;", dialect.glued_call(before.c_str(), at + "," + level).c_str());
    if (desc.procedure)
        gen_line("%s;", dialect.glued_call("bproc(", std::to_string(desc.procedure->record_number)).c_str());
    gen_append("xvl_local_state = %s (%s", gen_block_name(block).c_str(), dialect.context_only);
    if (desc.procedure) {
        // When a procedure is named, the block's scope supplies the call's arguments. Otherwise it
        // holds the block's own statements, which gen_block_member writes, so it is left alone
        // here.
        model_scope *arguments = gen_scope(block);
        bool any = false;
        // Looks only for the existence of an argument, to decide on the comma. A context followed
        // by no arguments must not end in a stray comma.
        for (model_entry *a = arguments ? arguments->first : nullptr; a && !any; a = a->next)
            any = a->kind == ENTRY_CALL_ARGUMENT;
        // The procedure's arguments follow the context where there is one.
        if (any && *dialect.context_only)
            gen_append(", ");
        gen_call_arguments(arguments);
    }
    gen_append(");");
    gen_flush_line();
    if (desc.procedure)
        gen_line("%s;",
                 dialect.glued_call("aproc(", std::to_string(gen_desc<desc_procedure>(desc.procedure).end_record))
                     .c_str());

    gen_line("if (xvl_local_state)");
    gen_open();
    gen_block_trace(desc, block, t.kind, GEN_BLOCK_END, dialect);
    gen_empty_line();
    gen_line("%s;", dialect.glued_call(after.c_str(), "1," + end).c_str());
    // Has to come before the state return, because statements after a return would not run.
    gen_trace_flush_max(dialect);
    gen_block_state_return();
    gen_close();

    gen_line("else");
    // An exception block's else branch has braces whatever braced_else says, and it gets no level
    // flush.
    if (block->kind == ENTRY_EXCEPTION) {
        gen_open();
        gen_block_trace(desc, block, t.kind, GEN_BLOCK_END, dialect);
        gen_line("%s;", dialect.glued_call(after.c_str(), "0," + end).c_str());
        gen_close();
    } else {
        if (braced_else)
            gen_open();
        gen_block_trace(desc, block, t.kind, GEN_BLOCK_END, dialect);
        gen_empty_line();
        gen_line("%s;", dialect.glued_call(after.c_str(), "0," + end).c_str());
        if (braced_else) {
            gen_close();
            // The level flush goes with the braced form. The C++ container passes false here and
            // flushes through flush_before_start instead.
            gen_trace_flush_level(dialect);
        }
    }
}

// Writes the body of a container function: for each selected sub-scenario in order, the
// initialization call, the run, and then the exception or termination call depending on the state.
// The function returns 0 if every run gave 0, 2 after a failed run, and 4 at once for state 3 or
// 4, unless a block's own state return leaves earlier.
void gen_container_body(model_scope *scope, const gen_container_lines &lines, const gen_dialect &dialect)
{
    const int d = gen.depth;
    bool any_selected = false;
    for (model_entry *e = scope ? scope->first : nullptr; e && !any_selected; e = e->next)
        any_selected = e->kind == ENTRY_SCENARIO && gen_desc<desc_scenario>(e).selected;
    gen_open();
    // Without a selected sub-scenario nothing in the body uses the local state, so a dialect may
    // leave the declaration out.
    if (any_selected || lines.local_state_always)
        gen_line("XVL_T_INT xvl_local_state = 0;");
    gen_line("XVL_T_INT xvl_global_state = 0;");
    if (!lines.counter_per_call)
        gen_line("J%d = 1;", d);
    model_entry *init = nullptr, *excep = nullptr, *term = nullptr;
    // A later block of the same kind replaces the earlier one. With initialization A, scenario 1,
    // initialization B, scenario 2, the first run is preceded by A and the second by B; a block
    // after the last selected scenario is never called from here.
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next) {
        // A block serves the sub-scenarios after it.
        if (e->kind == ENTRY_INITIALIZATION)
            init = e;
        else if (e->kind == ENTRY_EXCEPTION)
            excep = e;
        else if (e->kind == ENTRY_TERMINATION)
            term = e;
        // This is the same selected test as in gen_scenario_function, so a scenario whose function
        // was not written is not called either.
        if (e->kind != ENTRY_SCENARIO || !gen_desc<desc_scenario>(e).selected)
            continue;
        const desc_scenario &c = gen_desc<desc_scenario>(e);
        const std::string name = gen_c_string(c.full_name ? c.full_name->c_str() : "");
        const uint32_t n = c.loop_count;
        // Counts of 0 and 1 both mean a single run without a loop. A count of 3 at depth 2 gives
        // for(J2=1; J2<=3; ++J2), and since the block calls are written inside its braces, they
        // are repeated on each pass.
        if (n > 1) {
            gen_line("for(J%d=1; J%d<=%u; ++J%d)", d, d, n, d);
            gen_open();
        } else if (lines.counter_per_call) {
            gen_line("J%d = 1;", d);
        }
        if (init)
            gen_block_call(init, lines.braced_block_else, dialect);
        if (lines.flush_before_start)
            gen_trace_flush_level(dialect);
        lines.run(e, c, name, d);
        gen_line("if ( xvl_local_state )");
        gen_open();
        gen_line("xvl_global_state = 2;");
        gen_trace_flush_max(dialect);
        // Tested before the exception block is called, for two reasons: states 3 and 4 end the
        // container without that block, and the block call overwrites xvl_local_state.
        gen_line("if (( xvl_local_state == 3) || ( xvl_local_state == 4) )");
        gen_open();
        gen_return("4");
        gen_close();
        if (excep)
            gen_block_call(excep, lines.braced_block_else, dialect);
        gen_close();
        // Termination hangs on the else of the state test, so it runs only after a run that
        // returned 0.
        if (term) {
            gen_line("else");
            gen_open();
            gen_block_call(term, lines.braced_block_else, dialect);
            gen_close();
        }
        gen_trace_flush_level(dialect);
        if (n > 1)
            gen_close();
    }
    gen_return("xvl_global_state");
    gen_close();
}

gen_block_words gen_block_words_of(const model_entry *block)
{
    switch (block->kind) {
    case ENTRY_INITIALIZATION:
        return {1, "binit", "ainit"};
    case ENTRY_EXCEPTION:
        return {3, "bexcep", "aexcep"};
    // Meant for ENTRY_TERMINATION, but other kinds would land here too, so callers must pass only
    // one of the three block kinds.
    default:
        return {2, "bterm", "aterm"};
    }
}

// With event 40 in file 2, an initialization's start passes 40, 2, 1 and its end 41, 2, 1, each
// followed by the phase. The call is compiled only where XVS_DYNFLW is nonzero.
void gen_block_trace(const desc_block &desc, const model_entry *block, int kind, int phase, const gen_dialect &d)
{
    // The block's end has the event after its start's.
    const std::string args = std::to_string(desc.event + (phase == GEN_BLOCK_END ? 1 : 0)) + ", " +
                             std::to_string(block->file_number) + ", " + std::to_string(kind) + ", " +
                             std::to_string(phase);
    src_line("#if XVS_DYNFLW");
    gen_line("%s;", d.run_call("special_block_tsf ( ", args).c_str());
    src_line("#endif /* XVS_DYNFLW */");
}

// A block that names a procedure is called as that procedure. Otherwise the name takes a letter
// for the kind and the owner's record, not the block's: an initialization owned by record 12
// becomes xvl_i12. Such a name is therefore unique only per owner and kind.
std::string gen_block_name(const model_entry *block)
{
    const desc_block &desc = gen_desc<desc_block>(block);
    if (desc.procedure)
        return "xvl_P" + std::to_string(desc.procedure->record_number);
    const char letter = block->kind == ENTRY_INITIALIZATION ? 'i' : block->kind == ENTRY_TERMINATION ? 't' : 'e';
    return std::string("xvl_") + letter + std::to_string(owner_record(block));
}

// Writes the definition that gen_block_call refers to. Both take the name from gen_block_name, so
// a change to the naming must stay in that one place.
void gen_block_member(model_entry *block)
{
    if (gen_desc<desc_block>(block).procedure)
        return;  // named after its procedure, no member of its own
    const std::string name = gen_block_name(block);
    if (block->kind == ENTRY_INITIALIZATION)
        gen_line("XVL_T_INT ORLIM::%s ()", name.c_str());
    else
        gen_line("XVL_T_INT ORLIM::%s()", name.c_str());
    gen_open();
    gen_debug_declaration();
    gen_block_statements(gen_scope(block));
    gen_debug_return();
    gen_close();
}

// Skips an unselected scenario together with everything nested in it. The depth is raised before
// the writer runs and lowered after it, which gives each nesting level its own counter J; an early
// exit between the two would shift the numbering of the scenarios that follow.
void gen_scenario_function(model_entry *scenario, void (*leaf)(model_entry *), void (*container)(model_entry *))
{
    const desc_scenario &desc = gen_desc<desc_scenario>(scenario);
    if (!desc.selected)
        return;
    ++gen.depth;
    if (desc.leaf)
        leaf(scenario);
    else
        container(scenario);
    --gen.depth;
}

void gen_scenario(model_entry *scenario)
{
    gen_scenario_function(scenario, leaf_scenario, container_scenario);
}

void gen_procedure(model_entry *procedure)
{
    const desc_procedure &desc = gen_desc<desc_procedure>(procedure);
    if (!desc.called)
        return;
    gen_empty_line();
    gen_line("/* procedure %s */", gen_comment_text(gen_name(procedure)).c_str());
    gen_append("XVL_T_INT ORLIM::xvl_P%u (", procedure->record_number);
    // Turns false at the first parameter written rather than the first one visited, so a skipped
    // nameless entry leaves no leading comma.
    bool first = true;
    for (model_entry *p = desc.parameters ? desc.parameters->first : nullptr; p; p = p->next) {
        if (!p->name)
            continue;
        const desc_proc_parameter &param = gen_desc<desc_proc_parameter>(p);
        gen_append("%s%s %s", first ? "" : ", ", param.type_text ? param.type_text->c_str() : "", p->name->c_str());
        first = false;
    }
    gen_append(")");
    gen_flush_line();
    gen_open();
    gen_debug_declaration();
    gen_block_statements(gen_scope(procedure));
    gen_debug_return();
    gen_close();
}

// Common frame for callbacks and procsends, with the differing parts supplied by the hooks in
// lines. The head hook must open the function's brace, since the close at the end here matches it;
// head and body are called unconditionally, while copy_in and copy_out may be null.
void gen_callback_function(model_entry *entry, bool is_callback, const gen_callback_lines &lines)
{
    const desc_callback &desc = gen_desc<desc_callback>(entry);
    if (!desc.used)
        return;
    // A callback of a multiplexing communication type takes every id at once.
    const bool all_ids = is_callback && gen_multiplexing(desc.comm_type);
    gen_empty_line();
    gen_line("/* %s %s */", is_callback ? "callback" : "procsend", gen_comment_text(gen_name(entry)).c_str());
    lines.head(entry, desc, is_callback, all_ids);
    model_scope *body = gen_scope(entry);
    model_entry *e = body ? body->first : nullptr;
    // Stops at the first entry that does not lead, and e keeps that position for the body below.
    // Declarations further down are left to the body hook.
    for (; e; e = e->next) {
        if (e->kind == ENTRY_NATIVE_DECLARATION ||
            (lines.native_statements_lead && e->kind == ENTRY_NATIVE_STATEMENT))
            gen_native_line(e);
        else if (e->kind == ENTRY_ARGUMENT_VARIABLE)
            gen_local_declaration(e);
        else
            break;
    }
    gen_empty_line();
    gen_debug_declaration();
    if (lines.copy_in)
        lines.copy_in(desc, is_callback, all_ids);
    // The statements after the leading lines.
    model_scope rest{};
    // A temporary scope that starts in the middle of the real list; the entries are shared, not
    // copied. Only first is set, which is enough for gen_block_statements, and e may be null when
    // nothing follows the leading lines.
    rest.first = e;
    lines.body(&rest);
    if (lines.copy_out && is_callback)
        lines.copy_out(desc);
    // With XVL_TARNEL_DEBUG defined, a nonzero xvl_debug_state replaces the normal code by 1;
    // otherwise the code is returned as it is.
    const char *code = is_callback ? "XVL_MESSAGE_READ" : "XVL_MESSAGE_SENT";
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("return (xvl_debug_state ? 1 : %s);", code);
    src_else();
    gen_return(code);
    src_endif();
    gen_close();
}

namespace {

// The C++ function's head; the message and the connection ids are
// references to the driver's own.
void cpp_callback_head(model_entry *entry, const desc_callback &desc, bool is_callback, bool all_ids)
{
    const model_entry *comm = desc.comm_type;
    const char *c = gen_name(comm);
    const char *m = gen_name(desc.message_type);
    // With all ids taken at once there is no single connection to point at, so the function has no
    // xvl_index parameter.
    if (all_ids)
        gen_line("XVL_T_INT ORLIM::xvl_%s(XVL_T_INT xvl_RegId)", gen_name(entry));
    else
        gen_line("XVL_T_INT ORLIM::xvl_%s(XVL_T_INT xvl_RegId,XVL_T_INT xvl_index)", gen_name(entry));
    // Left open on purpose: gen_callback_function writes the closing brace after the body.
    gen_open();
    const char *variable = desc.message_variable ? desc.message_variable->c_str() : "";
    // A callback binds to the receive object and a procsend to the send object. The send object is
    // dereferenced unless the procsend is virtual. Being references, they let the script's body
    // change the driver's message directly.
    if (is_callback)
        gen_line("%s &%s = (xvl_%s_rcv);", m, variable, m);
    else if (desc.is_virtual)
        gen_line("%s &%s = (xvl_%s_send);", m, variable, m);
    else
        gen_line("%s &%s = *(xvl_%s_send);", m, variable, m);
    const char *ids = desc.id_variable ? desc.id_variable->c_str() : "";
    if (all_ids) {
        const char *count = desc.bracket_variable ? desc.bracket_variable->c_str() : "";
        gen_line("XVL_T_INT &%s = xvl_channel_%s[xvl_RegId].xvl_numberofId;", count, c);
        // A body that does not read the count would leave the reference
        // unused, which the compiler of the driver warns about.
        gen_line("(void) %s;", count);
        // The id variable is a table built on the channel's address, in place of the single id
        // reference of the other branch.
        gen_line("xvl_tabid_%s %s(&xvl_channel_%s[xvl_RegId]);", c, ids, c);
        gen_empty_line();
    } else {
        const desc_comm_type *type = comm ? &gen_desc<desc_comm_type>(comm) : nullptr;
        // Falls back to int when the communication type gives no id type, so that the reference
        // still has a type.
        const char *id_type = type && type->id_type ? type->id_type->c_str() : "int";
        gen_line("%s &%s = *(xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index]);", id_type, ids, c);
    }
}

// The body runs in the body frame; nothing is copied.
const gen_callback_lines cpp_callback_lines = {.head = cpp_callback_head,
                                               .native_statements_lead = true,
                                               .copy_in = nullptr,
                                               .body = gen_block_statements,
                                               .copy_out = nullptr};

} // namespace

void gen_callback(model_entry *callback)
{
    gen_callback_function(callback, true, cpp_callback_lines);
}

void gen_procsend(model_entry *procsend)
{
    gen_callback_function(procsend, false, cpp_callback_lines);
}

// Keeps at most one handler per type and one catch-all, the latest winning. A known type is
// replaced at its place, a new one goes to the front: recording A, B and then a second A gives B
// followed by the second A.
void gen_record_handler(model_entry *handler, gen_handler_list &list)
{
    if (!handler->name) {
        list.catch_all = handler;
        return;
    }
    // The loop variable is a reference to the stored pointer, so the assignment below changes the
    // list itself.
    for (model_entry *&h : list.handlers)
        if (same_type(h, handler)) {
            h = handler;
            return;
        }
    list.handlers.insert(list.handlers.begin(), handler);
}

void gen_clear_handlers()
{
    gen.block_handlers = gen_handler_list{};
}

// Merges the two handler lists into one run of catch clauses. With X and Y in the script's list
// and another Y and Z in the block's, the order is X, the block's Y, Z, then the catch-all. The
// script's order is kept and the block's handler wins for a shared type.
void gen_catch_clauses(uint32_t end_record)
{
    src_ifdef("XVL_HANDLE_EXCEPTION");
    for (model_entry *h : gen.script_handlers.handlers) {
        model_entry *chosen = h;
        for (model_entry *b : gen.block_handlers.handlers)
            if (same_type(b, h))
                chosen = b;
        write_handler_catch(chosen, end_record, true);
    }
    // Types the script also handles were written by the loop above, so only the remaining ones
    // follow here.
    for (model_entry *b : gen.block_handlers.handlers) {
        const bool listed = std::any_of(gen.script_handlers.handlers.begin(), gen.script_handlers.handlers.end(),
                                        [&](model_entry *h) { return same_type(h, b); });
        if (!listed)
            write_handler_catch(b, end_record, true);
    }
    // Comes last because C++ allows catch(...) only as the final handler of a try block. The
    // block's catch-all goes before the script's.
    model_entry *all = gen.block_handlers.catch_all ? gen.block_handlers.catch_all : gen.script_handlers.catch_all;
    if (all) {
        write_handler_catch(all, end_record, false);
    } else {
        // Without a recorded catch-all, a default clause reports through the runtime and rethrows,
        // except with XVL_TARNEL_DEBUG defined, where no throw is written.
        gen_line("catch(...)");
        gen_open();
        gen_line("%scatch ();", R);
        gen_line("xvl_flagrt = %scf (%u);", R, end_record);
        src_ifdef("XVL_TARNEL_DEBUG");
        src_else();
        gen_line("throw;");
        src_endif();
        gen_close();
    }
    src_line("#endif // XVL_HANDLE_EXCEPTION");
}

// Writes a body in two passes over one list. The leading declarations go before XVL_TRY, so they
// stay visible in every try section that follows, and the statements then go inside. A null scope
// gives an empty try section.
void gen_block_statements(model_scope *scope)
{
    model_entry *e = scope ? scope->first : nullptr;
    for (; e; e = e->next) {
        if (e->kind == ENTRY_NATIVE_DECLARATION) {
            gen_native_line(e);
        } else if (e->kind == ENTRY_ARGUMENT_VARIABLE) {
            gen_local_declaration(e);
        } else if (e->kind == ENTRY_TIMER_INDEX) {
            gen_timer_index(e);
        } else if (e->kind == ENTRY_INSTANCE || e->kind == ENTRY_INSTANCE_NATIVE_END || e->kind == ENTRY_INSTANCE_REF) {
            continue;
        } else if (e->kind == ENTRY_INSTANCE_NATIVE_BEGIN) {
            // Nothing is written for this entry; it only checks that the instance mode lies in the
            // range from GEN_INSTANCE_FIXED to GEN_INSTANCE_UNDECLARED.
            if (gen.instance_mode < GEN_INSTANCE_FIXED || gen.instance_mode > GEN_INSTANCE_UNDECLARED)
                gen_internal("BADPARAMS", gen.instance_mode);
        } else {
            break;
        }
    }
    gen_line("XVL_TRY");
    for (; e; e = e->next) {
        // These kinds have no place after the first statement, so meeting one is reported as an
        // internal error with its kind. Native declarations are not listed and go on to the
        // statement writer.
        switch (e->kind) {
        case ENTRY_SCENARIO:
        case ENTRY_INITIALIZATION:
        case ENTRY_TERMINATION:
        case ENTRY_CALL_ARGUMENT:
        case ENTRY_ARGUMENT_VARIABLE:
        case ENTRY_EXCEPTION:
        case ENTRY_TIMER_INDEX:
            gen_internal("ENTCODUNK", long(e->kind));
        default:
            break;
        }
        // A handler splits the body: the current section is closed with its catch and a new one
        // opened, so the statements before and after it lie in separate try sections. The entry
        // itself is only recorded and never reaches gen_statement.
        if (e->kind == ENTRY_HANDLER) {
            gen_record_handler(e, gen.block_handlers);
            gen_line("XVL_END_TRY");
            src_ifdef("XVL_HANDLE_EXCEPTION");
            gen_line("catch(...)");
            gen_open();
            gen_return("1");
            gen_close();
            src_line("#endif // XVL_HANDLE_EXCEPTION");
            gen_line("XVL_TRY");
            continue;
        }
        // One entry through the statement writer, which adds the filter.
        gen_statement(e, true);
    }
    // Closes the last section, including the one opened after a handler. An exception that gets
    // this far makes the function return 1, which gen_container_body's code treats as a failed
    // run.
    gen_line("XVL_END_TRY");
    src_ifdef("XVL_HANDLE_EXCEPTION");
    gen_line("catch(...)");
    gen_open();
    gen_return("1");
    gen_close();
    src_line("#endif // XVL_HANDLE_EXCEPTION");
}

void gen_block_state_return()
{
    // With XVL_TARNEL_DEBUG defined, only states 3 and 4 leave the function, with 4; for other
    // states the failure is noted as 2 in xvl_global_state and the container goes on.
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_global_state = 2;");
    gen_line("if (( xvl_local_state == 3) || ( xvl_local_state == 4) )");
    gen_open();
    gen_return("4");
    gen_close();
    src_else();
    // Rounds an odd state up to the next even one before returning it: 1 becomes 2 and 3 becomes
    // 4, while 2 and 4 stay as they are. This variant leaves the function for every state that
    // reaches it.
    gen_line("if (xvl_local_state & 1)");
    gen_open();
    gen_line("++xvl_local_state;");
    gen_close();
    gen_return("xvl_local_state");
    src_endif();
}
