// Semantic checker, declarations: the declaration dispatcher, native text
// handed to the analyser in runs, procedures, communication types, channels,
// messages, TRIGGER, callbacks, procsends and exception handlers.
#include "sem_internal.h"

#include "messages.h"
#include "sysio.h"

namespace {

// Either end may be null and then counts as empty, because building a std::string from a null
// pointer is undefined; the text in between must not be null. For example "int", " " and "x" give
// "int x".
std::string joined(const char *a, const char *between, const char *b)
{
    std::string out = a ? a : "";
    out += between;
    out += b ? b : "";
    return out;
}

// A value of which other than 1 or 2 selects the third child. Only a null node is answered here; a
// null child is passed on to sem_node_text.
const char *child_text(const script_node *node, int which)
{
    if (!node)
        return "";
    const script_node *child = which == 1 ? node->child1 : which == 2 ? node->child2 : node->child3;
    return sem_node_text(child);
}

// The callback (51) or procsend (68) of the root made for exactly this
// message type and communication type, without marking anything.
model_entry *find_handler_of(uint32_t kind, const model_entry *message_type, const model_entry *comm_type)
{
    for (model_entry *e = sem.root->first; e; e = e->next) {
        if (e->kind != kind || !e->descriptor)
            continue;
        // Procsend entries are read through the callback descriptor as well, which works because
        // declare_handler fills both kinds through desc_callback. The match is by entry pointer,
        // so a handler whose head check stopped before setting both types is not found here.
        const desc_callback &d = e->descriptor->as<desc_callback>();
        if (d.message_type == message_type && d.comm_type == comm_type)
            return e;
    }
    return nullptr;
}

// Fallback for handlers that find_handler_of cannot match, such as one whose head was refused or
// whose message type is not declared: the entry still exists under its composed name.
model_entry *find_handler_named(uint32_t kind, const std::string &name)
{
    return sem_find_entry(sem.root, kind, name.c_str());
}

// Fills the parameter scope and gives each parameter to the analyser in the scope named after the
// procedure, so that the body can refer to it.
void declare_parameters(script_node *list, model_scope *parameters, const char *procedure)
{
    if (!list) {
        // An absent list is stored as one unnamed parameter of class void, not as an empty scope.
        // The checks on cleanup procedures and on CATCH look for exactly this entry.
        model_entry *none = sem_add_entry(parameters, ENTRY_PROC_PARAMETER, nullptr, nullptr, 0, 0, nullptr);
        sem_attach_descriptor(none, DESC_PROC_PARAMETER)->as<desc_proc_parameter>().type_class = CLASS_VOID;
        return;
    }
    for (script_node *item = list; item; item = item->child2) {
        sem_expect_node(item, NODE_PARAMETERS);
        script_node *pair = sem_expect_node(item->child1, NODE_PARAMETER);
        script_node *type = sem_expect_node(pair->child1, NODE_IDENT);
        script_node *name = sem_expect_node(pair->child2, NODE_IDENT);
        sem_declare_text(joined(type->text, " ", name->text) + ";", procedure, type);
        scenario_type_class cls = CLASS_UNKNOWN;
        // The result of the call is not tested: cls starts as CLASS_UNKNOWN, so a type the
        // analyser cannot classify is recognised by the value still standing there.
        decl_ops().type_class_of_text(sem_node_text(type), procedure, type->file_name, type->line, cls);
        if (cls == CLASS_UNKNOWN) {
            sem_error(type, "UKNNATTYP", sem_qtext(type->text));
            // The parameter is kept after the error, under a class of its own, so that the
            // parameter list keeps its full length.
            cls = CLASS_UNCHECKED;
        }
        model_entry *entry = sem_add_at(parameters, ENTRY_PROC_PARAMETER, name->text, name, nullptr);
        auto &d = sem_attach_descriptor(entry, DESC_PROC_PARAMETER)->as<desc_proc_parameter>();
        d.type_class = cls;
        // The type is kept as written because sem_declare_catch compares it with the CATCH type as
        // text.
        d.type_text = sem_node_text(type);
    }
}

// Declares the procedure in the root, then its parameters, then checks its body. A name already
// taken is refused before anything is added, and that second body is not checked.
void declare_procedure(script_node *node, model_scope *scope)
{
    (void)scope;
    // Native lines still waiting must reach the analyser first, since the parameter types may be
    // defined in them.
    sem_flush_native_decls(node->file_name);
    sem.statements_seen = false;
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    if (sem_find_procedure(sem.root, name->text)) {
        sem_error(name, "PROCALREX", sem_qtext(name->text));
        return;
    }
    // The entry joins the root before the body is checked, so a lookup of the procedure's own name
    // from inside the body can succeed.
    model_entry *entry = sem_add_at(sem.root, ENTRY_PROCEDURE, name->text, name, nullptr);
    sem_link_in_chain(sem.root, entry);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_PROCEDURE);
    model_scope *parameters = sem_new_scope(desc, sem.root);
    desc->as<desc_procedure>().parameters = parameters;
    declare_parameters(node->child2, parameters, name->text);
    model_scope *body = sem_new_scope(desc, sem.root);
    // The flag is raised after the parameters are done and lowered after the body, so it covers
    // the body check alone.
    sem.in_procedure = true;
    if (!node->child3)
        sem_missing_node(node);
    sem_check_instance_blocks(node->child3, body);
    // The level has to be handed over before it is reset: the analyser uses it to drop the
    // declarations made in the body's blocks, and the next body then starts from level 0.
    decl_ops().pop_block_declarations(sem.block_level);
    sem.block_level = 0;
    sem.in_procedure = false;
}

void declare_share(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    // The empty scope name asks about file level. The flush above matters here, because the static
    // variable may have been declared in the native lines just collected.
    if (!decl_ops().is_static_variable(name->text, "")) {
        sem_error(name, "NOTSTATIC", sem_qtext(name->text));
        return;
    }
    sem_add_at(sem.root, ENTRY_SHARE, name->text, name, nullptr);
}

// Declares the listed names one by one. The first error ends the statement, but the channels made
// before it stay declared.
void declare_channels(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    script_node *type = sem_expect_node(node->child1, NODE_IDENT);
    for (script_node *item = node->child2; item; item = item->child2) {
        sem_expect_node(item, NODE_CHANNEL_NAMES);
        script_node *name = sem_expect_node(item->child1, NODE_IDENT);
        model_entry *comm = sem_find_comm_type(sem.root, type->text);
        if (!comm) {
            sem_error(type, "COMMNODEC", sem_qtext(type->text));
            return;
        }
        if (sem_find_entry(sem.root, ENTRY_CHANNEL, name->text)) {
            sem_error(name, "CHAALRDEC", sem_qtext(name->text));
            return;
        }
        model_entry *channel = sem_add_at(sem.root, ENTRY_CHANNEL, name->text, name, nullptr);
        auto &d = sem_attach_descriptor(channel, DESC_CHANNEL)->as<desc_channel>();
        auto &c = comm->descriptor->as<desc_comm_type>();
        d.comm_type = comm;
        // Numbers run separately for each communication type: the first channel of a type gets the
        // count before the increment, so with a count starting at 0 three channels get 0, 1 and 2.
        d.number = c.channel_count++;
        // This keeps the highest number and not a count. Channels numbered 0 to 2 raise a lower
        // maximum to 2. add_message_type also moves the same field.
        if (d.number > sem.channel_max)
            sem.channel_max = d.number;
    }
}

// A duplicate name or an unknown identifier type is reported, yet the entry is still made, so
// these two errors do not stop the rest of the statement.
void declare_comm_type(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    script_node *id_type = sem_expect_node(node->child2, NODE_IDENT);
    if (sem_find_entry(sem.root, ENTRY_COMM_TYPE, name->text))
        sem_error(name, "COMALRDEC", sem_qtext(name->text));
    if (!decl_ops().is_type_name(id_type->text))
        sem_error(id_type, "IDCNOTDEC", sem_qtext(id_type->text));
    model_entry *entry = sem_add_at(sem.root, ENTRY_COMM_TYPE, name->text, name, nullptr);
    auto &d = sem_attach_descriptor(entry, DESC_COMM_TYPE)->as<desc_comm_type>();
    // The identifier type is kept as text, because check_handler_head later builds the
    // declarations of the identifier variables from it.
    d.id_type = id_type->text;
    for (script_node *item = node->child3; item; item = item->child2) {
        sem_expect_node(item, NODE_PROPERTIES);
        sem_expect_node(item->child1, NODE_MULTIPLEXING);
        // MULTIPLEXING is the one property accepted, and the flag itself serves to detect that it
        // was given before.
        if (d.multiplexing) {
            sem_error(item->child1, "PROPALDEC", QStringLiteral("MULTIPLEXING"));
            return;
        }
        d.multiplexing = 1;
    }
    // For a type S with identifiers of type int this declares "typedef int xvl_tabid_S[];" at file
    // level, and the C driver's check leaves it out.
    if (d.multiplexing && !sem_c_build())
        sem_declare_text("typedef " + std::string(id_type->text) + " xvl_tabid_" + name->text + "[];", "", name);
}

// Creates the entry for a type seen for the first time. Callers look the type up beforehand, since
// each call takes a new number.
model_entry *add_message_type(script_node *name, model_scope *scope)
{
    model_entry *entry = sem_add_at(scope, ENTRY_MESSAGE_TYPE, name->text, name, nullptr);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_MESSAGE_TYPE);
    auto &d = desc->as<desc_message_type>();
    // The type takes the counter's value before the increment, so numbers follow the order of
    // first declaration, whether by MESSAGE or by TRIGGER.
    d.number = sem.message_types++;
    if (sem.style & SCRIPT_STYLE_TRIGGER)
        ++sem.channel_max;
    std::string declared;
    // The analyser may answer with a declaration of its own for the type. It is declared at file
    // level and kept in the descriptor only if the call succeeds and the text is not empty.
    if (decl_ops().analyse_message_decl(name->text, name->file_name, name->line, declared) && !declared.empty()) {
        decl_ops().declare(declared.c_str(), "", name->file_name, name->line);
        d.declaration = declared;
    }
    std::string selector_field;
    // The hook is tested as a pointer before it is called, so a table of operations may leave it
    // null. The other operations used in this function are called without such a test.
    if (decl_ops().message_selector_field
        && decl_ops().message_selector_field(name->text, name->file_name, name->line, selector_field)
        && !selector_field.empty())
        d.selector_declaration = selector_field;
    sem_new_scope(desc, sem.root);
    if (!sem_c_build())
        sem_declare_text("int xvl_msg_" + std::string(name->text) + "[];", "", name);
    return entry;
}

// Adds the variables of one MESSAGE or TRIGGER statement; list_kind is the node kind its list must
// have. The first name already taken ends the list, and the variables before it remain.
void declare_variables(script_node *list, uint32_t list_kind, script_node *type, model_entry *message_type)
{
    for (script_node *item = list; item; item = item->child2) {
        sem_expect_node(item, list_kind);
        script_node *name = sem_expect_node(item->child1, NODE_IDENT);
        // The search starts at the root and does not take the type into account, so a name can
        // serve only one message type.
        if (sem_find_event_variable(sem.root, name->text)) {
            sem_error(name, "TRGALRDEC", sem_qtext(name->text));
            return;
        }
        model_entry *variable = sem_add_at(sem.root, ENTRY_MESSAGE_VARIABLE, name->text, name, nullptr);
        auto &d = sem_attach_descriptor(variable, DESC_MESSAGE_VARIABLE)->as<desc_message_variable>();
        d.message_type = message_type;
        // The index continues across statements for the same type: if a first statement declares a
        // and b as 0 and 1, a later one declaring c gives it 2.
        d.index = message_type->descriptor->as<desc_message_type>().variable_count++;
        sem_declare_text(joined(type->text, " ", name->text) + ";", "", name);
    }
}

void declare_message(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    script_node *type = sem_expect_node(node->child1, NODE_IDENT);
    if (!decl_ops().is_type_name(type->text)) {
        sem_error(type, "UKNEVTSTC", sem_qtext(type->text));
        return;
    }
    model_entry *message_type = sem_find_message_type(sem.root, type->text);
    // A type that was already declared is reused, which keeps its number and lets its variable
    // count run on.
    if (!message_type)
        message_type = add_message_type(type, sem.root);
    declare_variables(node->child2, NODE_MESSAGE_VARIABLES, type, message_type);
}

void declare_trigger(script_node *node)
{
    // The implicit callback polls through the C run time, and the C++
    // compiler refuses the statements that add and define the connections
    // (FD_ADD, DEF_TRIGGER): a C++ driver of such a script cannot be built.
    // The first declaration is refused, and every one is still made, so that
    // the rest of the script is checked against them.
    // The message names the statement's own line: the line of its type name
    // (the statement node carries the line its end was seen on, the next one).
    if (!sem_c_build() && !sem.trigger_refused) {
        // The flag is set with the first refusal so that a script with many TRIGGER statements
        // gets this error once.
        sem.trigger_refused = true;
        sem_error(node->child1 ? node->child1 : node, "STMNOTSUP", sem_qtext("TRIGGER"));
    }
    sem_flush_native_decls(node->file_name);
    script_node *type = sem_expect_node(node->child1, NODE_IDENT);
    if (!decl_ops().is_type_name(type->text)) {
        sem_error(type, "UKNEVTSTC", sem_qtext(type->text));
        return;
    }
    model_entry *message_type = sem_find_message_type(sem.root, type->text);
    // Without a communication type named xvl_socket no implicit channel or callback is made, and
    // just the type and its variables are declared.
    model_entry *socket = sem_find_entry(sem.root, ENTRY_COMM_TYPE, "xvl_socket");
    // The implicit channel is made together with the type, so a type that an earlier MESSAGE
    // declared gets none here.
    if (!message_type) {
        message_type = add_message_type(type, sem.root);
        if (socket) {
            auto &c = socket->descriptor->as<desc_comm_type>();
            const std::string name = "xvl_v1_3_ch_" + std::to_string(c.channel_count);
            model_entry *channel = sem_add_at(sem.root, ENTRY_CHANNEL, name.c_str(), type, nullptr);
            auto &d = sem_attach_descriptor(channel, DESC_CHANNEL)->as<desc_channel>();
            d.comm_type = socket;
            // The increment comes after the name was built, so the name and the number agree: with
            // a count of 2 the channel is xvl_v1_3_ch_2 with number 2, and the count becomes 3.
            d.number = c.channel_count++;
        }
    }
    // A second TRIGGER on the type, or a CALLBACK the script already wrote for the same pair,
    // finds a handler here and adds no other. A CALLBACK written later is refused by
    // declare_handler as already defined.
    if (socket && !find_handler_of(ENTRY_CALLBACK, message_type, socket)) {
        const std::string name = std::string(type->text) + "_ON_xvl_socket";
        // The implicit callback stays outside the block chain.
        model_entry *callback = sem_add_at(sem.root, ENTRY_CALLBACK, name.c_str(), type, nullptr);
        model_descriptor *desc = sem_attach_descriptor(callback, DESC_CALLBACK);
        auto &d = desc->as<desc_callback>();
        // The three variable names set below must stay the same as those in the polling text,
        // which refers to xvl_msg, xvl_ids and xvl_n literally.
        d.bracket = 1;
        d.message_variable = "xvl_msg";
        d.id_variable = "xvl_ids";
        d.bracket_variable = "xvl_n";
        d.comm_type = socket;
        d.message_type = message_type;
        model_scope *body = sem_new_scope(desc, sem.root);
        // The body is made of native text entries added directly and does not pass through
        // sem_check_instance_blocks. The declaration of fd comes first because the polling text
        // assigns to it.
        sem_add_at(body, ENTRY_NATIVE_DECLARATION, "int fd;", type, nullptr);
        sem_add_at(body, ENTRY_COMMENT, ("Entree dans le callback " + name).c_str(), type, nullptr);
        // The assignment in the test is parenthesised once more, so that the
        // compiler of the C driver takes it as meant and does not warn.
        const std::string poll = "if ((fd=xvl_pollevt(xvl_ids, xvl_n))) {  " + std::string(type->text)
                                 + "_Init(&xvl_msg, fd); xvl_msgdate ( &(xvl_ctx->xvl_ctxrun),0 );} else return "
                                   "(XVL_NO_MESSAGE);";
        // For a type T a nonzero poll result calls T_Init on the message and then dates it; a zero
        // result makes the callback return XVL_NO_MESSAGE.
        sem_add_at(body, ENTRY_NATIVE_DECLARATION, poll.c_str(), type, nullptr);
    }
    declare_variables(node->child2, NODE_TRIGGER_VARIABLES, type, message_type);
}

// The head of a callback or procsend: communication type, message type or
// virtual class, and the declarations of its variables. Returns when the head
// check ends; the caller goes on with the body either way.
void check_handler_head(bool callback, bool is_virtual, script_node *message, script_node *channel,
                        const std::string &name, model_descriptor *desc)
{
    auto &d = desc->as<desc_callback>();
    script_node *msgtype = sem_expect_node(message->child1, NODE_IDENT);
    script_node *msgvar = sem_expect_node(message->child2, NODE_IDENT);
    script_node *commtype = sem_expect_node(channel->child1, NODE_IDENT);
    script_node *idvar = sem_expect_node(channel->child2, NODE_IDENT);
    script_node *bracket = channel->child3;

    model_entry *comm = sem_find_comm_type(sem.root, commtype->text);
    if (!comm) {
        sem_error(commtype, "COMMNODEC", sem_qtext(commtype->text));
        return;
    }
    // Stored before the message type is examined, so a head refused further down still records its
    // communication type.
    d.comm_type = comm;
    model_entry *type = sem_find_message_type(sem.root, msgtype->text);
    if (type && !is_virtual) {
        d.is_virtual = 0;
        d.message_type = type;
    } else if (!type && !is_virtual) {
        sem_error(msgtype, "UKNMSGTYP", sem_qtext(msgtype->text));
        return;
    } else {
        // Only virtual handlers get here, as the two branches above take every other case. The
        // named type must be a pointer to a class.
        if (!decl_ops().is_class_pointer_type(msgtype->text)) {
            sem_error(msgtype, callback ? "CBNPTTYPE" : "PSNPTTYPE", QString());
            return;
        }
        // This further test on the class applies to callbacks alone; a virtual procsend needs no
        // more than the class pointer.
        if (callback) {
            const char *class_name = sem_atom_text(decl_ops().class_name_of(msgtype->text));
            if (!decl_ops().is_virtual_class(class_name)) {
                sem_error(msgtype, "CBWRNTYPE", sem_qtext(class_name));
                return;
            }
        }
        if (type) {
            d.message_type = type;
        } else {
            // A type without a MESSAGE declaration is represented by a virtual class entry in the
            // root. It is looked up first, so handlers naming the same class share one entry.
            model_entry *virtual_class = sem_find_entry(sem.root, ENTRY_VIRTUAL_CLASS, msgtype->text);
            if (!virtual_class)
                virtual_class = sem_add_at(sem.root, ENTRY_VIRTUAL_CLASS, msgtype->text, msgtype, nullptr);
            d.message_type = virtual_class;
        }
        d.is_virtual = 1;
    }
    // The message variable, the identifier variable and the bracketed name
    // are locals of one driver function: a name given twice would declare
    // it twice there.
    const char *bracket_name = bracket && bracket->kind == NODE_IDENT ? bracket->text : nullptr;
    // Points at the later of the two equal names, for the error's position: the identifier if it
    // repeats the message variable, otherwise the bracketed name if it repeats either. Null means
    // that all differ.
    const script_node *twice = strcmp(idvar->text, msgvar->text) == 0 ? idvar
                               : bracket_name && (strcmp(bracket_name, idvar->text) == 0 ||
                                                  strcmp(bracket_name, msgvar->text) == 0)
                                   ? bracket
                                   : nullptr;
    // Called in each branch after the bracket itself was accepted and before anything is declared,
    // so a misplaced or absent bracket is reported first and a repeated name declares no variable.
    const auto given_twice = [twice] {
        if (twice)
            sem_error(twice, "HEADNMDUP", sem_qtext(twice->text));
        return twice != nullptr;
    };
    const std::string id_type = model_c_str(comm->descriptor->as<desc_comm_type>().id_type)
                                    ? *comm->descriptor->as<desc_comm_type>().id_type
                                    : std::string();
    if (callback) {
        d.bracket = bracket ? 1 : 0;
        const bool multiplexing = comm->descriptor->as<desc_comm_type>().multiplexing != 0;
        // The bracket and the property must go together: a plain communication type refuses the
        // bracket, and a multiplexing one requires it.
        if (!multiplexing) {
            if (bracket) {
                sem_error(bracket, "CBNOMATCH", QStringLiteral("MULTIPLEXING"));
                return;
            }
            if (given_twice())
                return;
            sem_declare_text(id_type + " " + idvar->text + ";", name.c_str(), idvar);
        } else {
            if (!bracket) {
                sem_error(idvar, "CBNOMATCH", QStringLiteral("MULTIPLEXING"));
                return;
            }
            sem_expect_node(bracket, NODE_IDENT);
            if (given_twice())
                return;
            // With identifiers of type int, a variable ids and a bracketed n, this declares "int
            // n;" and then "int ids[];" in the handler's scope.
            sem_declare_text("int " + std::string(bracket->text) + ";", name.c_str(), bracket);
            sem_declare_text(id_type + " " + idvar->text + "[];", name.c_str(), idvar);
        }
    } else {
        if (given_twice())
            return;
        // A procsend gets a single identifier, even when the communication type is multiplexing.
        sem_declare_text(id_type + " " + idvar->text + ";", name.c_str(), idvar);
    }
    // Reached only by a head that passed every check; after an early return the message variable
    // is not declared to the analyser.
    sem_declare_text(joined(msgtype->text, " ", msgvar->text) + ";", name.c_str(), msgvar);
}

// Declares a callback or procsend of either sort: it refuses a duplicate, adds the entry, has the
// head checked, then checks the body. A refused head does not stop the body check.
void declare_handler(script_node *node, bool callback, bool is_virtual)
{
    sem_flush_native_decls(node->file_name);
    sem.statements_seen = false;
    script_node *message = sem_expect_node(node->child1, callback ? NODE_CALLBACK_MESSAGE : NODE_PROCSEND_MESSAGE);
    script_node *channel = sem_expect_node(node->child2, callback ? NODE_CALLBACK_CHANNEL : NODE_PROCSEND_CHANNEL);
    script_node *msgtype = sem_expect_node(message->child1, NODE_IDENT);
    script_node *commtype = sem_expect_node(channel->child1, NODE_IDENT);
    const uint32_t kind = callback ? ENTRY_CALLBACK : ENTRY_PROCSEND;
    // Message type T on communication type C gives T_ON_C, or T_ON_C_for_procsend. The name is
    // also the analyser scope of the variables, so the suffix keeps the two handlers of one pair
    // apart.
    std::string name = joined(msgtype->text, "_ON_", commtype->text);
    if (!callback)
        name += "_for_procsend";

    // The pair is tried first and the name second. The name alone decides when either type is
    // undeclared, as with a virtual class that has no MESSAGE.
    model_entry *type = sem_find_message_type(sem.root, msgtype->text);
    model_entry *comm = sem_find_entry(sem.root, ENTRY_COMM_TYPE, commtype->text);
    model_entry *existing = type && comm ? find_handler_of(kind, type, comm) : nullptr;
    if (!existing)
        existing = find_handler_named(kind, name);
    if (existing) {
        existing->descriptor->as<desc_callback>().used = 1;
        sem_error(msgtype, callback ? "CBALRDEFI" : "PSALRDEFI", sem_qtext(name));
        return;
    }
    model_entry *entry = sem_add_at(sem.root, kind, name.c_str(), msgtype, nullptr);
    sem_link_in_chain(sem.root, entry);
    model_descriptor *desc = sem_attach_descriptor(entry, callback ? DESC_CALLBACK : DESC_PROCSEND);
    check_handler_head(callback, is_virtual, message, channel, name, desc);

    auto &d = desc->as<desc_callback>();
    // The names are taken from the nodes again and not from the head check, so they are filled in
    // even when that check returned early.
    d.message_variable = child_text(message, 2);
    d.id_variable = child_text(channel, 2);
    if (channel->child3)
        d.bracket_variable = sem_node_text(channel->child3);
    model_scope *body = sem_new_scope(desc, sem.root);
    if (!node->child3)
        sem_missing_node(node);
    sem_check_instance_blocks(node->child3, body);
    decl_ops().pop_block_declarations(sem.block_level);
    sem.block_level = 0;

    if (callback) {
        // These tests must follow the body check, which is what fills the scope. Each absence is
        // reported by itself, and a procsend needs neither statement.
        if (!sem_scope_contains_kind(body, ENTRY_MESSAGE_DATE))
            sem_error(msgtype, "NOMSGDCAL", sem_qtext(name));
        if (!sem_scope_contains_kind(body, ENTRY_NO_MESSAGE))
            sem_error(msgtype, "NONMSGCAL", sem_qtext(name));
    }
}

void declare_format(script_node *node, const char *scope_name)
{
    script_node *head = sem_expect_node(node->child1, NODE_FORMAT_HEAD);
    std::string variable = sem_node_text(head);
    // The head's text can end in blanks or tabs, which would be taken as part of the name: "x  "
    // becomes "x".
    while (!variable.empty() && (variable.back() == ' ' || variable.back() == '\t'))
        variable.pop_back();
    const std::string type = sem_event_expr_text(node->child2);
    decl_ops().check_variable(sem.block_level, scope_name, variable.c_str(), type.c_str(), node->file_name, node->line);
}

} // namespace

void sem_declare_text(const std::string &text, const char *scope, const script_node *at)
{
    char *out = nullptr;
    const char *file = at ? at->file_name : nullptr;
    const uint32_t line = at ? at->line : 0;
    decl_ops().prepro(text.c_str(), file ? file : "", line, &out);
    // No output means there is nothing to declare. Otherwise the buffer belongs to this function,
    // which frees it once declared.
    if (out) {
        decl_ops().declare(out, scope ? scope : "", file ? file : "", line);
        mem_free(out);
    }
}

// Hands the collected native lines to the analyser as one text. With nothing pending it does
// nothing, so declarations can call it freely before they ask about types or variables.
void sem_flush_native_decls(const char *file_name)
{
    (void)file_name;
    if (!sem.has_pending)
        return;
    const char *file = sem.pending_file ? sem.pending_file : "";
    char *out = nullptr;
    decl_ops().prepro(sem.pending.c_str(), file, sem.pending_line, &out);
    if (out) {
        // The scope is the one current at the time of the flush and not when the lines were
        // collected, so pending lines have to be flushed before sem.scope_name changes.
        decl_ops().declare(out, sem.scope_name.c_str(), file, sem.pending_line);
        mem_free(out);
    }
    // The run is dropped even when preprocessing gave no output, so the same lines are not offered
    // twice.
    sem.pending.clear();
    sem.has_pending = false;
}

namespace {

// Records the line in the model at once but delays the analyser, because a declaration such as a
// struct may spread over several lines and makes sense only as a whole.
void collect_line(script_node *line, model_scope *scope)
{
    sem_add_at(scope, ENTRY_NATIVE_DECLARATION, sem_node_text(line), line, nullptr);
    if (!sem.has_pending) {
        sem.has_pending = true;
        sem.pending_line = line->line;
    }
    sem.pending += sem_node_text(line);
    sem.pending += '\n';
    sem.pending_file = line->file_name;
}

} // namespace

// The lines stay pending when this returns; the next sem_flush_native_decls declares them.
void sem_collect_native_lines(script_node *block, model_scope *scope)
{
    for (script_node *item = block; item; item = item->child2) {
        sem_expect_node(item, NODE_NATIVE_BLOCK);
        collect_line(sem_expect_node(item->child1, NODE_HASH_LINE), scope);
    }
}

// Attaches an exception handler to a scope. An unknown type or procedure adds nothing, while an
// incompatible parameter or a wrong place is reported and the handler is still added.
void sem_declare_catch(script_node *node, model_scope *scope, const char *filter)
{
    script_node *type = node->child1;
    script_node *procedure_name = sem_expect_node(node->child2, NODE_IDENT);
    if (type) {
        sem_expect_node(type, NODE_IDENT);
        if (!decl_ops().is_type_name(type->text)) {
            sem_error(type, "UKNNATTYP", sem_qtext(type->text));
            return;
        }
    }
    model_entry *procedure = sem_find_procedure(sem.root, procedure_name->text);
    if (!procedure) {
        sem_error(procedure_name, "UNKCLPROC", sem_qtext(procedure_name->text));
        return;
    }
    const model_scope *parameters = procedure->descriptor->as<desc_procedure>().parameters;
    // Only the first parameter is compared; a void list also has one, of class CLASS_VOID.
    const model_entry *first = parameters ? parameters->first : nullptr;
    const desc_proc_parameter *parameter =
        first && first->descriptor ? &first->descriptor->as<desc_proc_parameter>() : nullptr;
    const std::string parameter_type = parameter && parameter->type_text ? *parameter->type_text : std::string();
    if (type) {
        // The comparison is on the spelling, so two names for the same type do not match. The
        // message shows both, as in "A,B" for CATCH type A and parameter type B.
        if (parameter_type != type->text)
            sem_error(type, "INCOMPTYP", sem_qtext(std::string(type->text) + "," + parameter_type));
    } else if (!parameter || parameter->type_class != CLASS_VOID) {
        // A CATCH without a type needs a procedure with the void list. One taking an int is
        // reported as "void,int".
        sem_error(procedure_name, "INCOMPTYP", sem_qtext("void," + parameter_type));
    }
    // A handler may stand directly in one of the bodies listed here or in the root; every other
    // owner is refused.
    if (scope->owner && scope->owner->entry) {
        switch (scope->owner->entry->kind) {
        case ENTRY_SCENARIO:
        case ENTRY_INITIALIZATION:
        case ENTRY_TERMINATION:
        case ENTRY_EXCEPTION:
        case ENTRY_PROCEDURE:
        case ENTRY_CALLBACK:
        case ENTRY_PROCSEND:
            break;
        default:
            sem_error(procedure_name, "INVLCATCH", sem_qtext(procedure_name->text));
            break;
        }
    } else if (scope != sem.root) {
        // An ELSE branch has no owner of its own.
        sem_error(procedure_name, "INVLCATCH", sem_qtext(procedure_name->text));
    }
    // Naming the procedure in a handler counts as a call, just as check_cleanup marks the
    // procedures it names.
    procedure->descriptor->as<desc_procedure>().called = 1;
    model_entry *handler = sem_add_at(scope, ENTRY_HANDLER, type ? type->text : nullptr, node, filter);
    sem_attach_descriptor(handler, DESC_HANDLER)->as<desc_handler>().procedure = procedure;
}

void sem_check_declaration(script_node *node, model_scope *scope)
{
    // The switch below reads the node, so this relies on sem_missing_node not returning.
    if (!node)
        sem_missing_node(nullptr);
    switch (node->kind) {
    case NODE_EMPTY:
        break;
    case NODE_INCLUDE:
        sem_flush_native_decls(node->file_name);
        break;
    case NODE_HASH_LINE:
        // Unlike the other native cases this one does not flush, which is what lets consecutive
        // lines build up into one run.
        collect_line(node, scope);
        break;
    case NODE_AT_LINE:
        sem_flush_native_decls(node->file_name);
        sem_add_at(scope, ENTRY_NATIVE_STATEMENT, sem_node_text(node), node, nullptr);
        break;
    case NODE_PROC:
        declare_procedure(node, scope);
        break;
    case NODE_TRIGGER:
        declare_trigger(node);
        break;
    case NODE_SHARE:
        declare_share(node);
        break;
    case NODE_FORMAT:
        // Flushed here because declare_format does not do it itself; it also serves the statement
        // form.
        sem_flush_native_decls(node->file_name);
        declare_format(node, "");
        break;
    case NODE_CALLBACK:
    case NODE_VIRTUAL_CALLBACK:
        // The C driver refuses the virtual form altogether, so its body is not checked either.
        if (sem_c_build() && node->kind == NODE_VIRTUAL_CALLBACK)
            sem_error(node, "STMNOTSUP", sem_qtext("VIRTUAL CALLBACK"));
        else
            declare_handler(node, true, node->kind == NODE_VIRTUAL_CALLBACK);
        break;
    case NODE_CHANNEL:
        declare_channels(node);
        break;
    case NODE_COMMTYPE:
        declare_comm_type(node);
        break;
    case NODE_MESSAGE:
        declare_message(node);
        break;
    case NODE_TIMER:
        sem_flush_native_decls(node->file_name);
        sem_declare_timer(node, scope, nullptr);
        break;
    case NODE_CATCH:
        if (sem_c_build())
            sem_error(node, "STMNOTSUP", sem_qtext("CATCH"));
        else
            sem_declare_catch(node, scope, nullptr);
        break;
    case NODE_PROCSEND:
    case NODE_VIRTUAL_PROCSEND:
        if (sem_c_build() && node->kind == NODE_VIRTUAL_PROCSEND)
            sem_error(node, "STMNOTSUP", sem_qtext("VIRTUAL PROCSEND"));
        else
            declare_handler(node, false, node->kind == NODE_VIRTUAL_PROCSEND);
        break;
    default:
        sem_unexpected_node(node);
    }
}

// FORMAT inside a body (a statement) uses the body's analyser scope.
void sem_check_format_statement(script_node *node)
{
    // declare_format also reads the current block level, so this must run while the body is being
    // checked, before the level is reset to 0.
    declare_format(node, sem.scope_name.c_str());
}
