// Semantic checker, CALL and VAR: calls of script procedures, interface
// functions and macros with their arguments and return checks, and the value
// trees that VAR, DEF_MESSAGE and the reception checks build.
#include "sem_internal.h"

#include "decl_iface.h"
#include "gen_internal.h"

#include "messages.h"
#include "sysio.h"

#include "codetext.h"
#include "constant_fit.h"
#include <cctype>
#include <vector>

namespace {

struct argument_parts {
    script_node *node = nullptr;  // 55 or 63
    bool ref = false;
    script_node *value = nullptr; // the three expressions of node 18
    script_node *expected = nullptr;
    script_node *variable = nullptr;
};

std::string text_of(script_node *expression)
{
    return expression ? sem_event_expr_text(expression) : std::string();
}

// The C/C++ analyser's scanner holds tokens of at most this many characters
// (the C analyser has no such limit).
constexpr size_t ANALYSER_TOKEN_LIMIT = 199;

// The text with each string literal longer than the analyser's token limit
// made an empty one, so that the call is typed as it would be with a
// shorter string; `first_long` gets the first such literal. Character
// constants are skipped whole.
std::string without_long_strings(const std::string &text, std::string *first_long = nullptr)
{
    if (sem_c_build())
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char q = text[i];
        if (q != '"' && q != '\'') {
            out += text[i++];
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && text[j] != q) {
            if (text[j] == '\\' && j + 1 < text.size())
                ++j;
            ++j;
        }
        const size_t end = j < text.size() ? j + 1 : j;
        if (q == '"' && end - i > ANALYSER_TOKEN_LIMIT) {
            if (first_long && first_long->empty())
                *first_long = text.substr(i, end - i);
            out += "\"\"";
        } else {
            out.append(text, i, end - i);
        }
        i = end;
    }
    return out;
}

std::vector<argument_parts> arguments_of(script_node *list)
{
    std::vector<argument_parts> out;
    size_t count = 0;
    for (script_node *item = list; item; item = item->child2)
        ++count;
    out.reserve(count);
    for (script_node *item = list; item; item = item->child2) {
        sem_expect_node(item, NODE_ARGUMENTS);
        script_node *argument = item->child1;
        if (!argument)
            sem_missing_node(item);
        argument_parts parts;
        parts.node = argument;
        if (argument->kind == NODE_REF_ARGUMENT)
            parts.ref = true;
        else if (argument->kind != NODE_PLAIN_ARGUMENT)
            sem_unexpected_node(argument);
        script_node *value = sem_expect_node(argument->child1, NODE_ARGUMENT_VALUE);
        parts.value = value->child1;
        parts.expected = value->child2;
        parts.variable = value->child3;
        out.push_back(parts);
    }
    return out;
}

bool compatible(scenario_type_class a, scenario_type_class b) { return decl_type_classes_compatible(a, b) != 0; }
bool is_aggregate(scenario_type_class c) { return c == CLASS_STRUCT || c == CLASS_ARRAY || c == CLASS_UNION; }

bool pointer_like(scenario_type_class c)
{
    return c == CLASS_STRING_PTR || c == CLASS_CHAR_ARRAY || c == CLASS_POINTER || c == CLASS_ARRAY ||
           c == CLASS_FUNCTION;
}
bool number_like(scenario_type_class c) { return c >= CLASS_ENUM && c <= CLASS_DOUBLE; }
bool record_like(scenario_type_class c) { return c == CLASS_STRUCT || c == CLASS_UNION; }

// Whether a text holds a letter or '_': a name, which may stand for a value.
bool holds_name(const std::string &text)
{
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            return true;
    return false;
}

// The same, or a macro that stands for one (zlib's `#define Z_NULL 0`): the
// driver passes the macro, which its compiler reads as what it stands for.
bool null_pointer_constant(const std::string &text)
{
    if (null_pointer_literal(text))
        return true;
    std::string expanded;
    return holds_name(text) && decl_expanded_text_counted(text.c_str(), expanded) && expanded != text &&
           null_pointer_literal(expanded);
}

// True when a value of class `from` (its text `text`) meets a parameter,
// a value or a variable of class `to` that neither C nor C++ converts it to:
// a pointer, an array or a function and a number, or a structure or union
// and a value of another class. The driver writes the value as it stands
// into the call and casts it to the run-time type of the check: the
// compilers refuse both (g++), or warn that a pointer is made from an
// integer or the reverse (gcc). Classes left unknown are not judged.
bool conversion_refused(scenario_type_class from, scenario_type_class to, const std::string &text)
{
    if (pointer_like(from) && number_like(to))
        return true;
    if (number_like(from) && pointer_like(to))
        return !null_pointer_constant(text);
    const bool known_from = number_like(from) || pointer_like(from) || record_like(from);
    const bool known_to = number_like(to) || pointer_like(to) || record_like(to);
    return known_from && known_to && (record_like(from) || record_like(to)) && from != to;
}

// INCOMPTYP for two classes the checker finds incompatible: an error (the
// statement is refused) when the compilers of the driver would refuse the
// conversion too, else a warning.
void report_incompatible(scenario_type_class from, scenario_type_class to, const std::string &text,
                         const std::string &shown, const script_node *at)
{
    if (conversion_refused(from, to, text))
        sem_error(at, "INCOMPTYP", sem_qtext(shown));
    else
        sem_warning(at, "INCOMPTYP", sem_qtext(shown));
}

// The classes whose values the analyser's types tell apart further: a
// pointer meeting a pointer (to another target type, or dropping a const),
// a structure or union meeting one (of another type, passed by value or by
// reference, or assigned), and in velkan_cpp a number meeting an
// enumeration, which C converts and C++ does not.
bool types_to_compare(scenario_type_class from, scenario_type_class to)
{
    if (record_like(from) && record_like(to))
        return true;
    const bool pointer_from = from == CLASS_STRING_PTR || from == CLASS_CHAR_ARRAY || from == CLASS_POINTER ||
                              from == CLASS_ARRAY || from == CLASS_FUNCTION;
    if ((to == CLASS_STRING_PTR || to == CLASS_POINTER) && pointer_from)
        return true;
    return !sem_c_build() && to == CLASS_ENUM && number_like(from);
}

// True when the value of class `from` given to the target of class `to`
// is one the compiler of the driver does not convert, by the analyser's
// types of the two; a type it cannot give leaves the value to the class
// test.
bool refused_by_types(scenario_type_class from, scenario_type_class to, const decl_typed_text *value,
                      const decl_typed_text *target)
{
    if (!value || !target || !types_to_compare(from, to))
        return false;
    if (value->form == decl_typed_text::EXPRESSION && value->text &&
        (null_pointer_constant(value->text) || std::string(value->text) == "NONIL"))
        return false;
    return decl_ops().conversion_refused && decl_ops().conversion_refused(*value, *target, sem.scope_name.c_str());
}

// The check of one value the driver passes or assigns: INCOMPTYP for
// classes the checker finds incompatible (an error where the compilers
// refuse the conversion, else a warning), and as an error where the
// analyser's types of the value and the target (when given) show a
// conversion the compilers refuse. True when the value is accepted.
bool conversion_accepted(scenario_type_class from, scenario_type_class to, const std::string &text,
                         const std::string &shown, const script_node *at, const decl_typed_text *value = nullptr,
                         const decl_typed_text *target = nullptr)
{
    const bool classes_meet = compatible(from, to) && !conversion_refused(from, to, text);
    if (classes_meet && !refused_by_types(from, to, value, target))
        return true;
    if (classes_meet || conversion_refused(from, to, text) || refused_by_types(from, to, value, target))
        sem_error(at, "INCOMPTYP", sem_qtext(shown));
    else
        sem_warning(at, "INCOMPTYP", sem_qtext(shown));
    return false;
}

// True (and RDONLYTGT, naming the statement) when the driver would assign
// to a read-only object: an INIT's variable, a CALL's return variable or
// an argument variable given a value.
bool refuse_read_only_target(const std::string &target, const std::string &statement, const script_node *at)
{
    if (!decl_ops().expr_read_only || !decl_ops().expr_read_only(target.c_str(), sem.scope_name.c_str()))
        return false;
    sem_error(at, "RDONLYTGT", sem_qtext(statement));
    return true;
}

// True (and INCOMPTYP, an error) when a value the driver's checks cast
// names a set of overloaded functions: the cast gives g++ no type to choose
// one by, so the check would not compile.
bool refuse_overloaded_name(const std::string &text, const script_node *at)
{
    if (!decl_ops().names_overloaded_function ||
        !decl_ops().names_overloaded_function(text.c_str(), sem.scope_name.c_str()))
        return false;
    sem_error(at, "INCOMPTYP", sem_qtext(text));
    return true;
}

decl_typed_text expression_side(const std::string &text) { return {decl_typed_text::EXPRESSION, text.c_str(), 0}; }
decl_typed_text call_slot_side(const std::string &call_text, size_t slot)
{
    return {decl_typed_text::CALL_SLOT, call_text.c_str(), int32_t(slot)};
}

QString argument_number(size_t i, const char *name)
{
    return QString::number(qulonglong(i)) + QStringLiteral(" (") + sem_qtext(name) + QLatin1Char(')');
}

// The type texts are moved into the record.
model_entry *add_api_parameter(model_scope *scope, const std::string &name, scenario_type_class cls,
                               std::string &&type, int32_t size, const script_node *at,
                               std::string &&declared = std::string(), bool declarable = true)
{
    model_entry *entry = sem_add_at(scope, ENTRY_API_PARAMETER, name.empty() ? nullptr : name.c_str(), at, nullptr);
    auto &d = sem_attach_descriptor(entry, DESC_API_PARAMETER)->as<desc_api_parameter>();
    d.type_class = cls;
    d.size = size;
    if (!name.empty())
        d.name = name;
    d.type_text = std::move(type);
    if (!declared.empty())
        d.declared_text = std::move(declared);
    d.declarable = declarable ? 1 : 0;
    return entry;
}

model_entry *add_api_function(const std::string &name, scenario_type_class cls, const script_node *at)
{
    model_entry *entry = sem_prepend_entry(sem.root, ENTRY_API_FUNCTION, name.c_str(), at->file_name,
                                           at->file_number, at->line, nullptr);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_API_FUNCTION);
    desc->as<desc_api_function>().return_class = cls;
    sem_new_scope(desc, sem.root);
    return entry;
}

// True when the text holds a "[" where an operand begins (a range such as
// "[0 .. 10]"): the analyser reads no range outside a VAR value, and no
// compiler of the driver takes one. A "[" after a name, a number, ")" or
// "]" is a subscript; literals are skipped whole.
bool holds_range(const std::string &text)
{
    char previous = '\0';
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = sem_literal_end(text, i);
            previous = c;
            continue;
        }
        if (c == '[' && !(std::isalnum(static_cast<unsigned char>(previous)) || previous == '_' ||
                          previous == ')' || previous == ']'))
            return true;
        if (!std::isspace(static_cast<unsigned char>(c)))
            previous = c;
        ++i;
    }
    return false;
}

// A CALL whose arguments or return options hold a range is refused with
// one message, before any of its texts is analysed (the analyser would
// warn of each, and the driver would not compile).
bool refuse_ranges(const std::vector<argument_parts> &arguments, const script_node *options, const script_node *at)
{
    std::vector<std::string> texts;
    for (const argument_parts &a : arguments)
        for (script_node *part : {a.value, a.expected, a.variable})
            texts.push_back(text_of(part));
    if (options && options->kind == NODE_CALL_OPTIONS) {
        texts.push_back(text_of(options->child1));
        texts.push_back(text_of(options->child2));
    }
    for (const std::string &text : texts)
        if (sem_refuse_range(text, at))
            return true;
    return false;
}

// Each argument part holding a string longer than the analyser's token
// limit is an error, reported once at its argument.
void check_long_strings(const std::vector<argument_parts> &arguments)
{
    for (const argument_parts &a : arguments) {
        std::string first_long;
        for (script_node *part : {a.value, a.expected, a.variable})
            without_long_strings(text_of(part), &first_long);
        if (!first_long.empty())
            sem_error(a.node, "STRTOOLNG",
                      sem_qtext(first_long.substr(0, 40) + "... (" + std::to_string(first_long.size()) + ")"));
    }
}

// What api_function_of makes of the slots of a call as the analyser gives
// them: the function's record at the return slot (the one of that name when
// there is one already, and then no further slot is asked), then a record
// for each parameter.
struct api_slots {
    const std::string &name;
    const script_node *at;
    model_entry *function = nullptr;
};

bool take_api_slot(void *context, decl_slot &slot)
{
    api_slots &made = *static_cast<api_slots *>(context);
    if (!made.function) {
        if (model_entry *known = sem_find_entry(sem.root, ENTRY_API_FUNCTION, made.name.c_str())) {
            made.function = known;
            return false;
        }
        made.function = add_api_function(made.name, slot.cls, made.at);
        add_api_parameter(made.function->descriptor->scope, std::string(), slot.cls, std::move(slot.text),
                          slot.size, made.at, std::move(slot.declared), slot.declares);
        return true;
    }
    add_api_parameter(made.function->descriptor->scope, slot.name, slot.cls, std::move(slot.text), slot.size,
                      made.at, std::move(slot.declared), slot.declares);
    return true;
}

// The interface function of a call text, with its return and parameters;
// none when the analyser gives the call no type. One record per name.
// The call text is analysed once for the return and all the parameters
// (asked index by index, each answer would analyse the whole call again),
// and each parameter's record is made as the analyser gives its slot.
model_entry *api_function_of(const std::string &name, const std::string &call_text, const script_node *at)
{
    api_slots made{name, at};
    decl_ops().call_slots(call_text.c_str(), sem.scope_name.c_str(), at->file_name, at->line, take_api_slot, &made);
    return made.function;
}

model_entry *macro_function(const std::string &name, const script_node *at)
{
    if (model_entry *known = sem_find_entry(sem.root, ENTRY_API_FUNCTION, name.c_str()))
        return known;
    model_entry *function = add_api_function(name, CLASS_UNCHECKED, at);
    model_scope *parameter_slots = function->descriptor->scope;
    add_api_parameter(parameter_slots, std::string(), CLASS_UNCHECKED, std::string(), 0, at);
    add_api_parameter(parameter_slots, std::string(), CLASS_UNCHECKED, std::string(), 0, at);
    return function;
}

// velkan's number scanner reads a malformed number ("0x", "1.2.3", "12lll")
// with a warning and goes on; the driver's compiler refuses a CALL's text
// as it stands: EXPERRONE (an error) for a number of the text whose reading
// alone raises a message. velkan_cpp's analyser refuses such a text itself.
bool refuse_unreadable_text(const std::string &text, const script_node *at)
{
    if (!sem_c_build())
        return false;
    // each number of the text (strings and character constants skipped),
    // read alone
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = sem_literal_end(text, i) - 1;
            continue;
        }
        const bool starts = std::isdigit(static_cast<unsigned char>(c)) ||
                            (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])));
        if (!starts || (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')))
            continue;
        size_t end = i;
        while (end < text.size()) {
            const char d = text[end];
            if (std::isalnum(static_cast<unsigned char>(d)) || d == '_' || d == '.')
                ++end;
            else if ((d == '+' || d == '-') && (text[end - 1] == 'e' || text[end - 1] == 'E') &&
                     !(text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0))
                ++end;
            else
                break;
        }
        const std::string number = text.substr(i, end - i);
        i = end - 1;
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t parse_messages = 0;
        decl_ops().expr_silent_check(number.c_str(), sem.scope_name.c_str(), cls, parse_messages);
        if (parse_messages > 0) {
            sem_error(at, "EXPERRONE", sem_qtext(number));
            return true;
        }
    }
    return false;
}

// Whether the CALL's faulty texts are refused: an integer constant no
// compiler of the driver accepts, a malformed number, the address of no
// object.
bool refuse_faulty_call_text(const std::string &text, const script_node *at)
{
    return sem_refuse_faulty_constants(text, at) || refuse_unreadable_text(text, at) ||
           sem_refuse_address_of_no_object(text, at);
}

// Whether the text changes an object: an increment or a decrement (`++`,
// `--`, either side of its operand) or an assignment (`=`, `+=` ...),
// outside string and character literals.
bool holds_side_effect(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = sem_literal_end(text, i) - 1;
            continue;
        }
        if ((c == '+' || c == '-') && i + 1 < text.size() && text[i + 1] == c)
            return true;
        if (c != '=')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '=') {
            ++i; // `==`
            continue;
        }
        const char before = i > 0 ? text[i - 1] : ' ';
        // `<=`, `>=` and `!=` compare; `<<=` and `>>=` assign
        if (before == '!')
            continue;
        if ((before == '<' || before == '>') && !(i > 1 && text[i - 2] == before))
            continue;
        return true;
    }
    return false;
}

// The driver writes a CALL's argument value, its argument variable and its
// return variable more than once (into the call and into the checks after
// it): a text with a side effect would act each time and its check judge
// another value than the one passed. After the analyser's warning
// (POSTINCRE, POSTDECRE, AFFECTATI) the text is refused: VARNOGOOD, an
// error; true when refused.
bool refuse_side_effect(const std::string &text, const script_node *at)
{
    if (!holds_side_effect(text))
        return false;
    sem_error(at, "VARNOGOOD", sem_qtext(text));
    return true;
}

bool wholly_empty(const argument_parts &a)
{
    return text_of(a.value).empty() && text_of(a.expected).empty() && text_of(a.variable).empty();
}

// The class the driver declares a generated argument variable with (what
// its local declaration reads); it must be one it has a type word for.
scenario_type_class generated_variable_class(const desc_call_argument &d, const model_entry *parameter)
{
    const scenario_type_class formal =
        parameter && parameter->descriptor ? parameter->descriptor->as<desc_api_parameter>().type_class
                                           : CLASS_UNCHECKED;
    if (formal != CLASS_ELLIPSIS && formal != CLASS_UNCHECKED && !d.ref_mark)
        return formal;
    return d.value_class == CLASS_UNCHECKED ? d.expected_class : d.value_class;
}

// False when the driver would declare the generated argument variable
// with the formal's type text and that text declares no variable of the
// type (a pointer to a function or an array written out).
bool declared_by_formal_text(const desc_call_argument &d, const model_entry *parameter)
{
    if (!parameter || !parameter->descriptor)
        return true;
    const auto &p = parameter->descriptor->as<desc_api_parameter>();
    const bool formal_text = p.type_class != CLASS_ELLIPSIS && p.type_class != CLASS_UNCHECKED && !d.ref_mark;
    return !formal_text || p.declarable;
}

// The width in bits and signedness the driver's compiler gives an integral
// parameter, by its class and type text; 0 for other parameters.
int parameter_bits(const desc_api_parameter &p, bool &is_unsigned)
{
    const std::string type = p.type_text ? std::string(*p.type_text) : std::string();
    is_unsigned = type.find("unsigned") != std::string::npos;
    switch (p.type_class) {
    case CLASS_CHAR: return 8;
    case CLASS_ENUM: return 32;
    case CLASS_INT: return type.find("short") != std::string::npos ? 16 : 32;
    case CLASS_LONG: return 64;
    default: return 0;
    }
}

// Whether an expression's type, through its typedef names, is an unsigned
// integer type of 32 bits or more: the driver checks and shows its values
// as unsigned ones (as the signed type of its class they would turn
// negative past the signed limit).
bool wide_unsigned_expression(const std::string &text)
{
    std::string type;
    decl_ops().expr_silent_type_text(text.c_str(), sem.scope_name.c_str(), type);
    int bits = 0;
    bool is_unsigned = false;
    return integral_type_width(type, bits, is_unsigned) && is_unsigned && bits >= 32;
}

// The same of an integral parameter's (or return's) type.
bool wide_unsigned_parameter(const model_entry *p)
{
    if (!p || !p->descriptor || p->descriptor->code != DESC_API_PARAMETER)
        return false;
    const desc_api_parameter &d = p->descriptor->as<desc_api_parameter>();
    if ((d.type_class != CLASS_INT && d.type_class != CLASS_LONG) || !d.type_text)
        return false;
    return wide_unsigned_expression("(" + std::string(*d.type_text) + ") 0");
}

// True when the value is a numeric constant that the parameter's type
// cannot hold: the compiler of the driver would change the value in the
// call.
bool constant_overflows(const std::string &value, const desc_api_parameter &parameter)
{
    bool is_unsigned = false;
    const int bits = parameter_bits(parameter, is_unsigned);
    if (bits == 0)
        return false;
    if (constant_beyond_width(value, bits, is_unsigned))
        return true;
    // a name (an enumerator) is judged by the value it folds to, as the
    // literal is
    std::string folded;
    return holds_name(value) && decl_ops().integer_constant_text &&
           decl_ops().integer_constant_text(value.c_str(), sem.scope_name.c_str(), folded) &&
           constant_beyond_width(folded, bits, is_unsigned);
}

void check_api_arguments(const std::vector<argument_parts> &arguments, model_scope *scope, const std::string &name,
                         model_entry *function, const std::string &call_text, const script_node *at)
{
    model_entry *return_slot = function->descriptor->scope ? function->descriptor->scope->first : nullptr;
    model_entry *parameter = return_slot ? return_slot->next : nullptr;
    auto class_of = [](const model_entry *p) {
        return p ? p->descriptor->as<desc_api_parameter>().type_class : CLASS_UNKNOWN;
    };
    const scenario_type_class first_class = class_of(parameter);
    if (first_class == CLASS_VOID) {
        if (!arguments.empty() && !arguments[0].ref && wholly_empty(arguments[0]))
            return;
        sem_error(at, "NOMOREARG", argument_number(1, name.c_str()));
        return;
    }
    const bool known = first_class != CLASS_UNCHECKED;
    if (known && (arguments.empty() || wholly_empty(arguments[0]))) {
        sem_error(at, "TOOFEWARG", sem_qtext(name));
        return;
    }
    scenario_type_class previous = CLASS_UNKNOWN;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const argument_parts &a = arguments[i];
        if (known && !parameter && previous != CLASS_ELLIPSIS) {
            sem_error(at, "NOMOREARG", argument_number(i + 1, name.c_str()));
            return;
        }
        if (wholly_empty(a)) {
            if (arguments.size() > 1)
                sem_error(at, "TOOFEWARG", sem_qtext(name));
            continue;
        }
        const scenario_type_class pclass = parameter ? class_of(parameter) : previous;
        model_entry *entry = sem_add_at(scope, ENTRY_CALL_ARGUMENT, nullptr, a.node, nullptr);
        auto &d = sem_attach_descriptor(entry, DESC_CALL_ARGUMENT)->as<desc_call_argument>();
        d.ref_mark = a.ref ? '&' : 0;
        d.parameter = parameter;
        d.value_class = d.expected_class = d.variable_class = CLASS_UNCHECKED;

        // the slot of the parameter, where its type is known
        const bool typed_parameter = parameter && pclass != CLASS_ELLIPSIS && pclass != CLASS_UNCHECKED;
        const decl_typed_text parameter_side = call_slot_side(call_text, i + 1);
        scenario_type_class value_class = CLASS_UNCHECKED;
        const std::string value = text_of(a.value);
        const std::string analysed_value = without_long_strings(value);
        if (!value.empty()) {
            int32_t size = 0;
            value_class = sem_expr_class(without_long_strings(value), a.node, &size);
            sem_check_value_words(value, a.node);
            if (!refuse_side_effect(value, a.node) && !refuse_faulty_call_text(value, a.node) && parameter &&
                constant_overflows(value, parameter->descriptor->as<desc_api_parameter>()))
                sem_error(a.node, "ARGOUTRAN", sem_qtext(value));
            d.value = value;
            scenario_type_class compared = value_class;
            if (a.ref) {
                if (is_aggregate(value_class))
                    sem_error(a.node, "NOTSTRUCT", sem_qtext(value));
                compared = CLASS_POINTER;
            }
            // The value is passed for the parameter, or assigned to the
            // argument variable the driver passes (checked below); by
            // address, a variable of its own type is passed.
            const bool typed = typed_parameter && !a.ref && text_of(a.variable).empty();
            const decl_typed_text value_side = expression_side(analysed_value);
            if (!refuse_overloaded_name(value, a.node) &&
                conversion_accepted(compared, pclass, value, value, a.node, typed ? &value_side : nullptr,
                                    &parameter_side)) {
                d.value_class = value_class;
                // By address without an argument variable, the driver puts
                // the value in a variable of the type the parameter points
                // to and passes its address: the value is assigned to that.
                const std::string pointee = a.ref && text_of(a.variable).empty() && pclass == CLASS_POINTER
                                                ? gen_pointee_type_text(gen_formal_type_text(parameter))
                                                : std::string();
                if (!pointee.empty()) {
                    scenario_type_class pointee_class = CLASS_UNCHECKED;
                    decl_ops().type_class_of_text(pointee.c_str(), sem.scope_name.c_str(), a.node->file_name,
                                                  a.node->line, pointee_class);
                    const decl_typed_text pointee_side{decl_typed_text::TYPE_NAME, pointee.c_str(), 0};
                    if (pointer_like(pointee_class) && !pointer_like(value_class) && null_pointer_constant(value))
                        d.value_class = CLASS_POINTER; // a null pointer: the check is of the pointer
                    else if (pointee_class != CLASS_UNCHECKED && pointee_class != CLASS_UNKNOWN)
                        conversion_accepted(value_class, pointee_class, value, value, a.node, &value_side,
                                            &pointee_side);
                }
                // A string or character parameter's variable is a character
                // (XVL_T_CAR), whose address is a char pointer.
                const std::string characters = a.ref && text_of(a.variable).empty() && pclass == CLASS_STRING_PTR
                                                   ? gen_pointee_type_text(gen_formal_type_text(parameter))
                                                   : std::string();
                if (!characters.empty() && (value_class != CLASS_CHAR || characters != "char"))
                    sem_error(a.node, "INCOMPTYP", sem_qtext(value));
            }
            if (size > d.size)
                d.size = size;
        }
        const std::string expected = text_of(a.expected);
        if (!expected.empty()) {
            int32_t size = 0;
            const scenario_type_class cls = sem_expr_class(without_long_strings(expected), a.node, &size);
            sem_check_value_words(expected, a.node);
            // the driver compares the argument variable, of the
            // parameter's type, with the expected value cast to that type
            if (!refuse_faulty_call_text(expected, a.node) && parameter && !a.ref &&
                constant_overflows(expected, parameter->descriptor->as<desc_api_parameter>()))
                sem_error(a.node, "ARGOUTRAN", sem_qtext(expected));
            d.expected = expected;
            if (size > d.size)
                d.size = size;
            if (!refuse_overloaded_name(expected, a.node) &&
                (!compatible(cls, value_class) || conversion_refused(cls, value_class, expected)))
                report_incompatible(cls, value_class, expected, expected, a.node);
            if (is_aggregate(cls))
                sem_error(a.node, "NOTSTRUCT", sem_qtext(expected));
            const scenario_type_class compared = a.ref ? CLASS_POINTER : cls;
            if (!compatible(compared, pclass) || conversion_refused(compared, pclass, expected))
                report_incompatible(compared, pclass, expected, expected, a.node);
            else if (!a.ref && pointer_like(pclass) && !pointer_like(cls) && null_pointer_constant(expected))
                d.expected_class = CLASS_POINTER; // NIL or 0 for a pointer: the check is of the pointer
            else
                d.expected_class = cls;
        }
        const std::string variable = text_of(a.variable);
        const bool read_only =
            !variable.empty() && !value.empty() &&
            refuse_read_only_target(variable, "CALL " + name + " (" + value + " @ @ " + variable + ")", a.node);
        if (read_only) {
            // refused; the argument's other checks would add nothing
        } else if (!variable.empty()) {
            int32_t variable_size = 0;
            const scenario_type_class cls = sem_expr_class(without_long_strings(variable), a.node, &variable_size);
            sem_check_value_words(variable, a.node);
            refuse_side_effect(variable, a.node);
            d.variable = variable;
            // The driver puts the value in the variable first: an array other
            // than a character one takes no assignment, and a string is
            // copied into a character array, which must hold it with its end.
            if (!value.empty() && cls == CLASS_ARRAY)
                sem_error(a.node, "NOTSTRUCT", sem_qtext(variable));
            if (!value.empty() && cls == CLASS_CHAR_ARRAY && variable_size > 0) {
                const int64_t length = c_string_literal_length(value);
                if (length >= 0 && length + 1 > variable_size)
                    sem_error(a.node, "INISTRLNG", sem_qtext(variable));
            }
            if (!expected.empty() && (!compatible(cls, d.expected_class) ||
                                      conversion_refused(d.expected_class, cls, expected)))
                report_incompatible(d.expected_class, cls, expected, expected, a.node);
            else {
                // the driver assigns the value to the variable
                const decl_typed_text value_side = expression_side(analysed_value);
                const std::string assigned = without_long_strings(variable);
                const decl_typed_text variable_side = expression_side(assigned);
                conversion_accepted(value_class, cls, value, variable, a.node, value.empty() ? nullptr : &value_side,
                                    &variable_side);
            }
            const scenario_type_class compared = a.ref ? CLASS_POINTER : cls;
            // and passes the variable, or its address, for the parameter
            const std::string passed =
                a.ref ? "&(" + without_long_strings(variable) + ")" : without_long_strings(variable);
            const decl_typed_text passed_side = expression_side(passed);
            if (!compatible(compared, pclass) || conversion_refused(pclass, compared, variable))
                report_incompatible(pclass, compared, variable, variable, a.node);
            else if (conversion_accepted(compared, pclass, variable, variable, a.node,
                                         typed_parameter ? &passed_side : nullptr, &parameter_side))
                d.variable_class = cls;
        } else if (!expected.empty() || a.ref) {
            const scenario_type_class generated = generated_variable_class(d, parameter);
            if (generated < CLASS_ENUM || generated > CLASS_POINTER || !declared_by_formal_text(d, parameter)) {
                sem_error(a.node, "ARGNOTYPE", argument_number(i + 1, name.c_str()));
            } else {
                const std::string generated_name = "xvl_p_" + std::to_string(sem.generated_names++);
                d.variable = generated_name;
                d.generated = 1;
                model_entry *local = sem_add_entry_in_block(scope, ENTRY_ARGUMENT_VARIABLE, generated_name.c_str(),
                                                            a.node->file_name, a.node->line);
                local->file_number = a.node->file_number;
                auto &g = sem_attach_descriptor(local, DESC_ARGUMENT_VARIABLE)->as<desc_argument_variable>();
                g.parameter = parameter;
                g.argument = entry;
            }
        }
        // the values checked are the parameter's, or the named variable's
        // where the parameter's type is not known
        d.unsigned_value = !a.ref && (typed_parameter ? wide_unsigned_parameter(parameter)
                                                       : !text_of(a.variable).empty() &&
                                                             wide_unsigned_expression(text_of(a.variable)))
                               ? 1
                               : 0;
        if (parameter && pclass != CLASS_ELLIPSIS && known) {
            previous = pclass;
            parameter = parameter->next;
        } else if (parameter) {
            previous = pclass;
        }
    }
    if (known && parameter && class_of(parameter) != CLASS_ELLIPSIS)
        sem_error(at, "TOOFEWARG", sem_qtext(name));
}

} // namespace

// Refuses an integer constant no compiler of the driver accepts: an octal
// one with a digit beyond 7 (ARGBADDIG) or one no integer type holds
// (ARGOUTRAN); true when one was refused.
bool sem_refuse_faulty_constants(const std::string &text, const script_node *at)
{
    std::string constant;
    switch (integer_constants_fault(text, &constant)) {
    case INTEGER_BAD_DIGIT: sem_error(at, "ARGBADDIG", sem_qtext(constant)); return true;
    case INTEGER_TOO_LARGE: sem_error(at, "ARGOUTRAN", sem_qtext(constant)); return true;
    default: return false;
    }
}

namespace {

bool word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether an operator at `at` stands in prefix position: at the text's
// start or after an operator or an opening bracket, not after an operand.
bool prefix_position(const std::string &text, size_t at)
{
    size_t p = at;
    while (p > 0 && (text[p - 1] == ' ' || text[p - 1] == '\t'))
        --p;
    if (p == 0)
        return true;
    const char before = text[p - 1];
    return !(word_character(before) || before == ')' || before == ']' || before == '"' || before == '\'' ||
             before == '+' || before == '-');
}

// Whether the '&' at `at` is the unary operator.
bool unary_ampersand(const std::string &text, size_t at)
{
    if (at + 1 < text.size() && text[at + 1] == '&')
        return false;
    size_t p = at;
    while (p > 0 && (text[p - 1] == ' ' || text[p - 1] == '\t'))
        --p;
    if (p == 0)
        return true;
    const char before = text[p - 1];
    return !(word_character(before) || before == ')' || before == ']' || before == '&' || before == '"' ||
             before == '\'');
}

// The operand of a unary '&' starting at `from` when it is a whole name, a
// number, a character constant or a parenthesised text (what follows a name
// or a bracket, a member, an element, a call, may be an object).
std::string address_operand(const std::string &text, size_t from)
{
    size_t p = from;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p >= text.size())
        return std::string();
    size_t end = p;
    if (text[p] == '(') {
        int depth = 0;
        for (; end < text.size(); ++end) {
            if (text[end] == '(')
                ++depth;
            else if (text[end] == ')' && --depth == 0)
                break;
        }
        if (end >= text.size())
            return std::string();
        ++end;
    } else if (text[p] == '\'') {
        end = sem_literal_end(text, p);
    } else if (word_character(text[p])) {
        while (end < text.size() && (word_character(text[end]) || text[end] == '.' ||
                                     (text[end] == ':' && end + 1 < text.size() && text[end + 1] == ':'))) {
            if (text[end] == ':')
                ++end;
            ++end;
        }
        // a member or an element reached from a name, or a call
        size_t q = end;
        while (q < text.size() && (text[q] == ' ' || text[q] == '\t'))
            ++q;
        if (q < text.size() && (text[q] == '[' || text[q] == '(' ||
                                (text[q] == '-' && q + 1 < text.size() && text[q + 1] == '>')))
            return std::string();
    } else {
        return std::string();
    }
    return text.substr(p, end - p);
}

} // namespace

bool sem_refuse_address_of_no_object(const std::string &text, const script_node *at)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\'') {
            i = sem_literal_end(text, i) - 1;
            continue;
        }
        // `&` takes the address of its operand, a prefix `++` or `--`
        // assigns it: both need an object
        const bool step = (text[i] == '+' || text[i] == '-') && i + 1 < text.size() && text[i + 1] == text[i] &&
                          prefix_position(text, i);
        if (!step && (text[i] != '&' || !unary_ampersand(text, i)))
            continue;
        const std::string operand = address_operand(text, i + (step ? 2 : 1));
        if (step)
            ++i;
        if (operand.empty() || decl_ops().expr_is_not_variable(operand.c_str(), sem.scope_name.c_str()) != 2)
            continue;
        sem_error(at, "VARNOGOOD", sem_qtext(text));
        return true;
    }
    return false;
}

bool sem_refuse_range(const std::string &text, const script_node *at)
{
    if (!holds_range(text))
        return false;
    sem_error(at, "SYNTAXERR",
              msg_translate("Warning Parameter", "[min..max]",
                            "Range example, used as 'SYNTAXERR' warning message parameter"));
    return true;
}

void sem_check_call_arguments(script_node *list, model_scope *scope, const char *name, model_entry *procedure)
{
    // the arguments are written into the driver as they stand
    const decl_unknown_names_refused refused;
    const std::vector<argument_parts> arguments = arguments_of(list);
    const script_node *at = list ? list : nullptr;
    const model_scope *parameters = procedure->descriptor->as<desc_procedure>().parameters;
    model_entry *parameter = parameters ? parameters->first : nullptr;
    const auto class_of = [](const model_entry *p) {
        return p && p->descriptor ? p->descriptor->as<desc_proc_parameter>().type_class : CLASS_UNKNOWN;
    };
    if (class_of(parameter) == CLASS_VOID) {
        if (arguments.empty() || text_of(arguments[0].value).empty())
            return;
        sem_error(at, "NOMOREARG", argument_number(1, name));
        return;
    }
    if (arguments.empty() || wholly_empty(arguments[0])) {
        sem_error(at, "TOOFEWARG", sem_qtext(name));
        return;
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const argument_parts &a = arguments[i];
        if (!parameter) {
            sem_error(a.node, "NOMOREARG", argument_number(i + 1, name));
            return;
        }
        const std::string value = text_of(a.value);
        if (a.ref) {
            sem_error(a.node, "NOREFPROC", argument_number(i + 1, name));
        } else if (value.empty()) {
            sem_error(a.node, "CALLARGWT", sem_qtext(name));
        } else if (!text_of(a.expected).empty() || !text_of(a.variable).empty()) {
            sem_error(a.node, "NOTERPROC", sem_qtext(name));
        } else {
            model_entry *entry = sem_add_at(scope, ENTRY_CALL_ARGUMENT, nullptr, a.node, nullptr);
            auto &d = sem_attach_descriptor(entry, DESC_CALL_ARGUMENT)->as<desc_call_argument>();
            d.parameter = parameter;
            d.value_class = CLASS_POINTER;
            d.value = value;
            const scenario_type_class cls = sem_expr_class(without_long_strings(value), a.node);
            sem_check_value_words(value, a.node);
            const desc_proc_parameter &formal = parameter->descriptor->as<desc_proc_parameter>();
            const std::string formal_type = formal.type_text ? std::string(*formal.type_text) : std::string();
            const std::string analysed_value = without_long_strings(value);
            const decl_typed_text value_side = expression_side(analysed_value);
            const decl_typed_text formal_side{decl_typed_text::TYPE_NAME, formal_type.c_str(), 0};
            if (conversion_accepted(cls, class_of(parameter), value, value, a.node, &value_side,
                                    formal_type.empty() ? nullptr : &formal_side))
                d.value_class = cls;
        }
        parameter = parameter->next;
    }
    if (parameter)
        sem_error(at, "TOOFEWARG", sem_qtext(name));
}

void sem_check_call(script_node *node, model_scope *scope, const char *filter)
{
    // The called name, the arguments and the return options are written into
    // the driver as they stand: a name or field the analyser does not know
    // refuses the statement.
    const decl_unknown_names_refused refused;
    script_node *name_node = sem_expect_node(node->child1, NODE_IDENT);
    script_node *list = node->child2;
    if (!list)
        sem_missing_node(node);
    // The name goes into the driver as written: a byte outside printable
    // ASCII there is no part of a name the checker could read.
    for (const char *c = sem_node_text(name_node); *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u >= 0x7f || (u < 0x20 && u != '\t')) {
            sem_error(list, "UKNFCTCLL", sem_qtext(sem_node_text(name_node)));
            return;
        }
    }
    if (list->kind != NODE_ARGUMENTS)
        msg_emit(MSG_INTERNAL, "STXNODNWT", QString::number(NODE_ARGUMENTS), list->file_name, int32_t(list->line));

    std::string name;
    {
        char *expanded = nullptr;
        decl_ops().prepro(sem_node_text(name_node), name_node->file_name, name_node->line, &expanded);
        if (expanded) {
            decl_strip_lines(expanded, name);
            mem_free(expanded);
        }
        if (name.empty())
            name = sem_node_text(name_node);
    }
    model_entry *procedure = sem_find_procedure(sem.root, name.c_str());
    const std::vector<argument_parts> arguments = arguments_of(list);
    if (refuse_ranges(arguments, node->child3, list))
        return;
    // A type name (a typedef of a function type included) is no function the
    // driver can call.
    if (!procedure && sem_names_only_a_type(name)) {
        sem_error(list, "UKNFCTCLL", sem_qtext(name));
        return;
    }
    // A function-like macro of the name is what the driver's compiler
    // expands: more arguments than it takes do not compile, whatever a
    // function of the same name takes.
    const int32_t macro_parameters = decl_macro_parameter_count(name.c_str());
    const size_t given = arguments.size() == 1 && !arguments[0].ref && wholly_empty(arguments[0]) ? 0
                                                                                                  : arguments.size();
    if (macro_parameters >= 0 && given > size_t(macro_parameters)) {
        sem_error(list, "NOMOREARG", argument_number(size_t(macro_parameters) + 1, name.c_str()));
        return;
    }
    check_long_strings(arguments);

    // The C build types the call by its function alone: each argument
    // stands as "a".
    std::string call_text = name + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            call_text += ",";
        call_text += sem_c_build() ? std::string("a") : without_long_strings(text_of(arguments[i].value));
    }
    call_text += ")";
    const int32_t errors_before = msg_error_count();
    model_entry *function = api_function_of(name, call_text, list);
    // The call text's own error (an argument the analyser cannot read)
    // stands alone where the name is a declared function: the name is not
    // the fault.
    if (!function && !procedure && msg_error_count() > errors_before) {
        scenario_type_class named = CLASS_UNKNOWN;
        int32_t parse_messages = 0;
        decl_ops().expr_silent_check(name.c_str(), sem.scope_name.c_str(), named, parse_messages);
        if (named == CLASS_FUNCTION && parse_messages == 0)
            return;
    }
    if (!function && !procedure) {
        std::string probe = name + "(";
        if (!arguments.empty() && !text_of(arguments[0].value).empty())
            for (size_t i = 0; i < arguments.size(); ++i)
                probe += i ? ",a" : "a";
        probe += ")";
        char *expanded = nullptr;
        decl_ops().prepro(probe.c_str(), list->file_name, list->line, &expanded);
        std::string result;
        if (expanded) {
            decl_strip_lines(expanded, result);
            mem_free(expanded);
        }
        if (result.empty() || result == probe) {
            sem_error(list, "UKNFCTCLL", sem_qtext(name));
            return;
        }
        function = macro_function(name, list);
    }
    script_node *options = node->child3;
    if (function && procedure) {
        sem_error(list, "SAMEFCTNM", sem_qtext(name));
        return;
    }
    if (procedure && options) {
        sem_error(list, "NORETNFCT", sem_qtext(name));
        return;
    }

    std::string expected, variable;
    scenario_type_class c1 = CLASS_UNCHECKED;
    scenario_type_class c2 = CLASS_UNCHECKED;
    const scenario_type_class fclass =
        function ? function->descriptor->as<desc_api_function>().return_class : CLASS_UNCHECKED;
    if (function && options) {
        sem_expect_node(options, NODE_CALL_OPTIONS);
        // A void function has no return to compare or assign: the driver's
        // "v = (type) f (...)" would not compile.
        if (fclass == CLASS_VOID && (!text_of(options->child1).empty() || !text_of(options->child2).empty())) {
            sem_error(list, "VOIDRETRN", sem_qtext(name));
            return;
        }
        expected = text_of(options->child1);
        if (!expected.empty()) {
            c1 = sem_expr_class(expected, list);
            sem_check_value_words(expected, list);
            // the driver compares the return with the expected value cast
            // to the return's type, which must hold it
            const model_entry *return_slot =
                function->descriptor->scope ? function->descriptor->scope->first : nullptr;
            if (!refuse_faulty_call_text(expected, list) && return_slot && return_slot->descriptor &&
                return_slot->descriptor->code == DESC_API_PARAMETER &&
                constant_overflows(expected, return_slot->descriptor->as<desc_api_parameter>()))
                sem_error(list, "ARGOUTRAN", sem_qtext(expected));
            if (is_aggregate(c1))
                sem_error(list, "NOTSTRUCT", sem_qtext(expected));
            if (!refuse_overloaded_name(expected, list) &&
                (!compatible(c1, fclass) || conversion_refused(c1, fclass, expected)))
                report_incompatible(c1, fclass, expected, expected, list);
            if (c1 == CLASS_CHAR_ARRAY)
                c1 = CLASS_STRING_PTR;
        }
        variable = text_of(options->child2);
        if (!variable.empty() && refuse_read_only_target(variable, "CALL " + name + " @ " + variable, list))
            return;
        if (!variable.empty()) {
            c2 = sem_expr_class(variable, list);
            sem_check_value_words(variable, list);
            refuse_side_effect(variable, list);
            if (!compatible(c2, c1) || conversion_refused(c1, c2, expected))
                report_incompatible(c1, c2, expected, variable, list);
            // the driver assigns the return to the variable
            const decl_typed_text return_side = call_slot_side(call_text, 0);
            const decl_typed_text variable_side = expression_side(variable);
            if (!compatible(c2, fclass) || conversion_refused(fclass, c2, std::string()))
                report_incompatible(fclass, c2, std::string(), variable, list);
            else
                conversion_accepted(fclass, c2, std::string(), variable, list, &return_side, &variable_side);
            // The driver assigns the return to the variable: a constant, an
            // enumerator or an operation takes no assignment (an error); other
            // texts that are no plain name or element are warned of.
            const int32_t not_variable = decl_ops().expr_is_not_variable(variable.c_str(), sem.scope_name.c_str());
            if (not_variable == 2)
                sem_error(list, "EXPRCONST", sem_qtext(variable));
            else if (not_variable)
                sem_warning(list, "EXPRCONST", sem_qtext(variable));
            // an array, a character one included, takes no assignment
            if (c2 == CLASS_ARRAY || c2 == CLASS_CHAR_ARRAY)
                sem_error(list, "NOTSTRUCT", sem_qtext(variable));
        }
    }

    // Without a variable named for it, the driver declares the return's
    // variable with the return's type text, which must spell the type: a
    // function-like macro has none to compare its expected value in.
    if (variable.empty() && function && fclass == CLASS_UNCHECKED && !expected.empty()) {
        sem_error(list, "RETNOTYPE", sem_qtext(name));
        return;
    }
    if (variable.empty() && function && fclass != CLASS_VOID) {
        const model_entry *return_slot = function->descriptor->scope ? function->descriptor->scope->first : nullptr;
        if (return_slot && return_slot->descriptor && return_slot->descriptor->code == DESC_API_PARAMETER &&
            !return_slot->descriptor->as<desc_api_parameter>().declarable) {
            sem_error(list, "RETNOTYPE", sem_qtext(name));
            return;
        }
    }

    model_entry *entry = sem_add_at(scope, ENTRY_CALL, name.c_str(), list, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_CALL);
    auto &d = desc->as<desc_call>();
    if (!variable.empty())
        d.return_variable = variable;
    if (!expected.empty())
        d.expected_return = expected;
    d.return_class = c1 != CLASS_UNCHECKED ? c1 : c2 != CLASS_UNCHECKED ? c2 : CLASS_INT;
    d.variable_class = c2;
    d.api_function = function;
    d.procedure = procedure;
    // the return checked is the function's, or the named variable's where
    // the function's type is not known
    if (function && fclass != CLASS_UNCHECKED)
        d.unsigned_return = wide_unsigned_parameter(function->descriptor->scope ? function->descriptor->scope->first
                                                                                : nullptr)
                                ? 1
                                : 0;
    else if (!variable.empty())
        d.unsigned_return = wide_unsigned_expression(variable) ? 1 : 0;
    if (variable.empty() && function && fclass != CLASS_VOID && (!expected.empty() || fclass != CLASS_UNCHECKED)) {
        d.return_variable = "xvl_return_" + std::to_string(sem.generated_names++);
        d.generated_return = 1;
        d.variable_class = fclass != CLASS_UNCHECKED ? fclass : d.return_class;
    }

    model_scope *call_scope = sem_new_scope(desc, scope);
    if (procedure) {
        if (!sem.in_procedure) {
            procedure->descriptor->as<desc_procedure>().called = 1;
            sem_mark_called_procedures(procedure->descriptor->scope);
        }
        sem_check_call_arguments(list, call_scope, name.c_str(), procedure);
    } else {
        check_api_arguments(arguments, call_scope, name, function, call_text, list);
    }
}

// ---- VAR and value trees ----

void sem_check_var_statement(script_node *node, model_scope *scope, const char *filter)
{
    script_node *variable_node = node->child1;
    script_node *value = node->child2;
    if (!variable_node || !value)
        sem_missing_node(node);
    const std::string variable = sem_event_expr_text(variable_node);
    // The message variable the statement is about: the variable itself, or
    // the one whose field or element it names ("e1.a", "e1.arr[1]"). Either
    // is marked used, so that the driver names the message variable.
    model_entry *message = sem_find_event_variable(sem.root, variable.c_str());
    if (!message)
        message = sem_find_event_variable(sem.root, variable.substr(0, variable.find_first_of(".[-( ")).c_str());
    if (message)
        message->descriptor->as<desc_message_variable>().used = 1;
    uint32_t code = DESC_VALUE_CHECK;
    std::string text;
    switch (value->kind) {
    case NODE_EV_VALUE:
        text = sem_node_text(value);
        break;
    case NODE_INIT_VALUE:
        text = sem_node_text(value);
        code = DESC_VALUE_INIT;
        break;
    case NODE_EV_EQUAL:
        text = "EV=(" + variable + ")";
        break;
    default:
        sem_unexpected_node(value);
    }
    if (code == DESC_VALUE_INIT && refuse_read_only_target(variable, "VAR " + variable, node))
        return;
    // an INIT assigns the variable: a constant, an enumerator or an
    // operation takes no assignment
    if (code == DESC_VALUE_INIT && decl_ops().expr_is_not_variable(variable.c_str(), sem.scope_name.c_str()) == 2) {
        sem_error(node, "VARNOGOOD", sem_qtext(variable));
        return;
    }
    if (sem_refuse_address_of_no_object(variable, node) ||
        (value->kind != NODE_EV_EQUAL && sem_refuse_address_of_no_object(sem_node_text(value), node)))
        return;
    value_item *items = nullptr;
    const int32_t accepted = decl_ops().check_var_argument(variable.c_str(), text.c_str(), sem.scope_name.c_str(),
                                                     node->file_name, node->line, &items);
    mem_free(value->text);
    value->text = nullptr;
    // a value the analyser accepts may still hold a constant no compiler of
    // the driver takes
    if (accepted != 1 || sem_refuse_faulty_constants(text, node)) {
        decl_free_value_items(items);
        return;
    }
    // Only a message variable holds the bounds of a range as its value; any
    // other variable is given one value.
    if (code == DESC_VALUE_INIT && !message)
        for (const value_item *item = items; item; item = item->next)
            if (item->kind == VALUE_RANGE_LEAF) {
                sem_error(node, "RANGEINIT", sem_qtext("VAR " + variable));
                decl_free_value_items(items);
                return;
            }
    sem_build_value_tree(variable, variable_node, scope, items, code, filter);
}

namespace {

void fill_value_node(desc_value_node &d, const value_item &item, bool structural)
{
    if (item.name)
        d.name = item.name;
    d.type_class = item.cls;
    if (item.value_text)
        d.value = item.value_text;
    if (item.range_low_text)
        d.range_low = item.range_low_text;
    if (item.range_high_text)
        d.range_high = item.range_high_text;
    d.low_index = item.low_index;
    d.high_index = item.high_index;
    d.unchecked = item.unchecked;
    d.member_index = item.member_index;
    d.display_format = structural ? 6 : item.format;
    d.unsigned_integer = structural ? 0 : int32_t(item.unsigned_integer);
}

const desc_value_node *owner_node(const model_scope *scope)
{
    if (!scope || !scope->owner)
        return nullptr;
    return std::get_if<desc_value_node>(&scope->owner->fields);
}

uint32_t leaf_kind(uint32_t item_kind)
{
    switch (item_kind) {
    case VALUE_ELEMENT_BEGIN: return ENTRY_VALUE_ELEMENT;
    case VALUE_UNCHECKED_LEAF: return ENTRY_VALUE_UNCHECKED;
    case VALUE_RANGE_LEAF: return ENTRY_VALUE_RANGE;
    default: return ENTRY_VALUE_LEAF;
    }
}

// A range is compared through the run-time range functions, which exist for
// the numeric classes only.
void check_range_class(const value_item &item, const script_node *at)
{
    if (item.kind == VALUE_RANGE_LEAF && (item.cls < CLASS_ENUM || item.cls > CLASS_DOUBLE))
        sem_error(at, "RANGENUM", sem_qtext(item.name ? item.name : ""));
}

void check_bounds(const value_item &item, const desc_value_node *parent, const script_node *at)
{
    if (!parent)
        return;
    if (item.low_index < parent->low_index || item.high_index > parent->high_index)
        sem_error(at, "BNDOUTARR",
                  QStringLiteral("(%1..%2)").arg(item.low_index).arg(item.high_index));
}

// OTHERS: one entry per index range of the enclosing array that the entries
// already made leave uncovered. Returns the scope that becomes current; none
// when every index is covered already: the value then adds nothing (OTHERSEMP,
// a warning), so that no check or assignment reaches past the array.
model_scope *add_others(const value_item &item, model_scope *current, uint32_t code, const script_node *at)
{
    const desc_value_node *parent = owner_node(current);
    const int32_t low = parent ? parent->low_index : 0;
    const int32_t high = parent ? parent->high_index : -1;
    const uint32_t kind = item.kind == VALUE_ELEMENT_BEGIN ? ENTRY_VALUE_ELEMENT
                          : item.kind == VALUE_RANGE_LEAF  ? ENTRY_VALUE_RANGE
                                                           : ENTRY_VALUE_LEAF;
    const bool opens = item.kind == VALUE_ELEMENT_BEGIN;
    std::vector<std::pair<int64_t, int64_t>> ranges;
    int64_t next = low;
    for (const model_entry *e = current->first; e; e = e->next) {
        const desc_value_node *n = e->descriptor ? std::get_if<desc_value_node>(&e->descriptor->fields) : nullptr;
        if (!n)
            continue;
        if (n->low_index > next && next <= high)
            ranges.push_back({next, std::min<int64_t>(int64_t(n->low_index) - 1, high)});
        if (int64_t(n->high_index) + 1 > next)
            next = int64_t(n->high_index) + 1;
    }
    if (next <= high)
        ranges.push_back({next, high});
    if (ranges.empty()) {
        sem_warning(at, "OTHERSEMP", QString());
        return nullptr;
    }
    model_descriptor *first = nullptr;
    model_scope *first_scope = nullptr;
    for (const auto &[from, to] : ranges) {
        model_entry *entry = sem_add_entry_by_index(current, kind, int32_t(from), at->file_name, at->line);
        entry->file_number = at->file_number;
        model_descriptor *desc = sem_attach_descriptor(entry, code);
        auto &d = desc->as<desc_value_node>();
        fill_value_node(d, item, opens);
        d.name.reset();
        d.low_index = int32_t(from);
        d.high_index = int32_t(to);
        if (!first) {
            first = desc;
            first_scope = sem_new_scope(desc, current);
        } else {
            d.others_first = first;
        }
    }
    return opens ? first_scope : current;
}

} // namespace

model_entry *sem_build_value_tree(const std::string &variable, const script_node *at, model_scope *scope,
                                  value_item *items, uint32_t code, const char *extra)
{
    model_entry *root = sem_add_at(scope, ENTRY_VAR, variable.c_str(), at, extra);
    model_descriptor *root_desc = sem_attach_descriptor(root, code);
    model_scope *top = sem_new_scope(root_desc, scope);
    model_scope *current = top;
    // The driver walks the array levels with the loop variables I1 to I20.
    int32_t arrays = 0;
    bool too_deep = false;
    // The items of an empty OTHERS element, up to its end, are left out:
    // how many of their levels are still open.
    int32_t left_out = 0;
    for (const value_item *item = items; item; item = item->next) {
        if (left_out > 0) {
            switch (item->kind) {
            case VALUE_ARRAY_BEGIN:
            case VALUE_STRUCT_BEGIN:
            case VALUE_UNION_BEGIN:
            case VALUE_ELEMENT_BEGIN: ++left_out; break;
            case VALUE_ARRAY_END:
            case VALUE_STRUCT_END:
            case VALUE_UNION_END:
            case VALUE_ELEMENT_END: --left_out; break;
            default: break;
            }
            continue;
        }
        const bool others = item->name && strcmp(item->name, "OTHERS") == 0;
        if (item->kind == VALUE_ARRAY_BEGIN && ++arrays > SEM_MAX_LOOP_DEPTH && !too_deep) {
            too_deep = true;
            sem_error(at, "VALTOODEP", sem_qtext(variable));
        } else if (item->kind == VALUE_ARRAY_END) {
            --arrays;
        }
        switch (item->kind) {
        case VALUE_ARRAY_BEGIN:
        case VALUE_STRUCT_BEGIN:
        case VALUE_UNION_BEGIN: {
            const uint32_t kind = item->kind == VALUE_ARRAY_BEGIN    ? ENTRY_VALUE_ARRAY
                                  : item->kind == VALUE_STRUCT_BEGIN ? ENTRY_VALUE_STRUCT
                                                                     : ENTRY_VALUE_UNION;
            model_entry *entry = sem_add_at(current, kind, nullptr, at, nullptr);
            model_descriptor *desc = sem_attach_descriptor(entry, code);
            fill_value_node(desc->as<desc_value_node>(), *item, true);
            current = sem_new_scope(desc, current);
            break;
        }
        case VALUE_ELEMENT_BEGIN: {
            if (others) {
                if (model_scope *opened = add_others(*item, current, code, at))
                    current = opened;
                else
                    left_out = 1;
                break;
            }
            const desc_value_node *parent = owner_node(current);
            model_entry *entry = sem_add_entry_by_index(current, ENTRY_VALUE_ELEMENT, item->low_index, at->file_name,
                                                        at->line);
            entry->file_number = at->file_number;
            model_descriptor *desc = sem_attach_descriptor(entry, code);
            fill_value_node(desc->as<desc_value_node>(), *item, true);
            current = sem_new_scope(desc, current);
            check_bounds(*item, parent, at);
            break;
        }
        case VALUE_LEAF:
        case VALUE_UNCHECKED_LEAF:
        case VALUE_RANGE_LEAF: {
            check_range_class(*item, at);
            if (others) {
                if (model_scope *next = add_others(*item, current, code, at))
                    current = next;
                break;
            }
            model_entry *entry = sem_add_entry_by_index(current, leaf_kind(item->kind), item->low_index,
                                                        at->file_name, at->line);
            entry->file_number = at->file_number;
            model_descriptor *desc = sem_attach_descriptor(entry, code);
            fill_value_node(desc->as<desc_value_node>(), *item, false);
            const model_descriptor *owner = current->owner;
            if (owner && owner->entry && owner->entry->kind == ENTRY_VALUE_ARRAY)
                check_bounds(*item, owner_node(current), at);
            break;
        }
        case VALUE_ARRAY_END:
        case VALUE_ELEMENT_END:
        case VALUE_STRUCT_END:
        case VALUE_UNION_END:
            if (current != top && current->owner && current->owner->entry)
                current = current->owner->entry->scope;
            break;
        default:
            break;
        }
    }
    decl_free_value_items(items);
    return root;
}

void sem_build_reception_check(model_entry *message_type, const script_node *at)
{
    auto &t = message_type->descriptor->as<desc_message_type>();
    if (t.check_tree)
        return;
    value_item *items = nullptr;
    decl_ops().check_var_argument("xvl_msgrcv", "EV=xvl_msgrcv", sem.scope_name.c_str(), at->file_name, at->line, &items);
    model_scope *tree = sem_new_scope(nullptr, nullptr);
    sem_build_value_tree("xvl_msgrcv", at, tree, items, DESC_VALUE_CHECK, nullptr);
    t.check_tree = tree;
    t.used = 1;
}
