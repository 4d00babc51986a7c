// Semantic checker, WAITTIL and SEND: expression texts in their generated
// and script forms, matching conditions resolved to the callbacks that
// receive them, the receptions a WAITTIL polls, WTIME, and the procsend a
// SEND goes through; with virtual callbacks and procsends the nearest base
// class wins.
#include "sem_internal.h"

#include "messages.h"
#include "sysio.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Set while a text is built after its conditions were checked: the check has
// reported what the text builder would report again.
bool quiet = false;

// Both text forms use this word: the script form as it stands, the generated form between "XVL_"
// and the argument count. NODE_NOTMATCHED is taken by the default, so callers must pass only kinds
// that is_matching accepts.
const char *matching_word(uint32_t kind)
{
    switch (kind) {
    case NODE_MATCHING: return "MATCHING";
    case NODE_MATCHED: return "MATCHED";
    case NODE_NOTMATCHING: return "NOTMATCHING";
    default: return "NOTMATCHED";
    }
}

// This range test holds only while the four matching kinds stay consecutive, with NODE_MATCHING
// first and NODE_NOTMATCHED last. Null is accepted, so an item's child1 can be passed unchecked.
bool is_matching(const script_node *node)
{
    return node && node->kind >= NODE_MATCHING && node->kind <= NODE_NOTMATCHED;
}

const char *variable_of(const script_node *condition) { return sem_node_text(condition->child1); }
// A null result means that the condition names no channel, which callers read as any channel; an
// empty string would instead be looked up as a name.
const char *channel_of(const script_node *condition)
{
    return condition->child2 ? sem_node_text(condition->child2) : nullptr;
}

// For a variable of type T with index 3, on channel 2 of communication type 1, the generated form
// is XVL_MATCHING_2(xvl_msg_T[3],xvl_state_channel[1][2]); with no channel it is
// XVL_MATCHING_1(xvl_msg_T[3]). The script form needs no lookup and so works for unknown names
// too.
std::string matching_text(script_node *condition, sem_text_form form)
{
    const char *word = matching_word(condition->kind);
    const char *variable = variable_of(condition);
    const char *channel = channel_of(condition);
    if (form == SEM_SCRIPT) {
        std::string out = std::string(word) + "(" + variable;
        // In trigger style the channel may be one that check_event_list put into the node, so it
        // is left out of the text shown in the script's terms.
        if (channel && !(sem.style & SCRIPT_STYLE_TRIGGER))
            out += std::string(",") + channel;
        return out + ")";
    }
    model_entry *message = sem_find_event_variable(sem.root, variable);
    if (!message) {
        if (!quiet)
            sem_error(condition, "UNKMSGNAM", sem_qtext(variable));
        return std::string();
    }
    auto &mv = message->descriptor->as<desc_message_variable>();
    // Generating the text is also what marks the variable as used, even when quiet is set.
    mv.used = 1;
    const std::string type_name = mv.message_type && mv.message_type->name ? *mv.message_type->name : std::string();
    std::string out = std::string("XVL_") + word + "_" + (channel ? "2" : "1") + "(xvl_msg_" + type_name + "[" +
                      std::to_string(mv.index) + "]";
    if (channel) {
        // An unknown channel gives an empty text without a message; callback_for is the place that
        // reports it, so check_event_list has to run first.
        model_entry *ch = sem_find_entry(sem.root, ENTRY_CHANNEL, channel);
        if (!ch)
            return std::string();
        const auto &c = ch->descriptor->as<desc_channel>();
        const uint32_t comm_number = c.comm_type ? c.comm_type->descriptor->as<desc_comm_type>().number : 0;
        out += ",xvl_state_channel[" + std::to_string(comm_number) + "][" + std::to_string(c.number) + "]";
    }
    return out + ")";
}

// The list is chained through child2 and each item carries its part in child1. Native text is
// skipped and a null expression gives an empty vector. The pointers are to the tree's own nodes,
// so a change made through them stays in the tree.
std::vector<script_node *> conditions_of(script_node *expression)
{
    std::vector<script_node *> out;
    for (script_node *item = expression; item; item = item->child2) {
        if (item->kind != NODE_EXPRESSION)
            sem_unexpected_node(item);
        if (is_matching(item->child1))
            out.push_back(item->child1);
    }
    return out;
}

const model_entry *message_type_of(const model_entry *variable)
{
    return variable ? variable->descriptor->as<desc_message_variable>().message_type : nullptr;
}

std::string entry_name(const model_entry *e) { return e && e->name ? *e->name : std::string(); }

// Among the handlers (callbacks 51 or procsends 68) of the root on one
// communication type (none: any), the one for exactly this message type,
// or else the virtual one of the nearest base class. ambiguous is set on a
// tie at the nearest distance.
model_entry *choose_handler(uint32_t kind, const model_entry *message_type, const model_entry *comm,
                            bool restrict_to_first, bool &ambiguous)
{
    // Two passes follow. The first looks for a non-virtual handler of exactly this type, which
    // wins over any virtual one wherever it stands in the list; the first such entry is taken.
    ambiguous = false;
    for (model_entry *e = sem.root->first; e; e = e->next) {
        if (e->kind != kind || !e->descriptor)
            continue;
        const auto &d = e->descriptor->as<desc_callback>();
        if ((!comm || d.comm_type == comm) && d.message_type == message_type && !d.is_virtual)
            return e;
    }
    const std::string type_name = entry_name(message_type);
    // Base classes matter only to class types, so for any other type the lack of an exact handler
    // is final.
    if (!decl_ops().is_class_type(type_name.c_str()))
        return nullptr;
    model_entry *best = nullptr;
    int32_t best_distance = -1;
    const model_entry *only_comm = comm;
    for (model_entry *e = sem.root->first; e; e = e->next) {
        if (e->kind != kind || !e->descriptor)
            continue;
        const auto &d = e->descriptor->as<desc_callback>();
        if (!d.is_virtual || !d.message_type || (only_comm && d.comm_type != only_comm))
            continue;
        const std::string pointer = entry_name(d.message_type);
        const char *base = sem_atom_text(decl_ops().class_name_of(pointer.c_str()));
        // A negative distance rules the handler out; among the others the smallest wins.
        const int32_t distance = decl_ops().inheritance_distance(type_name.c_str(), base);
        if (distance < 0)
            continue;
        // When no communication type was given, the first virtual handler that fits fixes it for
        // the rest of the scan. Later handlers on other communication types are then not compared,
        // so they can neither win nor cause a tie.
        if (restrict_to_first && !only_comm)
            only_comm = d.comm_type;
        // A nearer handler clears an earlier tie: distances 2, 2, 1 end with the third chosen,
        // while 2, 1, 1 end ambiguous.
        if (!best || distance < best_distance) {
            best = e;
            best_distance = distance;
            ambiguous = false;
        } else if (distance == best_distance) {
            ambiguous = true;
        }
    }
    // Null stands both for no handler and for a tie; callers must read ambiguous to tell them
    // apart.
    return ambiguous ? nullptr : best;
}

// A handler in use, and its communication type: the driver keeps the
// channels of that type.
void mark_used(model_entry *handler)
{
    // Null is accepted so that the result of choose_handler can be passed on without a test.
    if (!handler)
        return;
    auto &d = handler->descriptor->as<desc_callback>();
    d.used = 1;
    if (d.comm_type && d.comm_type->descriptor)
        if (auto *comm = std::get_if<desc_comm_type>(&d.comm_type->descriptor->fields))
            comm->used = 1;
}

// The callback that receives a message variable on a channel (none: any).
model_entry *callback_for(const char *variable, const char *channel, const script_node *at)
{
    // Left null, this means any communication type to choose_handler, which is why a named channel
    // without one is handled apart below.
    model_entry *comm = nullptr;
    if (channel) {
        model_entry *ch = sem_find_channel(sem.root, channel);
        if (!ch) {
            sem_error(at, "UNKCHANAM", sem_qtext(channel));
            return nullptr;
        }
        comm = ch->descriptor->as<desc_channel>().comm_type;
    }
    model_entry *message = sem_find_event_variable(sem.root, variable);
    if (!message) {
        sem_error(at, "UNKMSGNAM", sem_qtext(variable));
        return nullptr;
    }
    const model_entry *type = message_type_of(message);
    bool ambiguous = false;
    // A channel that has no communication type gets no callback here. Passing its null on would
    // widen the search to every communication type.
    model_entry *chosen = channel ? (comm ? choose_handler(ENTRY_CALLBACK, type, comm, false, ambiguous) : nullptr)
                                  : choose_handler(ENTRY_CALLBACK, type, nullptr, true, ambiguous);
    if (ambiguous) {
        sem_error(at, "CBALAMBIG", sem_qtext(variable));
        return nullptr;
    }
    mark_used(chosen);
    return chosen;
}

// Makes the identifier node of a channel the script did not write, named after a number: 4 gives
// xvl_v1_3_ch_4. It takes the condition's file and line, and the name is duplicated because the
// temporary string ends with the statement.
script_node *implicit_channel_node(const script_node *condition, uint32_t number)
{
    auto *node = static_cast<script_node *>(mem_malloc(sizeof(script_node)));
    node->kind = NODE_IDENT;
    node->child1 = node->child2 = node->child3 = nullptr;
    node->line = condition->line;
    node->text = mem_strdup(("xvl_v1_3_ch_" + std::to_string(number)).c_str());
    node->file_name = condition->file_name;
    node->file_number = condition->file_number;
    return node;
}

// Besides checking, this completes the tree, so it must run before anything that reads the
// channels or builds the generated text. It goes on after a failure so that each faulty condition
// is reported.
bool check_event_list(script_node *expression)
{
    bool ok = true;
    for (script_node *condition : conditions_of(expression)) {
        // In trigger style a condition without a channel gets the one numbered after its message
        // type. The test on child2 keeps a second run over the same expression from adding another
        // node.
        if ((sem.style & SCRIPT_STYLE_TRIGGER) && !condition->child2) {
            if (model_entry *message = sem_find_event_variable(sem.root, variable_of(condition))) {
                const model_entry *type = message_type_of(message);
                condition->child2 =
                    implicit_channel_node(condition, type ? type->descriptor->as<desc_message_type>().number : 0);
            }
        }
        // callback_for has already reported an unknown name or a tie, so such a condition gets
        // that message and then CBNOTDECL. When no callback fits, CBNOTDECL is the only one.
        if (!callback_for(variable_of(condition), channel_of(condition), condition)) {
            sem_error(condition, "CBNOTDECL", sem_qtext(matching_text(condition, SEM_SCRIPT)));
            ok = false;
        }
    }
    return ok;
}

// The flag is put back to false, not to its former value, so this must not be called while quiet
// is already set.
std::string checked_text(script_node *expression)
{
    quiet = true;
    std::string text = sem_matching_expr_text(expression, SEM_GENERATED);
    quiet = false;
    return text;
}

QString pair_text(const char *v1, const char *c1, const char *v2, const char *c2)
{
    // The four texts are passed in one arg call, which replaces all markers at once; with chained
    // calls a "%2" inside a name would be replaced as well.
    return QStringLiteral("(%1,%2) (%3,%4)").arg(sem_qtext(v1), sem_qtext(c1), sem_qtext(v2), sem_qtext(c2));
}

// Compares the conditions that name a channel, by the channel's text. Two variables of one message
// type may share a channel; variables of different types may not, and the first such pair is
// reported and ends the search. Conditions without a channel are left to receptions_collide.
bool polls_different_types(const std::vector<script_node *> &conditions, const script_node *at)
{
    for (size_t i = 0; i < conditions.size(); ++i) {
        const char *ci = channel_of(conditions[i]);
        if (!ci)
            continue;
        const model_entry *ti = message_type_of(sem_find_event_variable(sem.root, variable_of(conditions[i])));
        for (size_t j = i + 1; j < conditions.size(); ++j) {
            const char *cj = channel_of(conditions[j]);
            if (!cj || strcmp(ci, cj) != 0)
                continue;
            const model_entry *tj = message_type_of(sem_find_event_variable(sem.root, variable_of(conditions[j])));
            if (ti != tj) {
                sem_error(at, "DBLMSGTYP", pair_text(variable_of(conditions[i]), ci, variable_of(conditions[j]), cj));
                return true;
            }
        }
    }
    return false;
}

void add_reception(model_scope *receptions, model_entry *channel, model_entry *message, model_entry *callback,
                   const script_node *at)
{
    // One reception is kept for each pair of channel and variable, so MATCHING(m,c) in both the
    // condition and the options is polled once.
    for (const model_entry *e = receptions->first; e; e = e->next) {
        const auto &r = e->descriptor->as<desc_reception>();
        if (r.channel == channel && r.message_variable == message)
            return;
    }
    model_entry *entry = sem_add_at(receptions, ENTRY_RECEPTION, nullptr, at, nullptr);
    auto &r = sem_attach_descriptor(entry, DESC_RECEPTION)->as<desc_reception>();
    r.channel = channel;
    r.message_variable = message;
    r.callback = callback;
}

// Records each condition as a matching entry, then works out which channels have to be polled for
// it. A named channel gives at most one reception; without one, the condition spreads over the
// channels of each communication type that has a fitting callback.
void add_receptions(script_node *expression, model_scope *conditions_scope, model_scope *receptions,
                    const char *filter)
{
    for (script_node *condition : conditions_of(expression)) {
        model_entry *message = sem_find_event_variable(sem.root, variable_of(condition));
        model_entry *matching = sem_add_at(conditions_scope, ENTRY_MATCHING, nullptr, condition, filter);
        auto &m = sem_attach_descriptor(matching, DESC_MATCHING)->as<desc_matching>();
        quiet = true;
        m.code_text = matching_text(condition, SEM_GENERATED);
        quiet = false;
        m.trace_text = matching_text(condition, SEM_SCRIPT);
        m.message_variable = message;
        // The matching entry is kept for an unknown variable, but there is nothing to receive
        // into.
        if (!message)
            continue;
        if (const char *channel = channel_of(condition)) {
            model_entry *callback = callback_for(variable_of(condition), channel, condition);
            model_entry *ch = sem_find_entry(sem.root, ENTRY_CHANNEL, channel);
            if (callback && ch)
                add_reception(receptions, ch, message, callback, condition);
            continue;
        }
        const model_entry *type = message_type_of(message);
        for (model_entry *cb = sem.root->first; cb; cb = cb->next) {
            if (cb->kind != ENTRY_CALLBACK || !cb->descriptor)
                continue;
            const auto &d = cb->descriptor->as<desc_callback>();
            bool ambiguous = false;
            // The handler is chosen anew for the communication type of each callback met, since
            // every such type may have its own nearest base class.
            model_entry *chosen = choose_handler(ENTRY_CALLBACK, type, d.comm_type, false, ambiguous);
            if (ambiguous) {
                sem_error(condition, "CBALAMBIG", sem_qtext(variable_of(condition)));
                return;
            }
            // Several callbacks on one communication type lead to the same chosen handler; only an
            // entry for the chosen message type goes on. With virtual callbacks for B and its
            // derived class D, a D message chooses D's both times, and the pass for B stops here.
            if (!chosen || chosen->descriptor->as<desc_callback>().message_type != d.message_type)
                continue;
            mark_used(chosen);
            for (model_entry *ch = sem.root->first; ch; ch = ch->next)
                if (ch->kind == ENTRY_CHANNEL && ch->descriptor->as<desc_channel>().comm_type == d.comm_type)
                    add_reception(receptions, ch, message, chosen, condition);
        }
    }
}

// Works on the receptions already resolved, so it also finds clashes that the script's text does
// not show: MATCHING(a) may spread to channel c1 while MATCHING(b,c1) expects another message type
// there.
bool receptions_collide(const model_scope *receptions, const script_node *at)
{
    for (const model_entry *a = receptions->first; a; a = a->next) {
        const auto &ra = a->descriptor->as<desc_reception>();
        for (const model_entry *b = a->next; b; b = b->next) {
            const auto &rb = b->descriptor->as<desc_reception>();
            if (ra.channel == rb.channel && message_type_of(ra.message_variable) != message_type_of(rb.message_variable)) {
                const std::string channel = entry_name(ra.channel);
                sem_error(at, "DBLCOMTYP",
                          pair_text(entry_name(ra.message_variable).c_str(), channel.c_str(),
                                    entry_name(rb.message_variable).c_str(), channel.c_str()));
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Parts are joined in list order with nothing added between them, so native text must bring its
// own blanks and operators. The form changes only the matching tests; native text is the same in
// both.
std::string sem_matching_expr_text(script_node *expression, sem_text_form form)
{
    std::string out;
    for (script_node *item = expression; item; item = item->child2) {
        if (item->kind != NODE_EXPRESSION)
            sem_unexpected_node(item);
        script_node *part = item->child1;
        if (!part || part->kind == NODE_EMPTY)
            continue;
        if (part->kind == NODE_NATIVE_EXPR)
            out += sem_node_text(part);
        else if (is_matching(part))
            out += matching_text(part, form);
        else
            sem_unexpected_node(part);
    }
    return out;
}

std::string sem_event_expr_text(script_node *expression)
{
    if (!expression)
        return std::string();
    if (expression->kind != NODE_EXPRESSION)
        msg_emit(MSG_INTERNAL, "STXNODNWT", QString::number(NODE_EXPRESSION), expression->file_name,
                 int32_t(expression->line));
    // The check comes first because it may add an implied channel, which turns a "_1" test into a
    // "_2" one, and because the text is then built quietly. Its result is not used: the text is
    // returned even after errors.
    check_event_list(expression);
    return checked_text(expression);
}

namespace {

// Where the operand of "WTIME >", "WTIME >=" or "WTIME =" begins (after
// the operator and any blanks), npos when the text sets no limit.
size_t wtime_operand_at(const std::string &options)
{
    const size_t at = options.find("WTIME");
    if (at == std::string::npos)
        return std::string::npos;
    size_t i = at + 5;
    while (i < options.size() && (options[i] == ' ' || options[i] == '\t'))
        ++i;
    // Only "=" and ">" open a limit; "WTIME < 5" sets none.
    if (i >= options.size() || (options[i] != '=' && options[i] != '>'))
        return std::string::npos;
    ++i;
    if (i < options.size() && options[i] == '=')
        ++i;
    while (i < options.size() && (options[i] == ' ' || options[i] == '\t'))
        ++i;
    // For "WTIME >= 10" this is 9, the position of the "1". It can equal the text's length when
    // nothing follows the operator, so callers must test it before reading a character.
    return i;
}

// A limit written as a string or character constant: the driver would
// compare the time with it.
bool wtime_quoted(const std::string &text)
{
    const size_t at = wtime_operand_at(text);
    // One comparison covers both cases without an operand: npos is the largest size_t, and a
    // position at the text's end is not below the size either.
    return at < text.size() && (text[at] == '"' || text[at] == '\'');
}

// The text with each "WTIME =" that is no comparison written "WTIME ==".
std::string limit_as_comparison(const std::string &text)
{
    // "WTIME = 5" becomes "WTIME == 5", while "WTIME == 5" and "WTIME >= 5" are copied unchanged.
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = text.find("WTIME", i);
        if (at == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        size_t k = at + 5;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        out.append(text, i, k - i);
        // A letter, digit or underscore before the word makes it the end of a longer name, such as
        // XWTIME, whose assignment must stay as written. The cast is needed because isalnum is
        // undefined for negative values.
        const bool word_before = at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        if (!word_before && k < text.size() && text[k] == '=' && (k + 1 >= text.size() || text[k + 1] != '=')) {
            out += "==";
            ++k;
        }
        // k is at least five past the word's start, so each turn moves forward and the loop ends.
        i = k;
    }
    return out;
}

// The condition's text with each matching test read as 1.
std::string native_condition_text(script_node *expression)
{
    // MATCHING(m,c)&&x>0 reads " 1 &&x>0" here. The blanks around the 1 keep it from joining a
    // neighbouring name or number.
    std::string out;
    for (script_node *item = expression; item; item = item->child2) {
        script_node *part = item->child1;
        if (part && part->kind == NODE_NATIVE_EXPR)
            out += sem_node_text(part);
        else if (is_matching(part))
            out += " 1 ";
    }
    return out;
}

} // namespace

std::string sem_wtime_value(const std::string &options)
{
    // The result "0" means that no limit was found, so a limit written as 0 looks the same to the
    // caller.
    size_t i = wtime_operand_at(options);
    if (i == std::string::npos)
        return "0";
    // Skips characters that sort below "*" in ASCII, among them blanks, quotes and parentheses.
    // The cast keeps bytes above 127 from counting as negative and being skipped too.
    while (i < options.size() && static_cast<unsigned char>(options[i]) < '*')
        ++i;
    const size_t start = i;
    // The value runs over the ASCII range from "*" to "z", which holds digits, letters, the
    // underscore and + - * / but no blank or parenthesis. "WTIME >= 10 && x" gives "10" and "WTIME
    // > (a+b)" gives "a+b".
    while (i < options.size() && options[i] >= '*' && options[i] <= 'z')
        ++i;
    if (i == start)
        return "0";
    return options.substr(start, i - start);
}

void sem_check_waittil(script_node *node, model_scope *scope, const char *filter)
{
    script_node *condition = node->child1;
    script_node *options = node->child2;
    if (!condition || !options)
        sem_missing_node(node);
    // Both lists are checked before either result is tested, so errors in the options are reported
    // even when the condition has failed.
    const bool condition_ok = check_event_list(condition);
    const bool options_ok = check_event_list(options);
    if (!condition_ok || !options_ok)
        return;
    std::vector<script_node *> all = conditions_of(condition);
    for (script_node *c : conditions_of(options))
        all.push_back(c);
    // This stands before the entry is added, so a wait refused up to here leaves no WAITTIL entry
    // in the scope.
    if (polls_different_types(all, node))
        return;

    model_entry *entry = sem_add_at(scope, ENTRY_WAITTIL, nullptr, node, filter);
    model_descriptor *desc = sem_attach_descriptor(entry, DESC_WAITTIL);
    auto &d = desc->as<desc_waittil>();
    d.condition_code = checked_text(condition);
    d.options_code = checked_text(options);
    // The condition's own text is written into the driver as it stands: its
    // names and operands are analysed as an IF condition's are, each
    // matching test standing as the truth value it gives.
    const std::string native = native_condition_text(condition);
    sem_truth_condition_class(native, condition);
    sem_check_value_words(native, condition);
    // So are the options, the condition that ends the wait early; "WTIME ="
    // there sets the limit, and is read as the comparison it stands for.
    const std::string native_options = limit_as_comparison(native_condition_text(options));
    // Options that are empty or blank have no operand to analyse, and passing them on would ask
    // for the class of nothing.
    if (native_options.find_first_not_of(" \t") != std::string::npos) {
        sem_truth_condition_class(native_options, options);
        sem_check_value_words(native_options, options);
    }
    // A limit in the options takes precedence; the condition is searched only when the options
    // give "0".
    std::string wtime = sem_wtime_value(*d.options_code);
    if (wtime == "0")
        wtime = sem_wtime_value(*d.condition_code);
    // The limit is written into the driver's time-out arithmetic as it
    // stands: it must read as one expression (a number, a name, an
    // operation on them).
    // It must be a number of time units too: a string, a character or an
    // unknown name does not count time.
    if (wtime_quoted(*d.options_code) || (wtime_operand_at(*d.options_code) == std::string::npos &&
                                          wtime_quoted(*d.condition_code))) {
        // The argument is left empty when no value could be read, as with a limit of two quotes
        // and nothing between them; "abc" in quotes is reported as abc.
        sem_error(node, "WTIMEINCO", sem_qtext(wtime == "0" ? std::string() : wtime));
    } else if (wtime != "0") {
        scenario_type_class cls = CLASS_UNKNOWN;
        int32_t parse_messages = 0;
        decl_ops().expr_silent_check(wtime.c_str(), sem.scope_name.c_str(), cls, parse_messages);
        // The silent check reports nothing itself, so its message count is tested here. The class
        // test relies on the numeric classes lying together from CLASS_ENUM to CLASS_DOUBLE in
        // their enumeration.
        if (parse_messages > 0 || cls < CLASS_ENUM || cls > CLASS_DOUBLE)
            sem_error(node, "WTIMEINCO", sem_qtext(wtime));
    }
    d.wtime = wtime;
    d.condition_trace = sem_matching_expr_text(condition, SEM_SCRIPT);
    d.options_trace = sem_matching_expr_text(options, SEM_SCRIPT);
    model_scope *conditions_scope = sem_new_scope(desc, scope);
    d.receptions = sem_new_scope(nullptr, nullptr);
    // Numbers are given out only here, after the early returns, so waits refused there leave no
    // gap in the sequence.
    d.number = sem.waittil_number++;

    // Condition and options fill the same two scopes, so a reception needed by both is recorded
    // once and clashes between them can be seen below.
    add_receptions(condition, conditions_scope, d.receptions, filter);
    add_receptions(options, conditions_scope, d.receptions, filter);
    if (receptions_collide(d.receptions, node))
        return;
    // The root gets an item of its own for this wait, sharing the descriptor filled above. A
    // collision returns before this, so such a wait has its entry in the scope but no item in the
    // root.
    model_entry *item =
        sem_prepend_entry(sem.root, ENTRY_WAITTIL_ITEM, nullptr, node->file_name, node->file_number, node->line, filter);
    sem_share_descriptor(item, desc);
    sem_link_in_chain(sem.root, item);
}

void sem_check_send(script_node *node, model_scope *scope, const char *filter)
{
    script_node *arguments = sem_expect_node(node->child1, NODE_SEND_ARGUMENTS);
    script_node *variable = sem_expect_node(arguments->child1, NODE_IDENT);
    script_node *channel_name = sem_expect_node(arguments->child2, NODE_IDENT);
    model_entry *message = sem_find_event_variable(sem.root, variable->text);
    if (!message) {
        sem_error(node, "UNKMSGNAM", sem_qtext(variable->text));
        return;
    }
    model_entry *channel = sem_find_channel(sem.root, channel_name->text);
    if (!channel) {
        sem_error(node, "UNKCHANAM", sem_qtext(channel_name->text));
        return;
    }
    // The communication type narrows the choice of procsend; without it choose_handler would
    // accept one from any communication type, so a missing one ends the check.
    const model_entry *comm = channel->descriptor->as<desc_channel>().comm_type;
    if (!comm)
        sem_missing_node(node);
    model_entry *type = message->descriptor->as<desc_message_variable>().message_type;
    bool ambiguous = false;
    model_entry *procsend = choose_handler(ENTRY_PROCSEND, type, comm, false, ambiguous);
    if (!procsend) {
        // A tie gives two messages, PSENDAMBIG and then PSNOTDECL; a plain lack of a procsend
        // gives only the second.
        if (ambiguous)
            sem_error(node, "PSENDAMBIG", sem_qtext(entry_name(type)));
        sem_error(node, "PSNOTDECL", QString());
        return;
    }
    mark_used(procsend);
    message->descriptor->as<desc_message_variable>().used = 1;
    model_entry *entry = sem_add_at(scope, ENTRY_SEND, nullptr, node, filter);
    sem_link_in_chain(sem.root, entry);
    auto &d = sem_attach_descriptor(entry, DESC_SEND)->as<desc_send>();
    d.channel = channel;
    d.message_variable = message;
    d.procsend = procsend;
    d.event = -1;

    // The check tree belongs to the message type, not to the statement, so once one is there later
    // SENDs of that type skip this block.
    if (type && !type->descriptor->as<desc_message_type>().check_tree) {
        const char *scope_name = sem.scope_name.c_str();
        if (!decl_ops().symbol_in_scope("xvl_msgrcv", scope_name))
            sem_declare_text("int xvl_msgrcv;", scope_name, node);
        // The tree is built between this call and the pop, both given the same 2. The order
        // matters: xvl_msgrcv is first tied to this message's type, and the pop must wait until
        // the tree is built.
        decl_ops().check_variable(2, scope_name, "xvl_msgrcv", entry_name(type).c_str(), node->file_name, node->line);
        sem_build_reception_check(type, node);
        decl_ops().pop_block_declarations(2);
    }
}
