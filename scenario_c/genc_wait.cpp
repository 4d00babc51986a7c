// Communication in the C driver: callback and procsend functions, SEND,
// and WAITTIL with its polling loop over communication types, channels and
// message types.
#include "genc_internal.h"
#include "srcwriter.h"

#include <algorithm>

namespace {

// Writes the test that ends the wait. The generated xvl_WAIT function gets the addresses of
// xvl_exprOK and xvl_exprKO, which waittil_end reads later. The break leaves only the innermost
// loop, which may be the one over connections, so the flag is set first for the enclosing loop
// conditions to see. This must be written inside a loop.
void wait_test(uint32_t number)
{
    gen_line("if (xvl_WAIT_%u(xvl_ctx, &xvl_exprOK, &xvl_exprKO, xvl_wtime_0))", number);
    gen_open();
    gen_line("xvl_end_waittil_debug = 1;");
    gen_line("break;");
    gen_close();
}

// The codes passed are 0 for a satisfied wait, 1 for a failed one and 2 for a callback that
// stopped it. A WAITTIL uses three consecutive event numbers: with w.event at 5, the begin trace
// carries 4, each message trace 5 and the end trace 6.
void end_tsf(const desc_waittil &w, const model_entry *waittil, int code)
{
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_end_waittil_tsf ( " GENC_RUN ", %d, %u, %d);", w.event + 1, waittil->file_number, code);
    src_line("#endif /* XVS_DYNFLW */");
}

// Writes the polling of one message type on one channel: call the callback, stop on 1, otherwise
// report and compare a message that was read, then test the wait condition. The code relies on the
// locals that genc_waittil declares, and on being placed inside its main loop.
void poll_message_type(model_entry *waittil, const desc_waittil &w, const std::vector<gen_reception> &all,
                       model_entry *comm, model_entry *channel, model_entry *type)
{
    const char *c = gen_name(comm);
    const char *m = gen_name(type);
    const uint32_t k = gen_channel_number(channel);
    const bool mux = gen_multiplexing(comm);
    gen_line("/* Type message %s */", m);
    // On a multiplexed communication type one callback call covers all connections, so neither the
    // loop nor the xvl_i argument is written. The closing brace at the end depends on the same
    // flag.
    if (!mux) {
        // The for header is spread over several lines because a preprocessor directive needs a
        // line of its own. The debug build adds a condition in the middle of it.
        gen_line("for (xvl_i=0;");
        src_ifdef("XVL_TARNEL_DEBUG");
        gen_line("!xvl_continue_debug&&");
        src_endif();
        gen_line("!xvl_end_waittil_debug && xvl_i<xvl_channel_%s[%u].xvl_numberofId;xvl_i++)", c, k);
        gen_open();
    }
    // Cleared for each connection, so that a match on an earlier one does not decide which time is
    // used below.
    gen_line("xvl_ret = 0;");
    gen_line("xvl_rio_off(" GENC_RUN ");");
    if (mux)
        gen_line("xvl_cbret=xvl_%s_ON_%s(xvl_ctx,%u);", m, c, k);
    else
        gen_line("xvl_cbret=xvl_%s_ON_%s(xvl_ctx,%u,xvl_i);", m, c, k);
    // Switched back on before the result is looked at, so that neither the break nor the return
    // below leaves it off.
    gen_line("xvl_rio_on(" GENC_RUN ");");
    // The value 1 is the stop answer; a callback in a debug build also returns it when
    // xvl_debug_state is set. The normal build then returns 1 from the enclosing function, while
    // the debug build raises xvl_continue_debug and leaves the loops one by one.
    gen_line("if (xvl_cbret== 1)");
    gen_open();
    end_tsf(w, waittil, 2);
    gen_line("xvl_endwaittil(" GENC_RUN ", 2, %u, \"%s\");", w.end_record, gen_c_string(m).c_str());
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_continue_debug = 1;");
    gen_line("break;");
    src_else();
    gen_return("1");
    src_endif();
    gen_close();

    gen_line("if (xvl_cbret==XVL_MESSAGE_READ)");
    gen_open();
    // Tells the end of this turn that something arrived, which suppresses the idle sleep.
    gen_line("xvl_rcv |= 1;");
    gen_line("xvl_evt (" GENC_RUN ",%u,%u,0,\" \");", type->record_number, channel->record_number);
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_waittil_tsf ( " GENC_RUN ", \"%s\", %d, %u);", gen_c_string(m).c_str(), w.event,
             waittil->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_line("xvl_%s_dump_msg (xvl_ctx, &(xvl_%s_rcv));", m, m);
    gen_line("xvl_endevt (" GENC_RUN ",%u);", gen_desc<desc_message_type>(type).end_record);
    // One received message is compared with every expected variable of this channel and type,
    // without stopping at the first match. With two variables of the same type, both get their
    // state updated.
    for (const gen_reception &r : all) {
        if (r.channel != channel || r.type != type)
            continue;
        const uint32_t i = gen_desc<desc_message_variable>(r.variable).index;
        const uint32_t cn = r.comm ? gen_desc<desc_comm_type>(r.comm).number : 0;
        gen_line("if (xvl_%s_cmp_msg(xvl_ctx, &(xvl_msg_%s[%u]),&(xvl_%s_rcv)))", m, m, i, m);
        gen_open();
        // The definition record is written only for a variable that has a last expectation; a
        // match counts either way.
        const model_entry *last = gen_desc<desc_message_variable>(r.variable).last_expectation;
        if (last)
            gen_line("xvl_def_msg(" GENC_RUN ",%u);", last->record_number);
        gen_line("xvl_ret=1;");
        // The outcome is or-ed in, so results of earlier messages on the same channel are kept.
        // The two indices are the numbers of the communication type and of the channel.
        gen_line("xvl_msg_%s[%u].xvl_state_channel[%u][%u]|=XVL_EVTOK;", m, i, cn, k);
        gen_close();
        gen_line("else");
        gen_open();
        gen_line("xvl_msg_%s[%u].xvl_state_channel[%u][%u]|=XVL_EVTKO;", m, i, cn, k);
        gen_close();
    }
    gen_close();
    // After a match the condition is evaluated at the logged date of the message, in steps of
    // xvl_gran, and not at the later moment when the test runs. Without a match the current wait
    // time is used.
    gen_line("if (xvl_ret)");
    gen_open();
    gen_line("xvl_wtime_0 = xvl_logdate / xvl_gran;");
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("xvl_wtime_0 = xvl_getwtime(" GENC_RUN ");");
    gen_close();
    // Tested after each callback call, even when nothing was read, so the wait can end before the
    // remaining channels are polled.
    wait_test(w.number);
    if (!mux)
        gen_close();
}

// Walks the root scope three times, nested, so polling follows the order of the model and not that
// of the receptions. It also means that several receptions of one type on one channel give a
// single poll; poll_message_type then goes through all of them.
void polling(model_entry *waittil, const desc_waittil &w, const std::vector<gen_reception> &all)
{
    model_scope *root = gen_root();
    for (model_entry *comm = root->first; comm; comm = comm->next) {
        if (comm->kind != ENTRY_COMM_TYPE)
            continue;
        if (std::none_of(all.begin(), all.end(), [&](const gen_reception &r) { return r.comm == comm; }))
            continue;
        gen_line("/* CommType %s */", gen_comment_text(gen_name(comm)).c_str());
        for (model_entry *channel = root->first; channel; channel = channel->next) {
            if (channel->kind != ENTRY_CHANNEL || gen_desc<desc_channel>(channel).comm_type != comm)
                continue;
            // Channels without a reception in this WAITTIL are left out, so their messages are not
            // read by this wait.
            if (std::none_of(all.begin(), all.end(), [&](const gen_reception &r) { return r.channel == channel; }))
                continue;
            gen_line("/* Channel %s */", gen_comment_text(gen_name(channel)).c_str());
            for (model_entry *type = root->first; type; type = type->next) {
                if (type->kind != ENTRY_MESSAGE_TYPE)
                    continue;
                if (std::none_of(all.begin(), all.end(),
                                 [&](const gen_reception &r) { return r.channel == channel && r.type == type; }))
                    continue;
                poll_message_type(waittil, w, all, comm, channel, type);
            }
        }
    }
}

// Writes the end of the wait in two steps: first the state of each matching with its reference
// message, then the verdict from the flags that the xvl_WAIT function filled in.
void waittil_end(model_entry *waittil, const desc_waittil &w)
{
    model_scope *matching = gen_scope(waittil);
    std::string first_type = "<not defined>";
    bool first = true;
    for (model_entry *e = matching ? matching->first : nullptr; e; e = e->next) {
        if (e->kind != ENTRY_MATCHING)
            continue;
        const desc_matching &m = gen_desc<desc_matching>(e);
        // A matching without code text is reported with the constant state 0.
        gen_line("xvl_state ( " GENC_RUN ", (%s), %u);", m.code_text ? m.code_text->c_str() : "0",
                 e->record_number);
        if (m.message_variable) {
            const desc_message_variable &v = gen_desc<desc_message_variable>(m.message_variable);
            const char *type = gen_name(v.message_type);
            gen_line("xvl_%s_ref_msg (xvl_ctx, &(xvl_msg_%s[%u]));", type, type, v.index);
            if (first)
                first_type = type;
        }
        // Cleared by the first matching even if it has no message variable. If the first one has
        // none and the second waits for a message, the reported type stays "<not defined>".
        first = false;
    }
    const std::string f = gen_c_string(first_type.c_str());
    // Failure is tested first, so it wins if both flags are set.
    gen_line("if (xvl_exprKO)");
    gen_open();
    end_tsf(w, waittil, 1);
    gen_line("xvl_endwaittil(" GENC_RUN ", 1, %u, \"%s\");", w.end_record, f.c_str());
    gen_waittil_debug_end();
    gen_close();
    // A satisfied wait reports its end and falls through to the next statement of the script.
    gen_line("else if (xvl_exprOK)");
    gen_open();
    end_tsf(w, waittil, 0);
    gen_line("xvl_endwaittil(" GENC_RUN ", 0, %u, \"%s\");", w.end_record, f.c_str());
    gen_close();
}

// Writes one C function from a callback or procsend: head, local declarations, copy-in, body,
// copy-out for a callback, and return code. An entry that is not marked as used produces no
// function.
void callback_or_procsend(model_entry *entry, bool is_callback)
{
    const desc_callback &desc = gen_desc<desc_callback>(entry);
    if (!desc.used)
        return;
    const model_entry *comm = desc.comm_type;
    const char *c = gen_name(comm);
    // A procsend handles one connection per call even on a multiplexed type, so it keeps the
    // xvl_index parameter that genc_send passes.
    const bool all_ids = is_callback && gen_multiplexing(comm);
    const char *m = gen_name(desc.message_type);
    const char *variable = desc.message_variable ? desc.message_variable->c_str() : "";
    const char *ids = desc.id_variable ? desc.id_variable->c_str() : "";
    const desc_comm_type *type = comm ? &gen_desc<desc_comm_type>(comm) : nullptr;
    const char *id_type = type && type->id_type ? type->id_type->c_str() : "int";
    gen_empty_line();
    gen_line("/* %s %s */", is_callback ? "callback" : "procsend", gen_comment_text(gen_name(entry)).c_str());
    gen_append("static XVL_T_INT xvl_%s ", gen_name(entry));
    genc_queue_parameter("XVL_T_INT", "xvl_RegId");
    if (!all_ids)
        genc_queue_parameter("XVL_T_INT", "xvl_index");
    genc_prototype();
    gen_open();
    gen_line("%s %s;", m, variable);
    if (all_ids) {
        gen_line("XVL_T_INT %s;", desc.bracket_variable ? desc.bracket_variable->c_str() : "");
        gen_line("%s %s[XVL_K_ID_SIZE];", id_type, ids);
    } else {
        gen_line("%s %s;", id_type, ids);
    }
    model_scope *body = gen_scope(entry);
    // Only the leading run of declarations is consumed here. The loop stops at the first other
    // entry, and e then marks where the body proper begins.
    model_entry *e = body ? body->first : nullptr;
    // Native declarations lead; a native statement runs with the rest of
    // the body, after the message and the connection id are copied in.
    for (; e; e = e->next) {
        if (e->kind == ENTRY_NATIVE_DECLARATION)
            gen_native_line(e);
        else if (e->kind == ENTRY_ARGUMENT_VARIABLE)
            gen_local_declaration(e);
        else
            break;
    }
    gen_empty_line();
    // Written before the copies below, so that the declarations stay ahead of the statements.
    gen_debug_declaration();
    if (is_callback) {
        gen_line("xvl_memcpy (&%s,&(xvl_%s_rcv),sizeof((xvl_%s_rcv)));", variable, m, m);
        if (all_ids) {
            const char *count = desc.bracket_variable ? desc.bracket_variable->c_str() : "";
            gen_line("%s = (xvl_channel_%s[xvl_RegId].xvl_numberofId);", count, c);
            // A body that does not read the count would leave it set but
            // unused, which the compiler of the driver warns about.
            gen_line("(void) %s;", count);
            // Copies the full id array of the channel, whatever the number of connections; the
            // local array has to be at least as large.
            gen_line("xvl_memcpy(%s,(xvl_channel_%s[xvl_RegId].xvl_connexionId), "
                     "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId)));",
                     ids, c, c);
        } else {
            gen_line("xvl_memcpy (&%s,&(xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index]), "
                     "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index])));",
                     ids, c, c);
        }
    } else {
        // The send name is a pointer to the script's variable, whereas the receive name used above
        // is the message itself; this is why the operators differ.
        gen_line("xvl_memcpy (&%s,(xvl_%s_send),sizeof(*(xvl_%s_send)));", variable, m, m);
        gen_line("xvl_memcpy (&%s,&(xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index]), "
                 "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index])));",
                 ids, c, c);
    }
    // A temporary scope that starts at the first entry not yet written. The entries are not
    // copied: the rest of the list is reached through their own links, and the scope is needed
    // only during the call.
    model_scope rest{};
    rest.first = e;
    genc_statements(&rest);
    // Only a callback hands its message back, for the dump and comparison that follow. Changes a
    // procsend makes stay in its local copy.
    if (is_callback)
        gen_line("xvl_memcpy (&(xvl_%s_rcv),&%s,sizeof((xvl_%s_rcv)));", m, variable, m);
    const char *code = is_callback ? "XVL_MESSAGE_READ" : "XVL_MESSAGE_SENT";
    src_ifdef("XVL_TARNEL_DEBUG");
    // In a debug build a pending stop replaces the normal code with 1, which both the polling and
    // the send loop take as an order to stop.
    gen_line("return (xvl_debug_state ? 1 : %s);", code);
    src_else();
    gen_return(code);
    src_endif();
    gen_close();
}

} // namespace

void genc_callback(model_entry *callback)
{
    callback_or_procsend(callback, true);
}

void genc_procsend(model_entry *procsend)
{
    callback_or_procsend(procsend, false);
}

// Writes a SEND as a loop that calls the procsend once for each connection of the channel,
// followed by the dump and the end record.
void genc_send(model_entry *send)
{
    const desc_send &s = gen_desc<desc_send>(send);
    const model_entry *variable = s.message_variable;
    const desc_message_variable &v = gen_desc<desc_message_variable>(variable);
    const char *m = gen_name(v.message_type);
    const char *name = gen_name(variable);
    const model_entry *comm = s.channel ? gen_desc<desc_channel>(s.channel).comm_type : nullptr;
    const uint32_t k = s.channel ? gen_channel_number(s.channel) : 0;

    // Set before the loop because the procsend reads the message through this pointer.
    gen_line("xvl_%s_send = &%s;", m, name);
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_send_tsf ( " GENC_RUN ", %d, %u);", s.event, send->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    gen_line("xvl_send( " GENC_RUN ",%u, \"%s\");", send->record_number, gen_c_string(name).c_str());
    gen_open();
    gen_line("XVL_T_INT xvl_i,xvl_psret=0;");
    // Each pass of the loop starts with this state on, turns it off for the procsend call alone
    // and restores it before testing the result, so the break leaves it on too.
    gen_line("xvl_rio_on(" GENC_RUN ");");
    // With no connection on the channel the loop body does not run, and xvl_psret keeps its
    // initial 0.
    gen_line("for (xvl_i=0;xvl_i<xvl_channel_%s[%u].xvl_numberofId;xvl_i++)", gen_name(comm), k);
    gen_open();
    gen_line("xvl_rio_off(" GENC_RUN ");");
    gen_line("xvl_psret = xvl_%s (xvl_ctx,%u,xvl_i);", gen_name(s.procsend), k);
    gen_line("xvl_rio_on(" GENC_RUN ");");
    gen_line("if (xvl_psret==1)");
    gen_open();
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("xvl_debug_state=1;");
    src_endif();
    gen_line("break;");
    gen_close();
    gen_close();
    gen_line("xvl_%s_dump_msg (xvl_ctx, &%s);", m, name);
    gen_line("xvl_end_send( " GENC_RUN ",xvl_psret,%u);", s.end_record);
    // The debug branch is empty on purpose: there the stop is carried by xvl_debug_state and the
    // function is not left here.
    src_ifdef("XVL_TARNEL_DEBUG");
    src_else();
    gen_line("if (xvl_psret)");
    gen_return("1");
    src_endif();
    gen_close();
}

// Writes the whole wait: two checks that can refuse it, then a loop that polls, tests the
// condition and sleeps when idle, and last the verdict. Time advances in steps of xvl_gran, with
// xvl_tn and xvl_tn1 as the bounds of the current step.
void genc_waittil(model_entry *waittil)
{
    const desc_waittil &w = gen_desc<desc_waittil>(waittil);
    const std::vector<gen_reception> all = gen_receptions_of(w);
    const char *wtime = w.wtime ? w.wtime->c_str() : "0";
    const uint32_t rec = waittil->record_number;

    gen_open();
    gen_line("XVL_T_INT xvl_end_waittil_debug=0;");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("XVL_T_INT xvl_continue_debug=0;");
    src_endif();

    // The leading 0 lets each reception add its own "||" term. Two receptions give if
    // (0||(!a)||(!b)), so a single message variable without a definition is enough to refuse the
    // wait.
    gen_line("if (0");
    for (const gen_reception &r : all)
        gen_line("||(!xvl_msg_%s[%u].xvl_defNumber)", gen_name(r.type),
                 gen_desc<desc_message_variable>(r.variable).index);
    gen_line(")");
    gen_open();
    gen_line("xvl_nodefmsg(" GENC_RUN ", %u);", rec);
    gen_waittil_debug_end();
    gen_close();
    // Here one connected channel among those waited on is enough to go on: the branch is taken
    // when all the connection counts are 0.
    gen_line("else if (!(0");
    for (const gen_reception &r : all)
        gen_line("||(xvl_channel_%s[%u].xvl_numberofId)", gen_name(r.comm), gen_channel_number(r.channel));
    gen_line("))");
    gen_open();
    gen_line("xvl_noaddid(" GENC_RUN ", %u);", rec);
    gen_waittil_debug_end();
    gen_close();
    gen_line("else");
    gen_open();
    // The names only the polling uses are left out when nothing is polled
    // (xvl_i when every polled type is multiplexed), so the driver compiles
    // without unused variables.
    const bool any = !all.empty();
    // xvl_i is used only by the loop over connections, which poll_message_type writes for types
    // that are not multiplexed.
    const bool loop =
        std::any_of(all.begin(), all.end(), [](const gen_reception &r) { return !gen_multiplexing(r.comm); });
    if (any && loop)
        gen_line("XVL_T_INT xvl_i, xvl_ret, xvl_cbret, xvl_rcv;");
    else if (any)
        gen_line("XVL_T_INT xvl_ret, xvl_cbret, xvl_rcv;");
    else
        gen_line("XVL_T_INT xvl_rcv;");
    // Both start at 0, and waittil_end tests them after the loop.
    gen_line("XVL_T_INT xvl_exprOK=0, xvl_exprKO=0;");
    gen_line("XVL_T_UTIME xvl_wtime_0, xvl_t0, xvl_tn, xvl_tn1, xvl_tnow;");
    gen_line("xvl_initstates (xvl_ctx);");
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_begin_waittil_tsf ( " GENC_RUN ", %d, %u);", w.event - 1, waittil->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_line("xvl_waittil (" GENC_RUN ", %u);", rec);
    gen_line("xvl_wtime = 0;");
    gen_line("xvl_t0 = xvl_getevtdate (" GENC_RUN ");");
    gen_line("xvl_tn = xvl_t0 ;");
    gen_line("xvl_tn1=xvl_tn+xvl_gran;");

    gen_line("for (;");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("!xvl_continue_debug &&");
    src_endif();
    gen_line("!xvl_end_waittil_debug;)");
    gen_open();
    // Cleared on every turn, so that only a message read in this turn prevents the sleep.
    gen_line("xvl_rcv = 0;");
    gen_line("xvl_tnow = xvl_getevtdate (" GENC_RUN ");");
    // Moves on by whole steps when the turn took longer than one. From bounds 100 and 110 with a
    // step of 10, a current date of 125 leads to 120 and 130. The step must be positive for this
    // loop to end.
    gen_line("while (xvl_tnow >= xvl_tn1)");
    gen_open();
    gen_line("xvl_tn = xvl_tn1 ;");
    gen_line("xvl_tn1=xvl_tn+xvl_gran;");
    gen_close();
    // The time left, never below 0: with a wait time of 50, an elapsed 20 gives 30 and an elapsed
    // 60 gives 0. The wait time is inserted as text in two places, so it may be evaluated twice.
    // Without one, the text "0" gives a timeout of 0.
    gen_line("XVL_TIMEOUT = ( (((xvl_tnow - xvl_t0)/XVL_WTIME_TO_TIME) < %s) ? (%s - (xvl_tnow - "
             "xvl_t0)/XVL_WTIME_TO_TIME) : 0);",
             wtime, wtime);
    polling(waittil, w, all);
    // Skipped once polling has ended or stopped the wait. Otherwise the condition is tested once
    // more at the current time, which lets it end by time alone when no message comes.
    gen_line("if (!xvl_end_waittil_debug");
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("&& !xvl_continue_debug");
    src_endif();
    gen_line(")");
    gen_open();
    gen_line("xvl_wtime_0 = xvl_getwtime(" GENC_RUN ");");
    wait_test(w.number);
    // The idle sleep belongs to the idle step: once polling has ended the
    // wait, the clock does not move on by another step (as in the C++
    // driver, so that both report the same ending time).
    gen_line("if (!xvl_rcv)");
    gen_open();
    gen_line("xvl_tnow = xvl_getevtdate (" GENC_RUN ");");
    // Sleeps to the end of the current step, reading the date again after each sleep in case it
    // returned early. After a received message this is skipped and the next turn polls at once.
    gen_line("while (xvl_tnow < xvl_tn1)");
    gen_open();
    gen_line("xvl_sleep(xvl_tn1-xvl_tnow);");
    gen_line("xvl_tnow = xvl_getevtdate (" GENC_RUN ");");
    gen_close();
    gen_close();
    gen_close();
    gen_close();

    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("if (!xvl_continue_debug)");
    // This brace exists only in the debug build, and so does its partner after waittil_end; the
    // two guarded parts must be changed together. It keeps a stopped wait from reporting a second
    // ending.
    gen_open();
    src_endif();
    waittil_end(waittil, w);
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_close();
    src_endif();
    gen_close();
    src_ifdef("XVL_TARNEL_DEBUG");
    // Passes the stop on to the rest of the function, as xvl_continue_debug ends with this block.
    gen_line("xvl_debug_state |= xvl_continue_debug;");
    src_endif();
    gen_close();
}
