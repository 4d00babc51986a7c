// The semantic checker: turns the syntax tree into the scenario model.
#pragma once

#include "options.h"
#include "script.h"

#include <cstdint>

struct model_scope;

struct sem_result {
    model_scope *model;       // root scope, none when nothing was built
    int32_t instance_mode;    // 0 none, 1 fixed, 2 all declared, 3 -INSTANCE names no declared one
    int32_t fixed_instance;
    int32_t timer_count;
};

sem_result sem_check_script(script_node *root, script_file *files, opt_name_list *family,
                            opt_name_list *exfamily, opt_name_list *scn, opt_name_list *exscn,
                            int32_t fast, int32_t trace, int32_t style, const char *instance);
void sem_free_model(model_scope *root);

// Read by the driver generator after the check: the highest communication
// type number (always 0), the channel maximum (the highest channel number
// within a communication type; in a TRIGGER-style script the count of
// message types) and the number of message types.
int32_t sem_max_comm_types();
int32_t sem_implicit_channel_count();
int32_t sem_message_type_count();
