// Statements of the C++ driver: the per-kind dispatch of the body frame and
// of the nested-scope writer, execution-filter and instance conditions,
// local declarations, CALL with its check lines, the control statements and
// the simple statements, INTERSEND and INTERRECV.
#include "decl_iface.h"
#include "gen_internal.h"
#include "srcwriter.h"

#include <cstring>

// Writes the C++ text of a scenario's statements. gen_statements walks a scope and gives each
// entry to gen_statement, which puts it under its filter condition; the entry's kind then selects
// the writer. Kinds whose text is shared between dialects go through gen_common_statement, with
// gen_dialect supplying the differing pieces and the call-back for nested scopes, so nesting is
// plain recursion. A CALL becomes input assignments, the call and a check line per argument, where
// the argument's class picks check function, cast and default. Lines are written whole by
// gen_line, or in pieces by gen_append until gen_flush_line.
int32_t gen_formal_class(const model_entry *parameter)
{
    if (parameter == nullptr || parameter->descriptor == nullptr)
        return CLASS_UNCHECKED;
    if (parameter->descriptor->code == DESC_API_PARAMETER)
        return parameter->descriptor->as<desc_api_parameter>().type_class;
    if (parameter->descriptor->code == DESC_PROC_PARAMETER)
        return parameter->descriptor->as<desc_proc_parameter>().type_class;
    return CLASS_UNCHECKED;
}

// For an API parameter the declared text goes before the type text; a procedure parameter has only
// the latter. An empty string means no type is known, and callers must be ready for it.
std::string gen_formal_type_text(const model_entry *parameter)
{
    if (parameter && parameter->descriptor) {
        if (parameter->descriptor->code == DESC_API_PARAMETER) {
            const auto &p = parameter->descriptor->as<desc_api_parameter>();
            if (p.declared_text)
                return *p.declared_text;
            return p.type_text ? *p.type_text : std::string();
        }
        if (parameter->descriptor->code == DESC_PROC_PARAMETER) {
            const auto &p = parameter->descriptor->as<desc_proc_parameter>();
            return p.type_text ? *p.type_text : std::string();
        }
    }
    return std::string();
}

// Only API parameters carry a size. For anything else the result is 0, which callers print as an
// array bound only when the class is a character array.
int32_t gen_formal_size(const model_entry *parameter)
{
    if (parameter && parameter->descriptor && parameter->descriptor->code == DESC_API_PARAMETER)
        return parameter->descriptor->as<desc_api_parameter>().size;
    return 0;
}

// Decides whether an input value is copied as a string or assigned. By address, the value's own
// class counts. With an open formal the variable's class is taken, then the value's; with a typed
// formal the variable's class, then the formal's. An unchecked variable passed to a
// CLASS_CHAR_ARRAY formal is thus copied.
int32_t gen_assignment_class(const desc_call_argument &arg)
{
    const int32_t formal = gen_formal_class(arg.parameter);
    if (arg.ref_mark == '&')
        return arg.value_class;
    if (formal == CLASS_ELLIPSIS || formal == CLASS_UNCHECKED)
        return arg.variable_class == CLASS_UNCHECKED ? arg.value_class : arg.variable_class;
    return arg.variable_class == CLASS_UNCHECKED ? formal : arg.variable_class;
}

// The first source that knows a class wins: a typed formal when nothing is expected, an expected
// CLASS_NONIL, then the variable, the expected value and the input value. An argument with '&'
// skips the first two, because the formal describes the pointer and not the variable behind it. -1
// means that no check line is written.
int32_t gen_argument_check_class(const desc_call_argument &arg)
{
    const bool by_address = arg.ref_mark == '&';
    const int32_t formal = gen_formal_class(arg.parameter);
    if (!by_address && !arg.expected && formal != CLASS_ELLIPSIS && formal != CLASS_UNCHECKED)
        return formal;
    if (!by_address && arg.expected && arg.expected_class == CLASS_NONIL)
        return CLASS_NONIL;
    if (arg.variable && arg.variable_class != CLASS_UNCHECKED)
        return arg.variable_class;
    if (arg.expected && arg.expected_class != CLASS_UNCHECKED)
        return arg.expected_class;
    if (arg.value && arg.value_class != CLASS_UNCHECKED)
        return arg.value_class;
    return -1;
}

// Several classes share a check: enumerations are checked as int, and both string classes as
// string. Structures, arrays, unions and any class not listed fall to the pointer check.
const char *gen_check_word(int32_t c)
{
    switch (c) {
    case CLASS_ENUM:
    case CLASS_INT:
        return "int_c";
    case CLASS_CHAR:
        return "char_c";
    case CLASS_LONG:
        return "long_c";
    case CLASS_REAL:
        return "float_c";
    case CLASS_DOUBLE:
        return "double_c";
    case CLASS_STRING_PTR:
    case CLASS_CHAR_ARRAY:
        return "string_c";
    case CLASS_NONIL:
        return "nonil_c";
    default:
        return "pointer_c";
    }
}

// Each text brings its own comma and blank, since it fills one argument slot of a check call.
// Callers must not add another separator.
const char *gen_class_default(int32_t c)
{
    switch (c) {
    case CLASS_CHAR:
        return "'\\0', ";
    case CLASS_REAL:
    case CLASS_DOUBLE:
        return "0.0, ";
    case CLASS_STRING_PTR:
    case CLASS_CHAR_ARRAY:
        return "\"\", ";
    case CLASS_NONIL:
        return "1, ";
    default:
        return "0, ";
    }
}

namespace {

// Ends in "xvl_", so a format such as "%sbproc(%u);" writes xvl_runtime.xvl_bproc(...). The
// letters right after "%s" belong to the function name.
constexpr const char *R = "xvl_runtime.xvl_";

// Indexed by the class constants, so the words must stay in the order of their values.
// gen_local_declaration checks the range before it reads the table.
const char *const type_words[] = {"XVL_T_ENUM", "XVL_T_CAR",    "XVL_T_INT",  "XVL_T_LONG", "XVL_T_REAL",
                                  "XVL_T_DOUBLE", "XVL_PT_CAR", "XVL_T_CAR", "XVL_PT_VOID", "XVL_PT_VOID"};

// Calls the procedure's function, which is named after its begin record. With records 12 and 20
// the text is xvl_bproc(12), xvl_ret=xvl_P12 (...), xvl_aproc(20). The block around it is opened
// by gen_procedure_call_open and closed by gen_procedure_result_check, so the two must be used as
// a pair.
void local_procedure_call(model_entry *call)
{
    const gen_procedure_records records = gen_procedure_records_of(call);
    const uint32_t p = records.begin;
    gen_procedure_call_open();
    gen_line("%sbproc(%u);", R, p);
    gen_append("xvl_ret=xvl_P%u (", p);
    gen_call_arguments(gen_scope(call));
    gen_append(" );");
    gen_flush_line();
    gen_line("%saproc(%u);", R, records.end);
    gen_procedure_result_check();
}

// The return slot (unnamed entry 34) of an API function.
const model_entry *return_slot(const model_entry *function)
{
    model_scope *scope = gen_scope(function);
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next)
        if (e->kind == ENTRY_API_PARAMETER && !e->name)
            return e;
    return nullptr;
}

} // namespace

// The block gives each call an xvl_ret of its own, so several calls in one scope do not declare it
// twice.
void gen_procedure_call_open()
{
    gen_open();
    gen_line("XVL_T_INT xvl_ret;");
}

// Turns the procedure's result into control flow: 0 goes on, 1 leads to the debug stop, and any
// other value is returned to the caller. That is how the 3 written by gen_exit travels up through
// nested procedures.
void gen_procedure_result_check()
{
    gen_line("if (xvl_ret)");
    gen_open();
    gen_line("if (xvl_ret==1)");
    gen_open();
    gen_debug_stop();
    gen_close();
    gen_line("else");
    gen_open();
    gen_return("xvl_ret");
    gen_close();
    gen_close();
    // Closes the block that gen_procedure_call_open opened.
    gen_close();
}

// An argument with both a value and a variable is passed through the variable, which therefore has
// to hold the value before the call. With only one of the two there is nothing to assign.
void gen_call_input_assignments(model_scope *arguments)
{
    for (model_entry *a = arguments ? arguments->first : nullptr; a; a = a->next) {
        if (a->kind != ENTRY_CALL_ARGUMENT)
            continue;
        const desc_call_argument &arg = gen_desc<desc_call_argument>(a);
        if (!arg.value || !arg.variable)
            continue;
        // C++ cannot assign to an array, so this class is copied; the others get a plain
        // assignment such as "x = 5;".
        if (gen_assignment_class(arg) == CLASS_CHAR_ARRAY)
            gen_line("XVS_STRCPY(%s,%s);", arg.variable->c_str(), arg.value->c_str());
        else
            gen_line("%s = %s;", arg.variable->c_str(), arg.value->c_str());
    }
}

// Requires a CALL that has a procedure; gen_call tests this before it takes the procedure path.
gen_procedure_records gen_procedure_records_of(const model_entry *call)
{
    const model_entry *procedure = gen_desc<desc_call>(call).procedure;
    return {procedure->record_number, gen_desc<desc_procedure>(procedure).end_record};
}

// Writes the call first, then one check line per argument in call order, and last the check of the
// return value. The checks read the variables after the call, so none of them may move above it.
void gen_api_call_and_checks(model_entry *call, const gen_dialect &d)
{
    const desc_call &desc = gen_desc<desc_call>(call);
    model_scope *arguments = gen_scope(call);
    const char *name = gen_name(call);
    if (desc.return_variable.has_value()) {
        // A generated return variable is declared at its assignment.
        gen_append_return_assignment(desc);
        // Placed after the assignment text, so that the cast stands between the equals sign and
        // the function name.
        if (d.cast_results)
            gen_append_cast(desc.variable_class);
        gen_append("%s (", name);
    } else {
        gen_append("%s ( ", name);
    }
    gen_call_arguments(arguments);
    gen_append(" );");
    gen_flush_line();

    for (model_entry *a = arguments ? arguments->first : nullptr; a; a = a->next) {
        if (a->kind != ENTRY_CALL_ARGUMENT)
            continue;
        const desc_call_argument &arg = gen_desc<desc_call_argument>(a);
        const int32_t c = gen_argument_check_class(arg);
        // A negative class means nothing is known that could be checked, so the argument gets no
        // line.
        if (c < 0)
            continue;
        // Writes the check function's name and opens its argument list; gen_argument_check_values
        // fills the list and ends the line.
        gen_append("%s", d.check_call(gen_unsigned_check_word(gen_check_word(c), arg.unsigned_value, d).c_str()).c_str());
        gen_argument_check_values(arg, c, a->record_number);
    }
    // Without a return variable the result was not stored, so there is nothing to check.
    if (!desc.return_variable.has_value())
        return;
    const model_entry *function = desc.api_function;
    // An expected CLASS_NONIL decides first, as it asks about the pointer and not the type. Next
    // comes the class declared for the API function, and the call's own return class serves when
    // that one is unchecked or no function is linked.
    const int32_t declared = function ? gen_desc<desc_api_function>(function).return_class : desc.return_class;
    int32_t c;
    if (desc.return_class == CLASS_NONIL)
        c = CLASS_NONIL;
    else if (declared != CLASS_UNCHECKED)
        c = declared;
    else
        c = desc.return_class;
    // The non-nil check has no unsigned form, so its word is taken without asking the dialect.
    const std::string word =
        c == CLASS_NONIL ? std::string("nonil_c") : gen_unsigned_check_word(gen_check_word(c), desc.unsigned_return, d);
    gen_append("%s", d.check_call(word.c_str()).c_str());
    // The return value has the record just before the call's end record: with end_record 15 the
    // check carries 14, while the closing cf call in api_call carries 15.
    gen_return_check_values(desc, c, desc.end_record - 1);
}

// Writes the left side of the call, up to and including the equals sign. A variable named by the
// scenario is only assigned, while a generated one is declared in the same line with the type of
// the function's return slot. The caller must have checked that a return variable exists.
void gen_append_return_assignment(const desc_call &desc)
{
    const std::string &r = *desc.return_variable;
    if (desc.generated_return) {
        const model_entry *slot = return_slot(desc.api_function);
        const std::string type = gen_formal_type_text(slot);
        const int32_t c = slot ? gen_formal_class(slot) : desc.variable_class;
        // These classes give no usable type text, so only an assignment is written.
        if (c == CLASS_ELLIPSIS || c == CLASS_UNCHECKED)
            gen_append("%s = ", r.c_str());
        else if (c == CLASS_CHAR_ARRAY)
            gen_append("%s %s[%d] = ", type.c_str(), r.c_str(), gen_formal_size(slot));
        else
            gen_append("%s %s = ", type.c_str(), r.c_str());
    } else {
        gen_append("%s = ", r.c_str());
    }
}

namespace {

// Brackets the call with bcf, which gets the call's record, and cf, which gets its end record. The
// check lines lie between the two, within the same try block as the call.
void api_call(model_entry *call)
{
    const desc_call &desc = gen_desc<desc_call>(call);
    const uint32_t n = desc.end_record;
    model_scope *arguments = gen_scope(call);

    gen_line("%sbcf (%u);", R, call->record_number);
    // Written before XVL_TRY, so the input assignments are outside the protected block.
    gen_call_input_assignments(arguments);
    gen_line("XVL_TRY");

    gen_api_call_and_checks(call, gen_cpp_dialect);

    // The last statement of the try block: an exception from the call or a check skips it, and the
    // catch clauses are given the same record number in its place.
    gen_line("xvl_flagrt = %scf (%u);", R, n);
    gen_line("XVL_END_TRY");
    gen_catch_clauses(n);
    // Stands after the catch clauses, so the written code has a single debug stop for the whole
    // call.
    gen_line("if (xvl_flagrt != 0)");
    gen_open();
    gen_debug_stop();
    gen_close();
}

// A linked procedure marks a call of a local procedure; without one it is an API call.
void gen_call(model_entry *call)
{
    if (gen_desc<desc_call>(call).procedure)
        local_procedure_call(call);
    else
        api_call(call);
}

} // namespace

// The entry's name holds the condition as text. The body goes back through the dialect's own
// statement writer, so it may hold any statement, including another loop.
void gen_while_statement(model_entry *entry, const gen_dialect &d)
{
    gen_line("while ( %s )", gen_name(entry));
    gen_open();
    d.statements(gen_scope(entry));
    gen_close();
}

void gen_if_statement(model_entry *entry, const gen_dialect &d)
{
    gen_line("if ( %s )", gen_name(entry));
    gen_open();
    d.statements(gen_scope(entry));
    gen_close();
    const desc_if &desc = gen_desc<desc_if>(entry);
    // The else branch is a scope of its own beside the entry's scope. Null means the IF has no
    // ELSE, and then no else is written.
    if (desc.else_scope) {
        gen_line("else");
        gen_open();
        d.statements(desc.else_scope);
        gen_close();
    }
}

namespace {

// Whether a branch of the CASE holds the label OTHERS.
bool case_has_others(const model_entry *entry)
{
    const model_scope *branches = gen_scope(entry);
    for (const model_entry *branch = branches ? branches->first : nullptr; branch; branch = branch->next) {
        if (branch->kind != ENTRY_WHEN_BRANCH)
            continue;
        // A branch keeps its labels in its scope and its statements in the descriptor, so only the
        // former are searched here.
        const model_scope *labels = gen_scope(branch);
        for (const model_entry *label = labels ? labels->first : nullptr; label; label = label->next)
            if (label->kind == ENTRY_WHEN_VALUE && strcmp(gen_name(label), "OTHERS") == 0)
                return true;
    }
    return false;
}

} // namespace

// The branches are ordinary entries of the scope: the dialect's statement writer turns each into
// its labels and its block.
void gen_case_statement(model_entry *entry, const gen_dialect &d)
{
    gen_line("switch ( %s )", gen_name(entry));
    gen_open();
    d.statements(gen_scope(entry));
    // A CASE without OTHERS does nothing for the values no branch names; the
    // switch says so with a default branch of its own, which keeps the
    // compilers from warning of each enumerator no branch names.
    if (!case_has_others(entry)) {
        gen_line("default :");
        gen_open();
        gen_line("break;");
        gen_close();
    }
    gen_close();
}

// Writes one label per value and no statement, so several values of one branch stack up in front
// of the same block. OTHERS becomes the default label.
void gen_when_values(model_entry *entry)
{
    if (strcmp(gen_name(entry), "OTHERS") == 0)
        gen_line("default :");
    else
        gen_line("case %s :", gen_name(entry));
}

namespace {

// The labels come first, then one block with the branch's statements. The braces let a branch
// declare variables without a later label jumping over them, and the break keeps it from running
// into the next branch.
void gen_when_body(model_entry *entry)
{
    gen_statements(gen_scope(entry));
    gen_open();
    gen_statements(gen_desc<desc_when_branch>(entry).statements);
    gen_line("break;");
    gen_close();
}

// The 3 is neither 0 nor 1, so gen_procedure_result_check in a calling procedure returns it
// further up instead of going on or stopping in the debugger.
void gen_exit(model_entry *entry)
{
    gen_line("%srioexit (%u);", R, entry->record_number);
    gen_return("3");
}

void gen_error(model_entry *entry)
{
    gen_line("%serror (%u);", R, entry->record_number);
    gen_debug_stop();
}

// Records the event first and then leaves the function; a line written after the return would not
// be reached.
void gen_no_message(model_entry *entry)
{
    gen_line("%snomsg (%u);", R, entry->record_number);
    gen_return("XVL_NO_MESSAGE");
}

void gen_flush_trace(model_entry *entry)
{
    gen_line("%sflush_trace ( %u );", R, entry->record_number);
    gen_line("%sflush_circular_buffer (K_TRACECTX_MAX_PRIORITY);", R);
}

} // namespace

// Selects the definition that the reference and compare functions will switch on. For type MSG,
// index 2 and number 5 the line is "xvl_msg_MSG[2].xvl_defNumber = 5;", followed by the entry's
// own statements. Nothing is written when the variable is missing or unused.
void gen_def_message_statement(model_entry *entry, const gen_dialect &d)
{
    const desc_def_message &desc = gen_desc<desc_def_message>(entry);
    const model_entry *variable = desc.message_variable;
    if (variable == nullptr || !gen_desc<desc_message_variable>(variable).used)
        return;
    const desc_message_variable &v = gen_desc<desc_message_variable>(variable);
    gen_line("xvl_msg_%s[%u].xvl_defNumber = %u;", gen_name(v.message_type), v.index, desc.number);
    d.statements(gen_scope(entry));
}

// The exempt kinds give either no text of their own or text that cannot stand under an if. The end
// of an instance block, for example, is a lone closing brace, and a condition around it would
// break the nesting.
bool gen_has_filter(const model_entry *e)
{
    switch (e->kind) {
    case ENTRY_INSTANCE_STMT_BEGIN:
    case ENTRY_INSTANCE_STMT_END:
    case ENTRY_INSTANCE_REF:
    case ENTRY_CALL_ARGUMENT:
    // A CASE's branches and labels carry the CASE's filter, which the
    // switch is already under: a label under a condition of its own would
    // stand at the end of a block, which no compiler takes.
    case ENTRY_WHEN_BRANCH:
    case ENTRY_WHEN_VALUE:
        return false;
    default:
        return e->extra && !e->extra->empty();
    }
}

namespace {

} // namespace

// A channel of type T with number 3 becomes xvl_channel_T[3]. Clearing and adding identifiers both
// use this text, so they act on the same slot.
std::string gen_channel_slot(const model_entry *channel)
{
    const desc_channel &desc = gen_desc<desc_channel>(channel);
    return std::string("xvl_channel_") + gen_name(desc.comm_type) + "[" + std::to_string(desc.number) + "]";
}

// Only the counter is reset. The stored addresses stay in the array and are overwritten by later
// additions.
void gen_clear_ids(model_entry *entry)
{
    const model_entry *channel = gen_desc<desc_channel_ref>(entry).channel;
    if (channel == nullptr)
        return;
    gen_line("%s.xvl_numberofId=0;", gen_channel_slot(channel).c_str());
}

namespace {

// The written code appends at the current count and then raises it, and the test against
// XVL_K_ID_SIZE keeps the index inside the array. A full channel reports numofid and stops in the
// debugger instead.
void gen_add_id(model_entry *entry)
{
    const model_entry *channel = gen_desc<desc_channel_ref>(entry).channel;
    if (channel == nullptr)
        return;
    const std::string s = gen_channel_slot(channel);
    gen_line("if (%s.xvl_numberofId<XVL_K_ID_SIZE)", s.c_str());
    gen_open();
    // Stores the identifier's address and not its value, so the variable must live as long as the
    // channel uses it.
    gen_line("(%s.xvl_connexionId[%s.xvl_numberofId]) = &%s;", s.c_str(), s.c_str(), gen_name(entry));
    gen_line("++%s.xvl_numberofId;", s.c_str());
    gen_close();
    gen_line("else");
    gen_open();
    gen_line("%snumofid(%u);", R, entry->record_number);
    gen_debug_stop();
    gen_close();
}

// Both forms write the trace lines, then test intersend: a nonzero result is recorded with flag 1
// and leads to the debug stop, zero is recorded with flag 0. The integer form first prints the
// number into a local string and sends that.
void gen_intersend(model_entry *entry)
{
    const desc_intersend &desc = gen_desc<desc_intersend>(entry);
    const char *m = desc.first ? desc.first->c_str() : "";
    const char *d = desc.second ? desc.second->c_str() : "";
    const uint32_t r = entry->record_number;
    auto trace = [&]() {
        src_line("#if XVS_DYNFLW");
        gen_line("%sintersend_tsf ( %d, %u, %s);", R, desc.event, entry->file_number, d);
        src_line("#endif /* XVS_DYNFLW */");
        gen_empty_line();
    };
    gen_empty_line();
    if (desc.integer) {
        // The extra block holds the local buffer, so that several integer sends in one scope do
        // not declare it twice.
        gen_open();
        gen_line("char xvl_local_int2string[XVS_TAGTBUF_SIZE];");
        // Doubled percent sign: gen_line formats the text once, and the written call keeps "%d".
        gen_line("xvl_sprintf (xvl_local_int2string, \"%%d\", %s);", m);
        trace();
        gen_line("if (%sintersend (xvl_local_int2string, %s))", R, d);
        gen_open();
        gen_line("%sisend (%u, 1, xvl_local_int2string, %s);", R, r, d);
        gen_debug_stop();
        gen_close();
        gen_line("else");
        gen_open();
        gen_line("%sisend (%u, 0, xvl_local_int2string, %s);", R, r, d);
        gen_close();
        gen_close();
        gen_empty_line();
    } else {
        trace();
        gen_line("if (%sintersend (%s, %s))", R, m, d);
        gen_open();
        gen_line("%sisend (%u, 1, %s, %s);", R, r, m, d);
        gen_debug_stop();
        gen_close();
        gen_line("else");
        gen_open();
        gen_line("%sisend (%u, 0, %s, %s);", R, r, m, d);
        gen_close();
        gen_empty_line();
    }
}

} // namespace

// The second argument of end_irecv tells how the reception ended: 2 when priv_interrecv gives a
// nonzero result, 1 when the text form received an empty message, and 0 for a message. The first
// two pass NULL for time and information and lead to the debug stop. The trace lines are written
// on the third path alone.
void gen_interrecv_statement(model_entry *entry, const gen_dialect &d)
{
    const desc_interrecv &desc = gen_desc<desc_interrecv>(entry);
    const char *v = desc.first ? desc.first->c_str() : "";
    const char *z = desc.second ? desc.second->c_str() : "";
    const std::string r = std::to_string(entry->record_number);
    auto trace = [&]() {
        src_line("#if XVS_DYNFLW");
        gen_line("%s;", d.run_call("interrecv_tsf ( ", std::to_string(desc.event) + ", " +
                                                        std::to_string(entry->file_number) +
                                                        ", xvl_loc_info, xvl_loc_tstemit")
                            .c_str());
        src_line("#endif /* XVS_DYNFLW */");
        gen_empty_line();
    };
    const std::string failed = d.run_call("end_irecv (", r + ", 2, NULL, NULL");
    const std::string received = d.run_call("end_irecv (", r + ", 0, xvl_loc_tstemit, xvl_loc_info");
    // One block around everything, so the locals below do not clash with those of another
    // reception in the same scope.
    gen_open();
    gen_line("char *xvl_loc_tstemit = NULL;");
    gen_line("char *xvl_loc_info = NULL;");
    if (desc.single) {
        gen_line("char xvl_local_interrecv_msg[XVS_TAGTBUF_SIZE];");
        gen_empty_line();
        gen_line("%s;", d.run_call("irecv (", r).c_str());
        gen_line("if (priv_interrecv (%s, xvl_local_interrecv_msg, XVS_TAGTBUF_SIZE, &xvl_loc_tstemit, "
                 "&xvl_loc_info))",
                 d.tag_channel);
        gen_open();
        gen_line("%s;", failed.c_str());
        gen_debug_stop();
        gen_close();
        gen_line("else");
        gen_open();
        gen_line("*(%s) = atoi (xvl_loc_info);", v);
        trace();
        gen_line("%s;", received.c_str());
        gen_close();
    } else {
        gen_empty_line();
        gen_line("%s;", d.run_call("irecv (", r).c_str());
        gen_line("if (priv_interrecv (%s, %s, %s, &xvl_loc_tstemit, &xvl_loc_info))", d.tag_channel, v, z);
        gen_open();
        gen_line("%s;", failed.c_str());
        gen_debug_stop();
        gen_close();
        gen_line("else");
        gen_open();
        // An empty message shows as a terminating zero in first place; the string form tests it
        // before anything is traced as received.
        gen_line("if (%s[0]=='\\0')", v);
        gen_open();
        gen_line("%s;", d.run_call("end_irecv (", r + ", 1, NULL, NULL").c_str());
        gen_debug_stop();
        gen_close();
        gen_line("else");
        gen_open();
        trace();
        gen_line("%s;", received.c_str());
        gen_close();
        gen_close();
    }
    gen_close();
    gen_empty_line();
}

// Writes a brdv record, the meeting itself and an ardv record with its result. A nonzero result of
// xvl_rdv writes flag 1 and then the debug stop, a zero result writes flag 0 and lets the scenario
// go on.
void gen_rendezvous_statement(model_entry *entry, const gen_dialect &d)
{
    // The name ends up between quotes in the written code, so it goes through gen_c_string first.
    const std::string r = gen_c_string(gen_name(entry));
    const std::string rec = std::to_string(entry->record_number);
    const std::string at = std::to_string(gen_desc<desc_rendezvous>(entry).event) + ", " +
                           std::to_string(entry->file_number);
    // The trace of the meeting (1) or its failure (0) and its record.
    const auto reached = [&](const char *met) {
        src_line("#if XVS_DYNFLW");
        gen_line("%s;", d.run_call("rdv_reached_tsf ( ", met + (", " + at)).c_str());
        src_line("#endif /* XVS_DYNFLW */");
        gen_empty_line();
        gen_line("%s;", d.glued_call("ardv(", rec + "," + met + ", \"" + r + "\"").c_str());
    };
    gen_line("%s;", d.glued_call("brdv(", rec + ", \"" + r + "\"").c_str());
    gen_line("if (xvl_rdv(\"%s\"))", r.c_str());
    gen_open();
    reached("1");
    gen_debug_stop();
    gen_close();
    gen_line("else");
    gen_open();
    reached("0");
    gen_close();
}

// Returns true when the entry has been dealt with, even if nothing had to be written, and false to
// hand it to the dialect's own switch. A kind added here is no longer seen by that switch.
bool gen_common_statement(model_entry *e, const gen_dialect &d)
{
    switch (e->kind) {
    case ENTRY_NATIVE_DECLARATION: // also after statements: written in place
    case ENTRY_NATIVE_STATEMENT:
        gen_native_line(e);
        return true;
    case ENTRY_WHILE:
        gen_while_statement(e, d);
        return true;
    case ENTRY_IF:
        gen_if_statement(e, d);
        return true;
    case ENTRY_CASE:
        gen_case_statement(e, d);
        return true;
    case ENTRY_WHEN_VALUE:
        gen_when_values(e);
        return true;
    case ENTRY_DEF_MESSAGE:
        gen_def_message_statement(e, d);
        return true;
    case ENTRY_INSTANCE_STMT_END:
        // Closes the block opened by gen_instance_condition for the matching begin entry. The
        // modes tested are the ones write_entry accepts for that begin, which keeps the braces
        // balanced.
        if (gen.instance_mode == GEN_INSTANCES_ALL || gen.instance_mode == GEN_INSTANCE_UNDECLARED)
            gen_close();
        return true;
    case ENTRY_INTERRECV:
        gen_interrecv_statement(e, d);
        return true;
    case ENTRY_RENDEZVOUS:
        gen_rendezvous_statement(e, d);
        return true;
    default:
        return false;
    }
}

namespace {

// The statement proper, without its filter.
void write_entry(model_entry *e, bool body)
{
    // The shared kinds are tried first, so the switch below has no case for them.
    if (gen_common_statement(e, gen_cpp_dialect))
        return;
    switch (e->kind) {
    case ENTRY_SCENARIO:
        // With body set, kinds that have no place in a body frame are reported as an internal
        // error; in a nested scope they are written or passed over.
        if (body)
            gen_internal("ENTCODUNK", long(e->kind));
        gen_scenario(e);
        gen_clear_handlers();
        break;
    case ENTRY_CALL:
        gen_call(e);
        break;
    case ENTRY_COMMENT:
        gen_line("%scomment (%u);", R, e->record_number);
        break;
    case ENTRY_WAITTIL:
        gen_waittil(e);
        break;
    case ENTRY_WHEN_BRANCH:
        gen_when_body(e);
        break;
    case ENTRY_ERROR:
        gen_error(e);
        break;
    case ENTRY_EXIT:
        gen_exit(e);
        break;
    case ENTRY_INITIALIZATION:
    case ENTRY_TERMINATION:
    case ENTRY_EXCEPTION:
        if (body)
            gen_internal("ENTCODUNK", long(e->kind));
        gen_block_member(e);
        gen_clear_handlers();
        break;
    case ENTRY_VAR:
        gen_var_statement(e, gen_var_context(e));
        break;
    case ENTRY_SET:
        gen_line("%ssetfilter (\"%s\", %u );", R, gen_c_string(gen_name(e)).c_str(), e->record_number);
        break;
    case ENTRY_UNSET:
        gen_line("%sunsetfilter (\"%s\", %u );", R, gen_c_string(gen_name(e)).c_str(), e->record_number);
        break;
    case ENTRY_CALL_ARGUMENT:
        // The surrounding call has already written its arguments from its own scope, so in a
        // nested scope there is nothing left to do.
        if (body)
            gen_internal("ENTCODUNK", long(e->kind));
        break;  // written by the call's argument list
    case ENTRY_ARGUMENT_VARIABLE:
        if (body)
            gen_internal("ENTCODUNK", long(e->kind));
        gen_local_declaration(e);
        break;
    case ENTRY_NO_MESSAGE:
        gen_no_message(e);
        break;
    case ENTRY_MESSAGE_DATE:
        gen_line("%smsgdate (%u);", R, e->record_number);
        break;
    case ENTRY_ADD_ID:
        gen_add_id(e);
        break;
    case ENTRY_CLEAR_ID:
        gen_clear_ids(e);
        break;
    case ENTRY_TIMER:
    case ENTRY_RESET:
        gen_timer_reset(e);
        break;
    case ENTRY_TIMER_INDEX:
        if (body)
            gen_internal("ENTCODUNK", long(e->kind));
        gen_timer_index(e);
        break;
    case ENTRY_PAUSE:
        gen_line("%spause ((XVL_T_UTIME)(%s));", R, gen_name(e));
        break;
    case ENTRY_PRINT: {
        const desc_print &p = gen_desc<desc_print>(e);
        // The expression is preferred, and the entry's name stands in when there is none.
        gen_line("%sprint(%u,(XVL_T_ULONG)(%s));", R, e->record_number,
                 p.expression ? p.expression->c_str() : gen_name(e));
        break;
    }
    case ENTRY_HANDLER:
        gen_record_handler(e, gen.block_handlers);
        break;
    case ENTRY_SEND:
        gen_send(e);
        break;
    case ENTRY_INSTANCE_NATIVE_BEGIN:
        if (gen.instance_mode != GEN_INSTANCES_ALL && gen.instance_mode != GEN_INSTANCE_UNDECLARED)
            gen_internal("BADPARAMS", gen.instance_mode);
        break;
    case ENTRY_INSTANCE_STMT_BEGIN:
        if (gen.instance_mode != GEN_INSTANCES_ALL && gen.instance_mode != GEN_INSTANCE_UNDECLARED)
            gen_internal("BADPARAMS", gen.instance_mode);
        // The instance references follow the begin entry as its next siblings, so the walk starts
        // there. The block it opens stays open until the end entry.
        gen_instance_condition(e->next, "xvl_runtime.xvl_ctxnuminstance");
        break;
    case ENTRY_FLUSH_TRACE:
        gen_flush_trace(e);
        break;
    case ENTRY_TRACE_ON:
        gen_line("%strace_on ( %u );", R, e->record_number);
        break;
    case ENTRY_TRACE_OFF:
        gen_line("%strace_off ( %u );", R, e->record_number);
        break;
    case ENTRY_INTERSEND:
        gen_intersend(e);
        break;
    // Other kinds write nothing. Instance references end here, for example, because
    // gen_instance_condition has already read them.
    default:
        break;
    }
}


} // namespace

// The filter condition goes around the complete statement, so whatever write_entry writes for this
// entry depends on it.
void gen_statement(model_entry *entry, bool body)
{
    gen_under_filter(entry, "xvl_runtime.xvl_ctxfilter", [&] {
        write_entry(entry, body);
        return true;
    });
}

// The writer for nested scopes: it passes body as false, so write_entry also accepts the kinds
// that a body frame rejects.
void gen_statements(model_scope *scope)
{
    gen_scope_entries(scope, gen_operand, [](model_entry *e) {
        gen_statement(e, false);
        return true;
    });
}

// The variable goes before the value, as gen_call_input_assignments has already put the value into
// it. The caller starts with first as true and keeps it over the whole list; it is cleared here so
// that later arguments get a comma. Only text after '&' goes through operand, since other text
// stands alone between commas.
void gen_append_argument(const desc_call_argument &arg, bool &first, std::string (*operand)(const std::string &text))
{
    if (!first)
        gen_append(", ");
    first = false;
    const model_text &text = arg.variable ? arg.variable : arg.value;
    if (arg.ref_mark == '&')
        gen_append("&%s", text ? operand(*text).c_str() : "");
    else
        gen_append("%s", text ? text->c_str() : "");
}

void gen_call_arguments(model_scope *arguments)
{
    bool first = true;
    for (model_entry *e = arguments ? arguments->first : nullptr; e; e = e->next)
        if (e->kind == ENTRY_CALL_ARGUMENT)
            gen_append_argument(gen_desc<desc_call_argument>(e), first, gen_operand);
}

// Turns a filter text into a condition on an array, with 'A' as index 0 and 'Z' as 25. Letters
// side by side are joined by "and", '+' separates groups joined by "or", and a leading '%' swaps
// the two. With array f, "AB+C" gives "if ( ( f[0] && f[1]) || (f[2]) )" and "%AB+C" gives "if ( (
// f[0] || f[1]) && (f[2]) )". Other characters are skipped.
void gen_filter_condition(const char *filter, const char *array)
{
    const bool groups = strchr(filter, '+') != nullptr;
    const char *f = filter;
    bool percent = false;
    if (*f == '%') {
        percent = true;
        ++f;
    }
    const char *inner = percent ? " || " : " && ";
    const char *between = percent ? ") && (" : ") || (";
    gen_append("%s", groups ? "if ( ( " : "if ( ");
    // True once the current group has a complete term, which means the next one needs an operator
    // in front.
    bool term = false;
    for (; *f; ++f) {
        if (*f == '+') {
            gen_append("%s", between);
            // A new group starts without a term, so its first letter gets no operator.
            term = false;
        } else if (*f == '~') {
            if (term)
                gen_append("%s", inner);
            gen_append("!");
            term = false;  // the letter after it completes the term
            // The letter that follows is the negated term itself.
            if (f[1] >= 'A' && f[1] <= 'Z') {
                // Takes the negated letter here, so that the loop does not read it again and put
                // an operator after the "!". "~AB" gives "if ( !f[0] && f[1])".
                ++f;
                gen_append("%s[%d]", array, *f - 'A');
                term = true;
            }
        } else if (*f >= 'A' && *f <= 'Z') {
            if (term)
                gen_append("%s", inner);
            gen_append("%s[%d]", array, *f - 'A');
            term = true;
        }
    }
    gen_append(")");
    if (groups)
        gen_append(" )");
    gen_flush_line();
}

// Reads references as long as they follow one another and joins them by "or": instances 1 and 3
// give "if ((n==1) || (n==3))" with n as the instance number's text. A reference without an
// instance compares with 0. The block opened at the end is left open for the end entry.
void gen_instance_condition(model_entry *first_reference, const char *instance_number)
{
    gen_append("if (");
    bool first = true;
    for (model_entry *e = first_reference; e && e->kind == ENTRY_INSTANCE_REF; e = e->next) {
        const model_entry *instance = gen_desc<desc_instance_ref>(e).instance;
        const uint32_t number = instance ? gen_desc<desc_instance>(instance).number : 0;
        gen_append("%s(%s==%u)", first ? "" : " || ", instance_number, number);
        first = false;
    }
    gen_append(")");
    gen_flush_line();
    gen_open();
}

// The type a pointer type text points to, without the qualifiers of that
// type itself (the driver assigns the variable before the call); empty
// when the text is no plain pointer to a type a variable can be declared
// with.
std::string gen_pointee_type_text(const std::string &text)
{
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    // The text must end in '*'. Function pointers, arrays and references are refused, as removing
    // one star would not give a type that can stand before a variable name.
    if (t.empty() || t.back() != '*' || t.find_first_of("([&") != std::string::npos)
        return std::string();
    t.pop_back();
    // The words after the last '*' (or all of them) qualify the pointee.
    const size_t star = t.rfind('*');
    // Splits at the last remaining star: what precedes it is kept as it is, and only the words
    // after it belong to the pointee itself. For "char *const *" the kept part is "char *" and the
    // dropped word is const, so the result is "char *". For "const char *" there is no star left
    // and the result is "char".
    const size_t from = star == std::string::npos ? 0 : star + 1;
    std::string kept = t.substr(0, from);
    std::string words;
    for (size_t i = from; i < t.size();) {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
            ++i;
        size_t end = i;
        while (end < t.size() && t[end] != ' ' && t[end] != '\t')
            ++end;
        const std::string word = t.substr(i, end - i);
        if (!word.empty() && word != "const" && word != "volatile")
            words += (words.empty() ? "" : " ") + word;
        i = end;
    }
    // Without another star the words are the whole type. Nothing but qualifiers, or void, cannot
    // declare a variable; "void **" still passes, as it leaves "void *".
    if (star == std::string::npos && (words.empty() || words == "void"))
        return std::string();
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t'))
        kept.pop_back();
    if (!kept.empty() && !words.empty())
        kept += ' ';
    return kept + words;
}

// Gives the type of a variable that can be assigned and then passed for this formal. A star is
// added, or replaces a trailing '&', and the pointee function removes it again with the outer
// qualifiers: "const int &" and "const int" both give "int", while "const char *" stays as it is,
// since its const belongs to the characters. A '&' before the end, as in "T &&", gives an empty
// string.
std::string gen_passed_type_text(const std::string &text)
{
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    const size_t reference = t.find('&');
    if (reference != std::string::npos && reference != t.size() - 1)
        return std::string();
    // read as the type a pointer to it points to (the '&' taken for the
    // pointer's '*')
    if (reference == std::string::npos)
        t += " *";
    else
        t.back() = '*';
    return gen_pointee_type_text(t);
}

// Finds a type for a generated argument variable, from the most exact source to the least: the
// formal's own type when passed by value or reference, the type a pointer formal points to when
// passed with '&', and last the word for the class of the value or expected value.
void gen_local_declaration(model_entry *entry)
{
    const desc_argument_variable &desc = gen_desc<desc_argument_variable>(entry);
    const model_entry *parameter = desc.parameter;
    const int32_t formal = gen_formal_class(parameter);
    const desc_call_argument *arg =
        desc.argument && desc.argument->descriptor ? &gen_desc<desc_call_argument>(desc.argument) : nullptr;
    const bool by_address = arg && arg->ref_mark == '&';
    const char *name = gen_name(entry);
    if (formal != CLASS_ELLIPSIS && formal != CLASS_UNCHECKED && !by_address) {
        const std::string formal_text = gen_formal_type_text(parameter);
        const std::string passed = gen_passed_type_text(formal_text);
        // When no plain type can be derived, the formal's text is used unchanged.
        const std::string &type = passed.empty() ? formal_text : passed;
        if (formal == CLASS_CHAR_ARRAY)
            gen_line("%s %s[%d];", type.c_str(), name, gen_formal_size(parameter));
        else
            gen_line("%s %s;", type.c_str(), name);
        return;
    }
    // Without a linked argument there is no class to go by, so only an empty line is written.
    if (arg == nullptr) {
        gen_empty_line();
        return;
    }
    // A variable passed by address has the type the formal points to.
    if (by_address && formal == CLASS_POINTER) {
        const std::string pointee = gen_pointee_type_text(gen_formal_type_text(parameter));
        // For a formal "int *" and an argument "&v" this declares "int v;". An empty result, as
        // for "void *", goes on to the class words below.
        if (!pointee.empty()) {
            gen_line("%s %s;", pointee.c_str(), name);
            return;
        }
    }
    // The expected value's class serves only when the value's own class is unchecked.
    const int32_t c = arg->value_class == CLASS_UNCHECKED ? arg->expected_class : arg->value_class;
    if (c == CLASS_CHAR_ARRAY)
        gen_line("%s %s[%d];", type_words[CLASS_CHAR_ARRAY], name, arg->size);
    else if (c >= CLASS_ENUM && c <= CLASS_POINTER)
        gen_line("%s %s;", type_words[c], name);
    else
        gen_line("%s %s;", "TO_BE_COMPLETED", name);
}

// The values of an argument's check after its check function's name: the
// expected flag, the value before the call (by address for the classes
// checked through one), the expected value and the value after the call,
// and the argument's record.
void gen_argument_check_values(const desc_call_argument &arg, int32_t c, uint32_t record)
{
    // Fills the slots in a fixed order. An argument with value 5 and variable x, without
    // expectation and with record 7, gives "0, 5, 5, x, 7 );" apart from casts. An absent part is
    // filled from another one, so the number of slots stays the same.
    const bool wide = arg.unsigned_value != 0;
    const bool address_first = c == CLASS_STRUCT || c == CLASS_ARRAY || c == CLASS_UNION;
    // The non-nil class takes an address only in the slot after the call; the other classes named
    // here take it in the slot before the call too.
    const bool address_third = c == CLASS_NONIL || c == CLASS_STRUCT || c == CLASS_ARRAY || c == CLASS_UNION;
    // Written piece by piece (no format): a call of many arguments writes
    // one such line for each.
    auto operand_slot = [&](const std::string &text, bool address) {
        gen_append_check_cast(c, wide);
        if (address)
            gen_append_text("&");
        gen_append_text(gen_operand(text));
        gen_append_text(", ");
    };
    gen_append_text(arg.expected ? "1, " : "0, ");
    // Kept as a function because the same text also stands in for a missing expected value and for
    // a missing variable.
    auto first_slot = [&]() {
        if (arg.value) {
            operand_slot(*arg.value, address_first);
        } else {
            gen_append_check_cast(c, wide);
            gen_append_text(gen_class_default(c));
        }
    };
    first_slot();
    if (arg.expected)
        operand_slot(*arg.expected, false);
    else
        first_slot();
    // Without a variable the slot after the call repeats the expected value, or else the value
    // before the call.
    if (arg.variable)
        operand_slot(*arg.variable, address_third);
    else if (arg.expected)
        operand_slot(*arg.expected, false);
    else
        first_slot();
    gen_append_number(record);
    // Ends the call whose opening part was written from the dialect's check text.
    gen_append_text(" );");
    gen_flush_line();
}

// The values of the return value's check after its check function's name.
void gen_return_check_values(const desc_call &desc, int32_t c, uint32_t record)
{
    // A return value has no value before the call, so that slot gets the class default. With int,
    // expected 0, variable r and record 14 the text is "1, 0, 0, r, 14 );" apart from casts. The
    // variable must exist; the caller has left earlier when there is none.
    const bool wide = desc.unsigned_return != 0;
    const bool address = c == CLASS_STRUCT || c == CLASS_UNION;
    gen_append("%s", desc.expected_return ? "1, " : "0, ");
    gen_append_check_cast(c, wide);
    gen_append("%s", gen_class_default(c));
    gen_append_check_cast(c, wide);
    if (desc.expected_return)
        gen_append("%s, ", gen_operand(*desc.expected_return).c_str());
    else
        gen_append("%s", gen_class_default(c));
    // The returned variable comes last of the three values, by address for structures and unions,
    // whose checks work on a pointer.
    gen_append_check_cast(c, wide);
    gen_append("%s%s, ", address ? "&" : "", gen_operand(*desc.return_variable).c_str());
    gen_append("%u );", record);
    gen_flush_line();
}
