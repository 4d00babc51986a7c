// The test-plan description: the script's included files, instances,
// families, the tree of its scenarios and its rendezvous with the instances
// that take part in them, for the test supervisor. Written from the model
// even when the checker reported errors, so every reference may be missing.
#include "desc_line.h"
#include "model.h"
#include "writers.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using instance_list = std::vector<const model_entry *>;

struct proc_rec;

// A CALL entry. The procedure is found by name in compute and stays null when no procedure has
// that name; the instances are those the call is made for.
struct call_rec {
    model_entry *entry;
    proc_rec *procedure = nullptr;
    instance_list instances;
};

// A PROCEDURE entry with the calls that reach it. The calls are filled in late in compute, once
// the instances of each call are final.
struct proc_rec {
    model_entry *entry;
    std::vector<call_rec *> calls;
    instance_list instances;
};

// An INITIALIZATION, TERMINATION or EXCEPTION entry. The procedure is set only for a block that
// names one already collected; a block without a name has its own body instead.
struct block_rec {
    model_entry *entry;
    proc_rec *procedure = nullptr;
};

// A RENDEZVOUS entry. Its scenario or procedure is set when it lies directly in the body of one,
// and decides which of the two lines is written for it. The members are narrowed in several steps
// of compute.
struct rdv_rec {
    model_entry *entry;
    proc_rec *procedure = nullptr;
    model_entry *scenario = nullptr;
    block_rec *block = nullptr;
    instance_list members;
};

// A missing entry or name gives an empty string, so callers can compare and print without testing
// first.
std::string name_of(const model_entry *entry) { return entry && entry->name ? *entry->name : std::string(); }

model_scope *body_of(const model_entry *entry) { return entry && entry->descriptor ? entry->descriptor->scope : nullptr; }

// Instances are compared by name and not by address: a list may hold INSTANCE entries or
// references to them, which are different entries for the same instance.
bool has_name(const instance_list &list, const std::string &name)
{
    for (const model_entry *e : list)
        if (name_of(e) == name)
            return true;
    return false;
}

// Works in three steps, each run once and in this order: collect walks the model and fills the
// record lists, compute links the records and works out their instances, write prints the result.
// The records point to each other and to entries of the model, so the model has to outlive the
// builder and the record lists must not change once collect is done.
class spg_builder {
public:
    // ---- Collection ----
    void collect(model_scope *root)
    {
        std::vector<model_entry *> stack;
        // A scope that is missing or empty isn't pushed, so the stack never holds a null entry.
        auto enter = [&stack](model_scope *scope) {
            if (scope && scope->first)
                stack.push_back(scope->first);
        };
        enter(root);
        while (!stack.empty()) {
            model_entry *entry = stack.back();
            // The stack keeps the next entry to visit in each open scope. It moves on before a
            // body is entered, so the body lands on top and is finished before the siblings: an
            // outer scenario is collected before its inner ones, and those before the next outer
            // one.
            if (entry->next)
                stack.back() = entry->next;
            else
                stack.pop_back();
            switch (entry->kind) {
            case ENTRY_SCENARIO:
                scenarios.push_back(entry);
                if (entry->descriptor && std::holds_alternative<desc_scenario>(entry->descriptor->fields))
                    if (model_scope *family = entry->descriptor->as<desc_scenario>().family)
                        for (model_entry *f = family->first; f; f = f->next)
                            if (f->kind == ENTRY_FAMILY)
                                families.push_back(name_of(f));
                enter(body_of(entry));
                break;
            case ENTRY_PROCEDURE:
                procedures.push_back({entry, {}, {}});
                // A later procedure of the same name replaces the earlier one here. The address
                // stays valid because the deque doesn't move its records when it grows at the end.
                last_procedure_[name_of(entry)] = &procedures.back();
                enter(body_of(entry));
                break;
            case ENTRY_CALL:
                calls.push_back({entry, nullptr, {}});
                break;
            case ENTRY_INITIALIZATION:
            case ENTRY_TERMINATION:
            case ENTRY_EXCEPTION: {
                // Linked to the last procedure of its name collected so far.
                block_rec block{entry, nullptr};
                if (entry->name) {
                    // A block that names a procedure not met so far in the walk stays without one.
                    auto found = last_procedure_.find(*entry->name);
                    if (found != last_procedure_.end())
                        block.procedure = found->second;
                }
                blocks_of(entry->kind).push_back(block);
                enter(body_of(entry));
                break;
            }
            case ENTRY_RENDEZVOUS:
                rendezvous.push_back({entry, nullptr, nullptr, nullptr, {}});
                break;
            case ENTRY_INSTANCE:
                instances.push_back(entry);
                enter(body_of(entry));
                break;
            default:
                break;
            }
        }
    }

    // ---- Instance computation ----

    // The instance names of the INSTANCE block that directly encloses the
    // entry, in their order; nothing outside one. Going back from the entry,
    // the end of a block means none, else the nearest run of instance
    // references is the block's list: one forward pass over each scope gives
    // the answer for all its entries.
    instance_list instances_before(const model_entry *entry)
    {
        const model_scope *scope = entry->scope;
        if (scope && scanned_scopes_.insert(scope).second) {
            int32_t current = -1;
            bool in_run = false;
            for (const model_entry *e = scope->first; e; e = e->next) {
                // Recorded before the entry itself is looked at, so an entry gets the run that was
                // current just ahead of it. For the references A and B, a call, a block end and a
                // second call, the first call gets the run {A, B} and the second gets -1, because
                // the end has reset it.
                run_of_[e] = current;
                if (e->kind == ENTRY_INSTANCE_DECL_END || e->kind == ENTRY_INSTANCE_NATIVE_END ||
                    e->kind == ENTRY_INSTANCE_STMT_END) {
                    current = -1;
                    in_run = false;
                } else if (e->kind == ENTRY_INSTANCE_REF) {
                    // A reference that follows something else starts a new run, which replaces the
                    // previous one for the entries after it; references in a row share one run.
                    if (!in_run) {
                        runs_.emplace_back();
                        current = int32_t(runs_.size() - 1);
                    }
                    runs_[size_t(current)].push_back(e);
                    in_run = true;
                } else {
                    in_run = false;
                }
            }
        }
        auto found = run_of_.find(entry);
        // An empty list means that no INSTANCE block applies. Callers take it as no restriction
        // and replace it with all instances.
        if (found == run_of_.end() || found->second < 0)
            return instance_list();
        return runs_[size_t(found->second)];
    }

    // The members of `a` whose name occurs in `b`, each match put in front.
    static instance_list intersect(const instance_list &a, const instance_list &b)
    {
        // Putting matches in front reverses the order of the first list: {A, B, C} against {C, A}
        // gives {C, A}. This order shows in the written member lists.
        instance_list out;
        for (const model_entry *e : a)
            if (has_name(b, name_of(e)))
                out.insert(out.begin(), e);
        return out;
    }

    // Keeps the first entry of each name and the order of those kept.
    static void remove_duplicates(instance_list &list)
    {
        instance_list out;
        for (const model_entry *e : list)
            if (!has_name(out, name_of(e)))
                out.push_back(e);
        list = out;
    }

    // -1 unused, 0 called, 1 TERMINATION, 2 INITIALIZATION, 3 EXCEPTION.
    int procedure_use(const proc_rec *p) const
    {
        auto found = use_.find(p);
        return found == use_.end() ? -1 : found->second;
    }

    // The order of the steps matters. Procedure uses come first because they decide which
    // rendezvous get members; instances are then set from the enclosing blocks, empty lists are
    // widened to all instances, and only then are rendezvous in called procedures narrowed by the
    // calls.
    void compute()
    {
        // Every call is linked to the procedure of its name; then the blocks
        // that call a procedure decide its use, the last category found
        // winning in the order TERMINATION, INITIALIZATION, EXCEPTION.
        std::unordered_map<std::string, proc_rec *> by_name;
        // The first procedure of a name is kept, so a call goes to the earliest one, whereas
        // collect links a block to the latest one met before it.
        for (proc_rec &p : procedures)
            by_name.emplace(name_of(p.entry), &p);
        for (call_rec &c : calls) {
            auto found = by_name.find(name_of(c.entry));
            if (found != by_name.end()) {
                c.procedure = found->second;
                use_[found->second] = 0;
            }
        }
        // Written over the 0 of a plain call and over each other: a procedure named by both a
        // TERMINATION and an EXCEPTION block ends with 3.
        const std::deque<block_rec> *lists[] = {&terminations, &initializations, &exceptions};
        for (int k = 0; k < 3; ++k)
            for (const block_rec &b : *lists[k])
                if (b.procedure)
                    use_[b.procedure] = k + 1;

        for (proc_rec &p : procedures) {
            p.instances = instances_before(p.entry);
            // A procedure outside an INSTANCE block can run for all instances.
            if (p.instances.empty())
                p.instances = instances;
        }
        for (proc_rec &p : procedures) {
            const int use = procedure_use(&p);
            // Looks only at entries directly in the procedure's body, not at those in nested
            // scopes.
            for (model_entry *e = first_of(body_of(p.entry)); e; e = e->next) {
                if (e->kind == ENTRY_RENDEZVOUS) {
                    if (rdv_rec *r = find_rdv(e)) {
                        r->procedure = &p;
                        // An unused procedure's rendezvous gets no members of its own here; write
                        // tests the use again and prints an empty list for it.
                        if (use != -1) {
                            instance_list before = instances_before(e);
                            if (before.empty())
                                before = instances;
                            r->members = intersect(before, p.instances);
                        }
                    }
                } else if (e->kind == ENTRY_CALL) {
                    if (call_rec *c = find_call(e)) {
                        instance_list before = instances_before(e);
                        if (before.empty())
                            before = instances;
                        // A call inside a procedure can't involve more instances than the
                        // procedure itself: within a block for A and B, in a procedure for B and
                        // C, it is made for B.
                        c->instances = intersect(before, p.instances);
                    }
                }
            }
        }
        for (model_entry *s : scenarios)
            direct_members(body_of(s), s, nullptr);
        for (std::deque<block_rec> *list : {&terminations, &initializations, &exceptions})
            for (block_rec &b : *list)
                if (!b.entry->name)
                    direct_members(body_of(b.entry), nullptr, &b);
        // Empty here covers both a rendezvous without an enclosing INSTANCE block and one whose
        // intersection left nothing; both get all instances.
        for (rdv_rec &r : rendezvous)
            if (r.members.empty())
                r.members = instances;
        for (call_rec &c : calls) {
            if (c.instances.empty())
                c.instances = instances;
            // Attached only now, with the call's instances settled, because the next loop reads
            // them through the procedure.
            if (c.procedure)
                c.procedure->calls.push_back(&c);
        }
        // A rendezvous in a called procedure keeps just the members that some call brings in. With
        // members {A, B, C} and calls for {B} and {B, A}, the matches B, B, A become {B, A}, in
        // the order of the calls. Without a call, as when only a block uses the procedure, the
        // members stay as they are.
        for (rdv_rec &r : rendezvous) {
            if (!r.procedure || r.procedure->calls.empty())
                continue;
            instance_list members;
            for (const call_rec *c : r.procedure->calls)
                for (const model_entry *i : c->instances)
                    if (has_name(r.members, name_of(i)))
                        members.push_back(i);
            remove_duplicates(members);
            r.members = members;
        }
    }

    // ---- Writing ----
    void write(const char *test_plan_name, script_file *files)
    {
        const std::string plan = test_plan_name ? test_plan_name : "";
        const size_t slash = plan.rfind('/');
        // The file is created under the plan's base name in the working directory, while the names
        // written inside keep the directory. For "out/demo.spg" the file is "demo.spg" and the
        // stem is "out/demo".
        const std::string base = slash == std::string::npos ? plan : plan.substr(slash + 1);
        // Drops the last four characters whatever they are; a shorter name is kept whole.
        const std::string stem = plan.size() >= 4 ? plan.substr(0, plan.size() - 4) : plan;

        // No length limit, since a whole list goes on one line, and no conversion, so names keep
        // the bytes they have in the model.
        desc_line_writer out(DESC_QUOTE_BACKSLASH, false, false);
        out.open(base.c_str());
        auto put = [&out](const std::string &text) {
            // Texts of the layout hold their own line ends.
            size_t start = 0;
            // Each line end flushes what has gathered, including quoted names appended in between;
            // the rest stays in the buffer for the next piece. So ";\n\n" ends the current line
            // and adds an empty one.
            for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                out.append(text.substr(start, end - start));
                out.flush_line();
                start = end + 1;
            }
            out.append(text.substr(start));
        };
        auto quoted_list = [&out](const std::vector<std::string> &names, const char *separator) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (i)
                    out.append(separator);
                out.append_quoted(names[i]);
            }
        };

        put("SPG_FILE = {\n\n");
        put("\tSPG_FILE_NAME = ");
        out.append_quoted(stem + ".spg");
        put(";\n\n");
        // The script's own name is the table's last record, the file read first.
        const script_file *script = files;
        while (script && script->next)
            script = script->next;
        put("\tPTS_FILE_NAME = ");
        out.append_quoted(script && script->name ? std::string(script->name) : stem + ".pts");
        put(";\n\n");

        std::vector<std::string> names;
        // Stops before the last record, which is the script itself and was written above; what
        // remains are the included files.
        for (const script_file *f = files; f && f->next; f = f->next)
            names.push_back(f->name ? f->name : "");
        put("\tHTS_FILE_LIST = (");
        quoted_list(names, ", ");
        put(");\n\n");

        names.clear();
        for (const model_entry *i : instances)
            names.push_back(name_of(i));
        put("\tINSTANCE_LIST = (");
        quoted_list(names, ", ");
        put(");\n\n");

        names.clear();
        std::unordered_set<std::string> seen;
        // Families were collected once per scenario that lists them, so repeats are dropped here
        // and the first occurrence sets the order.
        for (const std::string &f : families)
            if (seen.insert(f).second)
                names.push_back(f);
        put("\tFAMILY_LIST   = (");
        quoted_list(names, ",");
        put(");\n\n");

        // The first scenario collected is the script's unnamed outermost one.
        const size_t first_named = !scenarios.empty() && name_of(scenarios[0]).empty() ? 1 : 0;
        put("\tSCENARIO_TREE = (\n");
        // Starting from the first named scenario is enough, as write_tree goes on through its
        // following siblings and their bodies.
        if (first_named < scenarios.size())
            write_tree(out, put, scenarios[first_named]);
        put("\t);\n\n");

        put("\tSCENARII_LIST = {\n");
        // A flat list in the order of collection, nested scenarios included; the dotted name tells
        // where each one belongs.
        for (size_t k = first_named; k < scenarios.size(); ++k) {
            const model_entry *s = scenarios[k];
            put("\t\t SCENARIO  {\n");
            put("\t\t\tNAME        = ");
            out.append_quoted(dotted_name(s));
            put(";\n");
            put("\t\t\tFILE        = ");
            out.append_quoted(s->file_name ? s->file_name : "");
            put(";\n");
            put("\t\t\tLINE        = ");
            out.append_quoted(std::to_string(s->line));
            put(";\n");
            names.clear();
            // The descriptor may be missing or hold another alternative, so this is tested before
            // its fields are read as a scenario's.
            if (s->descriptor && std::holds_alternative<desc_scenario>(s->descriptor->fields))
                if (model_scope *family = s->descriptor->as<desc_scenario>().family)
                    for (model_entry *f = family->first; f; f = f->next)
                        if (f->kind == ENTRY_FAMILY)
                            names.push_back(name_of(f));
            put("\t\t\tFAMILY_LIST = (");
            quoted_list(names, ",");
            put(");\n\t\t    };\n\n");
        }
        put("\t};\n\n");

        put("\tRDV_LIST = {\n");
        for (const rdv_rec &r : rendezvous) {
            put("\n\t\tRDV {\n");
            // A rendezvous in the body of an unnamed block has neither, and gets no line for its
            // place.
            if (r.scenario) {
                put("\t\t\tSCENARIO     = ");
                out.append_quoted(dotted_name(r.scenario));
                put(";\n");
            } else if (r.procedure) {
                put("\t\t\tPROC         = ");
                out.append_quoted(name_of(r.procedure->entry));
                put(";\n");
            }
            put("\t\t\tRDV_NAME     = ");
            out.append_quoted(name_of(r.entry));
            put(";\n");
            put("\t\t\tFROM_FILE    = {\n");
            if (r.entry->file_name) {
                put("\t\t\t\tNAME = ");
                out.append_quoted(r.entry->file_name);
                put(";\n");
            }
            if (r.entry->line != 0) {
                put("\t\t\t\tLINE = ");
                out.append_quoted(std::to_string(r.entry->line));
                put(";\n");
            }
            put("\t\t\t};\n");
            names.clear();
            // Members of a rendezvous in an unused procedure were filled with all instances by
            // compute; the list is written empty instead, since nothing runs it.
            if (!r.procedure || procedure_use(r.procedure) != -1)
                for (const model_entry *m : r.members)
                    names.push_back(name_of(m));
            put("\t\t\tMEMBERS_LIST = (");
            quoted_list(names, ", ");
            put(");\n\t\t};\n");
        }
        // The closing line end also flushes the last line, which close would not do.
        put("\t};\n};\n");
        out.close();
    }

private:
    // A kind other than the first two falls to the exceptions; collect passes only the three block
    // kinds.
    std::deque<block_rec> &blocks_of(uint32_t kind)
    {
        return kind == ENTRY_INITIALIZATION ? initializations : kind == ENTRY_TERMINATION ? terminations : exceptions;
    }
    static model_entry *first_of(model_scope *scope) { return scope ? scope->first : nullptr; }

    // The index is built on the first lookup and not extended afterwards, so the first call has to
    // come after collect has finished. Null means that the entry was not collected.
    rdv_rec *find_rdv(const model_entry *e)
    {
        if (rdv_index_.empty())
            for (rdv_rec &r : rendezvous)
                rdv_index_.emplace(r.entry, &r);
        auto found = rdv_index_.find(e);
        return found == rdv_index_.end() ? nullptr : found->second;
    }
    // Built and used in the same way as the rendezvous index.
    call_rec *find_call(const model_entry *e)
    {
        if (call_index_.empty())
            for (call_rec &c : calls)
                call_index_.emplace(c.entry, &c);
        auto found = call_index_.find(e);
        return found == call_index_.end() ? nullptr : found->second;
    }

    // Used while collecting: the latest procedure met under each name.
    std::unordered_map<std::string, proc_rec *> last_procedure_;
    // The scopes instances_before has already gone through; each is scanned once and later answers
    // come from the two members below.
    std::unordered_set<const model_scope *> scanned_scopes_;
    // For each scanned entry, the index of its run in runs_, or -1 when no INSTANCE block applies.
    std::unordered_map<const model_entry *, int32_t> run_of_;
    std::vector<instance_list> runs_;
    // A procedure without an entry here is unused; procedure_use turns that into -1.
    std::unordered_map<const proc_rec *, int> use_;
    std::unordered_map<const model_entry *, rdv_rec *> rdv_index_;
    std::unordered_map<const model_entry *, call_rec *> call_index_;

    // CALLs and RENDEZVOUS directly in a scenario's or a block's body.
    void direct_members(model_scope *body, model_entry *scenario, block_rec *block)
    {
        for (model_entry *e = first_of(body); e; e = e->next) {
            if (e->kind == ENTRY_CALL) {
                // Taken without an intersection, as no procedure restricts these entries; an empty
                // list is widened later in compute.
                if (call_rec *c = find_call(e))
                    c->instances = instances_before(e);
            } else if (e->kind == ENTRY_RENDEZVOUS) {
                if (rdv_rec *r = find_rdv(e)) {
                    r->members = instances_before(e);
                    if (scenario)
                        r->scenario = scenario;
                    if (block)
                        r->block = block;
                }
            }
        }
    }

    // The names of the named scenarios that enclose it, outermost first,
    // and its own, joined by '.'.
    static std::string dotted_name(const model_entry *scenario)
    {
        std::string name = name_of(scenario);
        const model_scope *scope = scenario->scope;
        // Climbs as long as the enclosing scope belongs to a scenario. For c in b in a in the
        // unnamed outermost scenario the name grows from "c" to "b.c" and "a.b.c"; the unnamed one
        // adds nothing.
        while (scope && scope->owner && scope->owner->code == DESC_SCENARIO && scope->owner->entry) {
            const model_entry *outer = scope->owner->entry;
            if (outer->name && !outer->name->empty())
                name = *outer->name + "." + name;
            scope = outer->scope;
        }
        return name;
    }

    static bool is_scenario(const model_entry *e) { return e && e->kind == ENTRY_SCENARIO; }

    // Prints nested scenarios with a stack of its own instead of recursion, one level per open
    // group. When a holds b and is directly followed by c, the lines are a, ",(" , b, ")" and
    // ",c", with b and its brackets one tab deeper.
    template <class Put> void write_tree(desc_line_writer &out, Put &put, const model_entry *first)
    {
        struct level {
            const model_entry *cursor;
            int depth;
        };
        std::vector<level> stack{{first, 1}};
        while (!stack.empty()) {
            level &top = stack.back();
            while (top.cursor && !is_scenario(top.cursor))
                top.cursor = top.cursor->next;
            if (!top.cursor) {
                const int depth = top.depth;
                stack.pop_back();
                // The outermost group has no bracket of its own here; write opens and closes it
                // around this call.
                if (!stack.empty())
                    put(std::string(size_t(depth), '\t') + ")\n");
                continue;
            }
            const model_entry *s = top.cursor;
            const int depth = top.depth;
            // Moved on before the push below, which may relocate the stack and leave the reference
            // to the top dangling. The scenario and depth were copied for the same reason.
            top.cursor = s->next;
            put(std::string(size_t(depth), '\t'));
            put(is_scenario(s->previous) ? "  ," : "   ");
            out.append_quoted(name_of(s));
            put("\n");
            const model_entry *inner = first_of(body_of(s));
            // A bracket is opened only when the body holds at least one scenario, so no empty
            // group is printed.
            while (inner && !is_scenario(inner))
                inner = inner->next;
            if (inner) {
                put(std::string(size_t(depth + 1), '\t') + ",(\n");
                stack.push_back({inner, depth + 1});
            }
        }
    }

public:
    // Filled in the order of the walk, which is also the order in which they are written.
    std::vector<model_entry *> scenarios;
    // Deques: records keep their place while the lists grow.
    std::deque<proc_rec> procedures;
    std::deque<call_rec> calls;
    std::deque<block_rec> initializations, terminations, exceptions;
    std::deque<rdv_rec> rendezvous;
    // All INSTANCE entries of the model; compute uses this list wherever no narrower one applies.
    instance_list instances;
    std::vector<std::string> families;
};

} // namespace

// A null model leaves all record lists empty, and the file is still written with its full layout
// and empty lists.
void spg_write(const char *test_plan_name, script_file *files, opt_name_list *, model_scope *model)
{
    spg_builder builder;
    builder.collect(model);
    builder.compute();
    builder.write(test_plan_name, files);
}
