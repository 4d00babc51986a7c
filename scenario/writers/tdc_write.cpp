// The correspondence file and the start of the probe header: every traced
// element of the scenario model as a numbered record with its source
// position. The record numbers are stored in the model for the trace
// description and the driver.
#include "desc_line.h"
#include "filenames.h"
#include "messages.h"
#include "model.h"
#include "sysio.h"
#include "writers.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
// The target the header names: the C++ driver unless the run says otherwise.
const char *target_name = "XVS_C++";
} // namespace

// The pointer is kept, not the text, so the string must stay valid until tdc_write has written the
// first line. Null restores the default.
void tdc_set_target(const char *name) { target_name = name ? name : "XVS_C++"; }

namespace {

// Walk modes: statements, the list of a message type's definitions, and the
// three kinds of value block.
constexpr int MODE_STATEMENTS = 0;
// In this mode the walk looks only at expectation entries. Any mode other than this one and the
// statement mode is handed to value_node.
constexpr int MODE_DEFINITIONS = 1;
// A block's mode is passed on to its children unchanged, so value_node can tell at any depth
// whether it is inside a VAR check.
constexpr int MODE_VAR = 113;
constexpr int MODE_DEFINITION_VALUES = 144;
constexpr int MODE_TYPE_VALUES = 145;

// The probe header while the correspondence file is written.
FILE *probe_stream = nullptr;
// Kept at file scope so that the pointer passed to set_companion remains valid for as long as the
// line writer may use it.
std::string probe_path;

// One open list of the walk. The cursor is the next entry to visit and is null once the list is
// used up; `after` then runs once, which is how a group gets its end record behind its whole body.
struct frame {
    model_entry *cursor;
    int mode;
    std::function<void()> after;
};

// Writes numbered records through one line writer while walking the model with its own stack. One
// counter serves all record types, so numbers follow the order of writing, and an end record
// always has a higher number than everything in its body. The numbers are stored in the model
// entries as they are handed out, so changing the order of records changes the numbers later users
// of the model see.
class tdc_writer {
public:
    explicit tdc_writer(script_file *files) : out_(DESC_QUOTE_DOUBLE, true, false)
    {
        // A location names the first record (newest first) of its file, by
        // its place in the order the files were opened.
        uint32_t count = 0;
        for (script_file *f = files; f; f = f->next)
            ++count;
        uint32_t index = 0;
        // For a list A, B, A the head A gets 3 and B gets 2. The last A would get 1, but emplace
        // leaves an existing key alone, so the newest record of a name wins.
        for (script_file *f = files; f; f = f->next, ++index)
            if (f->name)
                file_numbers_.emplace(f->name, count - index);
    }

    desc_line_writer out_;
    // The number the next record will take, whatever its code.
    uint32_t record = 0;
    // Highest begin record of a SEND, or 0 if there is none. Record 0 is the G record, so the
    // value cannot be mistaken for a real SEND.
    uint32_t last_send = 0;
    uint32_t last_receive = 0;

    // ---- Line primitives ----
    uint32_t begin_record(const char *code)
    {
        out_.append(code);
        out_.append_number(record);
        // Restarts the separator count, so the first field after the code gets a blank and the
        // later ones a comma. A record must therefore be flushed before the next one is begun.
        fields_ = 0;
        return record++;
    }
    void separator()
    {
        out_.append(fields_++ == 0 ? " " : ", ");
    }
    void field(const char *text)
    {
        separator();
        out_.append_quoted(text);
    }
    void field(const model_text &text) { field(model_c_str(text)); }
    void field(const std::string &text) { field(text.c_str()); }
    // Writes the text without quotes. Used for the bare question mark that stands for a value a
    // record does not have, and for texts that bring their own quotes.
    void field_raw(const char *text)
    {
        separator();
        out_.append(text);
    }
    void field_number(int64_t value)
    {
        separator();
        out_.append_quoted_number(value);
    }
    // Adds two fields, the file number and the line, and so comes last in the records that carry a
    // position.
    void location(const model_entry *entry)
    {
        field_number(file_number(entry));
        field_number(entry->line);
    }
    void flush() { out_.flush_line(); }

    // Real numbers start at 1, so 0 stands for an entry without a file name or with one that is
    // not in the file list.
    uint32_t file_number(const model_entry *entry) const
    {
        if (!entry->file_name)
            return 0;
        auto found = file_numbers_.find(entry->file_name);
        return found == file_numbers_.end() ? 0 : found->second;
    }

    // ---- Probe header ----
    // A name is defined once: a later SEND or WAITTIL of the same message
    // variable and channel, a second definition of a variable or a repeated
    // rendezvous keeps the first record's number, which is the code the
    // system under test traces and the decoder's case label.
    void probe(const std::string &name, uint32_t number)
    {
        // The name is only remembered while the header is open; the insertion fails for a name
        // already there, and then nothing is printed.
        if (probe_stream && probe_names_.insert(name).second)
            checked_fprintf(probe_stream, "#define XVL_TDC_%s %u\n", name.c_str(), number);
    }

    // ---- Model walk ----
    void push(model_scope *scope, int mode, std::function<void()> after = nullptr)
    {
        // A null scope still gets a frame, with a null cursor. The walk pops it at once and runs
        // `after`, so a construct without a body gets its end record all the same.
        stack_.push_back({scope ? scope->first : nullptr, mode, std::move(after)});
    }
    // Visits the model depth first without recursion. A handler that pushes a scope makes it the
    // top frame, so that scope is finished before the next sibling is looked at.
    void walk(model_scope *root)
    {
        push(root, MODE_STATEMENTS);
        while (!stack_.empty()) {
            frame &top = stack_.back();
            if (!top.cursor) {
                // The callback is moved out and its frame popped before it is called, because it
                // may push a new frame itself, as the one of message_type does. Popping afterwards
                // would remove that new frame instead.
                std::function<void()> after = std::move(top.after);
                stack_.pop_back();
                if (after)
                    after();
                continue;
            }
            model_entry *entry = top.cursor;
            // The cursor is advanced and the mode copied before the handlers run. They may push,
            // which can reallocate the stack and leave `top` dangling.
            top.cursor = entry->next;
            const int mode = top.mode;
            out_.set_entry(entry);
            if (mode == MODE_STATEMENTS)
                statement(entry);
            else if (mode == MODE_DEFINITIONS)
                definition(entry);
            else
                value_node(entry, mode);
        }
    }

private:
    static std::string name_of(const model_entry *entry) { return entry && entry->name ? *entry->name : ""; }
    // Gives null for a missing entry, whereas name_of gives an empty string. Fields use this form;
    // the probe names, which are concatenated, use the other.
    static const char *name_or_none(const model_entry *entry) { return entry ? model_c_str(entry->name) : nullptr; }

    // Begin record written, body walked, end record written by `end`.
    void group(model_scope *body, int mode, std::function<void()> end) { push(body, mode, std::move(end)); }

    void scenario(model_entry *entry)
    {
        auto &d = entry->descriptor->as<desc_scenario>();
        // A scenario that is not selected leaves no trace here: no records, no probe names, and
        // its body is not walked.
        if (!d.selected)
            return;
        // All families go into one quoted field, so two families A and B appear as the single text
        // A, B; without any the field is empty.
        std::string families;
        if (d.family)
            for (model_entry *f = d.family->first; f; f = f->next)
                if (f->kind == ENTRY_FAMILY) {
                    if (!families.empty())
                        families += ", ";
                    families += name_of(f);
                }
        // An unnamed scenario counts as the top level and gets the Spts and Epts names instead of
        // Sscn and Escn.
        const bool top = name_of(entry).empty();
        entry->record_number = begin_record("S");
        field(entry->name);
        field(d.full_name);
        field(families);
        if (d.loop_count >= 1)
            field_number(d.loop_count);
        else
            field_raw("?");
        location(entry);
        flush();
        // The probe replays its trace as one scenario: the first named one,
        // whose begin and end records are the pair of Sscn and Escn.
        if (top || probe_scenario_ == nullptr) {
            // Remembering the entry ties Escn to the same scenario as Sscn, even if other named
            // scenarios end before it does.
            if (!top)
                probe_scenario_ = entry;
            probe(top ? "Spts" : "Sscn", entry->record_number);
        }
        // Runs when the body has been walked. The entry is set again on the line writer because
        // the walk has since moved it on to entries of the body.
        group(entry->descriptor->scope, MODE_STATEMENTS, [this, entry, top] {
            out_.set_entry(entry);
            auto &s = entry->descriptor->as<desc_scenario>();
            s.end_record = begin_record("S");
            // The end record repeats the name and keeps the field count of the begin record, with
            // question marks for full name, families and loop count.
            field(entry->name);
            field_raw("?");
            field_raw("?");
            field_raw("?");
            location(entry);
            flush();
            if (top || probe_scenario_ == entry)
                probe(top ? "Epts" : "Escn", s.end_record);
        });
    }

    void header(model_entry *entry)
    {
        const auto &d = entry->descriptor->as<desc_header>();
        const char *texts[] = {model_c_str(entry->name), model_c_str(d.second), model_c_str(d.third)};
        // The number is used up but not stored in the entry, unlike that of most other records.
        begin_record("E");
        // A string keeps the quotes it was written with; an environment
        // variable's value is quoted here. Each text by its own form.
        for (size_t i = 0; i < std::size(texts); ++i) {
            // Quoting a text that already has its quotes would double them. A null text takes the
            // other branch even when it is marked as written.
            if (d.as_written[i] && texts[i])
                field_raw(texts[i]);
            else
                field(texts[i]);
        }
        location(entry);
        flush();
    }

    void call(model_entry *entry)
    {
        auto &d = entry->descriptor->as<desc_call>();
        // A call that was resolved neither to a procedure nor to an API function gets no records
        // at all.
        if (!d.procedure && !d.api_function)
            return;
        entry->record_number = begin_record("A");
        field(entry->name);
        field(d.expected_return);
        location(entry);
        flush();
        // Arguments are written right here and not pushed on the walk, so that their records are
        // complete before the closing A record. A call with two arguments and a return variable
        // gives A10, R11, R12, R13, A14.
        if (model_scope *arguments = entry->descriptor->scope)
            for (model_entry *argument = arguments->first; argument; argument = argument->next)
                if (argument->kind == ENTRY_CALL_ARGUMENT) {
                    out_.set_entry(argument);
                    call_argument(argument);
                }
        out_.set_entry(entry);
        if (d.return_variable) {
            const char *type = nullptr;
            // The type of the returned value is the type text of the first entry in the API
            // function's scope, provided that is a parameter descriptor. For a procedure, or when
            // the slot is missing, the type stays null.
            if (d.api_function && d.api_function->descriptor->scope && d.api_function->descriptor->scope->first) {
                const model_entry *slot = d.api_function->descriptor->scope->first;
                if (slot->descriptor && slot->descriptor->code == DESC_API_PARAMETER)
                    type = model_c_str(slot->descriptor->as<desc_api_parameter>().type_text);
            }
            begin_record("R");
            field_raw("?");
            field(type);
            // The third field separates the two uses of the R record: 0 for the returned value, 1
            // for an argument.
            field("0");
            // A return variable that was generated does not occur in the script, so its name is
            // not shown.
            if (d.generated_return)
                field_raw("?");
            else
                field(d.return_variable);
            location(entry);
            flush();
        }
        d.end_record = begin_record("A");
        field_raw("?");
        field_raw("?");
        location(entry);
        flush();
    }

    void call_argument(model_entry *entry)
    {
        const auto &d = entry->descriptor->as<desc_call_argument>();
        entry->record_number = begin_record("R");
        field(d.value);
        field(d.expected);
        field("1");
        // The last field prefers the formal parameter's name. Without one it shows the actual
        // variable, and one passed by reference as buf appears as &(buf).
        const model_entry *parameter = d.parameter;
        if (parameter && parameter->name) {
            field(parameter->name);
        } else if (d.ref_mark == '&' && d.variable) {
            field("&(" + *d.variable + ")");
        } else {
            field(d.variable);
        }
        location(entry);
        flush();
    }

    void waittil(model_entry *entry)
    {
        // Everything about a WAITTIL is written in one go, as nothing in it is walked later: the W
        // record, a Y record for each matching condition and the closing W. With two conditions
        // that is W20, Y21, Y22, W23, and both the probe name and last_receive use 20.
        auto &d = entry->descriptor->as<desc_waittil>();
        entry->record_number = begin_record("W");
        field(d.condition_trace);
        field(d.options_trace);
        location(entry);
        flush();
        if (model_scope *conditions = entry->descriptor->scope)
            for (model_entry *condition = conditions->first; condition; condition = condition->next)
                if (condition->kind == ENTRY_MATCHING && condition->descriptor) {
                    out_.set_entry(condition);
                    condition->record_number = begin_record("Y");
                    field(condition->descriptor->as<desc_matching>().trace_text);
                    location(condition);
                    flush();
                }
        out_.set_entry(entry);
        d.end_record = begin_record("W");
        field_raw("?");
        field_raw("?");
        location(entry);
        flush();
        // Only the first reception gives the probe name; a WAITTIL without receptions defines none
        // but still counts for last_receive.
        if (d.receptions && d.receptions->first && d.receptions->first->descriptor) {
            const auto &r = d.receptions->first->descriptor->as<desc_reception>();
            probe("RECV_" + name_of(r.message_variable) + "_" + name_of(r.channel), entry->record_number);
        }
        last_receive = std::max(last_receive, entry->record_number);
    }

    void block(model_entry *entry, const char *number)
    {
        auto &d = entry->descriptor->as<desc_block>();
        entry->record_number = begin_record("Z");
        field(number);
        // This is the number the model holds at this moment; the procedure's entry receives it
        // when the walk writes its P record.
        if (d.procedure)
            field_number(d.procedure->record_number);
        else
            field_raw("?");
        location(entry);
        flush();
        group(entry->descriptor->scope, MODE_STATEMENTS, [this, entry] {
            out_.set_entry(entry);
            entry->descriptor->as<desc_block>().end_record = begin_record("Z");
            field_raw("?");
            field_raw("?");
            location(entry);
            flush();
        });
    }

    void message_type(model_entry *entry)
    {
        auto &d = entry->descriptor->as<desc_message_type>();
        // An unused message type is skipped together with its definitions, which are only pushed
        // from the callback below.
        if (!d.used)
            return;
        entry->record_number = begin_record("T");
        field(entry->name);
        location(entry);
        flush();
        probe("EVT_" + name_of(entry), entry->record_number);
        // The order is fixed by this callback: first the check tree between the two T records,
        // then the definitions. Their V records therefore lie behind the end record and outside
        // the pair.
        group(d.check_tree, MODE_TYPE_VALUES, [this, entry] {
            out_.set_entry(entry);
            auto &t = entry->descriptor->as<desc_message_type>();
            t.end_record = begin_record("T");
            field_raw("?");
            location(entry);
            flush();
            probe("EEVT_" + name_of(entry), t.end_record);
            push(entry->descriptor->scope, MODE_DEFINITIONS);
        });
    }

    // One definition of a message type: V and its value block.
    void definition(model_entry *entry)
    {
        if (entry->kind != ENTRY_EXPECTATION || !entry->descriptor)
            return;
        const auto &x = entry->descriptor->as<desc_expectation>();
        // A definition without any value nodes gets no V record and no probe name.
        if (!x.tree || !x.tree->first)
            return;
        // The position written is that of the message type owning the definition's scope; the
        // definition's own position is used only if there is no such owner.
        const model_entry *type = entry->scope && entry->scope->owner ? entry->scope->owner->entry : nullptr;
        entry->record_number = begin_record("V");
        field(name_or_none(x.message_variable));
        location(type ? type : entry);
        flush();
        probe("DEFM_" + name_of(x.message_variable), entry->record_number);
        // Pushed without a callback, so a V record has no closing counterpart; its block simply
        // ends where the next record starts.
        push(x.tree, MODE_DEFINITION_VALUES);
    }

    void simple(model_entry *entry, const char *code, const char *text)
    {
        entry->record_number = begin_record(code);
        field(text);
        location(entry);
        flush();
    }

    void bare(model_entry *entry, const char *code)
    {
        entry->record_number = begin_record(code);
        location(entry);
        flush();
    }

    void statement(model_entry *entry)
    {
        switch (entry->kind) {
        case ENTRY_SCENARIO: scenario(entry); break;
        case ENTRY_HEADER: header(entry); break;
        case ENTRY_PROCEDURE: {
            // Procedures that are not called are left out with their whole body, and their record
            // number is not set.
            if (!entry->descriptor->as<desc_procedure>().called)
                break;
            entry->record_number = begin_record("P");
            field(entry->name);
            location(entry);
            flush();
            group(entry->descriptor->scope, MODE_STATEMENTS, [this, entry] {
                out_.set_entry(entry);
                entry->descriptor->as<desc_procedure>().end_record = begin_record("P");
                field_raw("?");
                location(entry);
                flush();
            });
            break;
        }
        case ENTRY_CALL: call(entry); break;
        case ENTRY_CALL_ARGUMENT: call_argument(entry); break;
        case ENTRY_COMMENT: simple(entry, "C", model_c_str(entry->name)); break;
        case ENTRY_WAITTIL: waittil(entry); break;
        case ENTRY_WHILE:
        case ENTRY_CASE:
            // Loops and CASE have no record of their own. Their contents are walked as if they
            // stood in the surrounding list; the branches of a CASE come back here as WHEN
            // entries.
            push(entry->descriptor->scope, MODE_STATEMENTS);
            break;
        case ENTRY_IF:
            // The ELSE part is pushed first so that the THEN part comes first.
            push(entry->descriptor->as<desc_if>().else_scope, MODE_STATEMENTS);
            push(entry->descriptor->scope, MODE_STATEMENTS);
            break;
        case ENTRY_WHEN_BRANCH:
            push(entry->descriptor->as<desc_when_branch>().statements, MODE_STATEMENTS);
            break;
        case ENTRY_ERROR: simple(entry, "O", "ERROR"); break;
        case ENTRY_NO_MESSAGE: simple(entry, "O", "NOMSG"); break;
        case ENTRY_MESSAGE_DATE: simple(entry, "O", "MSGDATE"); break;
        case ENTRY_ADD_ID: simple(entry, "O", "ADD_ID"); break;
        case ENTRY_EXIT: bare(entry, "Q"); break;
        case ENTRY_INITIALIZATION: block(entry, "0"); break;
        case ENTRY_TERMINATION: block(entry, "1"); break;
        case ENTRY_EXCEPTION: block(entry, "2"); break;
        case ENTRY_VAR:
            // Only a VAR that carries a value check is traced; other VAR entries produce nothing.
            if (entry->descriptor && entry->descriptor->code == DESC_VALUE_CHECK)
                value_node(entry, MODE_VAR);
            break;
        case ENTRY_SET: simple(entry, "J", model_c_str(entry->name)); break;
        case ENTRY_UNSET: simple(entry, "U", model_c_str(entry->name)); break;
        case ENTRY_RENDEZVOUS:
            simple(entry, "N", model_c_str(entry->name));
            probe("RDV_" + name_of(entry), entry->record_number);
            break;
        case ENTRY_MESSAGE_TYPE: message_type(entry); break;
        case ENTRY_CHANNEL:
            // The CN record is written only for channels in use and holds just the name, without a
            // position.
            if (!entry->descriptor->as<desc_channel>().used)
                break;
            entry->record_number = begin_record("CN");
            field(entry->name);
            flush();
            probe("CH_" + name_of(entry), entry->record_number);
            break;
        case ENTRY_CALLBACK:
        case ENTRY_PROCSEND:
            // No record is written for the callback itself, only for the statements in it, and
            // only if it is used.
            if (entry->descriptor->as<desc_callback>().used)
                push(entry->descriptor->scope, MODE_STATEMENTS);
            break;
        case ENTRY_PRINT:
            entry->record_number = begin_record("M");
            field(entry->name);
            field(entry->descriptor->as<desc_print>().expression);
            location(entry);
            flush();
            break;
        case ENTRY_SEND: {
            auto &d = entry->descriptor->as<desc_send>();
            entry->record_number = begin_record("SD");
            field(name_or_none(d.message_variable));
            field(name_or_none(d.channel));
            location(entry);
            flush();
            // A SEND has no body, so its end record follows directly: SD30 begins and SD31 ends
            // it. The probe name and last_send take the first of the two, 30.
            d.end_record = begin_record("SD");
            field_raw("?");
            field_raw("?");
            location(entry);
            flush();
            probe("SEND_" + name_of(d.message_variable) + "_" + name_of(d.channel), entry->record_number);
            last_send = std::max(last_send, entry->record_number);
            break;
        }
        case ENTRY_FLUSH_TRACE: bare(entry, "FT"); break;
        case ENTRY_TRACE_ON: bare(entry, "TN"); break;
        case ENTRY_TRACE_OFF: bare(entry, "TF"); break;
        case ENTRY_INTERSEND:
            entry->record_number = begin_record("ID");
            field_raw("?");
            location(entry);
            flush();
            break;
        case ENTRY_INTERRECV:
            entry->record_number = begin_record("IC");
            field_raw("?");
            location(entry);
            flush();
            break;
        default:
            break;
        }
    }

    // One node of a value block; `mode` tells a VAR check (113) from the
    // blocks of a message type (145) and of its definitions (144).
    void value_node(model_entry *entry, int mode)
    {
        // An entry without a value node descriptor is skipped, and its children with it, as
        // nothing is pushed.
        if (!entry->descriptor || !std::holds_alternative<desc_value_node>(entry->descriptor->fields))
            return;
        auto &d = entry->descriptor->as<desc_value_node>();
        // The internal variable name is not shown in blocks of a message type or its definitions:
        // an array is then called msg, and a structure or union gets an empty name. A VAR check
        // shows the name as it is.
        const bool message_name = mode != MODE_VAR && d.name && *d.name == "xvl_msgrcv";
        model_scope *children = entry->descriptor->scope;
        switch (entry->kind) {
        case ENTRY_VAR:
            entry->record_number = begin_record("K");
            field(entry->name);
            location(entry);
            flush();
            // The last argument is the number of question marks, which must match the fields the
            // begin record has before its position: one here, three for an array with its name and
            // two bounds.
            group(children, mode, [this, entry] { end_node(entry, "K", 1); });
            break;
        case ENTRY_VALUE_ARRAY:
            entry->record_number = begin_record("B");
            if (message_name)
                field("msg");
            else
                field(d.name);
            field_number(d.low_index);
            field_number(d.high_index);
            location(entry);
            flush();
            group(children, mode, [this, entry] { end_node(entry, "B", 3); });
            break;
        case ENTRY_VALUE_STRUCT:
        case ENTRY_VALUE_UNION:
            entry->record_number = begin_record("D");
            field(message_name || !d.name ? std::string() : *d.name);
            location(entry);
            flush();
            group(children, mode, [this, entry] { end_node(entry, "D", 1); });
            break;
        case ENTRY_VALUE_ELEMENT:
            if (d.others_first && d.others_first->entry) {
                // A further OTHERS range is checked with its first range.
                entry->record_number = d.others_first->entry->record_number;
                if (std::holds_alternative<desc_value_node>(d.others_first->fields))
                    d.end_record = d.others_first->as<desc_value_node>().end_record;
                break;
            }
            entry->record_number = begin_record("L");
            field(" ");
            location(entry);
            flush();
            group(children, mode, [this, entry] { end_node(entry, "L", 1); });
            break;
        case ENTRY_VALUE_LEAF:
        case ENTRY_VALUE_UNCHECKED:
        case ENTRY_VALUE_RANGE:
            entry->record_number = begin_record("I");
            field(d.name);
            // Bounds 1 and 5 give [1..5]; a missing bound is left empty, as in [..5].
            if (entry->kind == ENTRY_VALUE_RANGE)
                field("[" + (d.range_low ? *d.range_low : std::string()) + ".." +
                      (d.range_high ? *d.range_high : std::string()) + "]");
            else
                field(d.value);
            location(entry);
            flush();
            break;
        default:
            break;
        }
    }

    // Closes the node's pair: same code, `absent` question marks, same position. The number goes
    // into end_record and leaves the begin number untouched.
    void end_node(model_entry *entry, const char *code, int absent)
    {
        out_.set_entry(entry);
        entry->descriptor->as<desc_value_node>().end_record = begin_record(code);
        for (int i = 0; i < absent; ++i)
            field_raw("?");
        location(entry);
        flush();
    }

    std::unordered_map<std::string, uint32_t> file_numbers_;
    std::unordered_set<std::string> probe_names_;     // names the probe header defines
    const model_entry *probe_scenario_ = nullptr;     // the scenario of Sscn and Escn
    std::vector<frame> stack_;
    int fields_ = 0;
};

// The instance list of the IL record, or false when mode and name disagree.
bool instance_fields(tdc_writer &w, const char *instance, int32_t mode, model_scope *model)
{
    if (mode == 1 && instance) {
        w.field(instance);
        return true;
    }
    // The name is ignored in this mode, and the field is written empty.
    if (mode == 0) {
        w.field("");
        return true;
    }
    if ((mode == 2 || mode == 3) && !instance) {
        // Looks only at the top level of the model. Without INSTANCE entries the record has no
        // fields, which still counts as success.
        for (model_entry *e = model ? model->first : nullptr; e; e = e->next)
            if (e->kind == ENTRY_INSTANCE)
                w.field(e->name);
        return true;
    }
    return false;
}

} // namespace

// Writes the head lines, the file list and then the walked model. Files and model must be those
// whose numbers the later writers use, because the record numbers are left in the model. With a
// nonzero probe the probe header is written alongside.
void tdc_write(const char *script_name, const char *correspondence_name, const char *probe_header_name,
               script_file *files, const char *echo, const char *date, const char *instance,
               int32_t instance_mode, int32_t trace, int32_t probe, model_scope *model)
{
    tdc_writer w(files);
    w.out_.open(correspondence_name);
    w.last_send = 0;
    w.last_receive = 0;
    if (probe != 0) {
        probe_path = probe_header_name ? probe_header_name : "";
        probe_stream = fopen(probe_path.c_str(), "w");
        if (!probe_stream)
            msg_fatal("FICERROPN", QString::fromLocal8Bit(probe_path.c_str()), QString());
        w.out_.set_companion(probe_stream, probe_path.c_str());
        // Only the start of the header is produced here: the include guard opened by this line is
        // not closed in this function.
        checked_fprintf(probe_stream, "#ifndef XVL_PROBE_H\n#define XVL_PROBE_H\n");
        checked_fprintf(probe_stream, "\n#define XVL_TDC_END_SEND 1\n#define XVL_TDC_END_RECV 2\n\n");
    }

    // The same stamp goes into the first line of the correspondence file and into XVL_TDC_gen, so
    // the two outputs of a run can be matched.
    const std::string stamp = std::string(date ? date : "") + " " + std::to_string(sys_getpid());
    w.out_.append("ORLIM Tarnel ");
    w.out_.append_quoted("v2.6a");
    w.out_.append(", ");
    w.out_.append_quoted(target_name);
    w.out_.append(", ");
    w.out_.append_quoted("TDC file");
    w.out_.append(", ");
    w.out_.append_quoted(stamp);
    w.flush();
    if (probe_stream)
        checked_fprintf(probe_stream, "#define XVL_TDC_gen \"%s\"\n", stamp.c_str());

    // Record 0. The fixed head always takes 0 to 5 (G, H, F, F, IL, FB), so the first CF record is
    // 6 and with two files the model starts at 8.
    w.begin_record("G");
    w.field(echo ? echo : "");
    w.flush();
    w.begin_record("H");
    w.field(date ? date : "");
    w.flush();
    w.begin_record("F");
    w.field(script_name ? script_name : "");
    w.flush();
    w.begin_record("F");
    w.field_number(trace);
    w.flush();
    w.begin_record("IL");
    // When mode and name disagree the message is issued and the IL record is still written,
    // without fields, so the numbering stays the same.
    if (!instance_fields(w, instance, instance_mode, model))
        emit_internal("BADPARAMS", QString());
    w.flush();

    const std::string cwd = desc_working_directory();
    w.begin_record("FB");
    w.field("");
    w.flush();
    // The list runs from the newest file to the oldest, while locations count from the oldest:
    // with three files the first CF record describes file number 3.
    for (script_file *f = files; f; f = f->next) {
        const char *name = f->name ? f->name : "";
        const char *slash = strrchr(name, '/');
        std::string absolute;
        // Cuts the file name off. With the working directory /w, a.x gives /w, /a.x gives /,
        // /d/a.x gives /d and d/a.x gives /w/d. Dots in the path are not resolved.
        if (!slash)
            absolute = cwd;
        else if (name[0] == '/')
            absolute = slash == name ? std::string("/") : std::string(name, size_t(slash - name));
        else
            absolute = cwd + "/" + std::string(name, size_t(slash - name));
        // The returned string belongs to this loop and is freed at its end, after the record has
        // been written out.
        char *relative = relative_path(cwd.c_str(), absolute.c_str());
        w.begin_record("CF");
        w.field(f->base_name ? f->base_name : "");
        w.field(relative);
        w.field(absolute);
        w.field_number(int64_t(f->size));
        w.field_number(f->checksum16);
        w.flush();
        mem_free(relative);
    }

    if (model)
        w.walk(model);
    // Closed before the probe header, since the line writer was given that stream as its
    // companion.
    w.out_.close();

    if (probe_stream) {
        checked_fprintf(probe_stream, "#define XVL_TDC_LAST_SEND %u\n", w.last_send);
        // The highest number a SEND or WAITTIL has as its code: with a last SEND at 40 and a last
        // WAITTIL at 57 this is 57. Both values are 0 when the model has neither.
        checked_fprintf(probe_stream, "#define XVL_TDC_LAST_ID %u\n", std::max(w.last_send, w.last_receive));
        FILE *stream = probe_stream;
        // Cleared before closing, so the global does not point to a closed stream and a later run
        // without a probe header prints nothing to it.
        probe_stream = nullptr;
        checked_fclose(stream);
    }
}
