// Communication in the C driver: callback and procsend functions, SEND,
// and WAITTIL with its polling loop over communication types, channels and
// message types.
#include "genc_internal.h"
#include "srcwriter.h"

#include <algorithm>

namespace {

// The C driver's run-time calls take the run state first; its functions
// take the context.
std::string c_run_call(const char *opening, const std::string &args)
{
    // The opening must bring its own parenthesis. "abc (" with args "3" gives xvl_abc ( followed
    // by the run state and ", 3)", while empty args leave the run state as the sole argument, with
    // no stray comma.
    return std::string("xvl_") + opening + GENC_RUN + (args.empty() ? "" : ", " + args) + ")";
}

// Unlike c_run_call, this writes the comma whatever the arguments are, so args must not be empty
// or the generated call would end in ",)".
std::string c_glued_call(const char *opening, const std::string &args)
{
    return std::string("xvl_") + opening + GENC_RUN "," + args + ")";
}

// Leaves the call open after the run state and its comma; the caller has to add the remaining
// arguments and the closing parenthesis.
std::string c_check_call(const char *check_word) { return std::string("xvl_") + check_word + " (" GENC_RUN ","; }

// Reports a message that has just been read. The dump sits between xvl_evt and xvl_endevt and
// reads the shared xvl_<type>_rcv buffer, so it shows the message as the callback's copy-out left
// it.
void c_poll_read(model_entry *waittil, const desc_waittil &w, model_entry *channel, model_entry *type,
                 const gen_poll_callback_choice &)
{
    const char *m = gen_name(type);
    gen_line("xvl_rcv |= 1;");
    gen_line("xvl_evt (" GENC_RUN ",%u,%u,0,\" \");", type->record_number, channel->record_number);
    // The condition goes into the driver as text, so the trace call is switched on or off when the
    // driver is compiled, not when it is generated.
    src_line("#if XVS_DYNFLW");
    // Inside a C string literal the type name has to be escaped; in the lines below it is part of
    // an identifier and stays as it is.
    gen_line("xvl_waittil_tsf ( " GENC_RUN ", \"%s\", %d, %u);", gen_c_string(m).c_str(), w.event,
             waittil->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_line("xvl_%s_dump_msg (xvl_ctx, &(xvl_%s_rcv));", m, m);
    gen_line("xvl_endevt (" GENC_RUN ",%u);", gen_desc<desc_message_type>(type).end_record);
}

// Writes only the head of the if, so the caller must follow it with a statement or block. The
// comparison is more than a test: on a match the generated xvl_<type>_cmp_msg also copies the
// received message over the reference value in the slot at index i.
void c_poll_compare(const char *m, uint32_t i, uint32_t, uint32_t, const gen_poll_callback_choice &)
{
    gen_line("if (xvl_%s_cmp_msg(xvl_ctx, &(xvl_msg_%s[%u]),&(xvl_%s_rcv)))", m, m, i, m);
}

// The callback is always the polled type's own: C has no derived types.
const gen_poll_lines c_poll_lines = {.virtual_callbacks = false,
                                     .read = c_poll_read,
                                     .compare = c_poll_compare,
                                     .definition =
                                         [](uint32_t record) { gen_line("xvl_def_msg(" GENC_RUN ",%u);", record); },
                                     .log_date = "xvl_logdate"};

} // namespace

// This table gives the shared writers the C spelling of what they generate. Designated
// initialisers must follow the declaration order of gen_dialect, so a new entry goes where the
// struct declares it. The poll entry is a pointer, valid because c_poll_lines has static storage.
const gen_dialect genc_dialect = {.run_call = c_run_call,
                                 .glued_call = c_glued_call,
                                 .context_argument = "xvl_ctx, ",
                                 .context_only = "xvl_ctx",
                                 .wait_time = "xvl_wtime",
                                 .callback_context = "xvl_ctx,",
                                 .state_opening = "state ( ",
                                 .string_text = gen_c_string,
                                 .blank_after_blocks = false,
                                 .one_line_conditions = false,
                                 .guarded_channels = false,
                                 .comment_text = gen_comment_text,
                                 .poll = &c_poll_lines,
                                 .tag_channel = "&(xvl_tagtsocket), xvl_tagttimeout",
                                 .statements = genc_statements,
                                 .check_call = c_check_call,
                                 .cast_results = true,
                                 .unsigned_words = true};

namespace {

// The C function's head; the message and the connection ids are locals.
void c_callback_head(model_entry *entry, const desc_callback &desc, bool, bool all_ids)
{
    const model_entry *comm = desc.comm_type;
    const char *m = gen_name(desc.message_type);
    const char *variable = desc.message_variable ? desc.message_variable->c_str() : "";
    const char *ids = desc.id_variable ? desc.id_variable->c_str() : "";
    const desc_comm_type *type = comm ? &gen_desc<desc_comm_type>(comm) : nullptr;
    // A missing communication type or one without an id type falls back to int, so the connection
    // id local still has a valid declaration.
    const char *id_type = type && type->id_type ? type->id_type->c_str() : "int";
    gen_append("static XVL_T_INT xvl_%s ", gen_name(entry));
    genc_queue_parameter("XVL_T_INT", "xvl_RegId");
    // A callback that takes all connections at once gets no index parameter. The callers must pass
    // the same arguments, or the driver will not compile.
    if (!all_ids)
        genc_queue_parameter("XVL_T_INT", "xvl_index");
    genc_prototype();
    gen_open();
    // The locals carry the names the script uses, so the statements of the body can refer to them
    // directly.
    gen_line("%s %s;", m, variable);
    if (all_ids) {
        gen_line("XVL_T_INT %s;", desc.bracket_variable ? desc.bracket_variable->c_str() : "");
        gen_line("%s %s[XVL_K_ID_SIZE];", id_type, ids);
    } else {
        gen_line("%s %s;", id_type, ids);
    }
}

// Fills the locals declared by c_callback_head, and must therefore be given the same all_ids
// value: the id variable is an array in one case and a single value in the other.
void c_callback_copy_in(const desc_callback &desc, bool is_callback, bool all_ids)
{
    const char *c = gen_name(desc.comm_type);
    const char *m = gen_name(desc.message_type);
    const char *variable = desc.message_variable ? desc.message_variable->c_str() : "";
    const char *ids = desc.id_variable ? desc.id_variable->c_str() : "";
    if (is_callback) {
        gen_line("xvl_memcpy (&%s,&(xvl_%s_rcv),sizeof((xvl_%s_rcv)));", variable, m, m);
        if (all_ids) {
            const char *count = desc.bracket_variable ? desc.bracket_variable->c_str() : "";
            gen_line("%s = (xvl_channel_%s[xvl_RegId].xvl_numberofId);", count, c);
            // A body that does not read the count would leave it set but
            // unused, which the compiler of the driver warns about.
            gen_line("(void) %s;", count);
            // The size copied is that of the channel's whole id array, not of the ids in use, so
            // the local array must be at least as large. The count set above tells the body how
            // many entries matter.
            gen_line("xvl_memcpy(%s,(xvl_channel_%s[xvl_RegId].xvl_connexionId), "
                     "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId)));",
                     ids, c, c);
        } else {
            gen_line("xvl_memcpy (&%s,&(xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index]), "
                     "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index])));",
                     ids, c, c);
        }
    } else {
        // xvl_<type>_send is a pointer, set by the SEND statement to its variable; hence no
        // address operator here and a sizeof of what it points to.
        gen_line("xvl_memcpy (&%s,(xvl_%s_send),sizeof(*(xvl_%s_send)));", variable, m, m);
        gen_line("xvl_memcpy (&%s,&(xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index]), "
                 "sizeof((xvl_channel_%s[xvl_RegId].xvl_connexionId[xvl_index])));",
                 ids, c, c);
    }
}

// Puts the local message back into the receive buffer. Without this, changes made by the body
// would be lost to the dump and the comparison, which read that buffer.
void c_callback_copy_out(const desc_callback &desc)
{
    const char *m = gen_name(desc.message_type);
    const char *variable = desc.message_variable ? desc.message_variable->c_str() : "";
    gen_line("xvl_memcpy (&(xvl_%s_rcv),&%s,sizeof((xvl_%s_rcv)));", m, variable, m);
}

// Native declarations lead; a native statement runs with the rest of the
// body, after the message and the connection id are copied in.
const gen_callback_lines c_callback_lines = {.head = c_callback_head,
                                             .native_statements_lead = false,
                                             .copy_in = c_callback_copy_in,
                                             .body = genc_statements,
                                             .copy_out = c_callback_copy_out};

} // namespace

void genc_callback(model_entry *callback)
{
    // The flag tells a callback, which starts from the receive buffer, from a procsend, which
    // starts from the message being sent.
    gen_callback_function(callback, true, c_callback_lines);
}

void genc_procsend(model_entry *procsend)
{
    gen_callback_function(procsend, false, c_callback_lines);
}

void genc_send(model_entry *send)
{
    const desc_send &s = gen_desc<desc_send>(send);
    const gen_send_names n = gen_send_names_of(s);
    const char *m = n.message_type;
    const char *name = n.variable;

    // Has to come before the send loop, since the procsend copies its message through this
    // pointer.
    gen_line("xvl_%s_send = &%s;", m, name);
    src_line("#if XVS_DYNFLW");
    gen_line("xvl_send_tsf ( " GENC_RUN ", %d, %u);", s.event, send->file_number);
    src_line("#endif /* XVS_DYNFLW */");
    gen_empty_line();
    gen_line("xvl_send( " GENC_RUN ",%u, \"%s\");", send->record_number, gen_c_string(name).c_str());
    // The block lets xvl_i and xvl_psret be declared after other statements and keeps them apart
    // from those of another SEND in the same function.
    gen_open();
    gen_line("XVL_T_INT xvl_i,xvl_psret=0;");
    gen_send_loop(n.comm, n.channel, gen_name(s.procsend), genc_dialect);
    // Dumps the script's own variable, not the local copy on which the procsend worked.
    gen_line("xvl_%s_dump_msg (xvl_ctx, &%s);", m, name);
    gen_line("xvl_end_send( " GENC_RUN ",xvl_psret,%u);", s.end_record);
    gen_send_end();
}

void genc_waittil(model_entry *waittil)
{
    // The shared writer produces the whole statement; the C polling lines reach it through the
    // poll entry of genc_dialect.
    gen_waittil_statement(waittil, genc_dialect);
}
