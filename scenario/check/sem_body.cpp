// Semantic checker, bodies and statements: the analyser scope of a body, its
// native blocks, statements and INSTANCE blocks, and every statement but
// CALL, VAR, WAITTIL and SEND (which have parts of their own).
#include "sem_internal.h"

#include "constant_fit.h"
#include "decl_iface.h"

#include "messages.h"
#include "sysio.h"

#include <cctype>
#include <cstring>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

// Checks the bodies of a script and records their statements in the scenario model as entries with
// descriptors and nested scopes. sem_check_instance_blocks sets the analyser scope of a body and
// walks its native and statement items. A statement goes through sem_check_statement to
// check_instruction, which picks the checker by node kind; IF, WHILE and CASE come back through
// sem_check_statement_list for their inner lists. The checkers share the state in sem, above all
// scope_name, which must be set before expressions are analysed. sem_scope_contains_kind and
// sem_mark_called_procedures then walk the built model and follow its calls.
std::string scenario_full_name(const model_scope *scope)
{
    if (scope && scope->owner && scope->owner->code == DESC_SCENARIO) {
        const model_text &name = scope->owner->as<desc_scenario>().full_name;
        return name ? *name : std::string();
    }
    return std::string();
}

// Sets sem.scope_name, the name under which the checkers have expression texts analysed. A
// scenario uses its full name and a procedure, callback or PROCSEND its entry's name. The three
// special blocks use the enclosing scenario's name with a suffix: in scenario S the initialization
// gets S@init, and outside any scenario just @init.
void set_body_scope_name(model_scope *scope, const script_node *at)
{
    const model_descriptor *owner = scope ? scope->owner : nullptr;
    // sem_missing_node is relied on not to return, since owner is dereferenced right after. The
    // tests for missing child nodes further down count on the same.
    if (!owner)
        sem_missing_node(at);
    switch (owner->code) {
    case DESC_SCENARIO:
        sem.scope_name = scenario_full_name(scope);
        break;
    case DESC_PROCEDURE:
    case DESC_CALLBACK:
    case DESC_PROCSEND:
        sem.scope_name = owner->entry && owner->entry->name ? *owner->entry->name : std::string();
        break;
    case DESC_INITIALIZATION:
    case DESC_TERMINATION:
    case DESC_EXCEPTION: {
        const model_scope *enclosing = owner->entry ? owner->entry->scope : nullptr;
        sem.scope_name = scenario_full_name(enclosing);
        sem.scope_name += owner->code == DESC_INITIALIZATION ? "@init"
                          : owner->code == DESC_TERMINATION  ? "@term"
                                                             : "@excp";
        break;
    }
    default:
        sem_missing_node(at);
    }
}

// What an opened INSTANCE block allows: check its contents, skip them, or
// end the enclosing check (mode 0, after its second report).
enum class instance_step { check, skip, stop, refused };

// Opens the block and turns the outcome into what the caller must do. Only check and skip leave a
// block open that the caller has to close; after stop and refused there is nothing to close.
instance_step open_block(script_node *header, model_scope *scope, uint32_t begin_kind)
{
    const int32_t result = sem_open_instance_block(header, scope, begin_kind);
    if (result < 0)
        return instance_step::refused; // nested block, reported and not opened
    switch (sem.instance_mode) {
    case 0:
        sem_error(header->child1 ? header->child1 : header, "NODCLISTN", QString());
        // The caller does not close a block after stop, so the nesting depth is taken back here.
        --sem.instance_depth;
        return instance_step::stop;
    case 1:
        // With one fixed instance, the result of the opening tells whether this block is for it:
        // nonzero means its contents are checked, zero that they are passed over.
        return result ? instance_step::check : instance_step::skip;
    default:
        return instance_step::check;
    }
}

// A statement inside an INSTANCE block: header and its statements (38).
// False when the enclosing list must not be checked further.
bool check_instance_statements(script_node *header, script_node *statements, model_scope *scope)
{
    const instance_step step = open_block(header, scope, ENTRY_INSTANCE_STMT_BEGIN);
    if (step == instance_step::stop)
        return false;
    if (step == instance_step::refused)
        return true;
    // A skipped block has its contents left unchecked but is still closed below, so that its begin
    // and end stay paired.
    if (step == instance_step::check)
        sem_check_statement_list(statements, scope);
    sem_close_instance_block(header, scope, ENTRY_INSTANCE_STMT_END);
    return true;
}

// Reports a filter whose + and ~ signs cannot be combined, once however many faults it has. A sign
// may not end the filter, + may not start it, and the pairs ++, ~+ and ~~ are refused: A+~B
// passes, while A~+B and A~ do not. An empty filter passes.
void check_filter_syntax(const script_node *filter)
{
    const char *text = sem_node_text(filter);
    std::string letters = text;
    // In a double filter the leading % only marks its kind, so it is dropped before the signs are
    // tested; the message still shows the whole text.
    if (filter->kind == NODE_DOUBLE_FILTER && !letters.empty() && letters[0] == '%')
        letters.erase(0, 1);
    bool bad = false;
    if (!letters.empty()) {
        if (letters.front() == '+' || letters.back() == '+' || letters.back() == '~')
            bad = true;
        for (size_t i = 0; i + 1 < letters.size() && !bad; ++i) {
            const char a = letters[i];
            const char b = letters[i + 1];
            if ((a == '+' && b == '+') || (a == '~' && b == '+') || (a == '~' && b == '~'))
                bad = true;
        }
    }
    if (bad)
        sem_error(filter, "BADFLTSTX", sem_qtext(text));
}

// Returns the letters of a SET or UNSET string without its quotes. Each character outside A to Z
// gets its own message, but the letters are returned all the same, so the caller still adds its
// entry.
std::string check_filter_letters(const script_node *string)
{
    std::string letters = sem_node_text(string);
    // The first and last characters are the quotes; a text too short to hold both counts as empty.
    if (letters.size() >= 2)
        letters = letters.substr(1, letters.size() - 2);
    else
        letters.clear();
    for (char c : letters)
        if (c < 'A' || c > 'Z')
            sem_error(string, "BADLETFLT", sem_qtext(std::string(1, c)));
    return letters;
}

// The block that a NO_MESSAGE or MESSAGE_DATE stands in, past WHILE, IF,
// CASE and WHEN scopes.
const model_descriptor *enclosing_block(model_scope *scope)
{
    while (scope) {
        const model_descriptor *owner = scope->owner;
        if (!owner) {
            scope = scope->parent; // an ELSE branch
            continue;
        }
        switch (owner->code) {
        // These descriptors belong to statements, so the search goes on in the scope that holds
        // the statement's entry. A scope without an owner, as check_if makes for ELSE, goes to its
        // parent instead.
        case DESC_WHILE:
        case DESC_IF:
        case DESC_CASE:
        case DESC_WHEN_BRANCH:
            scope = owner->entry ? owner->entry->scope : nullptr;
            continue;
        default:
            return owner;
        }
    }
    return nullptr;
}

// NO_MESSAGE and MESSAGE_DATE are allowed only in a procedure or callback, at any depth of IF,
// WHILE or CASE inside it. Elsewhere the misuse is reported and the entry is added even so.
void check_message_statement(script_node *node, model_scope *scope, const char *filter, bool date)
{
    const model_descriptor *block = enclosing_block(scope);
    if (!block || (block->code != DESC_PROCEDURE && block->code != DESC_CALLBACK))
        sem_error(node, date ? "MSGDINBBL" : "NOMSINBBL",
                  date ? QStringLiteral("MESSAGE_DATE") : QStringLiteral("NO_MESSAGE"));
    sem_add_at(scope, date ? ENTRY_MESSAGE_DATE : ENTRY_NO_MESSAGE, nullptr, node, filter);
}

// Adds the IF entry to the current scope and checks the two branches in scopes of their own. The
// THEN scope is made for the IF descriptor, while the ELSE scope is reached only through the
// descriptor's else_scope, which is why walks over the model must visit both.
void check_if(script_node *node, model_scope *scope, const char *filter)
{
    script_node *condition = node->child1;
    if (!condition)
        sem_missing_node(node);
    const std::string text = sem_event_expr_text(condition);
    sem_truth_condition_class(text, condition);
    // The condition is checked twice for different faults: first for its class and names, then for
    // type names standing where a value is needed.
    sem_check_value_words(text, condition);
    model_entry *entry = sem_add_at(scope, ENTRY_IF, text.c_str(), condition, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_IF);
    model_scope *then_scope = sem_new_scope(desc, scope);
    if (!node->child2)
        sem_missing_node(node);
    sem_check_statement_list(sem_expect_node(node->child2, NODE_STATEMENT_LIST), then_scope);
    script_node *else_part = node->child3;
    if (!else_part)
        sem_missing_node(node);
    // The third child is always expected: an IF without ELSE carries an empty node there, not a
    // null one.
    if (else_part->kind == NODE_ELSE) {
        // The scope gets no owner, only a parent. enclosing_block relies on this to recognise an
        // ELSE branch.
        model_scope *else_scope = sem_new_scope(nullptr, scope);
        desc->as<desc_if>().else_scope = else_scope;
        if (!else_part->child1)
            sem_missing_node(else_part);
        sem_check_statement_list(sem_expect_node(else_part->child1, NODE_STATEMENT_LIST), else_scope);
    } else if (else_part->kind != NODE_EMPTY) {
        sem_unexpected_node(else_part);
    }
}

// Works as check_if does, with a single body scope hanging from the WHILE descriptor.
void check_while(script_node *node, model_scope *scope, const char *filter)
{
    script_node *condition = node->child1;
    if (!condition)
        sem_missing_node(node);
    const std::string text = sem_event_expr_text(condition);
    sem_truth_condition_class(text, condition);
    sem_check_value_words(text, condition);
    model_entry *entry = sem_add_at(scope, ENTRY_WHILE, text.c_str(), condition, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_WHILE);
    model_scope *body = sem_new_scope(desc, scope);
    if (!node->child2)
        sem_missing_node(node);
    sem_check_statement_list(sem_expect_node(node->child2, NODE_STATEMENT_LIST), body);
}

// The value of a WHEN label written as one constant: an integer (decimal,
// octal, hexadecimal or binary, with its suffixes) or a character constant,
// after any signs. False for any other text, and for a value past 64 bits
// (refused elsewhere).
bool when_label_value(const std::string &text, __int128 &value)
{
    // The text is read in three steps: the signs, then either a character or an integer constant,
    // and for an integer its suffixes. The value is kept in 128 bits so that the full unsigned
    // 64-bit range and its negatives fit without overflow.
    size_t i = 0;
    bool negative = false;
    const auto blank = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    blank();
    while (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // Each minus flips the sign, with blanks allowed between signs, so - -5 gives 5 and -+5
        // gives -5.
        negative ^= text[i] == '-';
        ++i;
        blank();
    }
    // Trailing blanks are cut off. When only blanks or signs were found, the start is at or past
    // the last character kept, and the length then wraps to a huge one, but substr takes it from
    // the end of the text and gives an empty string, refused below.
    const std::string rest = text.substr(i, text.find_last_not_of(" \t") + 1 - i);
    if (rest.empty())
        return false;
    __int128 v = 0;
    const __int128 limit = (__int128(1) << 64);
    // Character constants take the value of a signed char, so those above 127 become negative, as
    // the casts below show.
    if (rest[0] == '\'') {
        // one character, plain or as a simple, octal or hexadecimal escape
        if (rest.size() < 3 || rest.back() != '\'')
            return false;
        const std::string body = rest.substr(1, rest.size() - 2);
        if (body.size() == 1 && body[0] != '\\') {
            v = static_cast<signed char>(body[0]);
        } else if (body.size() >= 2 && body[0] == '\\') {
            static const std::string simple = "ntvbrfa\\'\"?";
            // The values stand in the same order as the letters in simple, since the index found
            // in one is used in the other. A new escape must be added to both at the same place.
            static const char values[] = {'\n', '\t', '\v', '\b', '\r', '\f', '\a', '\\', '\'', '"', '?'};
            if (body.size() == 2 && simple.find(body[1]) != std::string::npos) {
                // The simple escapes are tried before the octal ones; no octal digit is among
                // them, so the backslash-zero escape falls through to the octal branch.
                v = values[simple.find(body[1])];
            } else if (body[1] == 'x' && body.size() > 2 && body.size() <= 4) {
                // One or two hexadecimal digits are read: \x41 gives 4 * 16 + 1 = 65, and \xff
                // gives 255, which the cast turns into -1.
                for (size_t k = 2; k < body.size(); ++k) {
                    const int d = std::isdigit(static_cast<unsigned char>(body[k])) ? body[k] - '0'
                                  : std::isxdigit(static_cast<unsigned char>(body[k]))
                                      ? std::tolower(static_cast<unsigned char>(body[k])) - 'a' + 10
                                      : -1;
                    if (d < 0)
                        return false;
                    v = v * 16 + d;
                }
                v = static_cast<signed char>(static_cast<unsigned char>(v));
            } else if (body.size() <= 4) {
                // Up to three octal digits are read: \101 gives 64 + 0 + 1 = 65. Three digits can
                // reach 511, so a result above 255 is refused before the cast could cut it.
                for (size_t k = 1; k < body.size(); ++k) {
                    if (body[k] < '0' || body[k] > '7')
                        return false;
                    v = v * 8 + (body[k] - '0');
                }
                if (v > 255)
                    return false;
                v = static_cast<signed char>(static_cast<unsigned char>(v));
            } else {
                return false;
            }
        } else {
            return false;
        }
    } else {
        if (!std::isdigit(static_cast<unsigned char>(rest[0])))
            return false;
        int radix = 10;
        size_t k = 0;
        // The prefix sets the radix and is skipped. A plain leading 0 sets radix 8 but is not
        // skipped, so that 0 alone still counts as a digit.
        if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
            radix = 16;
            k = 2;
        } else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'b' || rest[1] == 'B')) {
            radix = 2;
            k = 2;
        } else if (rest[0] == '0') {
            radix = 8;
        }
        const size_t first = k;
        for (; k < rest.size(); ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[k])));
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
            // The digits end at the first character the radix does not allow; what remains must
            // then be a suffix. So 10UL gives 10, while 08 stops at the 8 and is refused.
            if (d >= radix)
                break;
            v = v * radix + d;
            // Tested after every digit, so v stays below 2 to the 64 before each multiplication
            // and the 128-bit value cannot overflow.
            if (v >= limit)
                return false;
        }
        // A hexadecimal or binary prefix with no digit after it is no constant.
        if (k == first && radix != 8)
            return false;
        // only the integer suffixes may follow
        for (; k < rest.size(); ++k)
            if (!std::strchr("uUlL", rest[k]))
                return false;
    }
    value = negative ? -v : v;
    return true;
}

// The range of values of an integral type given by its C text; false for
// any other type.
bool integral_type_range(const std::string &type_text, __int128 &low, __int128 &high)
{
    int bits = 0;
    bool is_unsigned = false;
    if (!integral_type_width(type_text, bits, is_unsigned))
        return false;
    // One more than the highest unsigned value. For 8 bits it is 256, giving 0 to 255 unsigned and
    // -128 to 127 signed; 128-bit arithmetic keeps it exact for 64 bits too.
    const __int128 whole = __int128(1) << bits;
    low = is_unsigned ? 0 : -(whole / 2);
    high = is_unsigned ? whole - 1 : whole / 2 - 1;
    return true;
}

// Checks the selector first, since the range test of the labels needs its type, then builds the
// branches. The CASE descriptor gets a scope of WHEN entries, and each of these has one scope for
// its statements and one for its labels.
void check_case(script_node *node, model_scope *scope, const char *filter)
{
    script_node *selector = node->child1;
    if (!selector)
        sem_missing_node(node);
    const std::string text = sem_event_expr_text(selector);
    // The driver's switch takes an integral or enumeration value only. The
    // class is asked silently first, then the selector is analysed with its
    // messages, as a condition is: a selector whose type is unknown and that
    // the analyser finds fault with (an unknown name or field) is refused as
    // a selector of another class is, any other is left to the compiler of
    // the driver; one of a known class is refused for the errors alone (a
    // call of an undeclared function is taken as returning int).
    scenario_type_class selector_class = CLASS_UNKNOWN;
    int32_t parse_messages = 0;
    decl_ops().expr_silent_check(text.c_str(), sem.scope_name.c_str(), selector_class, parse_messages);
    // The counts are taken after the silent check and before the reporting one, so that the
    // difference shows what the analysis of this selector alone brought up.
    const int32_t errors_before = msg_error_count();
    const int32_t messages_before = errors_before + msg_warning_count();
    scenario_type_class analysed_class = CLASS_UNKNOWN;
    {
        // The guard covers this one analysis only and ends with the block. sem_condition_class is
        // not used here because it goes on to further tests, whose messages would be counted as
        // well.
        const decl_unknown_names_refused refused;
        analysed_class = sem_expr_class(text, selector);
    }
    bool resolved = msg_error_count() == errors_before;
    if (selector_class == CLASS_UNKNOWN) {
        selector_class = analysed_class;
        // With an unknown class, a warning is enough to make the selector unresolved; with a known
        // one only an error does.
        resolved = msg_error_count() + msg_warning_count() == messages_before;
    }
    sem_refuse_faulty_constants(text, selector);
    const bool integral = selector_class == CLASS_UNKNOWN || selector_class == CLASS_ENUM ||
                          selector_class == CLASS_CHAR || selector_class == CLASS_INT || selector_class == CLASS_LONG;
    // sem_check_value_words comes first because it reports a type name used as a value itself and
    // then returns false, which spares the selector a second message.
    if (sem_check_value_words(text, selector) && (!integral || !resolved))
        sem_error(selector, "CASSELCLS", sem_qtext(text));
    // The driver's switch converts each label to the selector's type: a
    // value that type cannot hold changes (C++ refuses it), and two labels of
    // one value, however written, are refused by both compilers.
    std::string selector_type;
    __int128 low = 0, high = 0;
    bool range_known = false;
    // The range stays unknown for a faulty selector or a type integral_type_range does not know;
    // the labels are then tested for duplicates only.
    if (integral && resolved) {
        decl_ops().expr_silent_type_text(text.c_str(), sem.scope_name.c_str(), selector_type);
        range_known = integral_type_range(selector_type, low, high);
    }
    model_entry *entry = sem_add_at(scope, ENTRY_CASE, text.c_str(), selector, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_CASE);
    model_scope *branches = sem_new_scope(desc, scope);
    // Labels are remembered both as text and as value, across all branches of the CASE. The texts
    // catch repeats of names and OTHERS that have no number, the values catch one number written
    // in two ways.
    std::unordered_set<std::string> labels_seen;
    std::set<__int128> values_seen;
    for (script_node *item = node->child2; item; item = item->child2) {
        sem_expect_node(item, NODE_WHEN_LIST);
        script_node *branch = sem_expect_node(item->child1, NODE_WHEN_BRANCH);
        model_entry *when = sem_add_at(branches, ENTRY_WHEN_BRANCH, nullptr, branch, filter);
        model_descriptor *when_desc = sem_attach_descriptor(when, DESC_WHEN_BRANCH);
        model_scope *statements = sem_new_scope(when_desc, branches);
        // Both scopes are made for the same descriptor, so the one for the statements is stored by
        // name; push_nested reads it from there and never takes the labels for statements.
        when_desc->as<desc_when_branch>().statements = statements;
        model_scope *labels = sem_new_scope(when_desc, branches);
        for (script_node *l = branch->child1; l; l = l->child2) {
            sem_expect_node(l, NODE_WHEN_LABELS);
            script_node *label = l->child1;
            if (!label)
                sem_missing_node(l);
            std::string value;
            // A label's value measured against the selector's type and the
            // values of the labels before it.
            const auto check_value = [&](__int128 v) {
                // The second test leaves a label repeated letter for letter to the text test after
                // the switch, so it is reported once. With 1 seen, 0x1 is reported here and
                // another 1 only there. For an unsigned 8-bit selector, 256 is out of range.
                if (range_known && (v < low || v > high)) {
                    sem_error(label, "WHENRANGE", sem_qtext(value));
                } else if (values_seen.count(v) != 0 && labels_seen.count(value) == 0) {
                    // the same value written otherwise (1 and 0x1, 'A' and
                    // 65, an enumerator or a macro and its number)
                    sem_error(label, "ALRCASDEF", sem_qtext(value));
                }
                // An out-of-range value is recorded too, so a later label of the same value is
                // still compared with it.
                values_seen.insert(v);
            };
            switch (label->kind) {
            case NODE_IDENT: {
                value = sem_node_text(label);
                // (the C analyser gives an enumerator its enumeration's
                // class: in C it is an int constant all the same)
                const scenario_type_class cls = sem_expr_class(value, label);
                if (cls != CLASS_CHAR && cls != CLASS_INT && !(cls == CLASS_ENUM && sem_c_build())) {
                    sem_error(label, "WHWACONST", sem_qtext(value));
                    // This leaves the switch only: the refused label still takes part in the
                    // duplicate test and is still added to the model.
                    break;
                }
                // An enumerator or a macro of a constant is folded to its
                // value (in C++ a const variable of a constant value too); a
                // name that folds to none is a variable, which no case label
                // may be.
                std::string folded;
                __int128 v = 0;
                // The operation may be absent from the table of the analyser in use; a name that
                // got past the class test is then reported as no constant.
                if (decl_ops().integer_constant_text &&
                    decl_ops().integer_constant_text(value.c_str(), sem.scope_name.c_str(), folded)) {
                    // A constant that when_label_value cannot read is accepted, but without a
                    // range or duplicate test on its value.
                    if (when_label_value(folded, v))
                        check_value(v);
                } else {
                    sem_error(label, "WHWACONST", sem_qtext(value));
                }
                break;
            }
            case NODE_OTHERS:
                // OTHERS has no number, so it skips the value tests; a second OTHERS is caught by
                // its text.
                value = "OTHERS";
                break;
            case NODE_CONSTANT: {
                value = sem_node_text(label);
                __int128 v = 0;
                if (when_label_value(value, v))
                    check_value(v);
                break;
            }
            default:
                sem_unexpected_node(label);
            }
            // The insertion is also the test: it fails when the same text was used before in this
            // CASE.
            if (!labels_seen.insert(value).second)
                sem_error(label, "ALRCASDEF", sem_qtext(value));
            sem_add_at(labels, ENTRY_WHEN_VALUE, value.c_str(), label, filter);
        }
        if (!branch->child2)
            sem_missing_node(branch);
        sem_check_statement_list(sem_expect_node(branch->child2, NODE_STATEMENT_LIST), statements);
    }
}

} // namespace

// Records the message values a script expects. The value text is analysed twice: once against the
// message variable, to set its fields, and once against xvl_msgrcv, to compare a received message
// with it. The first result hangs from the DEF_MESSAGE entry, the second from an expectation kept
// with the message type.
void sem_check_def_message(script_node *node, model_scope *scope, const char *filter)
{
    script_node *variable_node = node->child1;
    script_node *ev = node->child2;
    if (!variable_node || !ev)
        sem_missing_node(node);
    sem_expect_node(ev, NODE_EV_VALUE);
    const std::string variable = sem_event_expr_text(variable_node);
    // The message variable is looked up from the root scope. An unknown one ends the check before
    // anything is added to the model.
    model_entry *message_variable = sem_find_event_variable(sem.root, variable.c_str());
    if (!message_variable) {
        sem_error(node, "UNDECTRGV", sem_qtext(variable));
        return;
    }
    auto &mv = message_variable->descriptor->as<desc_message_variable>();
    model_entry *message_type = mv.message_type;
    model_entry *entry = sem_add_at(scope, ENTRY_DEF_MESSAGE, variable.c_str(), node, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_DEF_MESSAGE);
    desc->as<desc_def_message>().message_variable = message_variable;

    const char *scope_name = sem.scope_name.c_str();
    value_item *items = nullptr;
    // The driver assigns these values (the bounds of a range too) to the
    // fields of the message the received one is compared with.
    int32_t accepted = 0;
    {
        // The guard applies to this analysis only; the second one below compares the values and
        // must run without it.
        const decl_values_assigned assigned;
        accepted = decl_ops().check_var_argument(variable.c_str(), ev->text, scope_name, node->file_name, node->line,
                                                 &items);
    }
    // On refusal the items are freed here, as no tree takes them over. The entry stays in the
    // model without values or expectation, and the message number is not used up.
    if (!accepted || sem_refuse_faulty_constants(ev->text ? ev->text : "", node)) {
        decl_free_value_items(items);
        return;
    }
    model_scope *tree_scope = sem_new_scope(desc, scope);
    sem_build_value_tree(variable, variable_node, tree_scope, items, DESC_VALUE_INIT, filter);

    // The name is declared as a plain int only when the scope does not know it yet; check_variable
    // then gives it the type of this message in block level 2.
    if (!decl_ops().symbol_in_scope("xvl_msgrcv", scope_name))
        sem_declare_text("int xvl_msgrcv;", scope_name, node);
    const char *type_name = message_type && message_type->name ? message_type->name->c_str() : "";
    decl_ops().check_variable(2, scope_name, "xvl_msgrcv", type_name, node->file_name, node->line);
    // The reception check is built once per message type, by the first accepted definition that
    // finds none.
    if (message_type && !message_type->descriptor->as<desc_message_type>().check_tree)
        sem_build_reception_check(message_type, node);

    value_item *expected = nullptr;
    decl_ops().check_var_argument("xvl_msgrcv", ev->text, scope_name, node->file_name, node->line, &expected);
    // Ends the level-2 declaration of xvl_msgrcv, so that the next definition can give it another
    // message type. It must come after the second analysis, which still needs this type.
    decl_ops().pop_block_declarations(2);
    // This tree belongs to neither an owner nor a parent scope. Either the expectation below takes
    // it, or it must be freed, as happens when the message type is unknown.
    model_scope *free_scope = sem_new_scope(nullptr, nullptr);
    sem_build_value_tree("xvl_msgrcv", node, free_scope, expected, DESC_VALUE_COMPARE, filter);
    if (message_type) {
        model_scope *expectations = message_type->descriptor->scope;
        model_entry *expectation = sem_add_at(expectations, ENTRY_EXPECTATION, nullptr, node, filter);
        auto &x = sem_attach_descriptor(expectation, DESC_EXPECTATION)->as<desc_expectation>();
        x.tree = free_scope;
        x.message_variable = message_variable;
        x.number = sem.def_message_number;
        // An expectation in a procedure starts inactive, since the procedure may never be called;
        // sem_mark_called_procedures activates it when a call is reached.
        x.active = sem.in_procedure ? 0 : 1;
        mv.last_expectation = expectation;
        desc->as<desc_def_message>().expectation = expectation;
    } else {
        sem_free_scope(free_scope);
    }
    // The definition and its expectation carry the same number, so the counter is raised only
    // after both are filled in.
    desc->as<desc_def_message>().number = sem.def_message_number;
    ++sem.def_message_number;
    mem_free(ev->text);
    // The text was used for both analyses and is released here; the null keeps the node from
    // pointing at freed memory.
    ev->text = nullptr;
    sem_declare_text(";", scope_name, node);
}

// Tests an identifier against the type its channel's communication type wants, and sets
// constant_id only when it returns true. The channel must not be null. In a C build a variable
// gives 0 and any other accepted expression, such as a number, gives 1; a C++ build accepts
// variables only and so gives 0.
bool sem_check_connection_id(const script_node *node, const std::string &id, const model_entry *channel,
                             int32_t &constant_id)
{
    const model_entry *comm = channel->descriptor->as<desc_channel>().comm_type;
    const model_text &id_type = comm->descriptor->as<desc_comm_type>().id_type;
    if (!decl_ops().compare_decl_types(id.c_str(), model_c_str(id_type) ? id_type->c_str() : "", sem.scope_name.c_str(),
                                 node->line)) {
        sem_error(node, "TYPIDCOKO", sem_qtext(id));
        return false;
    }
    // The C driver assigns an identifier that is no variable and copies one
    // that is: the test's answer chooses the form there.
    const int32_t not_variable = decl_ops().expr_is_not_variable(id.c_str(), sem.scope_name.c_str());
    if (not_variable && !sem_c_build()) {
        sem_error(node, "NOIDCONST", sem_qtext(id));
        return false;
    }
    // An identifier that is no variable is written into the C driver's
    // assignment as it stands: it is analysed as a condition is (the
    // arguments of a call in it included), and refused on any error.
    if (not_variable) {
        // sem_condition_class reports its findings without returning a verdict, so the error count
        // before and after tells whether it refused the text. Warnings do not refuse it.
        const int32_t errors_before = msg_error_count();
        sem_condition_class(id, node);
        if (msg_error_count() != errors_before)
            return false;
    }
    constant_id = sem_c_build() && not_variable ? 1 : 0;
    return true;
}

namespace {

void check_add_id(script_node *node, model_scope *scope, const char *filter)
{
    if (!node->child1 || !node->child2)
        sem_missing_node(node);
    const std::string channel_text = sem_matching_expr_text(node->child1, SEM_SCRIPT);
    model_entry *channel = sem_find_channel(sem.root, channel_text.c_str());
    if (!channel) {
        sem_error(node, "UNKCHANAM", sem_qtext(channel_text));
        // An unknown channel ends the check, since sem_check_connection_id reads the channel's
        // descriptor.
        return;
    }
    const std::string id = sem_event_expr_text(node->child2);
    int32_t constant_id = 0;
    if (!sem_check_connection_id(node, id, channel, constant_id))
        return;
    model_entry *entry = sem_add_at(scope, ENTRY_ADD_ID, id.c_str(), node, filter);
    auto &reference = sem_attach_descriptor(entry, DESC_ADD_ID)->as<desc_channel_ref>();
    reference.channel = channel;
    reference.constant_id = constant_id;
}

void check_clear_id(script_node *node, model_scope *scope, const char *filter)
{
    if (!node->child1)
        sem_missing_node(node);
    const std::string channel_text = sem_matching_expr_text(node->child1, SEM_SCRIPT);
    model_entry *channel = sem_find_channel(sem.root, channel_text.c_str());
    // The check goes on after the message, so the entry of an unknown channel is added with a null
    // channel.
    if (!channel)
        sem_error(node, "UNKCHANAM", sem_qtext(channel_text));
    model_entry *entry = sem_add_at(scope, ENTRY_CLEAR_ID, channel_text.c_str(), node, filter);
    sem_attach_descriptor(entry, DESC_CLEAR_ID)->as<desc_channel_ref>().channel = channel;
}

bool is_integer_class(scenario_type_class cls) { return cls == CLASS_INT || cls == CLASS_LONG; }
bool is_string_class(scenario_type_class cls) { return cls == CLASS_STRING_PTR || cls == CLASS_CHAR_ARRAY; }

// A single INTERRECV argument receives the number read: the driver writes
// "*(V) = atoi (...)", so V must point at an arithmetic object (in C also an
// enumeration, which an int converts to). A V of unknown class was reported
// by its own analysis.
bool receives_an_integer(const std::string &first, scenario_type_class cls)
{
    // Accepted so that a fault already reported does not bring a second message.
    if (cls == CLASS_UNKNOWN)
        return true;
    scenario_type_class target = CLASS_UNKNOWN;
    int32_t parse_messages = 0;
    // The parentheses make the star apply to the whole text: p + 1 becomes *(p + 1), where *p + 1
    // would have the class of the sum. For an int n, &n gives *(&n), of class int, and is
    // accepted.
    const std::string pointee = "*(" + first + ")";
    decl_ops().expr_silent_check(pointee.c_str(), sem.scope_name.c_str(), target, parse_messages);
    if (parse_messages > 0)
        return false;
    return target == CLASS_CHAR || target == CLASS_INT || target == CLASS_LONG || target == CLASS_REAL ||
           target == CLASS_DOUBLE || (target == CLASS_ENUM && decl_ops().c_build == 1);
}

// INCOMPTYP for a PAUSE or PRINT value that is no integer: the driver
// casts the value to an integer type, which takes a character as it takes
// an int, a floating value or a pointer with a warning, and no structure,
// union or void value (an error).
void report_pause_class(scenario_type_class cls, const std::string &text, const script_node *at)
{
    if (cls == CLASS_STRUCT || cls == CLASS_UNION || cls == CLASS_VOID)
        sem_error(at, "INCOMPTYP", sem_qtext(text));
    else
        sem_warning(at, "INCOMPTYP", sem_qtext(text));
}

// An integer or character value passes silently; another class is reported by report_pause_class
// and the entry added all the same. Only a missing value or a refused range leaves the model
// unchanged.
void check_pause(script_node *node, model_scope *scope, const char *filter)
{
    const std::string text = node->child1 ? sem_event_expr_text(node->child1) : std::string();
    if (text.empty()) {
        sem_error(node, "TOOFEWARG", QStringLiteral("PAUSE"));
        return;
    }
    if (sem_refuse_range(text, node))
        return;
    const scenario_type_class cls = sem_condition_class(text, node);
    if (!is_integer_class(cls) && cls != CLASS_CHAR)
        report_pause_class(cls, text, node);
    sem_add_at(scope, ENTRY_PAUSE, text.c_str(), node, filter);
}

void check_print(script_node *node, model_scope *scope, const char *filter)
{
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    const std::string text = node->child2 ? sem_event_expr_text(node->child2) : std::string();
    if (text.empty()) {
        sem_error(node, "TOOFEWARG", QStringLiteral("PRINT"));
        return;
    }
    model_entry *entry = sem_add_at(scope, ENTRY_PRINT, name->text, node, filter);
    sem_attach_descriptor(entry, DESC_PRINT)->as<desc_print>().expression = text;
    // (the statement's node is made once its line has ended: the name's
    // carries the statement's line)
    const scenario_type_class cls = sem_condition_class(text, name);
    if (!is_integer_class(cls) && cls != CLASS_CHAR)
        report_pause_class(cls, text, name);
}

void check_trace(script_node *node, model_scope *scope, const char *filter)
{
    // Outside circular tracing the statement has no effect: it is only counted, separately for
    // flush, on and off, and no entry is made.
    if (sem.trace != TRACE_CIRCULAR) {
        if (node->kind == NODE_FLUSH_TRACE)
            ++sem.ignored_flush;
        else if (node->kind == NODE_TRACE_ON)
            ++sem.ignored_on;
        else
            ++sem.ignored_off;
        return;
    }
    if (node->kind == NODE_FLUSH_TRACE) {
        const model_descriptor *owner = scope->owner;
        // A flush directly in a callback or PROCSEND body is refused and leaves no entry;
        // switching the trace on or off is allowed there.
        if (owner && (owner->code == DESC_CALLBACK || owner->code == DESC_PROCSEND)) {
            sem_error(node, "FTINCBPS", QString());
            return;
        }
    }
    const uint32_t kind = node->kind == NODE_FLUSH_TRACE ? ENTRY_FLUSH_TRACE
                          : node->kind == NODE_TRACE_ON  ? ENTRY_TRACE_ON
                                                         : ENTRY_TRACE_OFF;
    sem_add_at(scope, kind, nullptr, node, filter);
}

// The arguments of INTERSEND and INTERRECV are written into the driver as
// they stand: an unknown name in them is refused as in a condition.
void check_intersend(script_node *node, model_scope *scope, const char *filter)
{
    script_node *arguments = sem_expect_node(node->child1, NODE_INTERSEND_ARGUMENTS);
    const std::string first = arguments->child1 ? sem_event_expr_text(arguments->child1) : std::string();
    const std::string second = arguments->child2 ? sem_event_expr_text(arguments->child2) : std::string();
    // Remembers for the descriptor whether the first argument is a number or a string, the two
    // forms it may have. Both arguments are optional, and an empty one is not analysed.
    int32_t integer = 0;
    if (!first.empty()) {
        const scenario_type_class cls = sem_condition_class(first, node);
        if (!is_integer_class(cls) && !is_string_class(cls))
            sem_error(node, "INCOMPTYP", sem_qtext(first));
        integer = is_integer_class(cls) ? 1 : 0;
    }
    if (!second.empty() && !is_string_class(sem_condition_class(second, node)))
        sem_error(node, "INCOMPTYP", sem_qtext(second));
    model_entry *entry = sem_add_at(scope, ENTRY_INTERSEND, nullptr, node, filter);
    // Besides its place in the scope, the entry joins a chain reached from the root;
    // check_interrecv does the same.
    sem_link_in_chain(sem.root, entry);
    auto &d = sem_attach_descriptor(entry, DESC_INTERSEND)->as<desc_intersend>();
    d.first = first;
    d.integer = integer;
    d.second = second;
}

void check_interrecv(script_node *node, model_scope *scope, const char *filter)
{
    script_node *arguments = sem_expect_node(node->child1, NODE_INTERRECV_ARGUMENTS);
    const std::string first = arguments->child1 ? sem_event_expr_text(arguments->child1) : std::string();
    model_entry *entry = nullptr;
    // The number of arguments decides the form. A single one must point at an object that can take
    // a number; with two, the first must be a string and the second an integer. The single flag
    // tells the forms apart in the descriptor.
    if (!arguments->child2) {
        const scenario_type_class cls = sem_condition_class(first, node);
        if (is_string_class(cls) || !receives_an_integer(first, cls))
            sem_error(node, "INCOMPTYP", sem_qtext(first));
        entry = sem_add_at(scope, ENTRY_INTERRECV, nullptr, node, filter);
        sem_link_in_chain(sem.root, entry);
        auto &d = sem_attach_descriptor(entry, DESC_INTERRECV)->as<desc_interrecv>();
        d.single = 1;
        d.first = first;
        return;
    }
    const std::string second = sem_event_expr_text(arguments->child2);
    if (!is_string_class(sem_condition_class(first, node)))
        sem_error(node, "INCOMPTYP", sem_qtext(first));
    if (!is_integer_class(sem_condition_class(second, arguments->child2)))
        sem_error(arguments->child2, "INCOMPTYP", sem_qtext(second));
    entry = sem_add_at(scope, ENTRY_INTERRECV, nullptr, node, filter);
    sem_link_in_chain(sem.root, entry);
    auto &d = sem_attach_descriptor(entry, DESC_INTERRECV)->as<desc_interrecv>();
    d.single = 0;
    d.first = first;
    d.second = second;
}

// Statements the grammar accepts for another target and this compiler does
// not generate.
const char *refused_statement(uint32_t kind)
{
    switch (kind) {
    case NODE_DEF_TRIGGER: return "DEF_TRIGGER";
    case NODE_DISABLE_CLEANUP: return "DISABLE_CLEANUP";
    case NODE_ENABLE_CLEANUP: return "ENABLE_CLEANUP";
    case NODE_FD_ADD: return "FD_ADD";
    case NODE_FD_DEL: return "FD_DEL";
    default: return nullptr;
    }
}

// Sends a statement to the checker of its kind, or adds the entry here when there is little to
// check. The filter is passed along as it is and ends up in the entries made for the statement.
void check_instruction(script_node *node, model_scope *scope, const char *filter)
{
    switch (node->kind) {
    case NODE_CALL: sem_check_call(node, scope, filter); break;
    case NODE_CASE: check_case(node, scope, filter); break;
    case NODE_COMMENT: sem_add_at(scope, ENTRY_COMMENT, sem_node_text(node), node, filter); break;
    case NODE_ERROR: sem_add_at(scope, ENTRY_ERROR, nullptr, node, filter); break;
    case NODE_EXIT: sem_add_at(scope, ENTRY_EXIT, nullptr, node, filter); break;
    case NODE_IF: check_if(node, scope, filter); break;
    case NODE_AT_LINE: sem_add_at(scope, ENTRY_NATIVE_STATEMENT, sem_node_text(node), node, filter); break;
    case NODE_SET:
    case NODE_UNSET: {
        const std::string letters = check_filter_letters(sem_expect_node(node->child1, NODE_STRING));
        sem_add_at(scope, node->kind == NODE_SET ? ENTRY_SET : ENTRY_UNSET, letters.c_str(), node, filter);
        break;
    }
    case NODE_VAR: sem_check_var_statement(node, scope, filter); break;
    case NODE_WAITTIL: sem_check_waittil(node, scope, filter); break;
    case NODE_WHILE: check_while(node, scope, filter); break;
    case NODE_RENDEZVOUS: {
        script_node *name = sem_expect_node(node->child1, NODE_IDENT);
        model_entry *entry = sem_add_at(scope, ENTRY_RENDEZVOUS, name->text, node, filter);
        sem_attach_descriptor(entry, DESC_RENDEZVOUS)->as<desc_rendezvous>().event = -1;
        break;
    }
    case NODE_FORMAT: sem_check_format_statement(node); break;
    case NODE_DEF_MESSAGE: sem_check_def_message(node, scope, filter); break;
    case NODE_NO_MESSAGE: check_message_statement(node, scope, filter, false); break;
    case NODE_MESSAGE_DATE: check_message_statement(node, scope, filter, true); break;
    case NODE_ADD_ID: check_add_id(node, scope, filter); break;
    case NODE_CLEAR_ID: check_clear_id(node, scope, filter); break;
    case NODE_TIMER: sem_declare_timer(node, scope, filter); break;
    case NODE_RESET: {
        script_node *name = sem_expect_node(node->child1, NODE_IDENT);
        // The name must be visible in the body or globally. If not, it is reported and the entry
        // is still added.
        if (sem_name_scope(name->text) == -1)
            sem_error(node, "IDENTINCO", sem_qtext(name->text));
        sem_add_at(scope, ENTRY_RESET, name->text, node, filter);
        break;
    }
    case NODE_PAUSE: check_pause(node, scope, filter); break;
    case NODE_PRINT: check_print(node, scope, filter); break;
    case NODE_CATCH:
        if (sem_c_build())
            sem_error(node, "STMNOTSUP", sem_qtext("CATCH"));
        else
            sem_declare_catch(node, scope, filter);
        break;
    case NODE_SEND: sem_check_send(node, scope, filter); break;
    case NODE_FLUSH_TRACE:
    case NODE_TRACE_ON:
    case NODE_TRACE_OFF: check_trace(node, scope, filter); break;
    case NODE_INTERSEND: check_intersend(node, scope, filter); break;
    case NODE_INTERRECV: check_interrecv(node, scope, filter); break;
    default:
        // In a C build the C-only statements get the first chance, so the kinds in
        // refused_statement are reported only when sem_check_c_statement does not take them.
        if (sem_c_build() && sem_check_c_statement(node, scope, filter))
            break;
        // A known but unsupported statement gets an ordinary message with its name; any other kind
        // is one the tree should not hold here.
        if (const char *name = refused_statement(node->kind)) {
            sem_error(node, "STMNOTSUP", sem_qtext(name));
            break;
        }
        sem_unexpected_node(node);
    }
}

} // namespace

namespace {

bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool word_char(char c) { return word_start(c) || std::isdigit(static_cast<unsigned char>(c)); }

// The words of the language's own types and qualifiers: no value is made of
// them.
bool is_type_word(const std::string &w)
{
    static const std::unordered_set<std::string> words = {
        "int",     "char",     "short",        "long",   "float",     "double",     "void",
        "signed",  "unsigned", "bool",         "_Bool",  "wchar_t",   "restrict",   "__restrict",
        "__restrict__", "const", "volatile"};
    return words.count(w) != 0;
}

// Words after which a type name is a type (a declaration, a new, a tag).
bool is_type_context_word(const std::string &w)
{
    static const std::unordered_set<std::string> words = {"struct", "union", "enum", "class", "typename",
                                                          "new",    "operator", "template", "sizeof"};
    return words.count(w) != 0;
}

// Whether a type stands before the text at p (blanks skipped) in value
// position: at the end, or before a member selection or an operator that no
// type can precede.
bool value_follows(const std::string &t, size_t p)
{
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
        ++p;
    // A type name at the end of the text can only stand for a value, as in x + int.
    if (p >= t.size())
        return true;
    const char c = t[p];
    const char d = p + 1 < t.size() ? t[p + 1] : '\0';
    // The default covers signs that may well follow a type: the closing parenthesis of a cast, a
    // star, an opening parenthesis or a comma. A lone < or > may belong to template arguments, so
    // these count only as part of <= and >=; a double colon after a type selects from it.
    switch (c) {
    case '.': return d != '.';
    case '-': return true; // "->", "-", "--", "-="
    case ':': return d != ':';
    case '+': case '/': case '%': case '=': case '!': case '|': case '^':
    case '?': case ']': case '}': case ';': case '~':
        return true;
    case '<': return d == '=';
    case '>': return d == '=';
    default: return false;
    }
}

} // namespace

// A name can be both a type and a variable. The silent analysis settles it: if the word alone has
// a known class, it can be read as a value and the answer is false.
bool sem_names_only_a_type(const std::string &word)
{
    if (decl_ops().is_type_name(word.c_str()) != 1)
        return false;
    scenario_type_class cls = CLASS_UNKNOWN;
    int32_t parse_messages = 0;
    decl_ops().expr_silent_check(word.c_str(), sem.scope_name.c_str(), cls, parse_messages);
    return cls == CLASS_UNKNOWN;
}

// Returns the index just past the literal that starts at the given index, where a quote must
// stand. A backslash takes the next character with it: for "a\"b"+1 from index 0 the result is 6,
// the index of the plus sign. An unterminated literal ends at the end of the text.
size_t sem_literal_end(const std::string &text, size_t at)
{
    const char quote = text[at];
    size_t j = at + 1;
    while (j < text.size() && text[j] != quote) {
        if (text[j] == '\\' && j + 1 < text.size())
            ++j;
        ++j;
    }
    return j < text.size() ? j + 1 : j;
}

// Scans the text word by word and reports the first type name standing where a value is needed,
// then returns false. In x + int the word int is reported; in (int)x it is not, because a closing
// parenthesis follows. Callers use the result to avoid a second message on the same text.
bool sem_check_value_words(const std::string &text, const script_node *at)
{
    std::string previous; // the previous word, or the previous sign
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // a literal is skipped whole
            i = sem_literal_end(text, i);
            previous = "literal";
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // The number is taken whole with its letters and dots, so that the x1F of 0x1F or a
            // suffix is not read as a word.
            while (i < text.size() && (word_char(text[i]) || text[i] == '.'))
                ++i;
            previous = "number";
            continue;
        }
        if (!word_start(c)) {
            // Blanks leave the previous sign or word in place, so a member selection written with
            // blanks around it is still recognised.
            if (c != ' ' && c != '\t') {
                previous.assign(1, c);
                // Joins -> and :: into one sign, because the member test below compares with these
                // texts.
                if ((c == '-' || c == ':') && i + 1 < text.size() && (text[i + 1] == '>' || text[i + 1] == ':'))
                    previous += text[++i];
            }
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && word_char(text[i]))
            ++i;
        const std::string word = text.substr(start, i - start);
        // A name after a member selection is a field or member, whatever type has the same name.
        const bool member = previous == "." || previous == "->" || previous == "::";
        if (!member && !is_type_context_word(previous) && value_follows(text, i) &&
            (is_type_word(word) || sem_names_only_a_type(word))) {
            sem_error(at, "TYPEVALUE", sem_qtext(word));
            return false;
        }
        previous = word;
    }
    return true;
}

// The analysis used for text that goes into the driver as it stands: unknown names, faulty
// constants and the address of something that is no object are all reported. The class is returned
// even then, so a caller that must stop on errors has to compare the error counts.
scenario_type_class sem_condition_class(const std::string &text, const script_node *at)
{
    const decl_unknown_names_refused refused;
    const scenario_type_class cls = sem_expr_class(text, at);
    sem_refuse_faulty_constants(text, at);
    sem_refuse_address_of_no_object(text, at);
    return cls;
}

// For IF and WHILE, which need a value that can be true or false: a structure, a union or void is
// an error, while an unknown class passes, as it cannot be judged here.
scenario_type_class sem_truth_condition_class(const std::string &text, const script_node *at)
{
    const scenario_type_class cls = sem_condition_class(text, at);
    if (cls == CLASS_STRUCT || cls == CLASS_UNION || cls == CLASS_VOID)
        sem_error(at, "INCOMPTYP", sem_qtext(text));
    return cls;
}

// Returns the class of an expression in the current scope_name, with messages placed at the given
// node. The size is optional; a local takes its place when the caller wants none.
scenario_type_class sem_expr_class(const std::string &text, const script_node *at, int32_t *size)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    int32_t ignored = 0;
    decl_ops().expr_type_class(text.c_str(), sem.scope_name.c_str(), at ? at->file_name : nullptr, at ? at->line : 0, cls,
                         size ? *size : ignored);
    // The driver reads the variables with their declared types: a text
    // that types only through a FORMAT re-typing would not compile there.
    if (cls != CLASS_UNKNOWN && decl_ops().expr_lost_by_retyping &&
        decl_ops().expr_lost_by_retyping(text.c_str(), sem.scope_name.c_str(), DECL_FORMAT_LEVELS))
        sem_error(at, "VARNOGOOD", sem_qtext(text));
    return cls;
}

namespace {

// Statements inside statements are checked, and later written, by walks
// that recurse once per level: past this depth the run stops with a message
// before the call stack runs short.
constexpr int32_t MAX_STATEMENT_NESTING = 1000;
// Counts the statements being checked at the moment, across all the recursive calls.
int32_t statement_nesting = 0;

// Raises the count for as long as one sem_check_statement call runs; the destructor lowers it on
// every way out, early returns included. It cannot be copied, since each copy would lower the
// count once more.
struct nesting_level {
    explicit nesting_level(const script_node *node)
    {
        if (++statement_nesting > MAX_STATEMENT_NESTING) {
            msg_emit(MSG_FATAL, "NESTDEPTH", QString::number(MAX_STATEMENT_NESTING), node->file_name,
                     int32_t(node->line));
        }
    }
    ~nesting_level() { --statement_nesting; }
    nesting_level(const nesting_level &) = delete;
    nesting_level &operator=(const nesting_level &) = delete;
};

} // namespace

void sem_check_statement(script_node *node, model_scope *scope)
{
    sem_expect_node(node, NODE_STATEMENT);
    // Must stand before anything that can recurse, so that the depth is tested on the way down.
    const nesting_level level(node);
    const char *filter = nullptr;
    if (script_node *f = node->child1) {
        if (f->kind != NODE_FILTER && f->kind != NODE_DOUBLE_FILTER)
            sem_unexpected_node(f);
        check_filter_syntax(f);
        filter = sem_node_text(f);
    }
    script_node *instruction = node->child2;
    if (!instruction)
        return; // a comment line that is not kept
    // Remembered to tell whether the statement added an entry; one that added none gives no
    // warning below.
    model_entry *last_before = scope->last;
    check_instruction(instruction, scope, filter);
    model_entry *last = scope->last;
    // Warns when the new entry follows an ERROR or EXIT in the same scope, as it can never run.
    // The message is placed on the stopping statement: for an EXIT followed by a PRINT it names
    // the line of the EXIT.
    if (last && last != last_before && last->previous &&
        (last->previous->kind == ENTRY_ERROR || last->previous->kind == ENTRY_EXIT)) {
        const model_entry *stop = last->previous;
        msg_emit(MSG_WARNING, "NOEXEINST", QString(), stop->file_name, int32_t(stop->line));
    }
}

// Handles two shapes of list. NODE_STATEMENTS holds a statement in its first child and the rest in
// the second. NODE_STATEMENT_LIST holds a statement or INSTANCE header in the first, the
// statements of that block in the second and the rest in the third. The rest is followed by a
// loop, so a long list costs no recursion.
void sem_check_statement_list(script_node *list, model_scope *scope)
{
    for (script_node *item = list; item;) {
        if (item->kind == NODE_STATEMENTS) {
            if (item->child1)
                sem_check_statement(item->child1, scope);
            item = item->child2;
            continue;
        }
        sem_expect_node(item, NODE_STATEMENT_LIST);
        script_node *element = item->child1;
        if (element && element->kind == NODE_INSTANCE_BEGIN) {
            if (!check_instance_statements(element, item->child2, scope))
                return;
        } else if (element) {
            sem_check_statement(element, scope);
        }
        item = item->child3;
    }
}

// Checks a whole body in order, native blocks and statements alike. The scope name set at the
// start must be there for all the analyses below and is cleared at the end; the early ends leave
// the loop with break, not return, so that this is still done.
void sem_check_instance_blocks(script_node *body, model_scope *scope)
{
    set_body_scope_name(scope, body);
    sem.block_level = 1;
    sem_declare_text(";", sem.scope_name.c_str(), body);
    for (script_node *item = body; item; item = item->child3) {
        script_node *element = item->child1;
        if (item->kind == NODE_BODY_NATIVE) {
            if (element && element->kind == NODE_INSTANCE_BEGIN) {
                // A native INSTANCE block must come before the first statement of the body. After
                // one, it is reported and the rest of the body is not checked.
                if (sem.statements_seen) {
                    sem_error(element->child1 ? element->child1 : element, "BADIBSEQ", QString());
                    break;
                }
                const instance_step step = open_block(element, scope, ENTRY_INSTANCE_NATIVE_BEGIN);
                if (step == instance_step::stop)
                    break;
                // A refused block was not opened, so it is neither read nor closed; a skipped one
                // is closed without its lines being collected.
                if (step != instance_step::refused) {
                    if (step == instance_step::check)
                        sem_collect_native_lines(item->child2, scope);
                    sem_close_instance_block(element, scope, ENTRY_INSTANCE_NATIVE_END);
                }
            } else {
                sem_collect_native_lines(element, scope);
            }
            // The lines of one native item are flushed before the next item is looked at, so that
            // later items can use what they declare.
            sem_flush_native_decls(item->file_name);
        } else if (item->kind == NODE_BODY_STATEMENT) {
            sem.statements_seen = true;
            if (element && element->kind == NODE_INSTANCE_BEGIN) {
                if (!check_instance_statements(element, item->child2, scope))
                    break;
            } else if (element) {
                sem_check_statement(element, scope);
            }
        } else {
            sem_unexpected_node(item);
        }
    }
    sem.scope_name.clear();
}

void sem_declare_timer(script_node *node, model_scope *scope, const char *filter)
{
    script_node *name = sem_expect_node(node->child1, NODE_IDENT);
    // Only a name of the body itself is a redefinition. A global of the same name, for which
    // sem_name_scope gives 2, may be hidden by the timer.
    if (sem_name_scope(name->text) == 1) {
        sem_error(node, "IDENREDEF", sem_qtext(name->text));
        return;
    }
    // The timer is declared as an int to the analyser, so that expressions later in the body can
    // use its name.
    sem_declare_text("int " + std::string(name->text) + ";", sem.scope_name.c_str(), node);
    model_entry *timer = sem_add_at(scope, ENTRY_TIMER, name->text, node, filter);
    sem_attach_descriptor(timer, DESC_TIMER)->as<desc_timer>().number = sem.timer_number;
    // The timer has two entries: one at its place among the statements, the other among the
    // entries of the block. Both carry the same number, so the counter is raised only after the
    // second.
    model_entry *index = sem_add_entry_in_block(scope, ENTRY_TIMER_INDEX, name->text, node->file_name, node->line);
    index->file_number = node->file_number;
    sem_attach_descriptor(index, DESC_TIMER)->as<desc_timer>().number = sem.timer_number;
    ++sem.timer_number;
}

// Returns 1 for a name known in the current body, 2 for one known only globally and -1 for one
// known in neither. The body is asked first, so a local name that hides a global one gives 1.
int32_t sem_name_scope(const char *name)
{
    if (decl_ops().symbol_in_scope(name, sem.scope_name.c_str()))
        return 1;
    if (decl_ops().symbol_in_scope(name, ""))
        return 2;
    return -1;
}

namespace {

// The scopes of the statement entries below an entry, and the body of the
// procedure a CALL names, pushed onto a walk's stack.
void push_nested(const model_entry *e, std::vector<model_scope *> &pending,
                 std::unordered_set<const model_entry *> &procedures, bool into_procedures)
{
    if (!e->descriptor)
        return;
    switch (e->kind) {
    case ENTRY_WHILE:
    case ENTRY_CASE:
        if (e->descriptor->scope)
            pending.push_back(e->descriptor->scope);
        break;
    case ENTRY_IF:
        if (e->descriptor->scope)
            pending.push_back(e->descriptor->scope);
        if (model_scope *s = e->descriptor->as<desc_if>().else_scope)
            pending.push_back(s);
        break;
    case ENTRY_WHEN_BRANCH:
        if (model_scope *s = e->descriptor->as<desc_when_branch>().statements)
            pending.push_back(s);
        break;
    case ENTRY_CALL:
        if (into_procedures) {
            model_entry *p = e->descriptor->as<desc_call>().procedure;
            // The set lets a procedure be pushed only once in a walk, so procedures that call
            // themselves or each other cannot keep it going for ever.
            if (p && p->descriptor && procedures.insert(p).second && p->descriptor->scope)
                pending.push_back(p->descriptor->scope);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Tells whether an entry of the kind stands in the scope, in any statement nested in it or in any
// procedure it calls, directly or through others. Uses its own stack instead of recursion and
// stops at the first match. A null scope gives false.
bool sem_scope_contains_kind(model_scope *scope, uint32_t kind)
{
    std::vector<model_scope *> pending;
    std::unordered_set<const model_entry *> procedures;
    if (scope)
        pending.push_back(scope);
    while (!pending.empty()) {
        model_scope *s = pending.back();
        pending.pop_back();
        for (model_entry *e = s->first; e; e = e->next) {
            if (e->kind == kind)
                return true;
            push_nested(e, pending, procedures, true);
        }
    }
    return false;
}

// Marks every procedure that can be reached by calls from the scope and activates the expectations
// of each DEF_MESSAGE met on the way. This completes sem_check_def_message, which leaves those
// inside procedures inactive. If A calls B and B defines a message, a walk from a scope that calls
// A marks both and activates that expectation.
void sem_mark_called_procedures(model_scope *scope)
{
    std::vector<model_scope *> pending;
    std::unordered_set<const model_entry *> procedures;
    if (scope)
        pending.push_back(scope);
    while (!pending.empty()) {
        model_scope *s = pending.back();
        pending.pop_back();
        for (model_entry *e = s->first; e; e = e->next) {
            if (e->kind == ENTRY_CALL && e->descriptor) {
                if (model_entry *p = e->descriptor->as<desc_call>().procedure)
                    p->descriptor->as<desc_procedure>().called = 1;
            }
            if (e->kind == ENTRY_DEF_MESSAGE && e->descriptor) {
                if (model_entry *x = e->descriptor->as<desc_def_message>().expectation)
                    x->descriptor->as<desc_expectation>().active = 1;
            }
            push_nested(e, pending, procedures, true);
        }
    }
}
