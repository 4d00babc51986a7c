// The preprocessor's macro table and its definitions: "#define", "#undef"
// and -D options.
#include "prepro_internal.h"
#include "prepro_state.h"

#include "messages.h"

#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Macro table

uint32_t name_hash(const char *name, int32_t length)
{
    // The bytes are read as unsigned so that a character above 127 hashes the same whether or not
    // plain char is signed.
    const auto *u = reinterpret_cast<const unsigned char *>(name);
    uint32_t h = HASH_SEED;
    for (int32_t i = 0; i < length; ++i)
        h = hash_step(h, u[i]);
    return h;
}

// The chains of a table when its first macro comes; then twice as many
// whenever the macros are twice as many as the chains.
static constexpr uint32_t FIRST_CHAINS = 2048;

// The mask works as a remainder because the table sizes are powers of two: 2048, then doubled. It
// keeps just the low bits of the hash, so the shifts and the multiplication first mix the high
// bits into them.
static inline uint32_t chain_of(uint32_t h, uint32_t size)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h & (size - 1);
}

// The heads of twice as many chains: every node moves to its new chain
// with the nodes of its name in the same order (the newest first).
static void grow_chains()
{
    // A table without chains starts at FIRST_CHAINS; 2048 chains become 4096, and so on.
    const uint32_t size = macros->size ? macros->size * 2 : FIRST_CHAINS;
    auto **heads = static_cast<macro_node **>(mem_calloc(size, sizeof(macro_node *)));
    std::vector<macro_node *> chain;
    for (uint32_t b = 0; b < macros->size; ++b) {
        chain.clear();
        for (macro_node *n = macros->heads[b]; n; n = n->next)
            chain.push_back(n);
        // from the oldest, each put at the head of its new chain
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // Putting nodes at the head reverses their order, so the walk starts from the oldest.
            // With A2 (newer) before A1, A1 is put in first and A2 then lands before it, and a
            // lookup still meets the newest definition first.
            macro_node *n = *it;
            // The hash is not kept in the node, so it is computed again from the name.
            macro_node **head = &heads[chain_of(name_hash(n->name, n->length), size)];
            n->prev = nullptr;
            n->next = *head;
            if (n->next)
                n->next->prev = n;
            *head = n;
            // bucket points into the array of heads itself. It must be moved to the new array
            // before the old one is freed, or unlink_node would write into released memory.
            n->bucket = head;
        }
    }
    mem_free(macros->heads);
    macros->heads = heads;
    macros->size = size;
}

// Links a node at the head of the chain of its name.
void link_node(macro_node *node, uint32_t h)
{
    // An empty table passes this test too (0 >= 0), which is how the first chains get made. With
    // 2048 chains the next growth comes when a node is linked while 4096 are already there. It has
    // to happen before the bucket is taken, since growing replaces the array.
    if (macros->count >= uint64_t(macros->size) * 2)
        grow_chains();
    node->bucket = &macros->heads[chain_of(h, macros->size)];
    node->prev = nullptr;
    node->next = *node->bucket;
    if (node->next)
        node->next->prev = node;
    *node->bucket = node;
    ++macros->count;
}

// Takes a node off its chain.
void unlink_node(macro_node *node)
{
    // A node without a predecessor is the first of its chain, so the head that bucket points to is
    // what has to change.
    if (node->prev)
        node->prev->next = node->next;
    else
        *node->bucket = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->next = node->prev = nullptr;
    if (macros->count)
        --macros->count;
}

static int32_t ident_length(const char *text)
{
    int32_t n = 0;
    while (is_id(text[n]))
        ++n;
    return n;
}

// Finds the newest node of a name, or null. A negative length means the name is measured up to its
// first non-identifier character, and a negative hash means it is computed here. The hash
// parameter has 64 bits so that all 32-bit hashes stay distinct from that -1. A hash passed in
// must come from name_hash over the same characters.
macro_node *macro_lookup(const char *name, int32_t length, int64_t hash)
{
    if (!macros || !macros->size)
        return nullptr;
    if (length < 0)
        length = ident_length(name);
    const uint32_t h = hash < 0 ? name_hash(name, length) : uint32_t(hash);
    for (macro_node *n = macros->heads[chain_of(h, macros->size)]; n; n = n->next)
        if (n->length == length && (length == 0 || n->name[0] == name[0]) &&
            memcmp(n->name, name, size_t(length)) == 0)
            return n;
    return nullptr;
}

// Adds a node without looking for an existing one of the same name; the new node then hides the
// older one until it is unlinked. The node takes over def. Unlike macro_lookup, a negative length
// here means the whole string up to its NUL.
macro_node *macro_install(const char *name, int32_t length, int32_t kind, macro_definition *def,
                          int32_t value, int64_t hash)
{
    if (length < 0)
        length = int32_t(strlen(name));
    const uint32_t h = hash < 0 ? name_hash(name, length) : uint32_t(hash);
    // the name is stored right after the node, in the same block
    auto *node = static_cast<macro_node *>(mem_malloc(sizeof(macro_node) + uint64_t(length) + 1));
    *node = macro_node{};
    // The name starts just past the node, so freeing the node frees the name as well, and the name
    // must not be freed separately.
    node->name = reinterpret_cast<char *>(node + 1);
    memcpy(node->name, name, size_t(length));
    node->name[length] = '\0';
    node->length = length;
    node->kind = kind;
    node->def = def;
    node->value = value;
    link_node(node, h);
    return node;
}

// Releases the parameter references one by one, as each is a block of its own, then the
// definition. Null is accepted. An expansion level must no longer be reading the text:
// set_definition is the way in that checks this.
void free_definition(macro_definition *def)
{
    if (!def)
        return;
    for (macro_ref *r = def->refs; r;) {
        macro_ref *next = r->next;
        mem_free(r);
        r = next;
    }
    mem_free(def);  // with its text and parameter names
}

// Replaces a node's definition; one still read by an expansion level is
// kept until the end of the run.
void set_definition(macro_node *node, macro_definition *def)
{
    // Setting the definition a node already has must not free it, hence the comparison of
    // pointers.
    if (node->def && node->def != def) {
        if (node->busy)
            retired_definitions.push_back(node->def);
        else
            free_definition(node->def);
    }
    node->def = def;
}

// Removes a macro from the table at once, so that lookups no longer find it, but a node still in
// use by an input level keeps its memory and definition. It is then marked as removed, and
// pop_level frees it when the last such level ends.
void macro_unlink(macro_node *node)
{
    unlink_node(node);
    if (node->busy) {
        node->removed = true;
        return;
    }
    set_definition(node, nullptr);
    mem_free(node);  // with its name
}

// ---------------------------------------------------------------------------
// Definitions

static std::string normalized_space(const char *text, int64_t length, bool trim_front, bool trim_back)
{
    // Each run of white space becomes one blank, written when the next other character comes. " a
    // + b " trimmed at both ends gives "a + b". The newline and blank pairs that collect_expansion
    // adds at the ends of a text count as white space, so they vanish here too.
    std::string out;
    bool in_space = false;
    for (int64_t i = 0; i < length; ++i) {
        if (is_space(text[i])) {
            in_space = true;
            continue;
        }
        if (in_space && (!out.empty() || !trim_front))
            out += ' ';
        in_space = false;
        out += text[i];
    }
    if (in_space && !trim_back && (!out.empty() || !trim_front))
        out += ' ';
    return out;
}

// Compares two definitions piece by piece: the parameter names, then for each parameter reference
// its attributes and the text before it, and last the text after the final reference. The amount
// of white space does not matter, but its presence between two tokens does: "a + b" differs from
// "a+b".
static bool same_definition(const macro_definition *a, const macro_definition *b)
{
    if (a->nparams != b->nparams || strcmp(a->param_names, b->param_names) != 0)
        return false;
    const macro_ref *ra = a->refs, *rb = b->refs;
    const char *ta = a->text, *tb = b->text;
    bool first = true;
    for (;;) {
        // One list of references may end before the other, which already makes the definitions
        // different. Only the piece after the last reference is trimmed at its end; blanks before
        // a reference separate tokens.
        if (!ra || !rb) {
            if (ra || rb)
                return false;
            const int64_t la = a->length - (ta - a->text), lb = b->length - (tb - b->text);
            return normalized_space(ta, la, first, true) == normalized_space(tb, lb, first, true);
        }
        if (ra->index != rb->index || ra->quote != rb->quote || ra->paste_before != rb->paste_before ||
            ra->paste_after != rb->paste_after)
            return false;
        if (normalized_space(ta, ra->literal_length, first, false) !=
            normalized_space(tb, rb->literal_length, first, false))
            return false;
        ta += ra->literal_length;
        tb += rb->literal_length;
        first = false;
        ra = ra->next;
        rb = rb->next;
    }
}

// variadic is 0 without dots, 1 for a named rest parameter ("args...") and 2 for a bare "...". The
// bare form also has an entry in names, an empty string, so it counts as a parameter.
struct parameter_list {
    std::vector<std::string> names;
    int32_t variadic = 0;
};

// Answers the position of the parameter, -1 for __VA_ARGS__ when the list ends in a bare "...", or
// -2 when the name is no parameter. Callers therefore test against -1, not against 0.
static int32_t parameter_index(const parameter_list &params, const char *name, size_t length)
{
    for (size_t i = 0; i < params.names.size(); ++i)
        if (params.names[i].size() == length && memcmp(params.names[i].data(), name, length) == 0)
            return int32_t(i);
    if (params.variadic == 2 && length == 11 && memcmp(name, "__VA_ARGS__", 11) == 0)
        return -1;
    return -2;
}

// Builds the stored expansion of a body.
static macro_definition *collect_expansion(const char *body, const char *end, const parameter_list *params,
                                           int32_t nparams)
{
    // The stored text leaves the parameters out: each reference records how much literal text
    // precedes it. For parameters a and b, the body "a + b" gives the text " + " and a final
    // marker pair, with a reference to a after 0 characters and one to b after 3 more.
    std::string exp;
    // room for the expansion at once when the body has no blanks at its
    // ends (those become marker pairs): the body and a final marker pair
    exp.reserve(size_t(end - body) + 3);
    macro_ref *first = nullptr, **tail = &first;
    macro_ref *last_ref = nullptr;
    // last_ref_end is the length of the text when the last reference was added. While the text
    // still has that length, nothing stands between the reference and the current place.
    size_t literal_start = 0, last_ref_end = size_t(-1);
    bool paste_next = false;

    const char *e = end;
    while (e > body && is_space(e[-1]))
        --e;
    const char *p = body;
    // Blanks before the body are kept as marker pairs, a newline and a blank for each. They belong
    // to the literal text of the first reference.
    while (p < e && is_space(*p)) {
        exp += '\n';
        exp += ' ';
        ++p;
    }
    auto add_ref = [&](int32_t index, uint8_t quote) {
        auto *r = static_cast<macro_ref *>(mem_calloc(1, sizeof(macro_ref)));
        r->index = index;
        r->quote = quote;
        r->literal_length = int32_t(exp.size() - literal_start);
        r->paste_before = paste_next ? 1 : 0;
        paste_next = false;
        literal_start = exp.size();
        last_ref_end = exp.size();
        *tail = r;
        tail = &r->next;
        last_ref = r;
    };
    while (p < e) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const char quote = c;
            const char *q = p + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. An unterminated literal runs to the end of the body.
            while (q < e && *q != quote) {
                if (*q == '\\' && q + 1 < e)
                    ++q;
                ++q;
            }
            if (q < e)
                ++q;
            if (traditional && params) {
                // parameters are replaced inside literals, without added quotes
                exp += c;
                const char *r = p + 1;
                // stop is the closing quote, or the end of an unterminated literal. The test q > p
                // + 1 keeps a lone quote at the end of the body from being taken as its own
                // closing quote and written twice.
                const char *stop = (q <= e && q > p + 1 && q[-1] == quote) ? q - 1 : q;
                while (r < stop) {
                    if (is_start(*r)) {
                        const char *s = r;
                        while (r < stop && is_id(*r))
                            ++r;
                        const int32_t index = parameter_index(*params, s, size_t(r - s));
                        if (index >= -1)
                            add_ref(index, uint8_t(quote));
                        else
                            exp.append(s, size_t(r - s));
                        continue;
                    }
                    exp += *r++;
                }
                exp.append(stop, size_t(q - stop));
            } else {
                exp.append(p, size_t(q - p));
            }
            paste_next = false;
            p = q;
            continue;
        }
        // "##" leaves no character behind. The blanks before it are taken off, though not past
        // literal_start, because the text before that is already counted in a reference. For
        // parameters a and b, "a ## b" sets paste_after on a and paste_before on b with no text
        // between them; for plain names x and y the text simply becomes "xy".
        if (!traditional && c == '#' && p + 1 < e && p[1] == '#') {
            while (exp.size() > literal_start && (exp.back() == ' ' || exp.back() == '\t'))
                exp.pop_back();
            if (last_ref && last_ref_end == exp.size())
                last_ref->paste_after = 1;
            p += 2;
            while (p < e && is_hspace(*p))
                ++p;
            paste_next = true;
            continue;
        }
        // "#" makes the argument a string and "#@" a character literal, noted as the quote of the
        // reference. Before anything that is not a parameter the operator is dropped with a
        // warning and the name, if there is one, stays as plain text. A macro without a parameter
        // list has no parameters, so that is the outcome there for each "#".
        if (!traditional && c == '#') {
            ++p;
            uint8_t quote = '"';
            if (p < e && *p == '@') {
                quote = '\'';
                ++p;
            }
            while (p < e && is_hspace(*p))
                ++p;
            const char *s = p;
            while (p < e && is_id(*p))
                ++p;
            const int32_t index = (params && s < p && is_start(*s)) ? parameter_index(*params, s, size_t(p - s)) : -2;
            if (index < -1) {
                prepro_report(MSG_WARNING, 0, "OPERMACRO", "");
                exp.append(s, size_t(p - s));
                continue;
            }
            add_ref(index, quote);
            continue;
        }
        // An escaped "#" loses its backslash and is not taken as an operator. Other pairs are
        // copied whole, so that a quote after a backslash does not open a literal.
        if (c == '\\' && p + 1 < e) {
            if (p[1] == '#') {
                exp += '#';
            } else {
                exp += c;
                exp += p[1];
            }
            p += 2;
            continue;
        }
        if (c == '/' && p + 1 < e && p[1] == '*' && traditional) {
            const char *q = p + 2;
            while (q + 1 < e && !(q[0] == '*' && q[1] == '/'))
                ++q;
            p = q + 1 < e ? q + 2 : e;
            continue;
        }
        if (is_start(c)) {
            const char *s = p;
            while (p < e && is_id(*p))
                ++p;
            const int32_t index = params ? parameter_index(*params, s, size_t(p - s)) : -2;
            if (index >= -1) {
                add_ref(index, 0);
            } else {
                exp.append(s, size_t(p - s));
                paste_next = false;
            }
            continue;
        }
        // A number is taken together with the letters and dots that follow, so a parameter x is
        // not replaced inside "0x1".
        if (c >= '0' && c <= '9') {
            const char *s = p;
            while (p < e && (is_id(*p) || *p == '.'))
                ++p;
            exp.append(s, size_t(p - s));
            paste_next = false;
            continue;
        }
        exp += c;
        if (!is_space(c))
            paste_next = false;
        ++p;
    }
    // Each trailing blank is kept after a newline of its own, and a trailing newline becomes the
    // pair of newline and blank. A body without trailing blanks gets one final pair, or a single
    // blank when its text holds "//" anywhere, literals included.
    if (e < end) {
        for (const char *t = e; t < end; ++t) {
            exp += '\n';
            exp += (*t == '\n') ? ' ' : *t;
        }
    } else if (!traditional) {
        if (exp.find("//") != std::string::npos)
            exp += ' ';
        else
            exp += "\n ";
    }
    // The names are joined from the last to the first: (a, b) gives "b, a". same_definition
    // compares this string, so renaming a parameter makes a different definition.
    std::string joined;
    if (params)
        for (size_t i = params->names.size(); i-- > 0;) {
            joined += params->names[i];
            if (i)
                joined += ", ";
        }
    // one block: the record, then its text, then the parameter names
    auto *def = static_cast<macro_definition *>(
        mem_malloc(sizeof(macro_definition) + exp.size() + 1 + joined.size() + 1));
    *def = macro_definition{};
    // nparams is -1 for a macro without a parameter list and 0 for an empty list, which keeps "A"
    // and "A()" apart.
    def->nparams = nparams;
    def->length = int32_t(exp.size());
    def->text = reinterpret_cast<char *>(def + 1);
    memcpy(def->text, exp.c_str(), exp.size() + 1);
    def->refs = first;
    def->param_names = def->text + exp.size() + 1;
    memcpy(def->param_names, joined.c_str(), joined.size() + 1);
    return def;
}

// Takes over def and gives it to the node of that name, or to a new one. A name already defined as
// a macro is reported when the definitions differ; a constant becomes a macro without a message.
static void enter_definition(const char *name, int32_t length, macro_definition *def)
{
    const int64_t hash = int64_t(name_hash(name, length));
    macro_node *node = macro_lookup(name, length, hash);
    if (!node) {
        macro_install(name, length, KIND_MACRO, def, 0, hash);
        return;
    }
    const std::string shown(name, size_t(length));
    if (node->kind == KIND_MACRO || node->kind == KIND_DISABLED) {
        // The comparison must come before set_definition, which may free the old definition. The
        // kind is left alone: a disabled macro stays disabled until pop_level enables it again.
        if (!same_definition(node->def, def))
            prepro_report(MSG_WARNING, 0, "IDENREDEF", shown.c_str());
        set_definition(node, def);
        return;
    }
    if (node->kind != KIND_CONSTANT)
        prepro_report(MSG_WARNING, 0, "IDENREDEF", shown.c_str());
    node->kind = KIND_MACRO;
    set_definition(node, def);
}

// Reads "NAME body" or "NAME(parameters) body" from [text, end), which needs no NUL at its end. A
// fault in the parameter list that ends the reading leaves the table as it was, since the
// definition is entered last.
void define_text(const char *text, const char *end)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *name = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t length = int32_t(p - name);
    // These messages do not stop the definition: the name is entered even when it is empty or
    // starts with a digit.
    if (length == 0) {
        prepro_report(MSG_WARNING, 0, "INVAMACRO", "");
    } else if (!is_start(*name)) {
        prepro_report(MSG_WARNING, 0, "INVAMACRO", std::string(name, size_t(length)).c_str());
    } else if (length == 7 && memcmp(name, "defined", 7) == 0) {
        prepro_report(MSG_WARNING, 0, "INVDEFINE", "");
    }
    // The bracket must follow the name directly. In "A (x)" the blank makes "(x)" the body of a
    // macro without parameters.
    if (p < end && (*p == '(' || *p == '[')) {
        const char closer = *p == '(' ? ')' : ']';
        const int32_t bracket = *p == '[' ? 1 : 0;
        parameter_list params;
        ++p;
        for (;;) {
            p = skip_hspace(p, end);
            if (p >= end) {
                prepro_report(MSG_WARNING, 0, "UNTPARDEF", "");
                return;
            }
            // The closer is accepted here just for an empty list. After a comma a parameter has to
            // follow, so "(a,)" ends in a message below.
            if (*p == closer && params.names.empty())
                break;
            if (params.variadic) {
                prepro_report(MSG_WARNING, 0, "BADPARDEF",
                              translated("Warning Parameter", "another parameter follow \"...\"").c_str());
                return;
            }
            if (!is_start(*p) && *p != '.')
                prepro_report(MSG_WARNING, 0, "PARASTART", std::string(p, size_t(end - p)).c_str());
            const char *s = p;
            while (p < end && is_id(*p))
                ++p;
            const char *dots = p;
            while (p < end && *p == '.')
                ++p;
            const int64_t ndots = p - dots;
            if (ndots && ndots != 3)
                prepro_report(MSG_WARNING, 0, "BADPARDEF", translated("Warning Parameter", "\"...\" expected").c_str());
            // "args..." gives 1 and "..." gives 2. A wrong number of dots is reported but still
            // makes the macro variadic.
            if (ndots)
                params.variadic = dots > s ? 1 : 2;
            if (dots == s && !ndots) {
                prepro_report(MSG_WARNING, 0, "BADPARDEF", std::string(s, size_t(end - s)).c_str());
                return;
            }
            params.names.emplace_back(s, size_t(dots - s));
            p = skip_hspace(p, end);
            if (p >= end) {
                prepro_report(MSG_WARNING, 0, "UNTPARDEF", "");
                return;
            }
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == closer)
                break;
            prepro_report(MSG_WARNING, 0, "BADPARDEF", std::string(p, size_t(end - p)).c_str());
            return;
        }
        ++p;
        // One blank separates the list from the body and is dropped; further ones reach
        // collect_expansion and become marker pairs.
        if (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        macro_definition *def = collect_expansion(p, end, &params, int32_t(params.names.size()));
        def->variadic = params.variadic;
        def->bracket = bracket;
        enter_definition(name, length, def);
        return;
    }
    if (p < end && is_hspace(*p))
        ++p;
    macro_definition *def = collect_expansion(p, end, nullptr, -1);
    enter_definition(name, length, def);
}

void do_define(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    define_text(text, end);
}

// Removes a macro by name; text after the name is ignored, and a name that is not defined passes
// without a message.
void undef_text(const char *text, const char *end)
{
    const char *p = text;
    p = skip_hspace(p, end);
    const char *name = p;
    while (p < end && is_id(*p))
        ++p;
    const int32_t length = int32_t(p - name);
    if (length == 0)
        return;
    if (length == 7 && memcmp(name, "defined", 7) == 0)
        prepro_report(MSG_WARNING, 0, "UNDEFININ", "defined");
    // macro_install can leave several nodes of one name, so the loop goes on until none is found.
    // It ends because macro_unlink takes even a busy node off its chain at once.
    while (macro_node *node = macro_lookup(name, length, -1)) {
        if (node->kind != KIND_CONSTANT && node->kind != KIND_MACRO)
            prepro_report(MSG_WARNING, 0, "UNDEFININ", std::string(name, size_t(length)).c_str());
        macro_unlink(node);
    }
}

void do_undef(const char *text, const char *end, prepro_level *, prepro_output *, const directive_entry *)
{
    undef_text(text, end);
}

// Turns an option into the text of a "#define" and enters it: "X" becomes "X 1", "X=2" becomes "X
// 2", and "X=" an empty body. A parameter list is refused, as the name must be followed by "=" or
// the end.
void define_option(const char *text)
{
    in_temporary_level("*Initialization*", [&] {
        const char *p = text;
        while (is_id(*p))
            ++p;
        if (p == text || (*p && *p != '=')) {
            const std::string shown = std::string("-D") + text;
            prepro_report(MSG_WARNING, 0, "MALFOROPT", shown.c_str());
            return;
        }
        std::string def(text, size_t(p - text));
        // The blank also keeps a value such as "(2)" from being read as a parameter list.
        def += ' ';
        if (!*p) {
            def += '1';
        } else {
            for (const char *q = p + 1; *q;) {
                // Line continuations in the value are left out, which joins the lines around them.
                if (is_continuation(q)) {
                    q += continuation_length(q);
                    continue;
                }
                def += *q++;
            }
        }
        define_text(def.data(), def.data() + def.size());
    });
}
