// What decides whether and with which names code is generated: the six
// generation flags with the IF and SIMUL statements that drive two of them,
// the target run-time selection, the structure-name registry by block level
// and the pending native code of the script.
#pragma once

#include "name_lists.h"
#include "ut_library.h"

#include <cstdint>

// Generation flags (ut_generation_flag): the SIMUL parts, the service, test
// and family selections, a false IF branch, and variable code in progress
// (no correspondence records). An index outside the flags changes nothing.
bool generation_enabled();   // every flag but GEN_VARIABLE_CODE clear
bool tdc_enabled();          // GEN_VARIABLE_CODE clear
bool if_suppressed();        // GEN_FALSE_IF set
void generation_suppress(int32_t index);
void generation_resume(int32_t index);

// For its lifetime, the flags of SIMUL parts and false IF branches are
// clear when `lifted` is set (and left as they are otherwise). The end of a
// block whose opening was written is written whole, wherever the end stands,
// so that the braces of the program stay balanced.
class conditional_generation_lift {
public:
    explicit conditional_generation_lift(bool lifted);
    ~conditional_generation_lift();
    conditional_generation_lift(const conditional_generation_lift &) = delete;
    conditional_generation_lift &operator=(const conditional_generation_lift &) = delete;

private:
    bool lifted_;
    int32_t simul_ = 0, condition_ = 0;
};

// IF with macro names separated by ','; ELSE; ENDIF.
void gene_si(const char *text);
void gene_sinon();
void gene_finsi();
// SIMUL, ELSE_SIMUL and FSIMUL with the simulation switch.
void gene_simul(int32_t simulation);
void gene_sinon_simul(int32_t simulation);
void gene_fsimul();
// 1 (the name marked used) when the upper-cased name is in the sorted list.
int32_t selection_contains(const char *name, name_node *list);

// Run-time names by target, in ut_generation_state::runtime_names.
enum ut_runtime_target : int32_t {
    RT_PLM186, RT_PLM386, RT_PASCAL, RT_MODULA2, RT_C_DATABASE,
    RT_ASM186, RT_ASM186HP, RT_ASM386, RT_ASMTMS370, RT_ASM68HC11, RT_ASM6805,
};

// Chooses the run-time header and the run-time include names.
void select_target_runtime();
// 1 when directory/lib/header can be read; the run-time include text is
// then the header name (short names) or that path, between double quotes.
int32_t runtime_header_probe(const char *directory, int32_t short_names, const char *header);

// The registry of structure names, in increasing text order.
struct_name_entry *struct_name_register(const char *name, int32_t block_level);
struct_name_entry *struct_name_find(const char *name);
void struct_field_append(const struct_field &field, struct_name_entry *entry, int32_t size);
void struct_fields_free(struct_field **head);
void struct_names_release(int32_t block_level);
std::string struct_name_text(const struct_name_entry *entry);

// Native code of the script kept for the declaration analyser, padded with
// line feeds so that its line k is script line (first line + k).
void pending_code_append(const char *text);
void pending_code_free();
// The pending text, or none.
const char *pending_code_text();
int32_t pending_code_first_line();
