// Printed form of a scenario model (see model_print.h).
#include "model_print.h"

#include <utility>
#include <vector>

namespace {

// Turns a model into text by walking its scopes with a stack of frames in model_print. For each
// entry the walk takes one line from entry_line, which lets fields_out render the descriptor's
// fields through std::visit. The walk then asks owned_scopes which scopes hang below the entry and
// puts them on the stack. Links to other entries are printed by ref as a short kind:name and are
// not followed, so links that lead back up the model cannot make the output loop.
std::string quoted(const model_text &text)
{
    // The quotes keep the cases apart: no text gives a bare -, the empty text gives "" and a text
    // that is itself a dash gives "-". Quotes inside the text are not escaped.
    return text ? "\"" + *text + "\"" : std::string("-");
}

// Gives the short form of a linked entry, such as 35:xvl_p_0, with the name unquoted. A null
// pointer gives "-" alone, while an entry without a name still shows its kind, as in 21:-.
std::string ref(const model_entry *e)
{
    if (!e)
        return "-";
    return std::to_string(e->kind) + ":" + (e->name ? *e->name : std::string("-"));
}

// Visitor for the descriptor's variant. The overloads append to line, and the caller reads it
// after the visit. std::visit must be able to call it with each alternative, so a new field type
// needs an overload here even if it prints nothing.
struct fields_out {
    std::string line;
    // Each helper puts the blank in front of its field, so the result can follow the descriptor
    // code directly and a descriptor without printed fields leaves no stray blank.
    void t(const char *name, const model_text &value) { line += std::string(" ") + name + "=" + quoted(value); }
    // The wide signed parameter lets 32-bit unsigned numbers and negative indexes such as -1 both
    // print with their own value.
    void n(const char *name, long long value) { line += std::string(" ") + name + "=" + std::to_string(value); }
    void e(const char *name, const model_entry *value) { line += std::string(" ") + name + "=" + ref(value); }
    void d(const char *name, const model_descriptor *value)
    {
        // A linked descriptor shows as its code, a slash and the entry it belongs to, for example
        // 113/39:- for an entry without a name. Its own fields are not expanded.
        line += std::string(" ") + name + "=" + (value ? std::to_string(value->code) + "/" + ref(value->entry) : "-");
    }

    // The variant's alternative without fields: only the code appears between the brackets.
    void operator()(const std::monostate &) {}
    // The family scope is not printed as a field, since owned_scopes hands it to the walk, which
    // prints its entries under a label.
    void operator()(const desc_scenario &f)
    {
        // The commas here are comma operators, which run left to right, so the fields appear in
        // the order they are written. Reordering the calls changes the printed form.
        t("source_file", f.source_file), t("full_name", f.full_name), n("selected", f.selected), n("leaf", f.leaf);
        n("loop", f.loop_count), n("end_line", f.end_line), n("end_record", f.end_record), n("event", f.event);
    }
    void operator()(const desc_header &f) { t("second", f.second), t("third", f.third); }
    void operator()(const desc_procedure &f) { n("called", f.called), n("end_record", f.end_record); }
    void operator()(const desc_call &f)
    {
        t("return_variable", f.return_variable), t("expected_return", f.expected_return);
        e("procedure", f.procedure), e("api_function", f.api_function), n("return_class", f.return_class);
        n("variable_class", f.variable_class), n("generated_return", f.generated_return);
        n("end_record", f.end_record);
    }
    void operator()(const desc_call_argument &f)
    {
        n("ref", f.ref_mark), t("value", f.value), t("expected", f.expected), t("variable", f.variable);
        n("value_class", f.value_class), n("expected_class", f.expected_class);
        n("variable_class", f.variable_class), n("size", f.size), e("parameter", f.parameter);
        n("generated", f.generated);
    }
    void operator()(const desc_waittil &f)
    {
        t("condition_code", f.condition_code), t("options_code", f.options_code), t("wtime", f.wtime);
        t("condition_trace", f.condition_trace), t("options_trace", f.options_trace), n("number", f.number);
        n("end_record", f.end_record), n("event", f.event);
    }
    // Nothing to print on the entry line: the ELSE scope comes out below the entry, through
    // owned_scopes. The same holds for the statements of desc_when_branch.
    void operator()(const desc_if &) {}
    void operator()(const desc_plain &) {}
    void operator()(const desc_when_branch &) {}
    void operator()(const desc_value_node &f)
    {
        // The bounds appear twice under different labels: low_text and high_text are the texts of
        // the range, low and high the numeric indexes.
        t("name", f.name), n("class", f.type_class), t("value", f.value), t("low_text", f.range_low);
        t("high_text", f.range_high), n("low", f.low_index), n("high", f.high_index);
        d("others_first", f.others_first), n("unchecked", f.unchecked), n("member", f.member_index);
        n("format", f.display_format), n("end_record", f.end_record);
    }
    // Several descriptor codes can share one field type, as 115, 116 and 128 do here, so only the
    // code printed in front of the fields tells them apart.
    void operator()(const desc_block &f)
    {
        e("procedure", f.procedure), n("line", f.line), n("event", f.event), n("end_record", f.end_record);
    }
    void operator()(const desc_cleanup &f) { e("procedure", f.procedure); }
    void operator()(const desc_api_function &f) { n("return_class", f.return_class); }
    void operator()(const desc_api_parameter &f)
    {
        n("class", f.type_class), n("size", f.size), t("name", f.name), t("type", f.type_text);
    }
    void operator()(const desc_argument_variable &f) { e("parameter", f.parameter), e("argument", f.argument); }
    void operator()(const desc_proc_parameter &f) { n("class", f.type_class), t("type", f.type_text); }
    void operator()(const desc_def_message &f)
    {
        e("message_variable", f.message_variable), n("number", f.number), e("expectation", f.expectation);
    }
    // As with desc_scenario, the scope held in the fields (tree) is left to owned_scopes.
    // desc_message_type treats its check_tree the same way.
    void operator()(const desc_expectation &f)
    {
        n("number", f.number), e("message_variable", f.message_variable), n("active", f.active);
    }
    void operator()(const desc_message_variable &f)
    {
        n("used", f.used), e("message_type", f.message_type), e("last_expectation", f.last_expectation);
        n("index", f.index);
    }
    void operator()(const desc_message_type &f)
    {
        n("used", f.used), n("number", f.number), n("variables", f.variable_count);
        t("declaration", f.declaration), t("selector", f.selector_declaration), n("end_record", f.end_record);
    }
    void operator()(const desc_channel &f) { n("used", f.used), e("comm_type", f.comm_type), n("number", f.number); }
    void operator()(const desc_comm_type &f)
    {
        n("used", f.used), t("id_type", f.id_type), n("number", f.number), n("channels", f.channel_count);
        n("multiplexing", f.multiplexing);
    }
    void operator()(const desc_callback &f)
    {
        n("used", f.used), e("comm_type", f.comm_type), e("message_type", f.message_type);
        t("id_variable", f.id_variable), t("bracket_variable", f.bracket_variable);
        t("message_variable", f.message_variable), n("bracket", f.bracket), n("virtual", f.is_virtual);
    }
    void operator()(const desc_reception &f)
    {
        e("channel", f.channel), e("message_variable", f.message_variable), e("callback", f.callback);
    }
    void operator()(const desc_channel_ref &f) { e("channel", f.channel), n("constant_id", f.constant_id); }
    void operator()(const desc_matching &f)
    {
        t("code", f.code_text), t("trace", f.trace_text), e("message_variable", f.message_variable);
    }
    void operator()(const desc_timer &f) { n("number", f.number); }
    void operator()(const desc_print &f) { t("expression", f.expression); }
    void operator()(const desc_handler &f) { e("procedure", f.procedure); }
    void operator()(const desc_send &f)
    {
        e("channel", f.channel), e("message_variable", f.message_variable), e("procsend", f.procsend);
        n("event", f.event), n("end_record", f.end_record);
    }
    void operator()(const desc_instance &f) { n("used", f.used), n("number", f.number); }
    void operator()(const desc_instance_ref &f) { e("instance", f.instance); }
    void operator()(const desc_intersend &f)
    {
        t("first", f.first), n("integer", f.integer), t("second", f.second), n("event", f.event);
    }
    void operator()(const desc_interrecv &f)
    {
        n("single", f.single), t("first", f.first), t("second", f.second), n("event", f.event);
    }
    void operator()(const desc_rendezvous &f) { n("event", f.event); }
};

// The scopes a descriptor owns, with their labels, the primary one first.
std::vector<std::pair<const char *, const model_scope *>> owned_scopes(const model_descriptor *d)
{
    // The primary scope is listed even when it is null, and so are the ones added below. The
    // caller has to skip null pointers.
    std::vector<std::pair<const char *, const model_scope *>> out{{"scope", d->scope}};
    // A variant holds one alternative at a time, so at most one branch applies and the result has
    // one or two elements. A field type that gains a scope of its own needs a branch here,
    // otherwise its entries are missing from the output.
    if (auto *f = std::get_if<desc_scenario>(&d->fields))
        out.push_back({"family", f->family});
    else if (auto *f = std::get_if<desc_procedure>(&d->fields))
        out.push_back({"parameters", f->parameters});
    else if (auto *f = std::get_if<desc_waittil>(&d->fields))
        out.push_back({"receptions", f->receptions});
    else if (auto *f = std::get_if<desc_if>(&d->fields))
        out.push_back({"else", f->else_scope});
    else if (auto *f = std::get_if<desc_when_branch>(&d->fields))
        out.push_back({"statements", f->statements});
    else if (auto *f = std::get_if<desc_expectation>(&d->fields))
        out.push_back({"tree", f->tree});
    else if (auto *f = std::get_if<desc_message_type>(&d->fields))
        out.push_back({"check_tree", f->check_tree});
    return out;
}

std::string entry_line(const model_entry *e)
{
    std::string line = std::to_string(e->kind) + " " + quoted(e->name) + " extra=" + quoted(e->extra) + " #"
                       + std::to_string(e->file_number) + " @" + std::to_string(e->line);
    // Zero means that no record number was set, so the part is left out.
    if (e->record_number)
        line += " rec=" + std::to_string(e->record_number);
    if (e->in_chain)
        line += " chain";
    if (const model_descriptor *d = e->descriptor) {
        // The fields belong to the entry that owns the descriptor and are printed there. The
        // sharing entry only names the code.
        if (e->shares_descriptor) {
            line += " [shares " + std::to_string(d->code) + "]";
        } else {
            // A new visitor for each entry, because line only grows. It is passed to std::visit as
            // a named object so that the collected text can be read afterwards.
            fields_out out;
            std::visit(out, d->fields);
            line += " [" + std::to_string(d->code) + out.line + "]";
        }
    }
    return line;
}

} // namespace

// The top frame is the scope being printed. Scopes pushed above it are finished before it resumes
// with its next entry, which gives the nested order without recursion. A null root gives an empty
// string.
std::string model_print(const model_scope *root)
{
    struct frame {
        // Entry to print when this frame is on top again; null once the scope is used up.
        const model_entry *next;
        // Indentation of the scope's entries, in steps of two blanks.
        size_t depth;
        const char *label; // printed, one level up, before the scope's first entry
    };
    std::string out;
    if (!root)
        return out;
    // The root has no label, which also keeps the depth - 1 below from being computed for depth 0.
    std::vector<frame> stack{{root->first, 0, nullptr}};
    while (!stack.empty()) {
        frame &f = stack.back();
        // The label is written when the frame first comes to the top, before looking for an entry,
        // so an empty scope still shows its label. Clearing it keeps it from being repeated before
        // the later entries.
        if (f.label) {
            out += std::string(2 * (f.depth - 1), ' ') + f.label + ":\n";
            f.label = nullptr;
        }
        const model_entry *e = f.next;
        if (!e) {
            // After the pop, f refers to a removed frame and must not be used again in this round.
            stack.pop_back();
            continue;
        }
        // Advance before any push: push_back below may move the frames and leave f dangling. The
        // depth is copied out for the same reason.
        f.next = e->next;
        const size_t depth = f.depth;
        out += std::string(2 * depth, ' ') + entry_line(e) + "\n";
        // The scopes of a shared descriptor are printed under its owner. Following them here too
        // would print them twice.
        if (!e->descriptor || e->shares_descriptor)
            continue;
        auto scopes = owned_scopes(e->descriptor);
        // Pushed last to first, so that the primary scope ends on top and is printed first. With
        // two scopes, i takes the values 1 and then 0, and the test before the decrement ends the
        // loop without wrapping below zero.
        for (size_t i = scopes.size(); i-- > 0;)
            if (scopes[i].second)
                stack.push_back({scopes[i].second->first, depth + 2, scopes[i].first});
    }
    return out;
}
