// The writers of a compilation, run in this order: correspondence file and
// probe-header start, trace description, driver; or, with -SPVGEN, the
// test-plan description alone.
#pragma once

#include "options.h"
#include "script.h"

#include <cstdint>

struct model_scope;

// The target named in the correspondence file's header ("XVS_C++" unless set).
void tdc_set_target(const char *name);
void tdc_write(const char *script_name, const char *correspondence_name, const char *probe_header_name,
               script_file *files, const char *echo, const char *date, const char *instance,
               int32_t instance_mode, int32_t trace, int32_t probe, model_scope *model);

void tsf_write(const char *trace_name, script_file *files, const char *instance, int32_t instance_mode,
               model_scope *model, const char *date);

void spg_write(const char *test_plan_name, script_file *files, opt_name_list *family, model_scope *model);

struct driver_request {
    const char *driver_name;
    const char *report_name;
    const char *probe_header_name;
    const char *set_letters;
    model_scope *model;
    const char *date;
    const char *instance;
    int32_t instance_mode;
    int32_t fixed_instance;
    int32_t timer_count;
    int32_t allocation;
    const char *thread_routine;
    int32_t notshared;
    int32_t trace;
    int32_t bufsize;
    int32_t probe;
    script_file *files;
    opt_name_list *interface_files;
};
void gen_write_driver(const driver_request &request);
