// The statements only the C driver has: cleanup procedures, descriptors
// added to and removed from a message type's implicit channel, and trigger
// values, which are checked as DEF_MESSAGE values.
#include "sem_internal.h"

#include "messages.h"
#include "sysio.h"

namespace {

// A procedure whose parameter list is the void list.
bool has_no_parameters(const model_entry *procedure)
{
    const model_scope *parameters = procedure->descriptor->as<desc_procedure>().parameters;
    const model_entry *first = parameters ? parameters->first : nullptr;
    if (!first || first->next || first->name || !first->descriptor)
        return false;
    return first->descriptor->as<desc_proc_parameter>().type_class == CLASS_VOID;
}

void check_cleanup(script_node *node, model_scope *scope, const char *filter, bool enable)
{
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    model_entry *procedure = sem_find_procedure(sem.root, name->text);
    if (!procedure) {
        sem_error(name, "UNKCLPROC", sem_qtext(name->text));
        return;
    }
    if (!has_no_parameters(procedure)) {
        sem_error(name, "CLVOIDPRC", sem_qtext(name->text));
        return;
    }
    model_entry *entry = sem_add_at(scope, enable ? ENTRY_ENABLE_CLEANUP : ENTRY_DISABLE_CLEANUP, name->text, node,
                                    filter);
    sem_attach_descriptor(entry, enable ? DESC_ENABLE_CLEANUP : DESC_DISABLE_CLEANUP)->as<desc_cleanup>().procedure =
        procedure;
    // The driver writes the function of every procedure a cleanup names,
    // even one nothing else calls.
    procedure->descriptor->as<desc_procedure>().called = 1;
    if (enable)
        sem_mark_called_procedures(procedure->descriptor->scope);
}

void check_fd_add(script_node *node, model_scope *scope, const char *filter)
{
    if (!node->child1 || !node->child2)
        sem_missing_node(node);
    const std::string id = sem_event_expr_text(node->child1);
    const std::string api_name = sem_matching_expr_text(node->child2, SEM_SCRIPT);
    model_entry *message_type = sem_find_message_type(sem.root, api_name.c_str());
    // Only a type declared by TRIGGER has an implicit channel; one declared
    // by MESSAGE has none the descriptor could be added to.
    model_entry *channel = nullptr;
    if (message_type) {
        const uint32_t number = message_type->descriptor->as<desc_message_type>().number;
        channel = sem_find_channel(sem.root, ("xvl_v1_3_ch_" + std::to_string(number)).c_str());
    }
    if (!channel) {
        sem_error(node, "UNKAPINAM", sem_qtext(api_name));
        return;
    }
    // The descriptor is checked as an ADD_ID's identifier is: an "int" the
    // driver can store (a name the analyser does not know, or a value of
    // another type, refuses the statement).
    int32_t constant_id = 0;
    if (!sem_check_connection_id(node, id, channel, constant_id))
        return;
    // The added descriptor is stored in the channel table of the channel's
    // communication type, which the driver then keeps.
    if (model_entry *comm = channel->descriptor->as<desc_channel>().comm_type)
        comm->descriptor->as<desc_comm_type>().used = 1;
    model_entry *entry = sem_add_at(scope, ENTRY_ADD_ID, id.c_str(), node, filter);
    auto &reference = sem_attach_descriptor(entry, DESC_ADD_ID)->as<desc_channel_ref>();
    reference.channel = channel;
    reference.constant_id = constant_id;
}

// DEF_TRIGGER (v, a, b) is DEF_MESSAGE v, EV={ a,b}.
void check_def_trigger(script_node *node, model_scope *scope, const char *filter)
{
    if (!node->child1 || !node->child2)
        sem_missing_node(node);
    std::string value = "EV={";
    bool first = true;
    int32_t count = 0;
    for (script_node *item = node->child2; item; item = item->child2) {
        if (++count > 1000000)
            sem_unexpected_node(item);
        value += first ? " " : ",";
        value += sem_matching_expr_text(item->child1, SEM_SCRIPT);
        first = false;
    }
    value += "}";
    script_node ev = *node->child2;
    ev.kind = NODE_EV_VALUE;
    ev.child1 = ev.child2 = ev.child3 = nullptr;
    ev.text = mem_strdup(value.c_str());
    script_node message = *node;
    message.kind = NODE_DEF_MESSAGE;
    message.child2 = &ev;
    sem_check_def_message(&message, scope, filter);
    // The check releases the value text when it gets that far.
    mem_free(ev.text);
}

} // namespace

bool sem_check_c_statement(script_node *node, model_scope *scope, const char *filter)
{
    switch (node->kind) {
    case NODE_ENABLE_CLEANUP: check_cleanup(node, scope, filter, true); return true;
    case NODE_DISABLE_CLEANUP: check_cleanup(node, scope, filter, false); return true;
    case NODE_FD_ADD: check_fd_add(node, scope, filter); return true;
    case NODE_FD_DEL: return true;
    case NODE_DEF_TRIGGER: check_def_trigger(node, scope, filter); return true;
    default: return false;
    }
}
