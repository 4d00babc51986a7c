// The three C stub files velkan keeps beside the driver of a TRIGGER-style
// script: fctfc_c.<ext> and orlim_c.h, rewritten on every such run, and the
// initialiser file fctri_c.<ext>, written only when it does not exist.
#pragma once

#include "flow.h"
#include "options.h"

#include <cstdint>
#include <string>
#include <vector>

struct model_scope;

// The step that follows the driver: runs for a TRIGGER-style script only.
void stub_step(const after_driver_request &request);
// The files that step writes over: fctfc_c.<ext> and orlim_c.h beside the
// driver, for a TRIGGER-style script only (the initialiser file is only
// ever created).
std::vector<std::string> stub_step_outputs(const char *driver_name, int32_t style);

// The initialiser skeletons (language: 0 French, 1 French with accents,
// 2 English); created only when the file does not exist: 0 when it did.
int32_t stub_write_fctri(model_scope *model, const char *extension, const char *directory, int32_t language);
void stub_write_fctfc(const char *extension, const char *directory);
void stub_write_header(opt_name_list *interface_files, model_scope *model, const char *directory);

// The answer of stub_compare_times.
enum : int32_t {
    STUB_INITIALISER_MISSING = 0,  // the initialiser file is missing
    STUB_INITIALISER_CURRENT = 1,  // no interface file is newer
    STUB_INTERFACE_NEWER = 2,      // an interface file is newer by at least one second
};
// Whether the initialiser file is missing, older than an interface file or
// neither. paths: where the interface files were found, empty for one not
// found.
int32_t stub_compare_times(const std::vector<std::string> &paths, const char *initialiser);

// The directory (the driver path's directory part, "." for a bare name)
// and the extension (after the file name's last '.') of a driver path.
void stub_split_driver_path(const char *driver, std::string &directory, std::string &extension);
