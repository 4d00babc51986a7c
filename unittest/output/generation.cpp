// Generation flags, conditional statements, target run time, structure
// names and pending code.
#include "generation.h"

#include "analyser_setup.h"
#include "messages.h"
#include "sysio.h"
#include "textutil.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

ut_generation_state &gen_state()
{
    return ut_lib().generation;
}

// Accepts a non-empty text made of identifier characters that does not start with a digit: A1
// passes, 1A does not.
bool is_macro_name(const std::string &name)
{
    if (name.empty() || !(is_identifier_char(name[0]) && (name[0] < '0' || name[0] > '9')))
        return false;
    for (char c : name)
        if (!is_identifier_char(c))
            return false;
    return true;
}

// An alternative is true when the preprocessor knows it as a macro. A text
// that is no identifier never reaches the preprocessor: it is false.
bool alternative_true(const std::string &name)
{
    if (name.empty())
        return false;
    if (!is_macro_name(name)) {
        emit_warning_c("SIALTNOID", name.c_str());
        return false;
    }
    return macro_is_defined(name.c_str()) != 0;
}

// A text that cannot stand between the double quotes of an include line.
bool unfit_for_include(const std::string &text)
{
    return text.find_first_of("\"\n\r") != std::string::npos;
}

std::string quoted(const std::string &text, char quote)
{
    return std::string(1, quote) + text + std::string(1, quote);
}

} // namespace

// Code is generated only while all five flags are clear, so clearing one reason does not restart
// generation while another holds. GEN_VARIABLE_CODE is not among them; tdc_enabled tests it alone.
bool generation_enabled()
{
    const int32_t *f = gen_state().flags;
    return !f[GEN_SIMUL_PART] && !f[GEN_SERVICE_UNSELECTED] && !f[GEN_TEST_UNSELECTED] &&
           !f[GEN_FAMILY_UNSELECTED] && !f[GEN_FALSE_IF];
}

bool tdc_enabled() { return !gen_state().flags[GEN_VARIABLE_CODE]; }
bool if_suppressed() { return gen_state().flags[GEN_FALSE_IF] != 0; }

// The flags are plain switches, not counters: one generation_resume undoes any number of
// suppressions of the same index. An index out of range is ignored.
void generation_suppress(int32_t index)
{
    if (index >= 0 && index < GEN_FLAG_COUNT)
        gen_state().flags[index] = 1;
}

void generation_resume(int32_t index)
{
    if (index >= 0 && index < GEN_FLAG_COUNT)
        gen_state().flags[index] = 0;
}

// Saves and clears the simulation and condition flags for the lifetime of the object. The service,
// test and family flags stay in force, so generation_enabled may still be false meanwhile.
conditional_generation_lift::conditional_generation_lift(bool lifted) : lifted_(lifted)
{
    if (!lifted_)
        return;
    int32_t *f = gen_state().flags;
    simul_ = f[GEN_SIMUL_PART];
    condition_ = f[GEN_FALSE_IF];
    f[GEN_SIMUL_PART] = 0;
    f[GEN_FALSE_IF] = 0;
}

conditional_generation_lift::~conditional_generation_lift()
{
    if (!lifted_)
        return;
    // The saved values overwrite whatever was put in these two flags while they were lifted, so IF
    // or SIMUL statements should not be opened or closed across the object's lifetime.
    int32_t *f = gen_state().flags;
    f[GEN_SIMUL_PART] = simul_;
    f[GEN_FALSE_IF] = condition_;
}

void gene_si(const char *text)
{
    ut_generation_state &g = gen_state();
    // The enclosing level records the flag in force now; gene_sinon and gene_finsi read it back as
    // the outer condition.
    if (!g.levels.empty())
        g.levels.back().state = g.flags[GEN_FALSE_IF];
    g.levels.push_back(if_level{});
    const std::string all = text ? text : "";
    bool found = false;
    // The alternatives are separated by commas and the scan stops at the first true one, so later
    // ones are not examined and give no warning. "A, B" tests "A", then " B" trimmed to "B". An
    // empty text is a single empty alternative, which is false.
    for (size_t start = 0; !found && start <= all.size();) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string::npos ? all.size() : comma;
        found = alternative_true(str_trimmed(all.substr(start, end - start)));
        start = end + 1;
    }
    if (found) {
        // A true condition inside a suppressed level does not restart generation: the flag is left
        // as it was and the new level takes the state 1 from it.
        g.levels.back().state = g.flags[GEN_FALSE_IF] ? 1 : 0;
    } else {
        g.levels.back().state = 1;
        g.flags[GEN_FALSE_IF] = 1;
    }
}

void gene_sinon()
{
    ut_generation_state &g = gen_state();
    // The ELSE statements of the open levels are counted against the number
    // of levels: under two open levels two ELSE statements in a row both
    // apply to the inner level.
    if (g.else_count >= int32_t(g.levels.size())) {
        emit_error_c("TROPSINON", "");
        return;
    }
    if_level &level = g.levels.back();
    ++level.else_seen;
    ++g.else_count;
    // Under a suppressed outer level the ELSE is counted but must not clear the flag, or code
    // inside a false outer IF would be generated.
    if (g.levels.size() > 1 && g.levels[g.levels.size() - 2].state == 1) {
        level.state = 1;
        return;
    }
    // Each accepted ELSE flips the flag: after a true IF the first one suppresses, and a second
    // applied to the same level generates again.
    if (!g.flags[GEN_FALSE_IF]) {
        level.state = 1;
        g.flags[GEN_FALSE_IF] = 1;
    } else {
        level.state = 0;
        g.flags[GEN_FALSE_IF] = 0;
    }
}

void gene_finsi()
{
    ut_generation_state &g = gen_state();
    if (g.levels.empty()) {
        emit_warning_c("TROPFINSI", "");
        return;
    }
    // The level's ELSE statements leave the count with it.
    g.else_count -= g.levels.back().else_seen;
    g.levels.pop_back();
    // The enclosing level's recorded state comes back: with a true outer IF and a false inner one
    // the flag goes from 1 to 0. When the last level closes, nothing is suppressed by conditions
    // any more.
    g.flags[GEN_FALSE_IF] = g.levels.empty() ? 0 : (g.levels.back().state == 1 ? 1 : 0);
}

// With simulation on, the SIMUL part is suppressed and ELSE_SIMUL reverses that; with it off, the
// SIMUL part is generated and the ELSE_SIMUL part suppressed. The blocks do not nest: a second
// SIMUL before the end only warns.
void gene_simul(int32_t simulation)
{
    ut_block_state &b = ut_lib().block;
    if (b.in_simul) {
        emit_warning_c("MOTDOUBLE", "SIMUL");
        return;
    }
    b.in_simul = 1;
    if (simulation)
        gen_state().flags[GEN_SIMUL_PART] = 1;
}

void gene_sinon_simul(int32_t simulation)
{
    ut_block_state &b = ut_lib().block;
    ut_generation_state &g = gen_state();
    if (!b.in_simul) {
        emit_warning_c("MOTCLEABS", "SIMUL");
    } else if (g.else_simul_seen) {
        emit_warning_c("MOTDOUBLE", "ELSE_SIMUL");
    } else {
        g.else_simul_seen = 1;
        g.flags[GEN_SIMUL_PART] = simulation ? 0 : 1;
    }
}

void gene_fsimul()
{
    ut_block_state &b = ut_lib().block;
    ut_generation_state &g = gen_state();
    if (!b.in_simul) {
        emit_warning_c("MOTCLEABS", "SIMUL");
        return;
    }
    // All three marks are reset together; a remaining else_simul_seen would make the next block's
    // first ELSE_SIMUL count as a double.
    b.in_simul = 0;
    g.else_simul_seen = 0;
    g.flags[GEN_SIMUL_PART] = 0;
}

int32_t selection_contains(const char *name, name_node *list)
{
    if (!name || !*name)
        return 0;
    // The upper-casing works on a copy, so the caller's name is unchanged and the list is searched
    // with the upper-case form.
    std::string upper(name);
    str_upper(upper.data());
    return names_mark_used_default(upper.c_str(), list);
}

// ---- Target run time ----

int32_t runtime_header_probe(const char *directory, int32_t short_names, const char *header)
{
    if (!directory || !*directory || !header)
        return 0;
    const std::string path = std::string(directory) + "/lib/" + header;
    FILE *probe = sys_fopen_regular(path.c_str());
    if (!probe)
        return 0;
    fclose(probe);
    // Set only when the header was opened, so a failed probe leaves the earlier include text. With
    // short names the text is just the header name, without the directory that was probed.
    gen_state().runtime_include = quoted(short_names ? std::string(header) : path, '"');
    return 1;
}

void select_target_runtime()
{
    static const char *const names[11][5] = {
        {"orlimplm186inc", "xvplm186.inc", "xvplm186.inc", "orlim$plm186$inc", "xvplm186.inc"},
        {"orlimplm386inc", "xvplm386.inc", "xvplm386.inc", "orlim$plm386$inc", "xvplm386.inc"},
        {"orlimpasinc", "xvpas.inc", "xvpas.inc", "orlim$pas$inc", "xvpas.inc"},
        {"orlimmo2inc", "xvmo2.inc", "xvmo2.inc", "orlim$mo2$inc", "xvmo2.inc"},
        {"orlimcsgbd", "xvc.sgbd", "xvc.sgbd", "orlim$c$sgbd", "xvc.sgbd"},
        {"orlimasm186.mac", "xv186.mac", "xv186.mac", "orlim$asm186$mac", "xv186.mac"},
        {"orlimasm186hp.mac", "xv186hp.mac", "xv186hp.mac", "orlim$asm186hp$mac", "xv186hp.mac"},
        {"orlimasm386.mac", "xv386.mac", "xv386.mac", "orlim$asm386$mac", "xv386.mac"},
        {"orlimasmtms370.mac", "xvtms370.mac", "xvtms370.mac", "orlim$asmtms370$mac", "xvtms370.mac"},
        {"orlimasm68hc11.mac", "xv68hc11.mac", "xv68hc11.mac", "orlim$asm68hc11$mac", "xv68hc11.mac"},
        {"orlimasm6805.mac", "xv6805.mac", "xv6805.mac", "orlim$asm6805$mac", "xv6805.mac"},
    };
    ut_generation_state &g = gen_state();
    const ut_settings &s = ut_lib().settings;
    g.stamp = std::to_string(static_cast<long long>(time(nullptr)));

    // The directory of the run time: XVUTGT, else XVLTGT; an empty value is
    // no directory. One that could not stand in an include line is refused.
    const char *value = getenv("XVUTGT");
    if (!value || !*value)
        value = getenv("XVLTGT");
    std::string directory = value && *value ? value : "";
    bool refused = false;
    if (unfit_for_include(directory)) {
        directory.clear();
        refused = true;
    }
    // TP.h is preferred; pallit.h is probed only when it is not found. With no directory set both
    // probes fail, which leads to the same warning and the plain "TP.h".
    if (refused || (!runtime_header_probe(directory.c_str(), s.short_names, "TP.h") &&
                    !runtime_header_probe(directory.c_str(), s.short_names, "pallit.h"))) {
        emit_warning_c("BADRUNTIM", "");
        g.runtime_include = quoted("TP.h", '"');
    }

    const int32_t variant = s.naming_variant >= 0 && s.naming_variant <= 4 ? s.naming_variant : 0;
    const std::string base = directory.empty() ? std::string("/usr/orlim") : directory;
    for (int32_t t = 0; t < 11; ++t) {
        std::string name = names[t][variant];
        // Only variant 0 with long names gets a path. With the directory /opt/t a name N becomes
        // /opt/t/N, but the C database entry becomes /opt/t/lib/N; without a directory both use
        // /usr/orlim/N.
        if (variant == 0 && !s.short_names) {
            if (t == RT_C_DATABASE && !directory.empty())
                name = directory + "/lib/" + name;
            else
                name = base + "/" + name;
        }
        if (t == RT_MODULA2)
            name = quoted(name, '\'');
        else if (t == RT_C_DATABASE)
            name = quoted(name, '"');
        g.runtime_names[t] = name;
    }
    g.segment_config_path = base + "/orlim.segment.cnf";

    // Overrides, each only when set and not empty; a value that cannot stand
    // between double quotes is refused.
    auto override_with = [&](const char *variable, std::string &target, bool runtime_header) {
        const char *v = getenv(variable);
        if (!v || !*v)
            return;
        // A refused value leaves the target as it was, except for the run time header, which falls
        // back to "TP.h" even if a probe had found one.
        if (unfit_for_include(v)) {
            emit_warning_c("BADRUNTIM", "");
            if (runtime_header)
                target = quoted("TP.h", '"');
            return;
        }
        target = quoted(v, '"');
    };
    // The C program's include text starts as the header found; ORLIMCPPINC
    // does not change it.
    g.c_include = g.runtime_include;
    override_with("ORLIMCINC", g.c_include, false);
    override_with("ORLIMCSGBD", g.runtime_names[RT_C_DATABASE], false);
    override_with("ORLIMCPPINC", g.runtime_include, true);
}

// ---- Structure names ----

std::string struct_name_text(const struct_name_entry *entry)
{
    // The level indexes the ribbon that holds the name's text; struct_name_register keeps it
    // between 0 and 3.
    const int32_t level = entry->block_level;
    return ribbon_text(entry->name, gen_state().level_ribbons[level]);
}

struct_name_entry *struct_name_register(const char *name, int32_t block_level)
{
    ut_generation_state &g = gen_state();
    const char *text = name ? name : "";
    if (!*text)
        emit_warning_c("STRUCTNOM", "");
    if (block_level < 0 || block_level > 3)
        block_level = 0;
    // The list is kept in the order of ribbon_compare, across all block levels, so the walk stops
    // at the first entry that compares below zero and the new one goes in front of it. Each name
    // is compared through the ribbon of its own level. A duplicate, whatever its level, is an
    // error and returns the existing entry.
    struct_name_entry **link = &g.struct_names;
    while (*link) {
        const int32_t order = ribbon_compare((*link)->name, text, g.level_ribbons[(*link)->block_level]);
        if (order == 0) {
            emit_error_c("DUPSTRNAM", text);
            return *link;
        }
        if (order < 0)
            break;
        link = &(*link)->next;
    }
    auto *entry = static_cast<struct_name_entry *>(mem_calloc(1, sizeof(struct_name_entry)));
    entry->name = ribbon_store(text, g.level_ribbons[block_level]);
    entry->block_level = block_level;
    entry->next = *link;
    *link = entry;
    return entry;
}

struct_name_entry *struct_name_find(const char *name)
{
    ut_generation_state &g = gen_state();
    const char *text = name ? name : "";
    for (struct_name_entry *e = g.struct_names; e; e = e->next) {
        // Relies on the insertion order of struct_name_register: a negative result means the name
        // cannot come later in the list.
        const int32_t order = ribbon_compare(e->name, text, g.level_ribbons[e->block_level]);
        if (order == 0)
            return e;
        if (order < 0)
            return nullptr;
    }
    return nullptr;
}

void struct_field_append(const struct_field &field, struct_name_entry *entry, int32_t size)
{
    if (!entry)
        emit_internal_cleanup("ERRINTFCT", "AJOUTE_CHAMP");
    auto *copy = static_cast<struct_field *>(mem_malloc(sizeof(struct_field)));
    *copy = field;
    // The copied field may still be linked into another list; its link must not come along, since
    // this copy is the new tail.
    copy->next = nullptr;
    if (entry->fields_tail)
        entry->fields_tail->next = copy;
    else
        entry->fields = copy;
    entry->fields_tail = copy;
    entry->total_size += size;
}

// Frees the nodes and clears the head only. The entry's fields_tail and total_size are untouched,
// so an entry that is to live on needs them reset before the next append.
void struct_fields_free(struct_field **head)
{
    struct_field *f = *head;
    while (f) {
        struct_field *next = f->next;
        mem_free(f);
        f = next;
    }
    *head = nullptr;
}

// Unlinks and frees every entry of the level with its fields; pointers to them obtained from
// register or find are invalid afterwards.
void struct_names_release(int32_t block_level)
{
    ut_generation_state &g = gen_state();
    bool removed = false;
    struct_name_entry **link = &g.struct_names;
    while (*link) {
        struct_name_entry *e = *link;
        if (e->block_level != block_level) {
            link = &e->next;
            continue;
        }
        *link = e->next;
        struct_fields_free(&e->fields);
        mem_free(e);
        removed = true;
    }
    // The ribbon holds the names' text, so it is cleared only after the last entry of the level
    // has left the list.
    if (removed && block_level >= 0 && block_level <= 3)
        ribbon_clear(g.level_ribbons[block_level]);
}

// ---- Pending code ----

void pending_code_append(const char *text)
{
    // Code met while generation is suppressed is dropped, not kept for later, and does not move
    // the recorded line numbers.
    if (!generation_enabled())
        return;
    ut_generation_state &g = gen_state();
    const char *t = text ? text : "";
    const int32_t line = get_current_line();
    if (!g.pending) {
        g.pending_code.clear();
        if (strncmp(t, "--", 2) == 0)
            g.pending_code += ' ';
        g.pending_code += t;
        g.pending = true;
        g.pending_first_line = line;
        g.pending_last_line = line;
        return;
    }
    const int64_t gap = int64_t(line) - g.pending_last_line;
    if (gap > 0)
        g.pending_code.append(size_t(gap), '\n');
    g.pending_code += t;
    g.pending_last_line = line;
}

void pending_code_free()
{
    ut_generation_state &g = gen_state();
    g.pending_code.clear();
    g.pending_code.shrink_to_fit();
    g.pending = false;
}

// Null means nothing is pending, while an empty text that was appended gives "". The pointer
// belongs to the state and holds only until the next append or free.
const char *pending_code_text()
{
    const ut_generation_state &g = gen_state();
    return g.pending ? g.pending_code.c_str() : nullptr;
}

// Meaningful only while code is pending; pending_code_free does not reset the number.
int32_t pending_code_first_line() { return gen_state().pending_first_line; }
