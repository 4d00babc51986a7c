// The declaration analysis entry: start and end of an analysis, nested
// analyses with saved state, template instantiation by re-analysis, the
// type of a type-name text and the size-pragma hook for typedef names.
#include "analysis_state.h"
#include "decl_actions.h"

#include "analyser_callback.h"
#include "decl_services.h"
#include "expr_analyse.h"
#include "prepro.h"
#include "sysio.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Each analysis here is one parse that works on globals: the scanner CPP_scan, the registers, the
// file and scope names, the input level and the mode flags. A non-null CPP_scan means an analysis
// is running, so an entry point that needs another parse pushes the whole state first and pops it
// afterwards. A class template instance is first declared empty, then filled by parsing a class
// text rebuilt from the template body while the arguments are bound. A type name is resolved by
// parsing it as the parameter of a throwaway function declaration and copying that parameter's
// type. While recording is on, the declarations made at the recorded nesting depth are collected
// in order.
uint32_t keep_bodies = 0;
atom CPP_analysis_file = nullptr;
atom CPP_analysis_scope_name = nullptr;
parse_registers CPP_registers = {};
// Counts the instantiate calls under way. parser_save has no field for it, so the count runs on
// through nested analyses and the limit applies to the whole nest.
int32_t CPP_instantiation_depth = 0;

void act_set_instance_target(type_node *type);

namespace {

// The input level of the running analysis: CPP_analyse_begin opens a level from it and
// CPP_analyse_end pops back. It is null after a save, so a nested analysis starts a chain of its
// own.
lex_level *current_level = nullptr;

// The parser half of a saved state: registers, names, the actions' state
// and the input level.
struct parser_save {
    parse_registers registers;
    atom file;
    atom scope_name;
    // Opaque: made by act_save_state and handed back to act_restore_state.
    void *actions;
    lex_level *level;
    uint32_t keep;
    uint32_t with_definitions;
};

void *save_parser_hook() { return CPP_analyse_save_parser(); }
void restore_parser_hook(void *s) { CPP_analyse_restore_parser(s); }
void *save_lexer_hook() { return CPP_analyse_save_scanner(); }
void restore_lexer_hook(void *s) { CPP_analyse_restore_scanner(s); }

// The sizeof and signof pragmas for a name that leads through typedefs to
// a base type. The sign of the base type is kept by the size pragma.
int32_t base_type_hook(const char *name, int32_t what, int32_t value)
{
    if (!current_symbol_table || !name)
        return 0;
    class_qualifier qualifier{0, nullptr};
    decl_entry *entry = CPP_find_symbol(name, current_symbol_table, &qualifier);
    if (!entry || !entry->symbol)
        return 0;
    type_node *type = entry->symbol->type;
    // The bound ends the walk on a typedef chain that leads back to itself.
    for (int guard = 0; type && type->kind == TYPE_TYPEDEF && guard < 10000; ++guard) {
        typedef_payload *payload = CPP_typedef_of(type);
        type = payload ? payload->aliased : nullptr;
    }
    base_payload *base = CPP_base_of(type);
    if (!base)
        return 0;
    const int32_t magnitude = value < 0 ? -value : value;
    if (what == 0)
        base->bits = base->bits < 0 ? -magnitude : magnitude;
    else
        base->bits = value ? -(base->bits < 0 ? -base->bits : base->bits)
                           : (base->bits < 0 ? -base->bits : base->bits);
    return 1;
}

void install_hooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Static because its address is handed over and must stay valid after this call.
    static const analysis_state_hooks hooks = {save_lexer_hook, restore_lexer_hook, save_parser_hook,
                                               restore_parser_hook};
    CPP_set_analysis_state_hooks(&hooks);
}

} // namespace

void *CPP_analyse_save_parser()
{
    auto *save = new parser_save{CPP_registers, CPP_analysis_file, CPP_analysis_scope_name, act_save_state(),
                                 current_level, keep_bodies, definitions_mode};
    // The nested analysis must not see the outer registers, names or level. keep_bodies and
    // definitions_mode are saved but deliberately left as they are: instantiate reads them after
    // the push to parse the instance in the same mode as the text around it.
    CPP_registers = {};
    CPP_analysis_file = nullptr;
    CPP_analysis_scope_name = nullptr;
    current_level = nullptr;
    return save;
}

void CPP_analyse_restore_parser(void *state)
{
    // The saved state is freed at the end, so it can be restored once; a null state changes
    // nothing.
    auto *save = static_cast<parser_save *>(state);
    if (!save)
        return;
    CPP_registers = save->registers;
    CPP_analysis_file = save->file;
    CPP_analysis_scope_name = save->scope_name;
    act_restore_state(save->actions);
    current_level = save->level;
    keep_bodies = save->keep;
    definitions_mode = save->with_definitions;
    delete save;
}

// The scanner has to be open before this call, as the new level is attached to it here. run_parse
// keeps that order.
void CPP_analyse_begin(symbol_table *table, const char *file, int32_t line, uint32_t keep_all,
                       uint32_t with_definitions)
{
    install_hooks();
    prepro_set_base_type_hook(base_type_hook);
    CPP_exp_set_type_of_text(CPP_type_of_text);
    current_symbol_table = table;
    CPP_select_table(table);
    keep_bodies = keep_all;
    definitions_mode = with_definitions;
    // An empty file name is kept as null here, while the input level gets an empty string.
    CPP_analysis_file = file && *file ? atom_intern(file) : nullptr;
    current_level = C_CPP_init_lex(current_level, file ? file : "", uint32_t(line), 0, 0);
    if (CPP_scan) {
        CPP_scan->level = current_level;
        CPP_scan->previous_token = 0;
        CPP_scan->after_scope = 0;
        CPP_scan->pending_type = nullptr;
    }
}

void CPP_analyse_end()
{
    // The scanner lets go of the level before it is popped, so it is not left pointing at a level
    // that is gone.
    if (CPP_scan)
        CPP_scan->level = nullptr;
    current_level = C_CPP_pop_lex(current_level);
    CPP_level_free_all(0, current_symbol_table, 1);
}

// Runs one parse of text on a fresh scanner; the caller saved what must survive.
static void run_parse(const char *text, symbol_table *table, const char *file, int32_t line, uint32_t keep_all,
                      uint32_t with_definitions)
{
    // This overwrites CPP_scan without looking at it, so a caller inside a running analysis must
    // have pushed the state before.
    CPP_scan = CPP_scan_open(text);
    CPP_analyse_begin(table, file, line, keep_all, with_definitions);
    CPP_analyse_parse();
    CPP_analyse_end();
    CPP_scan_close(CPP_scan);
    // Null again means that no analysis is running; otherwise the next one would take itself for
    // nested and push a state that has ended.
    CPP_scan = nullptr;
}

int32_t CPP_analyse_text(const char *text, symbol_table *table, const char *scope_name, const char *file,
                         int32_t first_line, analyser_callback callback, uint32_t keep_all_bodies,
                         uint32_t with_definitions)
{
    // CPP_analyse_begin installs the hooks too, but the push below comes earlier and already
    // relies on them.
    install_hooks();
    C_CPP_current_callback = callback;
    // An analysis inside a running one keeps the running one's whole state.
    const bool nested = CPP_scan != nullptr;
    if (nested)
        CPP_push_analysis_state();
    else
        act_reset_state();
    CPP_registers.specifier = nullptr;
    CPP_select_table(table);
    current_symbol_table = table;
    CPP_analysis_scope_name = scope_name && *scope_name ? atom_intern(scope_name) : nullptr;
    // Only the scopes this analysis opens are closed at its end.
    int32_t outer_depth = 0;
    // The scope is opened even for an empty text, and is popped before the outer state comes back,
    // so pushes and pops stay paired.
    CPP_push_scope(0, CPP_analysis_scope_name ? 1 : 0, CPP_analysis_scope_name, nullptr, TYPE_CLASS);
    if (CPP_analysis_scope_name)
        CPP_set_scope_name(CPP_analysis_scope_name);
    (void)outer_depth;
    if (text && *text)
        run_parse(text, table, file, first_line, keep_all_bodies, with_definitions);
    CPP_pop_scope();
    if (nested)
        CPP_pop_analysis_state();
    return 0;
}

// ---- Declaration recording ----

namespace {

struct declaration_recording {
    bool on = false;
    // The analysis-state depth at which recording was switched on. Declarations met at another
    // depth, such as those of a probe or an instance parsed in between, are ignored.
    int32_t depth = 0;
    atom file = nullptr;
    std::vector<symbol_rec *> records;
    // The symbols already in records. It keeps each one listed once and tells an earlier
    // declaration from one made by the recorded text.
    std::unordered_set<const symbol_rec *> seen;
    std::unordered_map<const symbol_rec *, type_node *> earlier;
};

declaration_recording &recording()
{
    static declaration_recording state;
    return state;
}

} // namespace

// Starts afresh: the results of the previous recording are dropped here, not when it was switched
// off.
void CPP_record_declarations_on(const char *file_name)
{
    declaration_recording &r = recording();
    r.on = true;
    r.depth = CPP_analysis_state_depth();
    r.file = file_name && *file_name ? atom_intern(file_name) : nullptr;
    r.records.clear();
    r.seen.clear();
    r.earlier.clear();
}

void CPP_record_declarations_off()
{
    // The records and the earlier types stay readable after the end; the set used for duplicates
    // is no longer needed.
    recording().on = false;
    recording().seen.clear();
}

// A reference to the live list, which the next CPP_record_declarations_on empties.
const std::vector<symbol_rec *> &CPP_recorded_declarations() { return recording().records; }

void CPP_record_earlier_type(const symbol_rec *symbol, type_node *type)
{
    declaration_recording &r = recording();
    // Only a declaration made before the recorded text is an earlier one:
    // a function declared twice in the text keeps its last declaration.
    if (!r.on || !symbol || !type || CPP_analysis_state_depth() != r.depth || r.seen.count(symbol))
        return;
    // emplace leaves an existing entry alone, so the first type noted for a symbol stays. The call
    // has to come before CPP_record_declaration for that symbol, which marks it as seen.
    r.earlier.emplace(symbol, type);
}

type_node *CPP_recorded_earlier_type(const symbol_rec *symbol)
{
    const declaration_recording &r = recording();
    const auto found = r.earlier.find(symbol);
    return found == r.earlier.end() ? nullptr : found->second;
}

void CPP_record_declaration(symbol_rec *symbol, bool with_members)
{
    declaration_recording &r = recording();
    if (!r.on || !symbol || CPP_analysis_state_depth() != r.depth)
        return;
    // The file is stamped on a repeated declaration as well, though the symbol is not listed
    // again.
    symbol->file = r.file;
    if (r.seen.insert(symbol).second)
        r.records.push_back(symbol);
    if (!with_members)
        return;
    // The members of the class and of the classes nested in it, walked
    // with a list of the types still to visit, each type once.
    std::vector<type_node *> work{symbol->type};
    std::unordered_set<const type_node *> visited;
    while (!work.empty()) {
        type_node *type = work.back();
        work.pop_back();
        if (!type || !visited.insert(type).second)
            continue;
        const member_cell *first = nullptr;
        if (const class_payload *c = CPP_class_of(type))
            first = c->first_member;
        else if (const union_payload *u = CPP_union_of(type))
            first = u->first_member;
        for (const member_cell *m = first; m; m = m->next) {
            symbol_rec *member = m->symbol;
            if (!member || !member->type)
                continue;
            // Members get the file stamp but are not added to the records.
            member->file = r.file;
            // Only a nameless member of class or union type is walked into. A named member of
            // class type gets its own stamp, and the class it uses is left alone.
            if (!member->name && (member->type->kind == TYPE_CLASS || member->type->kind == TYPE_UNION))
                work.push_back(member->type);
        }
    }
}

// ---- Template instances ----

static type_node *find_visible_class(atom name)
{
    if (!current_symbol_table)
        return nullptr;
    class_qualifier qualifier{0, nullptr};
    decl_entry *entry = CPP_find_tag(name, current_symbol_table, TYPE_CLASS, &qualifier);
    return entry && entry->symbol ? entry->symbol->type : nullptr;
}

// The instances whose text is being analysed, innermost last.
static std::vector<type_node *> instances_in_work;

static void instantiate(type_node *template_type, type_node *instance, param_cell *arguments)
{
    template_payload *payload = CPP_template_of(template_type);
    // A template that is only declared has no body text: the instance stays empty without a
    // message, and CPP_complete_instance can fill it later.
    if (!payload || !payload->name || !payload->body_text)
        return;
    // Stops a template whose body keeps asking for new instances of itself. The instance is left
    // empty.
    if (CPP_instantiation_depth >= CPP_MAX_INSTANTIATION_DEPTH) {
        C_CPP_report(3, "TEMINSINC", CPP_payload_name(instance), CPP_scan_file(), CPP_scan_line());
        return;
    }
    // The keyword is put back before the stored body: with key set, a body «X { int a; }» is
    // parsed as «struct X { int a; };».
    std::string text = payload->key ? "struct " : "class ";
    std::string body = payload->body_text;
    // "< >" with only blanks between loses both brackets.
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i] == '<') {
            // The brackets are overwritten rather than erased, so the length and the line breaks
            // between them stay: «A< > x» becomes A, four blanks, x.
            size_t j = i + 1;
            while (j < body.size() && strchr(" \t\r\n", body[j]))
                ++j;
            if (j < body.size() && body[j] == '>') {
                body[i] = ' ';
                body[j] = ' ';
            }
        }
    text += body;
    text += ";";
    const char *file = static_cast<const char *>(payload->word1);
    const int32_t line = int32_t(payload->word4);
    const bool nested = CPP_scan != nullptr;
    if (nested)
        CPP_push_analysis_state();
    // Binding comes after the push. When it fails, the push is undone at once, and neither the
    // depth nor the list of instances in work has been touched yet.
    if (!CPP_bind_template_args(template_type, payload->first_param, arguments, nullptr, file, line)) {
        if (nested)
            CPP_pop_analysis_state();
        return;
    }
    ++CPP_instantiation_depth;
    // While its text is parsed the instance can still have no members and look unfilled; this
    // entry keeps still_empty_instance from starting it a second time.
    instances_in_work.push_back(instance);
    act_set_instance_target(instance);
    CPP_push_scope(0, 0, nullptr, nullptr, TYPE_CLASS);
    run_parse(text.c_str(), current_symbol_table, file, line, keep_bodies, definitions_mode);
    CPP_pop_scope();
    instances_in_work.pop_back();
    --CPP_instantiation_depth;
    CPP_free_bindings();
    if (nested)
        CPP_pop_analysis_state();
}

// There is one type per template and argument list, found again by the composed instance name. The
// instance is declared before its body is parsed, so a body that names its own instance finds this
// type instead of instantiating without end.
type_node *act_template_id(type_node *template_type, atom name, void *arguments)
{
    // Views the head of the parser's argument list, so the order of these two pointers must match
    // the list's own.
    struct chain_view {
        void *first;
        void *last;
    };
    auto *args = static_cast<chain_view *>(arguments);
    param_cell *first = args ? static_cast<param_cell *>(args->first) : nullptr;
    if (!template_type || template_type->kind != TYPE_TEMPLATE || !CPP_template_of(template_type) ||
        CPP_template_of(template_type)->declarator) {
        C_CPP_report(3, "TEMINSINC", name ? name : "", CPP_scan_file(), CPP_scan_line());
        return nullptr;
    }
    if (!name || !first)
        return nullptr;
    template_payload *tp = CPP_template_of(template_type);
    atom instance_name = CPP_template_instance_name(tp->name, first);
    if (type_node *existing = find_visible_class(instance_name)) {
        // one named before its template had a body is filled once it has
        CPP_complete_instance(existing);
        return existing;
    }
    type_node *instance = CPP_make_type(TYPE_CLASS, nullptr, 0, nullptr);
    instance->payload = CPP_make_class_payload(nullptr, instance_name, nullptr, nullptr, tp->key);
    instance->template_of = template_type;
    symbol_rec *symbol = CPP_make_symbol(nullptr, instance, 0, nullptr, CPP_analysis_file);
    decl_entry *entry = current_symbol_table
                            ? CPP_declare(CPP_make_decl_entry(symbol, nullptr, nullptr), current_symbol_table,
                                          CPP_scan_file(), CPP_scan_line(), 0)
                            : nullptr;
    // The table may answer with a type it already held under this name; that one is filled, not
    // the node just made.
    if (entry && entry->symbol && entry->symbol->type)
        instance = entry->symbol->type;
    // The arguments stay with the instance, since a later filling binds them again.
    if (class_payload *payload = CPP_class_of(instance))
        if (!payload->arguments)
            payload->arguments = first;
    instantiate(template_type, instance, first);
    // The payload is fetched again after the parse. State 1 does not rule out a later filling:
    // still_empty_instance refuses only state 2.
    if (class_payload *payload = CPP_class_of(instance))
        payload->instance_state = 1;
    return instance;
}

// An instance made while its template had no body yet (declared only), or
// one left empty: no members, no bases, its arguments kept, its template
// now with a body, and not being analysed right now.
static bool still_empty_instance(const type_node *type)
{
    const class_payload *payload = type && type->kind == TYPE_CLASS ? CPP_class_of(type) : nullptr;
    if (!payload || !payload->name || payload->first_member || payload->first_base || !payload->arguments ||
        !type->template_of || payload->instance_state == 2)
        return false;
    const template_payload *tp = CPP_template_of(type->template_of);
    if (!tp || !tp->body_text || tp->declarator)
        return false;
    for (const type_node *busy : instances_in_work)
        if (busy == type)
            return false;
    return true;
}

static const type_node *without_qualifiers(const type_node *type)
{
    // Qualifiers can be nested, so they are peeled one by one. The result is null when a qualified
    // type has no payload.
    for (int guard = 0; type && type->kind == TYPE_QUALIFIED && guard < 100; ++guard)
        type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
    return type;
}

static void fill_instance(type_node *instance)
{
    // The payload is used unchecked: callers must have asked still_empty_instance first.
    class_payload *payload = CPP_class_of(instance);
    instantiate(instance->template_of, instance, payload->arguments);
    // 2: filled once; one left empty is not analysed again at every use.
    if ((payload = CPP_class_of(instance)) != nullptr)
        payload->instance_state = 2;
}

void CPP_complete_instance(type_node *type)
{
    // The depth is tested here as well, because fill_instance would mark an instance refused at
    // the limit as filled, and no later use would try it again.
    if (still_empty_instance(type) && CPP_instantiation_depth < CPP_MAX_INSTANTIATION_DEPTH)
        fill_instance(type);
}

// Fills the empty instances that the members of a class use, going down into the classes nested in
// it.
static void instantiate_nested(type_node *type, int depth)
{
    const class_payload *payload = CPP_class_of(type);
    if (!payload || depth > 64 || CPP_instantiation_depth >= CPP_MAX_INSTANTIATION_DEPTH)
        return;
    for (member_cell *cell = payload->first_member; cell; cell = cell->next) {
        symbol_rec *member = cell->symbol;
        if (!member || !member->type)
            continue;
        // A friend function such as «friend Box<int> make();» may be the one place that names an
        // instance, so its result type is filled.
        if ((member->storage & STORAGE_FRIEND) && member->type->kind == TYPE_FUNCTION) {
            const func_payload *function = CPP_func_of(member->type);
            auto *result = const_cast<type_node *>(without_qualifiers(function ? function->result : nullptr));
            if (still_empty_instance(result))
                fill_instance(result);
            continue;
        }
        auto *member_type = const_cast<type_node *>(without_qualifiers(member->type));
        // A member whose type is of another kind, such as a typedef, does not cause a filling.
        if (!member_type || member_type->kind != TYPE_CLASS || member_type == type)
            continue;
        // A class nested in this one is walked for its own members; a class from elsewhere is
        // filled if it is an instance still empty.
        if (member_type->owner.scope_type == type)
            instantiate_nested(member_type, depth + 1);
        else if (still_empty_instance(member_type))
            fill_instance(member_type);
    }
}

void CPP_analyse_instantiate_nested(type_node *type, const char *file, int32_t line)
{
    (void)file;
    (void)line;
    instantiate_nested(type, 0);
}

// ---- The type of a type-name text ----

type_node *CPP_type_of_text(const char *text, symbol_table *table, const char *file, int32_t line)
{
    if (!text || !table)
        return nullptr;
    // The type name must be balanced in parentheses to stay inside the probe.
    int32_t depth = 0;
    // The sign is checked at every step, not just the total: «int) x(» has as many closing as
    // opening brackets but would end the probe's parameter list early. «int (*)(int)» passes.
    for (const char *p = text; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth < 0)
            return nullptr;
        else if (*p == ';' || *p == '{' || *p == '}')
            return nullptr;
    }
    if (depth != 0)
        return nullptr;
    // For «unsigned long» the probe is «__orlim_var(unsigned long);», a function whose one
    // parameter has the wanted type.
    const std::string probe = std::string("__orlim_var(") + text + ");";
    const analyser_callback saved_callback = C_CPP_current_callback;
    const atom saved_file = CPP_analysis_file;
    // Read before the probe runs, as saving the parser state clears it. Passing it on lets the
    // text see the names of the scope it was written in.
    const atom scope_name = CPP_analysis_scope_name;
    const uint32_t saved_raised = C_CPP_message_raised;
    // Cleared so that the flag afterwards speaks for the probe alone; the outer value is put back
    // below.
    C_CPP_message_raised = 0;
    CPP_analyse_text(probe.c_str(), table, scope_name, file, line, C_CPP_silent_callback, 0, 0);
    const bool raised = C_CPP_message_raised != 0;
    C_CPP_message_raised = saved_raised;
    C_CPP_current_callback = saved_callback;
    CPP_analysis_file = saved_file;
    type_node *scope_type = scope_name ? CPP_find_scope_type(scope_name, table) : nullptr;
    // The probe was declared in the scope it was read in, so lookup and removal must use that
    // scope, or file level when there is none.
    class_qualifier qualifier{scope_type ? 1u : 0u, scope_type};
    type_node *result = nullptr;
    decl_entry *entry = CPP_find_symbol("__orlim_var", table, &qualifier);
    if (!raised && entry && entry->symbol) {
        func_payload *function = CPP_func_of(entry->symbol->type);
        param_cell *first = function && function->signature ? function->signature->first_param : nullptr;
        // One nameless parameter is required: «int a» has a name and «int, char» gives two, so
        // both yield no type. The type is copied because the probe is removed next.
        if (first && first->symbol && first->symbol->type && !first->symbol->name && !first->next)
            result = CPP_copy_type(nullptr, first->symbol->type, table, 0, nullptr, nullptr);
    }
    // The probe never stays behind.
    for (int guard = 0; guard < 1000 && CPP_find_symbol("__orlim_var", table, &qualifier); ++guard)
        CPP_remove_symbol("__orlim_var", table, &qualifier);
    return result;
}
