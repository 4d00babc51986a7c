// The C test driver: its entry (genc_write_driver), the function-head
// protocol, the context map (defines, message and channel types, the
// context structure), the two initialisers, the wait functions and the
// driver's entry routine.
#include "decl_iface.h"
#include "decl_ops.h"
#include "genc_internal.h"
#include "messages.h"
#include "sem.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cstring>
#include <utility>
#include <vector>

// Sets of the message types that need a reference, comparison or dump function, and whether there
// is a WAITTIL. find_uses fills it at the start of each driver and genc_write_driver reads it to
// write just the functions that are called.
genc_uses genc_used;

namespace {

// Pairs of type and name waiting for the next function head. genc_queue_parameter adds to it and
// genc_prototype uses it up.
std::vector<std::pair<std::string, std::string>> parameter_queue;

// Looks at the root's own list through next and does not enter nested scopes.
bool has_kind(model_scope *root, uint32_t kind)
{
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == kind)
            return true;
    return false;
}

// The declaration is optional: callers test the result before dereferencing it, and leave out the
// selector's field and macro when it is missing.
const model_text &selector_of(const model_entry *type)
{
    return gen_desc<desc_message_type>(type).selector_declaration;
}

// The calls of message functions that the WAITTIL and SEND code writes.
void find_uses(model_scope *root)
{
    // Starts from an empty record, so uses found for an earlier driver do not carry over.
    genc_used = genc_uses{};
    // Follows chain_link from chain_head, whereas the other walks here follow next from first. The
    // two lists must not be exchanged.
    for (model_entry *e = root->chain_head; e; e = e->chain_link) {
        if (e->kind == ENTRY_WAITTIL_ITEM || e->kind == ENTRY_WAITTIL) {
            genc_used.waittil = true;
            const desc_waittil &w = gen_desc<desc_waittil>(e);
            // A type that can be received needs its comparison function, and its dump function as
            // well.
            for (const gen_reception &r : gen_receptions_of(w)) {
                genc_used.cmp_types.insert(r.type);
                genc_used.dump_types.insert(r.type);
            }
            model_scope *matching = gen_scope(e);
            // The item may have no scope of its own; the walk is then empty.
            for (model_entry *m = matching ? matching->first : nullptr; m; m = m->next) {
                if (m->kind != ENTRY_MATCHING)
                    continue;
                const model_entry *variable = gen_desc<desc_matching>(m).message_variable;
                if (variable)
                    genc_used.ref_types.insert(gen_desc<desc_message_variable>(variable).message_type);
            }
        } else if (e->kind == ENTRY_SEND) {
            // A sent message is dumped but not compared, so SEND adds to one set only.
            const model_entry *variable = gen_desc<desc_send>(e).message_variable;
            if (variable)
                genc_used.dump_types.insert(gen_desc<desc_message_variable>(variable).message_type);
        }
    }
}

// The script files' own static variables, for -NOTSHARED: every one of
// class 2 (static, not constant), marked when a SHARE names it.
struct collected_variable {
    // The name serves both as the script's identifier and as the tail of the context field, as in
    // xvl_ctxcount for count.
    std::string name;
    bool shared = false;
};

// Whether the declared object itself is constant ("const int n", "char
// *const p"), which every instance can share; "const char *p" is not.
bool constant_object(const std::string &name)
{
    // Looks only at the text before the name and after its last star, since a const there applies
    // to the object itself. For "const char *p" nothing but a space is left, so the answer is
    // false; for "char *const p" the word const is left and the answer is true.
    std::string text;
    decl_ops().declaration_text(name.c_str(), 1, text);
    const size_t at = text.find(name);
    // When the name does not occur in the text, the whole text is examined.
    std::string before = text.substr(0, at == std::string::npos ? text.size() : at);
    const size_t star = before.rfind('*');
    if (star != std::string::npos)
        before = before.substr(star + 1);
    // The neighbouring characters are checked so that const counts only as a whole word; a type
    // called constant_t does not make its variable constant.
    for (size_t k = before.find("const"); k != std::string::npos; k = before.find("const", k + 1)) {
        const bool left = k == 0 || !(isalnum(static_cast<unsigned char>(before[k - 1])) || before[k - 1] == '_');
        const size_t end = k + 5;
        const bool right =
            end >= before.size() || !(isalnum(static_cast<unsigned char>(before[end])) || before[end] == '_');
        if (left && right)
            return true;
    }
    return false;
}

// Keeps the static variables that may change during a run, with their shared mark. Constant
// objects stay at file level, as one copy does for all instances.
std::vector<collected_variable> collect_not_shared(model_scope *root, script_file *files)
{
    std::vector<collected_variable> out;
    for (const gen_file_variable &v : gen_file_variables(root, files))
        if (v.storage == GEN_STORAGE_STATIC && v.name != "__orlim_var" && !constant_object(v.name))
            out.push_back({v.name, v.shared});
    return out;
}

// Set by genc_context_map and read again by context_structure, so the collection has to come
// before the structure is written.
std::vector<collected_variable> not_shared;

// The declaration of a collected variable under the name "xvl_ctx<name>":
// the declared text with the name's own occurrence renamed.
std::string context_declaration(const std::string &name)
{
    std::string text;
    // A language module may supply its own routine for this declaration; the textual renaming
    // below is used when it does not.
    if (decl_ops().context_variable) {
        decl_ops().context_variable(name.c_str(), text);
        return text;
    }
    decl_ops().declaration_text(name.c_str(), 1, text);
    // Renames the first whole-word occurrence and stops. For n in "int n[4]" the n inside int is
    // passed over, because letters stand on both sides of it, and the result is "int xvl_ctxn[4]".
    // Stopping also keeps the search from finding the name again inside its replacement.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool left = at == 0 || !(isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        const size_t end = at + name.size();
        const bool right =
            end >= text.size() || !(isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
        if (left && right) {
            text.replace(at, name.size(), "xvl_ctx" + name);
            break;
        }
    }
    return text;
}

// Has to be written before context_structure, whose fields use the XVL_T_COMM and XVL_T_MSG types
// named after these entries.
void type_declarations(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_COMM_TYPE) {
            gen_comm_type_struct(e, " ");
        } else if (e->kind == ENTRY_TIMER_INDEX) {
            // A timer's name becomes an integer holding its slot in the context's timer array,
            // which is how TIME finds the timer.
            gen_line("int %s=%u;", gen_name(e), gen_desc<desc_timer>(e).number);
        } else if (e->kind == ENTRY_MESSAGE_TYPE) {
            gen_message_type_struct(e);
        }
    }
}

// Gives the run state short names that expand to fields of the context. Since the expansions go
// through xvl_ctx, a generated function that uses one needs a variable or parameter of exactly
// that name; genc_prototype and the entry routine provide it.
void run_state_names()
{
    static const char *const rows[][2] = {
        {"xvl_filter", "(xvl_ctx->xvl_ctxrun.xvl_ctxfilter)"},
        {"XVL_NUMINSTANCE", "(xvl_ctx->xvl_ctxrun.xvl_ctxnuminstance)"},
        {"xvl_numinstance", "(xvl_ctx->xvl_ctxrun.xvl_ctxnuminstance)"},
        {"xvl_tagtsocket", "(xvl_ctx->xvl_ctxrun.xvl_ctxtagtsocket)"},
        {"xvl_testernaming", "(xvl_ctx->xvl_ctxrun.xvl_ctxtesternaming)"},
        {"xvl_tagttimeout", "(xvl_ctx->xvl_ctxrun.xvl_ctxtagttimeout)"},
        {"xvl_tagtcommactivated", "(xvl_ctx->xvl_ctxrun.xvl_ctxtagtcommactivated)"},
        {"XVL_OCCID", "(xvl_ctx->xvl_ctxrun.xvl_ctxoccid)"},
        {"xvl_flagrt", "(xvl_ctx->xvl_ctxflagrt)"},
        {"xvl_wtime", "(xvl_ctx->xvl_ctxrun.xvl_ctxwtime)"},
        {"xvl_lwait", "(xvl_ctx->xvl_ctxrun.xvl_ctxlwait)"},
        {"XVL_TIMEOUT", "(xvl_ctx->xvl_ctxrun.xvl_ctxtimeout)"},
        {"xvl_rcvtime", "(xvl_ctx->xvl_ctxrun.xvl_ctxrcvtime)"},
        {"xvl_logdate", "(xvl_ctx->xvl_ctxrun.xvl_ctxlogdate)"},
    };
    for (const auto &row : rows)
        src_define(row[0], row[1]);
}

// Maps the script's message, channel and type names to places in the context. The field names
// written here must agree with those that context_structure declares.
void message_names(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_MESSAGE_VARIABLE && gen_entry_used(e)) {
            const desc_message_variable &v = gen_desc<desc_message_variable>(e);
            const char *m = gen_name(v.message_type);
            const std::string name = gen_name(e);
            // A variable of type M with index 2 gets the slot xvl_msg_M[2]. xvl_msg_M is itself a
            // macro for a context field, and since macros expand when used, it does not matter
            // which of the two is defined first.
            const std::string slot = std::string("xvl_msg_") + m + "[" + std::to_string(v.index) + "]";
            src_define(name.c_str(), (slot + ".xvl_MsgRef").c_str());
            src_define(("xvl_Min_" + name).c_str(), (slot + ".xvl_MsgMin").c_str());
            src_define(("xvl_Max_" + name).c_str(), (slot + ".xvl_MsgMax").c_str());
        } else if (e->kind == ENTRY_MESSAGE_TYPE) {
            const std::string m = gen_name(e);
            src_define(("xvl_msg_" + m).c_str(), ("(xvl_ctx->xvl_ctx" + m + ")").c_str());
            src_define(("xvl_" + m + "_rcv").c_str(), ("(xvl_ctx->xvl_ctx" + m + "_rcv)").c_str());
            if (selector_of(e))
                src_define(("XVL_" + m).c_str(), ("(xvl_ctx->xvl_ctxsel_" + m + ")").c_str());
            src_define(("xvl_" + m + "_send").c_str(), ("(xvl_ctx->xvl_ctx" + m + "_send)").c_str());
        } else if (e->kind == ENTRY_CHANNEL && gen_entry_used(e)) {
            const desc_channel &channel = gen_desc<desc_channel>(e);
            // A channel without a communication type falls under number 0. Channel 3 of that type
            // is then written as xvl_state_channel[0][3].
            const uint32_t comm = channel.comm_type ? gen_desc<desc_comm_type>(channel.comm_type).number : 0;
            src_define(gen_name(e),
                       ("xvl_state_channel[" + std::to_string(comm) + "][" + std::to_string(channel.number) + "]")
                           .c_str());
        } else if (e->kind == ENTRY_COMM_TYPE && gen_entry_used(e)) {
            const std::string c = gen_name(e);
            src_define(("xvl_channel_" + c).c_str(), ("(xvl_ctx->xvl_ctx" + c + ")").c_str());
        }
    }
}

// Writes the type that holds all the state of one running instance. It has room for each message
// type and communication type of the root, used or not, while the macros for communication types
// exist only for the used ones.
void context_structure(model_scope *root, bool notshared)
{
    gen_line("typedef struct");
    gen_open();
    gen_line("XVL_T_RUNCTX xvl_ctxrun;");
    gen_line("XVL_T_INT xvl_ctxflagrt;");
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_MESSAGE_TYPE) {
            const char *m = gen_name(e);
            gen_line("XVL_T_MSG_%s xvl_ctx%s;", m, m);
            gen_line("%s xvl_ctx%s_rcv;", m, m);
            if (selector_of(e))
                gen_text_line(*selector_of(e));
            gen_line("%s *xvl_ctx%s_send;", m, m);
        } else if (e->kind == ENTRY_COMM_TYPE) {
            gen_line("XVL_T_COMM_%s xvl_ctx%s;", gen_name(e), gen_name(e));
        }
    }
    // Left out when there are no timers, since standard C has no arrays of length zero.
    if (gen.timer_count > 0)
        gen_line("XVL_T_TIMER timer[%d];", gen.timer_count);
    // These fields are what the macros of the unshared variables point to.
    if (notshared)
        for (const collected_variable &v : not_shared)
            gen_text_line(context_declaration(v.name));
    gen_close();
    gen_line("XVL_T_CTX, *XVL_PT_CTX ;");
}

// The head is begun with gen_append and no line end, because genc_prototype completes that same
// line. No parameter is queued, so the function takes the context alone.
void initstates(model_scope *root)
{
    gen_append("static void xvl_initstates ");
    genc_prototype();
    gen_open();
    gen_message_state_resets(root);
    gen_close();
    gen_empty_line();
}

// Writes the initialiser that the entry routine calls once the report is open, before the scenario
// runs.
void initctx(model_scope *root)
{
    gen_append("static void xvl_initctx ");
    genc_prototype();
    gen_open();
    // Only a communication type marked used has its channels named in the
    // context map (the xvl_channel_<c> define): the channels of another one
    // are never touched, so they are not reset either. The index is only
    // declared when a loop uses it.
    bool loops = has_kind(root, ENTRY_MESSAGE_TYPE);
    // Stops at the first used communication type; when there is a message type, loops is already
    // true and nothing is searched.
    for (model_entry *e = root->first; e && !loops; e = e->next)
        loops = e->kind == ENTRY_COMM_TYPE && gen_entry_used(e);
    // Written before the resets because the declaration must stand at the head of the function's
    // block.
    if (loops)
        gen_line("XVL_T_INT xvl_i;");
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_COMM_TYPE && gen_entry_used(e)) {
            gen_comm_type_reset(e);
        } else if (e->kind == ENTRY_TIMER) {
            // Each timer is started at the current date, so time is measured from initialisation
            // until the script resets it.
            gen_line("xvl_get_date(&(xvl_ctx->timer[%u].timer));", gen_desc<desc_timer>(e).number);
        } else if (e->kind == ENTRY_MESSAGE_TYPE) {
            gen_message_type_reset(e);
        }
    }
    gen_close();
}

// Writes one function for each code entry in the order of the root's list, so the functions appear
// in the driver in that order.
void code_functions(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        switch (e->kind) {
        case ENTRY_SCENARIO:
            genc_block(e);
            break;
        case ENTRY_PROCEDURE:
            genc_procedure(e);
            break;
        case ENTRY_CALLBACK:
            genc_callback(e);
            break;
        case ENTRY_PROCSEND:
            genc_procsend(e);
            break;
        case ENTRY_WAITTIL_ITEM:
            genc_wait_function(e);
            break;
        case ENTRY_INSTANCE_DECL_BEGIN:
            if (gen.instance_mode == GEN_INSTANCE_FIXED) {
                // The block's instance references name the instances it is for.
                bool any = false, named = false;
                // The references directly follow the block's begin entry; the first entry of
                // another kind ends them. A block without references is not restricted to an
                // instance. If no instance name is set, none of the references can match.
                for (model_entry *r = e->next; r && r->kind == ENTRY_INSTANCE_REF; r = r->next) {
                    any = true;
                    named = named || (r->name && gen.instance && *r->name == gen.instance);
                }
                if (any && !named)
                    return;
            } else if (gen.instance_mode != GEN_INSTANCES_ALL && gen.instance_mode != GEN_INSTANCE_UNDECLARED) {
                // An instance block makes sense only in the modes that know instances, so another
                // mode is an internal error.
                gen_internal("BADPARAMS", gen.instance_mode);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

// Parameters appear in the head in the order they are queued, after xvl_ctx, which is added by
// genc_prototype and must not be queued.
void genc_queue_parameter(const std::string &type, const std::string &name)
{
    parameter_queue.emplace_back(type, name);
}

// Completes a function head that the caller began with gen_append. It writes the list of names,
// then one line of type and name for each, with XVL_SP between parameters and XVL_EP after the
// last. With the three parameters of a wait function, xvl_ctx and the first two end in XVL_SP and
// xvl_wtime_0 in XVL_EP.
void genc_prototype()
{
    if (parameter_queue.empty()) {
        gen_append(" XVL_DP (( xvl_ctx)) XVL_BP");
        gen_flush_line();
        gen_line("XVL_PT_CTX xvl_ctx XVL_EP");
        return;
    }
    gen_append(" XVL_DP (( xvl_ctx, ");
    for (size_t k = 0; k < parameter_queue.size(); ++k)
        gen_append("%s%s", k ? "," : "", parameter_queue[k].second.c_str());
    gen_append(")) XVL_BP");
    gen_flush_line();
    gen_line("XVL_PT_CTX xvl_ctx XVL_SP");
    for (size_t k = 0; k < parameter_queue.size(); ++k)
        gen_line("%s %s %s", parameter_queue[k].first.c_str(), parameter_queue[k].second.c_str(),
                 k + 1 == parameter_queue.size() ? "XVL_EP" : "XVL_SP");
    // Emptied here, or the next function would inherit these parameters.
    parameter_queue.clear();
}

void genc_context_map(int32_t notshared, script_file *files)
{
    model_scope *root = gen_root();
    // While the script's native lines are written, TIME is 0: the context type and its timers are
    // not declared yet. The real definition replaces this at the end.
    src_undef("TIME");
    src_define("TIME(x)", "0");
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_NATIVE_DECLARATION || e->kind == ENTRY_NATIVE_STATEMENT)
            gen_native_line(e);
    // Cleared even when nothing is collected, so that names from an earlier driver are not used
    // again.
    not_shared.clear();
    if (notshared) {
        not_shared = collect_not_shared(root, files);
        // The file-level variable that its context copy replaces is kept
        // referred to, so that the compiler of the driver does not warn
        // about a static variable nothing uses.
        for (const collected_variable &v : not_shared)
            if (!v.shared)
                gen_line("XVL_PT_VOID xvl_file_%s = (XVL_PT_VOID) &%s;", v.name.c_str(), v.name.c_str());
        // These macros must come after the lines above that take the address of each file
        // variable. If they came first, the name in those lines would already expand to a context
        // field, and no xvl_ctx exists at file level. A shared variable gets no macro, so its name
        // keeps meaning the file's own.
        for (const collected_variable &v : not_shared)
            if (!v.shared)
                src_define(v.name.c_str(), ("(xvl_ctx->xvl_ctx" + v.name + ")").c_str());
    }
    src_define("XVL_K_MAX_COMT", "1");
    // One more than the number of implicit channels, so the size is at least 1 when there are
    // none.
    src_define("XVL_K_MAX_CHAN", std::to_string(sem_implicit_channel_count() + 1).c_str());
    src_define("XVL_K_MAX_MSGT", std::to_string(sem_message_type_count()).c_str());
    // Types come before the structure that contains them. The macros between the two need no
    // particular place, as they are expanded only where the later functions use them.
    type_declarations(root);
    run_state_names();
    message_names(root);
    context_structure(root, notshared != 0);
    // A TRIGGER-style script's implicit callbacks call the initialiser of
    // their message type, which the user's fctri_c file defines: declared
    // here, so that the driver compiles without an implicit declaration.
    for (model_entry *e = root->first; e; e = e->next) {
        // An unused callback is passed over, so no declaration is written for it.
        if (e->kind != ENTRY_CALLBACK || !gen_desc<desc_callback>(e).used)
            continue;
        const desc_callback &cb = gen_desc<desc_callback>(e);
        // Applies only to callbacks on the communication type named xvl_socket that also have a
        // message type.
        if (cb.comm_type && strcmp(gen_name(cb.comm_type), "xvl_socket") == 0 && cb.message_type)
            gen_line("void %s_Init (%s *current, XVL_T_INT id);", gen_name(cb.message_type),
                     gen_name(cb.message_type));
    }
    src_undef("TIME");
    // From here TIME with a timer's name reads that timer in the context, so it can be used only
    // inside functions that have xvl_ctx.
    src_define("TIME(X) ", "(xvl_time(&(xvl_ctx->timer[(X)].timer)))");
}

// Writes the function that polls one wait: each turn evaluates both conditions and advances the
// waiting time by one. It returns 1 as soon as either condition holds and 0 when the time runs
// out; the two output parameters tell the caller which one held.
void genc_wait_function(model_entry *item)
{
    const desc_waittil &w = gen_desc<desc_waittil>(item);
    // A missing condition is written as 0, so it never holds. With both missing, the function just
    // lets the time pass.
    const char *ok = w.condition_code ? w.condition_code->c_str() : "0";
    const char *ko = w.options_code ? w.options_code->c_str() : "0";
    gen_append("static XVL_T_INT xvl_WAIT_%u", w.number);
    // Queued before genc_prototype, which takes the whole queue for this head.
    genc_queue_parameter("XVL_T_INT *", "xvl_exprOK");
    genc_queue_parameter("XVL_T_INT *", "xvl_exprKO");
    genc_queue_parameter("XVL_T_UTIME", "xvl_wtime_0");
    genc_prototype();
    gen_open();
    gen_line("XVL_T_INT xvl_ret=0;");
    gen_line("do");
    gen_open();
    // Both conditions are evaluated in each turn, even if this one already holds, so both outputs
    // are set on return.
    gen_line("if ((*xvl_exprKO = (%s)))", ko);
    gen_open();
    gen_line("xvl_ret=1;");
    gen_close();
    gen_line("if ((*xvl_exprOK = (%s)))", ok);
    gen_open();
    gen_line("xvl_ret=1;");
    gen_close();
    // The body runs before the time is tested, so the conditions are evaluated at least once.
    // Starting at 0 with a limit of 2, they are evaluated at 0, 1 and 2; the counter then stands
    // at 3 and the loop ends.
    gen_line("if (xvl_wtime <= xvl_wtime_0)");
    gen_open();
    gen_line("xvl_wtime++;");
    gen_close();
    gen_close();
    gen_line("while ((xvl_wtime<=xvl_wtime_0)&&(!xvl_ret));");
    // Takes back the one step by which the counter passes the limit on a timeout. After an early
    // success it moves the counter forward to the limit as well.
    gen_line("xvl_wtime = xvl_wtime_0;");
    gen_line("return xvl_ret;");
    gen_close();
}

// Writes a complete driver from one request. The order follows C's rule of declaring before use:
// context map, initialisers, message functions, the script's functions, and last the entry routine
// that calls them.
void genc_write_driver(const driver_request &request)
{
    model_scope *root = gen_begin(request);
    // Parameters left queued by an earlier run would end up in this driver's first function head.
    parameter_queue.clear();
    // Must run before the message functions are written, since it decides which of them are.
    find_uses(root);

    src_open(request.driver_name);
    gen_empty_line();
    gen_line("/*");
    gen_line(" * ORLIM Tarnel %s, preprocessor C", "v2.6a");
    gen_line(" * file name: %s", gen_comment_text(request.driver_name).c_str());
    gen_line(" * date: %s", gen_comment_text(request.date ? request.date : "").c_str());
    gen_line(" */");
    gen_empty_line();
    gen_empty_line();

    if (gen.probe == GEN_PROBE_ABSENT) {
        src_ifdef("USE_XVS");
        src_undef("USE_XVS");
        src_endif();
        src_define("USE_XVS", "1");
        gen_line("#include \"TP.h\"");
    }
    if (gen_interface_includes_and_probe(request, root, gen_c_string, genc_probe))
        return;

    genc_context_map(request.notshared, request.files);
    gen_empty_line();
    // The state reset is written only for a script that waits for messages.
    if (genc_used.waittil)
        initstates(root);
    initctx(root);
    // With neither stack nor dynamic allocation the context is a file-level static. The entry
    // routine then points xvl_ctx at it by this name.
    if (request.allocation == GEN_ALLOCATION_ABSENT) {
        gen_line("static XVL_T_CTX xvl_ctxst;");
        if (gen_trace_buffer())
            gen_line("static XVL_T_CAR xvl_ctxbuffertracest[%lld];", static_cast<long long>(gen.buffer_size));
    }
    // Written ahead of the script's functions, which call them. A type can need none, some or all
    // three.
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_TYPE)
            continue;
        if (genc_used.ref_types.count(e))
            genc_ref_msg_function(e);
        if (genc_used.cmp_types.count(e))
            genc_cmp_msg_function(e);
        if (genc_used.dump_types.count(e))
            genc_dump_msg_function(e);
    }
    code_functions(root);
    genc_driver_main(request.report_name, request.set_letters, root, request.date, request.allocation,
                     request.thread_routine, request.files);
    src_close();
}
