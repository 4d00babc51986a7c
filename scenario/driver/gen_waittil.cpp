// WAITTIL (the polling loop, its ending and the WAIT member of each WAITTIL)
// and SEND of the C++ driver.
#include "gen_internal.h"
#include "srcwriter.h"

#include <algorithm>
#include <cstring>

// Writes the source text of WAITTIL and SEND statements, line by line, from model entries held in
// linked scopes. A WAITTIL's receptions are first flattened into a vector, leaving out those
// without a channel or a message variable. gen_waittil_statement then emits the start checks, the
// polling loop with its nested comm type, channel and message type blocks, and the ending. That
// loop calls the xvl_WAIT_ function written by gen_wait_member, the two being tied by w.number.
// Wording that differs between dialects comes from a gen_dialect table. Some blocks are opened in
// one function and closed in another, so the order of calls matters.
std::vector<gen_reception> gen_receptions_of(const desc_waittil &w)
{
    std::vector<gen_reception> out;
    for (model_entry *e = w.receptions ? w.receptions->first : nullptr; e; e = e->next) {
        if (e->kind != ENTRY_RECEPTION)
            continue;
        const desc_reception &r = gen_desc<desc_reception>(e);
        if (!r.channel || !r.message_variable)
            continue;
        gen_reception item{};
        item.channel = r.channel;
        item.comm = gen_desc<desc_channel>(r.channel).comm_type;
        item.variable = r.message_variable;
        item.type = gen_desc<desc_message_variable>(r.message_variable).message_type;
        item.callback = r.callback;
        out.push_back(item);
    }
    return out;
}

namespace {

using reception = gen_reception;

constexpr const char *R = "xvl_runtime.xvl_";
constexpr const char *UNKNOWN_TYPE = "< !!! Unknown type !!! >";

// The opening brings its own parenthesis and any blank, and only the closing one is added here:
// "nodefmsg(" with "12" gives xvl_runtime.xvl_nodefmsg(12).
std::string cpp_run_call(const char *opening, const std::string &args) { return R + (opening + args) + ")"; }
std::string name_as_given(const char *name) { return name; }
// Leaves the parenthesis open; the caller has to write the arguments and close it.
std::string cpp_check_call(const char *check_word) { return std::string(R) + check_word + " ("; }

uint32_t variable_index(const model_entry *variable)
{
    return gen_desc<desc_message_variable>(variable).index;
}

// The size of the received-type buffer: its first text and every type name
// that may be copied into it.
size_t type_buffer_size(model_scope *root)
{
    // The start text has 24 characters, so the result is at least 25 with the terminating null; a
    // type name of 30 characters raises it to 31.
    size_t longest = strlen(UNKNOWN_TYPE);
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE)
            longest = std::max(longest, strlen(gen_name(e)));
    return longest + 1;
}

// A virtual callback's message is cast to the polled type; the name of
// the type it holds goes into the event's record.
void cpp_poll_read(model_entry *waittil, const desc_waittil &w, model_entry *channel, model_entry *type,
                   const gen_poll_callback_choice &callback)
{
    // m names the polled type and n the type the callback works with. They differ only when a
    // reception's callback is declared for another type, and the emitted variables xvl_m_rcv and
    // xvl_n_rcv follow that split.
    const char *m = gen_name(type);
    const char *n = callback.type_name;
    gen_line("char xvl_str_type_rcv[%zu];", type_buffer_size(gen_root()));
    gen_line("xvl_strcpy(xvl_str_type_rcv,\"%s\");", UNKNOWN_TYPE);
    src_line("#if XVS_DYNFLW");
    gen_line("%swaittil_tsf ( \"%s\", %d, %u);", R, m, w.event, waittil->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    const desc_message_type &mt = gen_desc<desc_message_type>(type);
    const uint32_t event_record = type->record_number;
    if (callback.is_virtual) {
        // tmp_rcv stays null when the received object is not of the polled type. The copy, the
        // dump and the comparison emitted later all depend on it, so it must be declared before
        // them in the same block.
        gen_line("%s *tmp_rcv = dynamic_cast<%s *>(xvl_%s_rcv);", m, m, n);
        gen_line("if (tmp_rcv)");
        gen_line("xvl_%s_rcv=*tmp_rcv;", m);
        gen_line("if (xvl_%s_rcv)", n);
        gen_open();
        for (model_entry *t = gen_root()->first; t; t = t->next) {
            if (t->kind != ENTRY_MESSAGE_TYPE)
                continue;
            // Each type adds an "if ... strcpy ... else" link, so the chain stops at the first
            // type whose typeid equals that of the object. With no equal type the buffer keeps its
            // start text.
            gen_line("if(typeid(*xvl_%s_rcv)==typeid(%s))", n, gen_name(t));
            gen_line("xvl_strcpy(xvl_str_type_rcv,\"%s\");", gen_name(t));
            gen_line("else");
        }
        // The last link ends in a dangling "else"; this empty block gives it a body. Without it
        // the else would swallow the statement that follows.
        gen_open();
        gen_close();
        gen_close();
        // Set even if the cast failed: a message did arrive, so the polling pass counts as busy
        // and skips its idle sleep.
        gen_line("xvl_rcv |= 1;");
        gen_line("%sevt (%u,%u,1,xvl_str_type_rcv);", R, event_record, channel->record_number);
        // Governs just the next emitted line, the dump call below. The sendevt line after it runs
        // in either case, so nothing may be inserted between this test and the dump.
        gen_line("if (tmp_rcv)");
    } else {
        gen_line("xvl_rcv |= 1;");
        gen_line("%sevt (%u,%u,0,\" \");", R, event_record, channel->record_number);
    }
    // In the virtual case this is the body of the "if (tmp_rcv)" above; otherwise it stands alone.
    gen_line("xvl_%s_dump_msg (xvl_%s_rcv);", m, m);
    gen_line("%sendevt (%u);", R, mt.end_record);
}

// A message of a virtual callback that is not of the polled type fails
// every matching.
void cpp_poll_compare(const char *m, uint32_t i, uint32_t cn, uint32_t k, const gen_poll_callback_choice &callback)
{
    // Emits a complete failing branch followed by "else", which joins the "if" below into an
    // else-if. The variable is marked KO as a whole and also in its cell for comm type cn and
    // channel k.
    if (callback.is_virtual) {
        gen_line("if (!tmp_rcv)");
        gen_open();
        gen_line("xvl_msg_%s[%u].xvl_state=XVL_EVTKO;", m, i);
        gen_line("xvl_msg_%s[%u].xvl_stateko=1;", m, i);
        gen_line("xvl_msg_%s[%u].xvl_state_channel[%u][%u]|=XVL_EVTKO;", m, i, cn, k);
        gen_close();
        gen_line("else");
    }
    // Ends on a bare condition. The caller opens the block for a match, and gen_reception_states
    // closes it and adds the else branch.
    gen_line("if (xvl_%s_cmp_msg(&(xvl_msg_%s[%u]),xvl_%s_rcv))", m, m, i, m);
}

const gen_poll_lines cpp_poll_lines = {.virtual_callbacks = true,
                                       .read = cpp_poll_read,
                                       .compare = cpp_poll_compare,
                                       .definition = [](uint32_t record) { gen_line("%sdef_msg(%u);", R, record); },
                                       .log_date = "xvl_runtime.xvl_logdate"};

} // namespace

// The C++ driver's run-time calls go through its run-time object, and its
// WAIT members read the object's own state.
const gen_dialect gen_cpp_dialect = {.run_call = cpp_run_call,
                                   .glued_call = cpp_run_call,
                                   .context_argument = "",
                                   .context_only = "",
                                   .wait_time = "WTIME",
                                   .callback_context = "",
                                   .state_opening = "state (",
                                   .string_text = name_as_given,
                                   .blank_after_blocks = true,
                                   .one_line_conditions = true,
                                   .guarded_channels = true,
                                   .comment_text = name_as_given,
                                   .poll = &cpp_poll_lines,
                                   .tag_channel = " &(xvl_runtime.xvl_ctxtagtsocket), xvl_runtime.xvl_ctxtagttimeout",
                                   .statements = gen_statements,
                                   .check_call = cpp_check_call,
                                   .cast_results = false,
                                   .unsigned_words = false};

// Emits one polling block: the loop over the channel's ids (absent when multiplexed), the callback
// call, the handling of a read message, then the clock update and the wait test. The last two lie
// outside the "message read" block, so the conditions are evaluated after each callback call that
// does not end the wait, even when nothing was read.
void gen_poll_message_type(model_entry *waittil, const desc_waittil &w, const std::vector<gen_reception> &all,
                           model_entry *comm, model_entry *channel, model_entry *type, const gen_dialect &d)
{
    const gen_poll_lines &lines = *d.poll;
    const char *c = gen_name(comm);
    const char *m = gen_name(type);
    const uint32_t k = gen_channel_number(channel);
    const bool mux = gen_multiplexing(comm);
    gen_poll_head(m, c, k, mux);
    // The default is the polled type's own, non-virtual callback; it stands when the deciding
    // reception names none.
    gen_poll_callback_choice callback{m, false};
    if (lines.virtual_callbacks) {
        // The callback chosen by the first reception of type M on a channel of C.
        for (const reception &r : all)
            if (r.type == type && r.comm == comm) {
                // The first reception of this type and comm type decides, with or without a
                // callback of its own, and the search then stops. It may lie on another channel: a
                // reception on channel 2 can thus set the callback used to poll channel 1.
                if (r.callback) {
                    const desc_callback &cb = gen_desc<desc_callback>(r.callback);
                    callback = {gen_name(cb.message_type), cb.is_virtual != 0};
                }
                break;
            }
    }
    gen_poll_callback(waittil, w, comm, channel, callback.type_name, m, d);

    gen_line("if (xvl_cbret==XVL_MESSAGE_READ)");
    gen_open();
    lines.read(waittil, w, channel, type, callback);
    // One read message is compared with the variable of each reception of this type on this
    // channel, so two receptions of the same type share a single callback call but update their
    // own states.
    for (const reception &r : all) {
        if (r.channel != channel || r.type != type)
            continue;
        const uint32_t i = gen_desc<desc_message_variable>(r.variable).index;
        const uint32_t cn = r.comm ? gen_desc<desc_comm_type>(r.comm).number : 0;
        lines.compare(m, i, cn, k, callback);
        gen_open();
        // The definition line goes inside the matching branch, ahead of the state update, and is
        // left out when the variable has no last expectation.
        const model_entry *last = gen_desc<desc_message_variable>(r.variable).last_expectation;
        if (last)
            lines.definition(last->record_number);
        gen_reception_states(m, i, cn, k);
    }
    gen_close();
    gen_poll_clock(lines.log_date, d);
    gen_wait_test(w.number, d);
    // Closes the id loop that gen_poll_head opened; the two mux tests must stay in step or the
    // emitted braces no longer balance.
    if (!mux)
        gen_close();
}

// The emitted "break" leaves the innermost loop: the id loop within a non-multiplexed block,
// otherwise the main polling loop. The flag is set first so that the enclosing loop's condition
// also ends it. context_argument is pasted directly before the next argument, so a non-empty one
// must bring its own comma.
void gen_wait_test(uint32_t number, const gen_dialect &d)
{
    gen_line("if (xvl_WAIT_%u(%s&xvl_exprOK, &xvl_exprKO, xvl_wtime_0))", number, d.context_argument);
    gen_open();
    gen_line("xvl_end_waittil_debug = 1;");
    gen_line("break;");
    gen_close();
}

// Multiplexed comm types get just the comment line, as their callback takes no id index. For the
// others the loop condition tests the end flags too, so once the wait has ended the id loops of
// later channels make no further pass.
void gen_poll_head(const char *message_type, const char *comm_name, uint32_t channel_number, bool mux)
{
    gen_line("/* Type message %s */", message_type);
    if (mux)
        return;
    gen_line("for (xvl_i=0;");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("!xvl_continue_debug&&");
    src_endif();
    gen_line("!xvl_end_waittil_debug && xvl_i<xvl_channel_%s[%u].xvl_numberofId;xvl_i++)", comm_name,
             channel_number);
    gen_open();
}

// Must be called with the matching branch still open: it fills and closes that branch, then writes
// the failing one. States are OR-ed in, so a cell can hold both XVL_EVTOK and XVL_EVTKO after
// several messages.
void gen_reception_states(const char *m, uint32_t i, uint32_t cn, uint32_t k)
{
    gen_line("xvl_ret=1;");
    gen_line("xvl_msg_%s[%u].xvl_state_channel[%u][%u]|=XVL_EVTOK;", m, i, cn, k);
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("xvl_msg_%s[%u].xvl_state_channel[%u][%u]|=XVL_EVTKO;", m, i, cn, k);
    gen_close();
}

// After a match, the time step comes from the logged date divided by xvl_gran; otherwise it is
// read from getwtime. xvl_ret separates the cases, which is why gen_poll_callback clears it before
// every callback.
void gen_poll_clock(const std::string &log_date, const gen_dialect &d)
{
    gen_line("if (xvl_ret)");
    gen_open();
    gen_line("xvl_wtime_0 = %s / xvl_gran;", log_date.c_str());
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("xvl_wtime_0 = %s;", d.run_call("getwtime(", "").c_str());
    gen_close();
}

namespace {

// Blocks follow the order of the root scope, not that of the receptions, and each combination of
// channel and type is emitted once. Two receptions of one type on one channel therefore give one
// block with two comparisons.
void polling(model_entry *waittil, const desc_waittil &w, const std::vector<reception> &all,
             const gen_dialect &d)
{
    model_scope *root = gen_root();
    for (model_entry *comm = root->first; comm; comm = comm->next) {
        if (comm->kind != ENTRY_COMM_TYPE)
            continue;
        if (std::none_of(all.begin(), all.end(), [&](const reception &r) { return r.comm == comm; }))
            continue;
        gen_line("/* CommType %s */", d.comment_text(gen_name(comm)).c_str());
        for (model_entry *channel = root->first; channel; channel = channel->next) {
            if (channel->kind != ENTRY_CHANNEL || gen_desc<desc_channel>(channel).comm_type != comm)
                continue;
            if (std::none_of(all.begin(), all.end(), [&](const reception &r) { return r.channel == channel; }))
                continue;
            // The guard skips a channel without ids at run time. It matters most for multiplexed
            // channels, which have no id loop that would come out empty by itself.
            if (d.guarded_channels) {
                gen_line("if (xvl_channel_%s[%u].xvl_numberofId)", gen_name(comm), gen_channel_number(channel));
                gen_open();
            }
            gen_line("/* Channel %s */", gen_comment_text(gen_name(channel)).c_str());
            for (model_entry *type = root->first; type; type = type->next) {
                if (type->kind != ENTRY_MESSAGE_TYPE)
                    continue;
                if (std::none_of(all.begin(), all.end(),
                                 [&](const reception &r) { return r.channel == channel && r.type == type; }))
                    continue;
                gen_poll_message_type(waittil, w, all, comm, channel, type, d);
            }
            if (d.guarded_channels)
                gen_close();
        }
    }
}

std::string number_text(uint32_t n) { return std::to_string(n); }

} // namespace

// Emits an if / else-if / else chain: a message variable without definition, no channel with an
// id, or the actual wait. The first two report an error and end the statement; all declarations
// for polling live in the third branch.
void gen_waittil_statement(model_entry *waittil, const gen_dialect &d)
{
    const desc_waittil &w = gen_desc<desc_waittil>(waittil);
    const std::vector<reception> all = gen_receptions_of(w);
    // The wait time is source text, not a number, and is pasted into the output; "0" stands in
    // when the statement gives none.
    const char *wtime = w.wtime ? w.wtime->c_str() : "0";
    const std::string rec = number_text(waittil->record_number);
    // The conditions' pieces: on one line, or one line each.
    void (*piece)(const char *format, ...) = d.one_line_conditions ? gen_append : gen_line;

    gen_open();
    gen_line("XVL_T_INT xvl_end_waittil_debug=0;");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("XVL_T_INT xvl_continue_debug=0;");
    src_endif();

    // The leading 0 lets each reception add its term with "||" and still leaves a valid condition,
    // "if (0)", when there are none.
    piece("if (0");
    for (const reception &r : all)
        piece("||(!xvl_msg_%s[%u].xvl_defNumber)", gen_name(r.type), variable_index(r.variable));
    piece(")");
    if (d.one_line_conditions)
        gen_flush_line();
    gen_open();
    gen_line("%s;", d.run_call("nodefmsg(", rec).c_str());
    gen_waittil_debug_end();
    if (d.blank_after_blocks)
        gen_empty_line();
    gen_close();

    // Here a single reception channel with an id is enough to go on, whereas the check above fails
    // on a single undefined variable.
    piece("else if (!(0");
    for (const reception &r : all)
        piece("||(xvl_channel_%s[%u].xvl_numberofId)", gen_name(r.comm), gen_channel_number(r.channel));
    piece("))");
    if (d.one_line_conditions)
        gen_flush_line();
    gen_open();
    gen_line("%s;", d.run_call("noaddid(", rec).c_str());
    gen_waittil_debug_end();
    gen_close();

    gen_line("else");
    gen_open();
    // Names used only by the polling blocks are declared with them, so that
    // a WAITTIL without receptions compiles without unused variables (nor
    // xvl_i when every polled type is multiplexed).
    const bool any = !all.empty();
    const bool loop = std::any_of(all.begin(), all.end(), [](const reception &r) { return !gen_multiplexing(r.comm); });
    if (any && loop)
        gen_line("XVL_T_INT xvl_i, xvl_ret, xvl_cbret, xvl_rcv;");
    else if (any)
        gen_line("XVL_T_INT xvl_ret, xvl_cbret, xvl_rcv;");
    else
        gen_line("XVL_T_INT xvl_rcv;");
    gen_line("XVL_T_INT xvl_exprOK=0, xvl_exprKO=0;");
    gen_line("XVL_T_UTIME xvl_wtime_0, xvl_t0, xvl_tn, xvl_tn1, xvl_tnow;");
    gen_line("xvl_initstates (%s);", d.context_only);
    src_line("#if XVS_DYNFLW");
    // The three trace points are numbered around w.event: with event 7, the beginning uses 6, the
    // poll 7 and the end 8.
    gen_line("%s;", d.run_call("begin_waittil_tsf ( ", std::to_string(w.event - 1) + ", " +
                                                          number_text(waittil->file_number)).c_str());
    src_line("#endif /* XVS_DYNFLW */");
    if (d.blank_after_blocks)
        gen_empty_line();
    gen_line("%s;", d.run_call("waittil (", rec).c_str());
    gen_line("%s = 0;", d.wait_time);
    // This holds the text of a call, not a date, so each place that pastes it reads the clock
    // afresh in the emitted code.
    const std::string event_date = d.run_call("getevtdate (", "");
    gen_line("xvl_t0 = %s;", event_date.c_str());
    gen_line("xvl_tn = xvl_t0 ;");
    gen_line("xvl_tn1=xvl_tn+xvl_gran;");

    gen_line("for (;");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("!xvl_continue_debug &&");
    src_endif();
    gen_line("!xvl_end_waittil_debug;)");
    gen_open();
    gen_line("xvl_rcv = 0;");
    gen_line("xvl_tnow = %s;", event_date.c_str());
    // Moves the step window forward until it contains the current date, however many steps a slow
    // pass has missed. With xvl_gran 10, xvl_t0 100 and a date of 135, xvl_tn1 goes 110, 120, 130,
    // 140 and xvl_tn ends at 130.
    gen_line("while (xvl_tnow >= xvl_tn1)");
    gen_open();
    gen_line("xvl_tn = xvl_tn1 ;");
    gen_line("xvl_tn1=xvl_tn+xvl_gran;");
    gen_close();
    // The time left for this pass, never below zero: with a limit of 50, an elapsed time of 20
    // leaves 30 and one of 60 leaves 0. It is recomputed before polling so the callbacks of each
    // pass can see the current value.
    gen_line("XVL_TIMEOUT = ( (((xvl_tnow - xvl_t0)/XVL_WTIME_TO_TIME) < %s) ? (%s - (xvl_tnow - "
             "xvl_t0)/XVL_WTIME_TO_TIME) : 0);",
             wtime, wtime);
    polling(waittil, w, all, d);

    // This step evaluates the conditions once more at the current time, so a wait can also end on
    // time alone when no message arrives.
    gen_line("if (!xvl_end_waittil_debug");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("&& !xvl_continue_debug");
    src_endif();
    gen_line(")");
    gen_open();
    gen_line("xvl_wtime_0 = %s;", d.run_call("getwtime(", "").c_str());
    gen_wait_test(w.number, d);
    // The idle sleep belongs to the idle step: once polling has ended the
    // wait, the clock does not move on by another step.
    gen_line("if (!xvl_rcv)");
    gen_open();
    gen_line("xvl_tnow = %s;", event_date.c_str());
    // The date is read again after each sleep, so waking early just leads to another, shorter
    // sleep until xvl_tn1 is reached. A pass that received something skips this and polls again at
    // once.
    gen_line("while (xvl_tnow < xvl_tn1)");
    gen_open();
    gen_line("xvl_sleep(xvl_tn1-xvl_tnow);");
    gen_line("xvl_tnow = %s;", event_date.c_str());
    gen_close();
    gen_close();
    gen_close();
    gen_close();

    // With XVL_TARNEL_DEBUG an aborted wait only sets xvl_continue_debug and falls through to
    // here, so the ending needs a guard. Otherwise the abort has already returned. Both braces sit
    // under the same #ifdef to stay balanced.
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("if (!xvl_continue_debug)");
    gen_open();
    src_endif();
    gen_waittil_ending(waittil, d);
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_close();
    src_endif();
    gen_close();
    src_ifdef("XVL_TARNEL_DEBUG");
    // Passes the local abort flag on to xvl_debug_state, since xvl_continue_debug disappears with
    // the block closed next.
    gen_line("xvl_debug_state |= xvl_continue_debug;");
    src_endif();
    gen_close();
}

void gen_waittil(model_entry *waittil)
{
    gen_waittil_statement(waittil, gen_cpp_dialect);
}

namespace {

// The code is 0 when the wait succeeded, 1 when its failing expression held and 2 when a callback
// returned 1; the callers pass the same code to endwaittil.
void end_trace(const desc_waittil &w, const model_entry *waittil, int code, const gen_dialect &d)
{
    src_line("#if XVS_DYNFLW");
    gen_line("%s;", d.run_call("end_waittil_tsf ( ", std::to_string(w.event + 1) + ", " +
                                                      std::to_string(waittil->file_number) + ", " +
                                                      std::to_string(code)).c_str());
    src_line("#endif /* XVS_DYNFLW */");
    if (d.blank_after_blocks)
        gen_empty_line();
}

} // namespace

// Emits the callback call between rio_off and rio_on. rio_on comes before the result is tested, so
// the early return cannot skip it. A result of 1 ends the whole wait; any other value goes on to
// the code the caller emits next.
void gen_poll_callback(model_entry *waittil, const desc_waittil &w, model_entry *comm, model_entry *channel,
                       const char *callback_type, const char *m, const gen_dialect &d)
{
    const char *c = gen_name(comm);
    const uint32_t k = gen_channel_number(channel);
    gen_line("xvl_ret = 0;");
    gen_line("%s;", d.run_call("rio_off(", "").c_str());
    if (gen_multiplexing(comm))
        gen_line("xvl_cbret=xvl_%s_ON_%s(%s%u);", callback_type, c, d.callback_context, k);
    else
        gen_line("xvl_cbret=xvl_%s_ON_%s(%s%u,xvl_i);", callback_type, c, d.callback_context, k);
    gen_line("%s;", d.run_call("rio_on(", "").c_str());
    gen_line("if (xvl_cbret== 1)");
    gen_open();
    end_trace(w, waittil, 2, d);
    gen_line("%s;", d.run_call("endwaittil(", "2, " + std::to_string(w.end_record) + ", \"" + d.string_text(m) + "\"")
                        .c_str());
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_continue_debug = 1;");
    // Leaves the innermost loop only; xvl_continue_debug, set just before, is what stops the outer
    // polling loop.
    gen_line("break;");
    src_else();
    gen_return("1");
    src_endif();
    gen_close();
}

// Reports the state of each matching, then writes the verdict. The type name given to endwaittil
// comes from the first matching alone: if that one has no message variable, the text stays "<not
// defined>" even when later matchings have one.
void gen_waittil_ending(model_entry *waittil, const gen_dialect &d)
{
    const desc_waittil &w = gen_desc<desc_waittil>(waittil);
    model_scope *matching = gen_scope(waittil);
    std::string first_type = "<not defined>";
    bool first = true;
    for (model_entry *e = matching ? matching->first : nullptr; e; e = e->next) {
        if (e->kind != ENTRY_MATCHING)
            continue;
        const desc_matching &m = gen_desc<desc_matching>(e);
        gen_line("%s;", d.run_call(d.state_opening, std::string("(") + (m.code_text ? m.code_text->c_str() : "0") +
                                                        "), " + std::to_string(e->record_number))
                            .c_str());
        if (m.message_variable) {
            const desc_message_variable &v = gen_desc<desc_message_variable>(m.message_variable);
            const char *type = gen_name(v.message_type);
            gen_line("xvl_%s_ref_msg (%s&(xvl_msg_%s[%u]));", type, d.context_argument, type, v.index);
            if (first)
                first_type = type;
        }
        first = false;
    }
    const std::string f = gen_c_string(first_type.c_str());
    // Tested before xvl_exprOK, so failure wins when both expressions hold at the same step. Only
    // this branch ends the function; the success branch lets execution continue after the WAITTIL.
    gen_line("if (xvl_exprKO)");
    gen_open();
    end_trace(w, waittil, 1, d);
    gen_line("%s;", d.run_call("endwaittil(", "1, " + std::to_string(w.end_record) + ", \"" + f + "\"").c_str());
    gen_waittil_debug_end();
    gen_close();
    gen_line("else if (xvl_exprOK)");
    gen_open();
    end_trace(w, waittil, 0, d);
    gen_line("%s;", d.run_call("endwaittil(", "0, " + std::to_string(w.end_record) + ", \"" + f + "\"").c_str());
    gen_close();
}

void gen_waittil_end(model_entry *waittil)
{
    gen_waittil_ending(waittil, gen_cpp_dialect);
}

// Writes the function that replays the conditions for each time step from WTIME up to xvl_wtime_0,
// stopping at the first step where either holds. With WTIME 3 and xvl_wtime_0 5 and neither
// holding, it tests at 3, 4 and 5. The do-while tests at least once, even if WTIME is already past
// the limit.
void gen_wait_member(model_entry *item)
{
    const desc_waittil &w = gen_desc<desc_waittil>(item);
    const char *ok = w.condition_code ? w.condition_code->c_str() : "0";
    const char *ko = w.options_code ? w.options_code->c_str() : "0";
    gen_line("XVL_T_INT ORLIM::xvl_WAIT_%u(XVL_T_INT * xvl_exprOK,XVL_T_INT * xvl_exprKO,XVL_T_UTIME xvl_wtime_0)",
             w.number);
    gen_open();
    gen_line("XVL_T_INT xvl_ret=0;");
    gen_line("do");
    gen_open();
    // The single "=" is meant: the result is stored for the caller and tested at once. Both
    // expressions are evaluated at every step, so both outputs can be set together.
    gen_line("if ((*xvl_exprKO = (%s)))", ko);
    gen_open();
    gen_line("xvl_ret=1;");
    gen_close();
    gen_line("if ((*xvl_exprOK = (%s)))", ok);
    gen_open();
    gen_line("xvl_ret=1;");
    gen_close();
    gen_line("if (WTIME <= xvl_wtime_0)");
    gen_open();
    gen_line("WTIME++;");
    gen_close();
    gen_close();
    gen_line("while ((WTIME<=xvl_wtime_0)&&(!xvl_ret));");
    // The loop leaves WTIME one step past the last one tested, 6 in a run from 3 to 5; this puts
    // it back to 5, where the next call starts again.
    gen_line("WTIME = xvl_wtime_0;");
    gen_line("return xvl_ret;");
    gen_close();
}

void gen_send(model_entry *send)
{
    const desc_send &s = gen_desc<desc_send>(send);
    const gen_send_names n = gen_send_names_of(s);
    const char *m = n.message_type;
    const char *name = n.variable;

    gen_line("%ssend( %u, \"%s\");", R, send->record_number, gen_c_string(name).c_str());
    // The address is stored before the send loop, whose call passes the channel number and xvl_i
    // but not the message itself.
    gen_line("xvl_%s_send = &%s;", m, name);
    src_line("#if XVS_DYNFLW");
    gen_line("%ssend_tsf ( %d, %u);", R, s.event, send->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    gen_open();
    // The initial 0 is what endsend reports when the channel has no ids and the loop body never
    // runs.
    gen_line("XVL_T_INT xvl_i, xvl_psret=0;");
    gen_send_loop(n.comm, n.channel, gen_name(s.procsend), gen_cpp_dialect);
    gen_line("xvl_%s_dump_msg ( %s );", m, name);
    gen_line("%sendsend( xvl_psret,%u);", R, s.end_record);
    gen_send_end();
}

// Without a channel, the comm type entry is null and the channel number is 0.
gen_send_names gen_send_names_of(const desc_send &s)
{
    const model_entry *variable = s.message_variable;
    const desc_message_variable &v = gen_desc<desc_message_variable>(variable);
    const model_entry *comm = s.channel ? gen_desc<desc_channel>(s.channel).comm_type : nullptr;
    return {gen_name(v.message_type), gen_name(variable), gen_name(comm), s.channel ? gen_channel_number(s.channel) : 0};
}

// Expects xvl_i and xvl_psret to be declared by the caller. The loop stops at the first id for
// which the procsend returns 1; otherwise xvl_psret keeps the result of the last id. rio_off and
// rio_on bracket each call, as with the polling callbacks.
void gen_send_loop(const char *comm_name, uint32_t channel_number, const char *procsend, const gen_dialect &d)
{
    gen_line("%s;", d.run_call("rio_on(", "").c_str());
    gen_line("for (xvl_i=0;xvl_i<xvl_channel_%s[%u].xvl_numberofId;xvl_i++)", comm_name, channel_number);
    gen_open();
    gen_line("%s;", d.run_call("rio_off(", "").c_str());
    gen_line("xvl_psret = xvl_%s (%s%u,xvl_i);", procsend, d.callback_context, channel_number);
    gen_line("%s;", d.run_call("rio_on(", "").c_str());
    gen_line("if (xvl_psret==1)");
    gen_open();
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_debug_state=1;");
    src_endif();
    gen_line("break;");
    gen_close();
    gen_close();
}

// Closes the block that the caller opened around the send loop. The return is emitted for builds
// without XVL_TARNEL_DEBUG; debug builds go on, having recorded the failure in xvl_debug_state.
void gen_send_end()
{
    src_ifdef("XVL_TARNEL_DEBUG");
    src_else();
    gen_line("if (xvl_psret)");
    gen_return("1");
    src_endif();
    gen_close();
}

uint32_t gen_channel_number(const model_entry *channel)
{
    return gen_desc<desc_channel>(channel).number;
}

// A null comm type counts as not multiplexed, so its channels are treated as having an id loop.
bool gen_multiplexing(const model_entry *comm)
{
    return comm && gen_desc<desc_comm_type>(comm).multiplexing != 0;
}

// Ends a WAITTIL early. In a debug build the emitted code sets a flag and runs on, so whatever
// follows the call must test xvl_continue_debug or lie in another branch; in other builds it
// returns 1.
void gen_waittil_debug_end()
{
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_continue_debug = 1;");
    src_else();
    gen_return("1");
    src_endif();
}
