// Semantic checker, entry: the built-in declarations, the root and its
// HEADER, the instance mode, the declaration walk, scenarios with their name
// and family filters and -FAST, INITIALIZATION, TERMINATION and EXCEPTION
// blocks, INSTANCE blocks, and the information at the end of the check.
#include "sem_internal.h"

#include "messages.h"
#include "sysio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Turns a parsed script tree into a model of nested scopes and entries, reporting problems through
// msg_emit on the way. sem_check_script resets the shared state held here, declares the built-ins,
// adds the header entry, settles the instance mode, walks the declarations and then the scenario
// items, because blocks look up procedures and instances that the declarations put in the root
// scope. Nested scenarios recurse between check_scenario and check_scenario_items, with a new
// scope at each level. The state outlives the check so the count functions can read it, while the
// model goes to the caller, who releases it with sem_free_model.
sem_state sem;

// ---- Shared helpers ----

QString sem_qtext(const char *text) { return text ? QString::fromLocal8Bit(text) : QString(); }
// The conversion goes through c_str(), so text after an embedded NUL byte is dropped.
QString sem_qtext(const std::string &text) { return QString::fromLocal8Bit(text.c_str()); }

void sem_error(const script_node *node, const char *code, const QString &argument)
{
    msg_emit(MSG_ERROR, code, argument, node ? node->file_name : nullptr, node ? int32_t(node->line) : 0);
}

void sem_warning(const script_node *node, const char *code, const QString &argument)
{
    msg_emit(MSG_WARNING, code, argument, node ? node->file_name : nullptr, node ? int32_t(node->line) : 0);
}

void sem_info(const script_node *node, const char *code, const QString &argument)
{
    msg_emit(MSG_INFO, code, argument, node ? node->file_name : nullptr, node ? int32_t(node->line) : 0);
}

// For a node that exists but has a kind the caller can't handle. The node is read without a test,
// so an absent one must go to sem_missing_node instead. Callers rely on this call not returning
// and use their pointers afterwards without another check.
void sem_unexpected_node(const script_node *node)
{
    msg_emit(MSG_INTERNAL, "STXNODNWT", QString::number(node->kind), node->file_name, int32_t(node->line));
    std::abort(); // not reached: an internal error ends the run
}

// The absent node has no position of its own, so the message borrows that of the closest node at
// hand. That may be null too, as when the script has no root.
void sem_missing_node(const script_node *near)
{
    msg_emit(MSG_INTERNAL, "STXNODNIL", QString(), near ? near->file_name : nullptr,
             near ? int32_t(near->line) : 0);
    std::abort(); // not reached
}

// The result is never null, so callers can pass it straight to strcmp or strtoull even for an
// absent node or one whose text was freed.
const char *sem_node_text(const script_node *node) { return node && node->text ? node->text : ""; }

// Takes the entry's file name, file number and line from the node, or no file and zeros when the
// node is null.
model_entry *sem_add_at(model_scope *scope, uint32_t kind, const char *name, const script_node *node,
                        const char *extra)
{
    return sem_add_entry(scope, kind, name, node ? node->file_name : nullptr, node ? node->file_number : 0,
                         node ? node->line : 0, extra);
}

// ---- The counts the driver generator reads ----

int32_t sem_max_comm_types() { return 0; }
// This count and the next come from the state of the latest sem_check_script call, so they have to
// be read before another check resets them.
int32_t sem_implicit_channel_count() { return int32_t(sem.channel_max); }
int32_t sem_message_type_count() { return int32_t(sem.message_types); }

namespace {

// Whole names must match, case included. An empty list and null names match nothing, so a missing
// option list can be passed as it is.
bool name_listed(opt_name_list *list, const char *name)
{
    for (; list; list = list->next)
        if (list->name && name && strcmp(list->name, name) == 0)
            return true;
    return false;
}

// F and N agree over the shorter length and the longer continues with '.'
// or ends there.
bool related_names(const std::string &f, const char *n)
{
    const size_t nl = strlen(n);
    // Comparing over the shorter length lets either name be the outer one. With a filter B.C, the
    // scenario B is kept because it leads to B.C, and B.C.D because it lies inside.
    const size_t shorter = f.size() < nl ? f.size() : nl;
    if (f.compare(0, shorter, n, shorter) != 0)
        return false;
    if (f.size() == nl)
        return true;
    // The first character past the common part tells a nested name from one that merely starts
    // alike: B.C against B gives '.', while BX against B gives 'X' and is refused. The equal case
    // has already returned, so the index is within the longer name.
    const char next = f.size() > nl ? f[nl] : n[f.size()];
    return next == '.';
}

// Works in one direction, unlike related_names: excluding B.C drops B.C and B.C.D but leaves B,
// which may hold other scenarios. An F shorter than N fails the comparison, so f[nl] is read only
// when F is longer.
bool descends_from(const std::string &f, const char *n)
{
    const size_t nl = strlen(n);
    return f.compare(0, nl, n) == 0 && (f.size() == nl || f[nl] == '.');
}

} // namespace

// Applies the name filters to a dotted name. An empty name passes, and check_scenario gives an
// outermost scenario an empty one, so the filters act from the second level down.
bool sem_scenario_selected(const std::string &full_name)
{
    if (full_name.empty())
        return true;
    // A list of wanted names takes precedence: when there is one, the list of excluded names is
    // not consulted at all.
    if (sem.scn) {
        for (opt_name_list *n = sem.scn; n; n = n->next)
            if (n->name && related_names(full_name, n->name))
                return true;
        return false;
    }
    for (opt_name_list *n = sem.exscn; n; n = n->next)
        if (n->name && descends_from(full_name, n->name))
            return false;
    return true;
}

// ---- INSTANCE blocks ----

bool sem_instance_in_list(script_node *names, const char *name)
{
    // Name lists are chained through child2, with the identifier in child1. An empty list or a
    // null name gives false.
    for (script_node *item = names; item; item = item->child2)
        if (item->child1 && name && strcmp(sem_node_text(item->child1), name) == 0)
            return true;
    return false;
}

namespace {

// Records each listed instance in the scope and marks it as used. The first undeclared name ends
// the walk: references added before it stay, and later names are not looked at.
void add_instance_refs(script_node *names, model_scope *scope)
{
    for (script_node *item = names; item; item = item->child2) {
        sem_expect_node(item, NODE_INSTANCE_NAMES);
        script_node *name = sem_expect_node(item->child1, NODE_IDENT);
        model_entry *instance = sem_find_entry(sem.root, ENTRY_INSTANCE, name->text);
        if (!instance) {
            sem_error(name, "UNDECISTN", sem_qtext(name->text));
            return;
        }
        model_entry *ref = sem_add_at(scope, ENTRY_INSTANCE_REF, name->text, name, nullptr);
        sem_attach_descriptor(ref, DESC_INSTANCE_REF)->as<desc_instance_ref>().instance = instance;
        instance->descriptor->as<desc_instance>().used = 1;
    }
}

} // namespace

// Returns -1 for a refused nested block, 1 when the instance being checked for is in the block's
// list, and 0 otherwise. The depth is raised except on -1, so only a block that got 0 or 1 may be
// passed to sem_close_instance_block. Closing a refused one would take the depth down for the
// outer block, whose own close would then reach -1 and raise the internal error.
int32_t sem_open_instance_block(script_node *header, model_scope *scope, uint32_t begin_kind)
{
    sem_expect_node(header, NODE_INSTANCE_BEGIN);
    if (sem.instance_depth + 1 > 1) {
        // A block within a block (through an IF or a loop): refused, and its
        // contents are not checked.
        sem_error(header->child1 ? header->child1 : header, "ISTBADLVL", QString());
        return -1;
    }
    ++sem.instance_depth;
    // scan_instances sets the mode: 0 for no instance given and none declared, 1 for a given
    // instance that is declared, 2 for none given but some declared, 3 for a given one that is not
    // declared.
    switch (sem.instance_mode) {
    case 1:
        return sem_instance_in_list(header->child1, sem.instance) ? 1 : 0;
    case 0:
        sem_error(header->child1 ? header->child1 : header, "NODCLISTN", QString());
        return 0;
    default:
        // Modes 2 and 3 keep the block in the model, as a begin entry followed by references to
        // its instances.
        sem_add_at(scope, begin_kind, nullptr, header, nullptr);
        add_instance_refs(header->child1, scope);
        return 0;
    }
}

void sem_close_instance_block(script_node *header, model_scope *scope, uint32_t end_kind)
{
    // In mode 1 the opening call adds no begin entry, so no end entry is added here either.
    if (sem.instance_mode != 1)
        sem_add_at(scope, end_kind, nullptr, header->child1 ? header->child1 : header, nullptr);
    if (--sem.instance_depth < 0)
        msg_emit(MSG_INTERNAL, "ENTCODUNK", QString::number(end_kind), header->file_name, int32_t(header->line));
}

namespace {

// ---- Declaration section ----

void scan_instances(script_node *declarations)
{
    bool declared = false;
    bool found = false;
    int32_t count = 0;
    for (script_node *item = declarations; item; item = item->child3) {
        script_node *part = item->child2;
        if (!part || part->kind != NODE_DECLARE_INSTANCE)
            continue;
        declared = true;
        for (script_node *n = part->child1; n; n = n->child2) {
            // The count runs on across several DECLARE INSTANCE parts, which makes fixed_instance
            // a position starting at 1 over all of them. If one part declares A and B and a later
            // one C, checking for C gives 3.
            ++count;
            if (!found && sem.instance && strcmp(sem_node_text(n->child1), sem.instance) == 0) {
                found = true;
                sem.fixed_instance = count;
            }
        }
    }
    if (!sem.instance)
        sem.instance_mode = declared ? 2 : 0;
    else if (found)
        sem.instance_mode = 1;
    else {
        // The unknown instance brings an information message, not an error, and the check goes on.
        sem.instance_mode = 3;
        msg_info("ISTNOPLAN", QString(), sem_qtext(sem.instance));
    }
}

// Adds the instances to the root scope, numbered in the order of declaration. A name declared
// twice is an error that ends this list, so the names after it are not declared.
void declare_instances(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    for (script_node *item = node->child1; item; item = item->child2) {
        sem_expect_node(item, NODE_INSTANCE_NAMES);
        script_node *name = sem_expect_node(item->child1, NODE_IDENT);
        if (sem_find_entry(sem.root, ENTRY_INSTANCE, name->text)) {
            sem_error(name, "ISTNALRDEC", sem_qtext(name->text));
            return;
        }
        model_entry *instance = sem_add_at(sem.root, ENTRY_INSTANCE, name->text, name, nullptr);
        sem_attach_descriptor(instance, DESC_INSTANCE)->as<desc_instance>().number = sem.instance_number++;
    }
}

void check_declaration_list(script_node *list)
{
    for (script_node *item = list; item; item = item->child3) {
        sem_expect_node(item, NODE_DECLARATION_LIST);
        sem_check_declaration(item->child1, sem.root);
    }
}

// Without a given instance, the declarations are put between a begin and an end entry that keep
// the instances they belong to. With one, they go into the root scope like ordinary declarations
// if the list names it, and are otherwise skipped unchecked.
void instance_declarations(script_node *node)
{
    sem_flush_native_decls(node->file_name);
    if (++sem.instance_depth > 1)
        msg_emit(MSG_INTERNAL, "ISTBADLVL", QString(), node->file_name, int32_t(node->line));
    if (!sem.instance) {
        sem_add_at(sem.root, ENTRY_INSTANCE_DECL_BEGIN, nullptr, node->child1 ? node->child1 : node, nullptr);
        add_instance_refs(node->child1, sem.root);
        check_declaration_list(node->child2);
        sem_add_at(sem.root, ENTRY_INSTANCE_DECL_END, nullptr, node->child1 ? node->child1 : node, nullptr);
    } else if (sem_instance_in_list(node->child1, sem.instance)) {
        check_declaration_list(node->child2);
    }
    if (--sem.instance_depth < 0)
        msg_emit(MSG_INTERNAL, "ENTCODUNK", QString::number(ENTRY_INSTANCE_DECL_END), node->file_name,
                 int32_t(node->line));
}

// The list is chained through child3. Each item holds either a declaration in child1 or an
// instance part in child2, and an item with neither is an internal error.
void walk_declarations(script_node *declarations)
{
    for (script_node *item = declarations; item; item = item->child3) {
        sem_expect_node(item, NODE_DECLARATIONS);
        if (item->child1) {
            sem_check_declaration(item->child1, sem.root);
        } else if (script_node *part = item->child2) {
            if (part->kind == NODE_DECLARE_INSTANCE)
                declare_instances(part);
            else if (part->kind == NODE_INSTANCE_DECLARATIONS)
                instance_declarations(part);
            else
                sem_unexpected_node(part);
        } else {
            sem_missing_node(item);
        }
    }
}

// ---- Scenario items ----

// LOOP count: the C constant the scanner accepted (decimal, octal or
// hexadecimal, suffixes ignored), within 32 bits.
uint32_t loop_count(const script_node *number)
{
    const char *text = sem_node_text(number);
    // strtoull sets errno on failure but does not clear it on success, so a value left by an
    // earlier call would look like an overflow.
    errno = 0;
    char *end = nullptr;
    // Base 0 lets the prefix decide: 10 gives 10, 010 gives 8 and 0x10 gives 16. Reading stops at
    // the first character that doesn't fit, which is how a suffix as in 10UL is passed over.
    const unsigned long long value = strtoull(text, &end, 0);
    // strtoull accepts a minus sign and wraps the value round, so a negative text could come out
    // as a small count. The sign is therefore tested on the text itself. The 0 returned after the
    // error is also what a scenario without a count gets.
    if (errno == ERANGE || value > 0xFFFFFFFFull || *text == '-') {
        sem_error(number, "LOOPRANGE", sem_qtext(text));
        return 0;
    }
    return uint32_t(value);
}

void check_scenario_items(script_node *items, model_scope *scope);

// Handles the three block kinds in two forms: a call of a named procedure, with the name in child1
// and the arguments in child3, or a body written in place in child2.
void check_block(script_node *node, model_scope *scope)
{
    uint32_t kind = ENTRY_INITIALIZATION;
    uint32_t code = DESC_INITIALIZATION;
    const char *twice = "TOOMCHINI";
    if (node->kind == NODE_TERMINATION) {
        kind = ENTRY_TERMINATION;
        code = DESC_TERMINATION;
        twice = "TOOMCHTER";
    } else if (node->kind == NODE_EXCEPTION) {
        kind = ENTRY_EXCEPTION;
        code = DESC_EXCEPTION;
        twice = "TOOMCHEXC";
    }
    // Only this scope is searched, so the root and each scenario may have a block of the same
    // kind. A second one is reported but still checked and added, so errors inside it show up in
    // the same run.
    for (model_entry *e = scope->first; e; e = e->next)
        if (e->kind == kind) {
            sem_error(node, twice, QString());
            break;
        }
    if (script_node *name = node->child1) {
        sem_expect_node(name, NODE_IDENT);
        model_entry *procedure = sem_find_procedure(sem.root, name->text);
        if (!procedure) {
            sem_error(name, "UNKCLPROC", sem_qtext(name->text));
            return;
        }
        // Counts as a call, which keeps the procedure out of the uncalled ones that
        // end_of_check_information reports. The procedure's own scope is then gone through for the
        // procedures it calls.
        procedure->descriptor->as<desc_procedure>().called = 1;
        sem_mark_called_procedures(procedure->descriptor->scope);
        model_entry *entry =
            sem_insert_before_scenarios(scope, kind, name->text, name->file_name, name->file_number, name->line);
        model_descriptor *desc = sem_attach_descriptor(entry, code);
        auto &d = desc->as<desc_block>();
        d.procedure = procedure;
        d.line = name->line;
        d.event = -1;
        model_scope *arguments = sem_new_scope(desc, scope);
        sem_check_call_arguments(node->child3, arguments, name->text, procedure);
        return;
    }
    script_node *body = node->child2;
    if (!body)
        sem_missing_node(node);
    const script_node *start = node->child3;
    const uint32_t line = start && start->line > 0 ? start->line - 1 : node->line;
    model_entry *entry = sem_insert_before_scenarios(scope, kind, nullptr, node->file_name, node->file_number, line);
    sem_link_in_chain(sem.root, entry);
    model_descriptor *desc = sem_attach_descriptor(entry, code);
    auto &d = desc->as<desc_block>();
    d.line = body->line;
    d.event = -1;
    model_scope *block = sem_new_scope(desc, scope);
    sem_check_instance_blocks(body, block);
    // The pop takes the current level, so it has to come before the level is cleared for the next
    // block.
    decl_ops().pop_block_declarations(sem.block_level);
    sem.block_level = 0;
}

// Returns 1 if the family names let the scenario through, else 0. Names act in the order written.
// With A wanted and B excluded, the list A, B goes 0, 1, 0 and leaves the scenario out, while B, A
// ends at 1.
int32_t family_selection(script_node *family, model_scope *family_scope)
{
    // Without a list of wanted families the scenario starts as selected and only an exclusion can
    // change that. With one it starts as left out until a wanted name is met.
    int32_t v = sem.family ? 0 : 1;
    for (script_node *item = family->child1; item; item = item->child2) {
        sem_expect_node(item, NODE_FAMILY_NAMES);
        script_node *name = sem_expect_node(item->child1, NODE_IDENT);
        // A repeated name is skipped after a warning, so it can't switch the selection a second
        // time.
        if (sem_find_entry(family_scope, ENTRY_FAMILY, name->text)) {
            sem_warning(name, "FNAMNOTUS", sem_qtext(name->text));
            continue;
        }
        sem_add_at(family_scope, ENTRY_FAMILY, name->text, name, nullptr);
        if (v == 0 && sem.family && name_listed(sem.family, name->text))
            v = 1;
        if (v == 1 && name_listed(sem.exfamily, name->text))
            v = 0;
    }
    return v;
}

// Adds the scenario's entry, settles its name and selection, then checks its contents in a scope
// of their own. A duplicate name is reported, but the scenario is still added and checked.
void check_scenario(script_node *node, model_scope *scope)
{
    sem.statements_seen = false;
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    script_node *rest = sem_expect_node(node->child2, NODE_SCENARIO_REST);
    if (sem_find_entry(scope, ENTRY_SCENARIO, name->text))
        sem_error(name, "SCENALREX", sem_qtext(name->text));
    // A scenario holding nested ones counts its repetitions in the driver's
    // loop variable of its depth, J1 (the outermost scenario) to J20: a
    // scenario below 20 enclosing ones would need a 21st.
    int32_t enclosing = 0;
    // Counts the scenarios above this one by climbing the parent scopes. The root scope has no
    // owner, so it adds nothing.
    for (const model_scope *s = scope; s; s = s->parent)
        if (s->owner && s->owner->code == DESC_SCENARIO)
            ++enclosing;
    if (enclosing > SEM_MAX_LOOP_DEPTH) {
        // refused with what it holds: the scenarios nested in it are not
        // met, so the error stands once for the whole nest, and the dotted
        // names of deeper scenarios are never made
        sem_error(name, "SCNTOODEP", sem_qtext(name->text));
        sem.nest_refused = true;
        return;
    }
    model_entry *entry = sem_add_at(scope, ENTRY_SCENARIO, name->text, name, nullptr);
    sem_link_in_chain(sem.root, entry);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_SCENARIO);
    auto &d = desc->as<desc_scenario>();
    d.source_file = node->file_name ? node->file_name : "";
    // Holds until a nested scenario is met, which clears the mark on its encloser below.
    d.leaf = 1;
    d.loop_count = rest->child1 ? loop_count(rest->child1) : 0;
    d.end_line = rest->line > 0 ? rest->line - 1 : 0; // the node is made after the line end

    // The name stays empty for an outermost scenario, and the dotted names start one level down.
    // For A holding B holding C they are empty, B and B.C, so a name filter has to leave out A.
    std::string full;
    if (scope->owner && scope->owner->code == DESC_SCENARIO) {
        auto &enclosing = scope->owner->as<desc_scenario>();
        enclosing.leaf = 0;
        const std::string outer = enclosing.full_name ? *enclosing.full_name : std::string();
        full = outer.empty() ? std::string(name->text) : outer + "." + name->text;
    }
    d.full_name = full;

    script_node *family = rest->child2;
    if (family && family->kind == NODE_FAMILY) {
        model_scope *family_scope = sem_new_scope(desc, scope);
        d.family = family_scope;
        // The family and the name must both agree. A scenario without a FAMILY clause is judged by
        // its name alone, even when a list of wanted families was given.
        const int32_t v = family_selection(family, family_scope);
        d.selected = v == 1 && sem_scenario_selected(full) ? 1 : 0;
    } else {
        d.selected = sem_scenario_selected(full) ? 1 : 0;
    }
    // A scenario inside one left out (by its family, under -NOFAST still
    // checked) is left out with it: the driver holds nothing of either.
    if (scope->owner && scope->owner->code == DESC_SCENARIO && !scope->owner->as<desc_scenario>().selected)
        d.selected = 0;

    model_scope *inner = sem_new_scope(desc, scope);
    script_node *body = rest->child3;
    // Under fast checking the contents of a scenario left out are not looked at, so errors inside
    // go unreported and nested scenarios get no entries. The body is cut from the tree once its
    // texts are freed, so that no later walk meets them.
    if (sem.fast && !d.selected) {
        scr_free_tree_texts(body, 1);
        rest->child3 = nullptr;
        return;
    }
    if (!body)
        sem_missing_node(rest);
    if (body->kind == NODE_SCENARIO_ITEMS) {
        check_scenario_items(body, inner);
        if (d.selected) {
            bool nested_selected = false;
            // Looking at the direct children is enough, because each has already been through this
            // same step for its own nested scenarios. A scenario whose items include no selected
            // scenario, for example only an INITIALIZATION, is therefore left out as well.
            for (model_entry *e = inner->first; e && !nested_selected; e = e->next)
                if (e->kind == ENTRY_SCENARIO && e->descriptor->as<desc_scenario>().selected)
                    nested_selected = true;
            if (!nested_selected) {
                d.selected = 0;
                // none selected because a nest was refused: that error stands
                if (scope == sem.root && !sem.nest_refused)
                    msg_error("NOSCENGEN", QString(), QString());
            }
        }
    } else if (body->kind == NODE_BODY_STATEMENT || body->kind == NODE_BODY_NATIVE) {
        sem_check_instance_blocks(body, inner);
    } else {
        sem_unexpected_node(body);
    }
    decl_ops().pop_block_declarations(1);
    sem.block_level = 0;
}

// Serves both the top level of the script and the inside of a scenario, with the scope telling
// them apart. An include needs no work here.
void check_scenario_items(script_node *items, model_scope *scope)
{
    for (script_node *item = items; item; item = item->child2) {
        sem_expect_node(item, NODE_SCENARIO_ITEMS);
        script_node *element = item->child1;
        if (!element)
            sem_missing_node(item);
        switch (element->kind) {
        case NODE_INCLUDE:
            break;
        case NODE_INITIALIZATION:
        case NODE_TERMINATION:
        case NODE_EXCEPTION:
            sem.statements_seen = false;
            check_block(element, scope);
            break;
        case NODE_SCENARIO:
            check_scenario(element, scope);
            break;
        default:
            sem_unexpected_node(element);
        }
    }
}

// Gives the text of a header part, or an empty string when the part is absent or its environment
// variable is not set. A variable's node loses its text here, so it must be resolved only once: a
// second call would look up an empty name.
std::string header_text(script_node *node)
{
    if (!node)
        return std::string();
    if (node->kind == NODE_ENVVAR) {
        // A leading '$' is not part of the variable's name, so $HOME looks up HOME.
        const char *value = getenv(sem_node_text(node) + (node->text && node->text[0] == '$' ? 1 : 0));
        mem_free(node->text);
        node->text = nullptr;
        return value ? value : "";
    }
    return sem_node_text(node);
}

// Hands the names that scripts may use without declaring them to the C declaration parser, before
// any declaration of the script itself is checked.
void declare_builtins()
{
    static const char *const first[] = {
        "long WTIME;",
        "int XVL_NOTMATCHED_1(int);",
        "int XVL_MATCHED_1(int);",
        "int XVL_MATCHING_1(int);",
        "int XVL_NOTMATCHING_1(int);",
        "int XVL_NOTMATCHED_2(int,int);",
        "int XVL_MATCHED_2(int,int);",
        "int XVL_MATCHING_2(int,int);",
        "int XVL_NOTMATCHING_2(int,int);",
        "unsigned long XVL_TIMEOUT;",
        "int xvl_state_channel[][];",
        "unsigned long TIME(unsigned long timer);",
    };
    for (const char *text : first)
        // The C driver keeps the channel states in its context structure.
        if (!sem_c_build() || std::strcmp(text, "int xvl_state_channel[][];") != 0)
            decl_ops().declare(text, "", "", 0);
    for (const char *letter : {"I", "J"})
        for (int i = 0; i <= SEM_MAX_LOOP_DEPTH; ++i)
            decl_ops().declare(("int " + std::string(letter) + std::to_string(i) + ";").c_str(), "", "", 0);
    char *nil = nullptr;
    // NIL is a macro, so it goes through the preprocessor step first. Text handed back in nil is
    // declared and then has to be released here.
    decl_ops().prepro("#define NIL 0", "", 0, &nil);
    if (nil) {
        decl_ops().declare(nil, "", "", 0);
        mem_free(nil);
    }
    for (const char *text : {"void *NONIL;", "int XVL_OCCID;", "int XVL_NUMINSTANCE;"})
        decl_ops().declare(text, "", "", 0);
}

void end_of_check_information()
{
    if (sem.ignored_on)
        msg_info("IGNEDTRON", QString(), QString());
    if (sem.ignored_off)
        msg_info("IGNEDTROF", QString(), QString());
    if (sem.ignored_flush)
        msg_info("IGNEDFTRC", QString(), QString());
    // Runs after the scenarios have been checked, since the calls found there set the called mark.
    // Earlier, procedures that are in use would be reported too.
    for (model_entry *e = sem.root->first; e; e = e->next)
        if (e->kind == ENTRY_PROCEDURE && e->descriptor && !e->descriptor->as<desc_procedure>().called)
            msg_emit(MSG_INFO, "NOPROCCAL", sem_qtext(model_c_str(e->name)), e->file_name, int32_t(e->line));
    // The message needs a position and borrows that of the last root entry, hence the test that
    // there is one.
    if (sem.waittil_number > 0 && sem.def_message_number == 1 && sem.root->last) {
        const model_entry *last = sem.root->last;
        msg_emit(MSG_INFO, "NODEFMESS", sem_qtext(model_c_str(last->name)), last->file_name, int32_t(last->line));
    }
}

} // namespace

sem_result sem_check_script(script_node *root, script_file *files, opt_name_list *family, opt_name_list *exfamily,
                            opt_name_list *scn, opt_name_list *exscn, int32_t fast, int32_t trace, int32_t style,
                            const char *instance)
{
    // Drops everything a previous check left, counters included. An earlier model is not freed by
    // this, so its holder must still pass it to sem_free_model.
    sem = sem_state();
    sem.files = files;
    sem.family = family;
    sem.exfamily = exfamily;
    sem.scn = scn;
    sem.exscn = exscn;
    sem.fast = fast;
    sem.trace = trace;
    sem.style = style;
    // An empty instance name counts as none given, so later code only has to test for null.
    sem.instance = instance && *instance ? instance : nullptr;

    if (!root)
        sem_missing_node(nullptr);
    if (root->kind != NODE_SCRIPT)
        sem_unexpected_node(root);
    declare_builtins();

    script_node *header = root->child1;
    if (!header)
        sem_missing_node(root);
    if (header->kind != NODE_HEADER)
        sem_unexpected_node(header);
    // The root scope has neither owner nor parent, which is how the scenario checks recognise the
    // outermost level.
    sem.root = sem_new_scope(nullptr, nullptr);
    {
        const std::string t1 = header_text(header->child1);
        const std::string t2 = header_text(header->child2);
        const std::string t3 = header_text(header->child3);
        // Only the position is taken from this node, so it doesn't matter that header_text may
        // already have freed its text.
        script_node *at = header->child1 ? header->child1 : header;
        model_entry *entry = sem_add_at(sem.root, ENTRY_HEADER, t1.c_str(), at, nullptr);
        auto &d = sem_attach_descriptor(entry, DESC_HEADER)->as<desc_header>();
        d.second = t2;
        d.third = t3;
        const script_node *texts[] = {header->child1, header->child2, header->child3};
        // True only for a part written out in the script; an absent part and one taken from an
        // environment variable both give false.
        for (size_t i = 0; i < std::size(texts); ++i)
            d.as_written[i] = texts[i] && texts[i]->kind != NODE_ENVVAR;
    }
    script_node *declarations = root->child2;
    // Without declarations the header's file stands in, so entries not tied to a node still have a
    // file.
    sem.declaration_file = declarations ? declarations->file_name : header->file_name;
    // In this style a communication type is supplied before the script's own declarations are
    // walked. It has no source line, hence the 0.
    if (style & SCRIPT_STYLE_TRIGGER) {
        model_entry *socket = sem_add_entry(sem.root, ENTRY_COMM_TYPE, "xvl_socket", sem.declaration_file,
                                            declarations ? declarations->file_number : header->file_number, 0,
                                            nullptr);
        auto &d = sem_attach_descriptor(socket, DESC_COMM_TYPE)->as<desc_comm_type>();
        d.id_type = "int";
        d.multiplexing = 1;
    }
    // Must come before the walk and the scenarios, which open instance blocks according to the
    // mode set here.
    scan_instances(declarations);
    walk_declarations(declarations);
    sem_flush_native_decls(sem.declaration_file);
    if (root->child3)
        check_scenario_items(root->child3, sem.root);
    end_of_check_information();

    sem_result result{};
    // The caller takes over the model, though sem.root goes on pointing at it until sem_free_model
    // or the next check.
    result.model = sem.root;
    result.instance_mode = sem.instance_mode;
    result.fixed_instance = sem.fixed_instance;
    result.timer_count = int32_t(sem.timer_number);
    return result;
}

// Accepts null. The shared pointer is cleared only if it refers to this model, so freeing an older
// one leaves the current check's root in place.
void sem_free_model(model_scope *root)
{
    if (root)
        sem_free_scope(root);
    if (sem.root == root)
        sem.root = nullptr;
}
