// Stand-in for the semantic checker until it is built: a script read without
// errors ends with an information line saying so, and no model is built.
#include "sem.h"

#include "messages.h"

sem_result sem_check_script(script_node *, script_file *, opt_name_list *, opt_name_list *,
                            opt_name_list *, opt_name_list *, int32_t, int32_t, int32_t,
                            const char *)
{
    static const message_entry row = {"NOCHECKGN", "Information",
                                      "Checking and generation are not in this build yet", nullptr};
    msg_register_entries(&row, 1);
    msg_info("NOCHECKGN", QString(), QString());
    return {nullptr, 0, 0, 0};
}

void sem_free_model(model_scope *) {}
