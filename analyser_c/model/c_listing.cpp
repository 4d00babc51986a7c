// The symbol listing: header box, global variables, the variables of each
// service and the declared types, each type described in words.
#include "c_listing.h"
#include "c_typeops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Texts of one language. service, array and self_pointer contain a %s that fill replaces; the
// others are written as they stand.
struct labels {
    const char *tool, *command, *file, *title, *globals, *service, *types;
    const char *integer, *unsigned_integer, *character, *real, *array, *pointer, *function;
    const char *structure, *union_word, *enum_word, *self_pointer, *unspecified;
};

// Indexed by the language number, with each row in the field order of labels, so a new text must
// go at the same place in the struct and in all three rows. The literal "r\xc3\xa9" "el" is split
// because a hex escape swallows every hex digit that follows, and the e would count as one.
const labels label_table[3] = {
    {"OUTIL", "COMMANDE", "FICHIER", "TABLE DES SYMBOLES", "Variables globales", "Variables locales au service %s",
     "Types declares", "entier", "entier non signe", "caractere", "reel", "tableau [%s] de", "pointeur sur",
     "fonction retournant", "structure", "union", "enum", "%s pointeur sur la structure en cours",
     "type non precise"},
    {"OUTIL", "COMMANDE", "FICHIER", "TABLE DES SYMBOLES", "Variables globales", "Variables locales au service %s",
     "Types declar\xc3\xa9s", "entier", "entier non sign\xc3\xa9", "caract\xc3\xa8re", "r\xc3\xa9" "el",
     "tableau [%s] de", "pointeur sur", "fonction retournant", "structure", "union", "enum",
     "%s pointeur sur la structure en cours", "type non precis\xc3\xa9"},
    {"TOOL", "COMMAND", "FILE", "SYMBOLS TABLE", "Global variables", "Variables for %s's service", "Declared types",
     "integer", "unsigned integer", "character", "real", "array [%s] of", "pointer on", "function returning",
     "structure", "union", "enum", "%s pointer on the current structure", "type not specified"},
};

// Full width of a box line, including the two characters of the comment mark at each end, which
// leaves 68 for text.
constexpr size_t BOX_WIDTH = 72;

// Replaces the first %s only and inserts value as plain text, so a percent sign in a name or
// dimension has no effect. A format without %s comes back unchanged.
std::string fill(const char *format, const std::string &value)
{
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// Holds the labels, the output callback and its state for one listing. describe builds text that
// may contain newlines, variable puts a name before it, and line cuts the result up for the
// writer.
struct listing {
    const labels &l;
    c_symbol_table *table;
    c_line_writer writer;
    void *context;
    // Drops to false at the first failed write and stays there. Later lines are still built but no
    // longer sent, and the final return value reports it.
    bool ok = true;

    void line(const std::string &text)
    {
        // a text with newlines is written line by line
        size_t start = 0;
        // The last part is written even when empty, so an empty text gives one blank line and
        // "a\nb" gives two lines.
        for (;;) {
            const size_t nl = text.find('\n', start);
            const std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (ok && !writer(part.c_str(), context))
                ok = false;
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }

    // Long text is folded: the first piece takes 68 bytes and later ones 66 behind a two-blank
    // indent, so 150 ASCII characters become pieces of 68, 66 and 16.
    void box(const std::string &text, char pad = ' ')
    {
        const size_t room = BOX_WIDTH - 4;
        std::string rest = text;
        bool first = true;
        // The test comes last so that empty text still gives one line; stars and empty_box depend
        // on this.
        do {
            std::string piece;
            if (first) {
                piece = rest.substr(0, room);
                rest = rest.size() > room ? rest.substr(room) : "";
            } else {
                piece = "  " + rest.substr(0, room - 2);
                rest = rest.size() > room - 2 ? rest.substr(room - 2) : "";
            }
            first = false;
            // padded by characters, not bytes: accented words take two bytes
            size_t shown = 0;
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so an
            // accented e of two bytes takes one column and the right edge stays aligned.
            for (unsigned char c : piece)
                if ((c & 0xc0) != 0x80)
                    ++shown;
            if (shown < room)
                piece.append(room - shown, pad);
            line("/*" + piece + "*/");
        } while (!rest.empty());
    }

    void stars() { box("", '*'); }
    void empty_box() { box(""); }

    void section(const std::string &title)
    {
        stars();
        empty_box();
        box("        " + title);
        empty_box();
        stars();
        line("");
    }

    // Returns the type in words, always starting with a blank so that pieces can be appended
    // directly: an array of 4 pointers to int gives " array [4] of pointer on integer" in English.
    // A tagged structure, union or enum is reduced to its tag unless it is the node passed as
    // listed, which keeps nested types from being spelled out again.
    std::string describe(const c_type_node *type, const c_type_node *listed, const c_type_node *current, int depth)
    {
        // Ends the text for chains that are too deep or circular.
        if (depth > C_TYPE_DEPTH_LIMIT)
            return " ...";
        const c_type_node *t = C_strip(type);
        if (!t)
            return std::string(" int(") + l.unspecified + ")";
        switch (t->kind) {
        case C_INTEGRAL: {
            const base_payload *b = C_base_of(t);
            // Tested before the sign, so an unsigned char is also listed as a character.
            if (b->char_flag)
                return std::string(" ") + l.character;
            // Positive bits mean unsigned, the convention C_compose_type follows when it merges
            // integral words.
            return std::string(" ") + (b->bits > 0 ? l.unsigned_integer : l.integer);
        }
        case C_FLOATING:
            return std::string(" ") + l.real;
        case C_STRUCT:
        case C_UNION: {
            std::string out = std::string(" ") + (t->kind == C_UNION ? l.union_word : l.structure);
            const atom tag = C_tag_of(t);
            // Without a tag there is no name to refer to, so the body is written out wherever the
            // type appears.
            if (tag && t != listed)
                return out + " " + tag;
            out += " {\n";
            for (const c_field_entry *f = C_fields_of(t); f; f = f->next) {
                const c_symbol_rec *s = f->symbol;
                const std::string name = s && s->name ? s->name : "";
                const c_type_node *ft = s ? C_strip(s->type) : nullptr;
                const c_type_node *pointee = C_pointer_of(ft) ? C_strip(C_pointer_of(ft)->pointee) : nullptr;
                out += "\t";
                // A field pointing straight back to the enclosing type gets a fixed phrase.
                // Payloads are compared too, because the same structure can be reached through
                // another node.
                if (pointee && (pointee == t || pointee->payload == t->payload))
                    out += fill(l.self_pointer, name);
                else
                    out += name + describe(s ? s->type : nullptr, nullptr, t, depth + 1);
                // Bit-field width, kept as text: a field flag of width 1 ends in " : 1;".
                if (f->width)
                    out += std::string(" : ") + f->width;
                out += ";\n";
            }
            return out + "}";
        }
        case C_ENUM: {
            const c_enum_payload *e = C_enum_of(t);
            std::string out = std::string(" ") + l.enum_word;
            if (e->tag && t != listed)
                return out + " " + e->tag;
            out += " {\n";
            for (const c_enumerator *item = e->first; item; item = item->next) {
                out += "\t";
                out += str_or_empty(item->name);
                // Enumerators without an explicit value are listed by name alone; no value is
                // computed for them.
                if (item->value_tree) {
                    out += " = ";
                    init_value_text(item->value_tree, out);
                }
                out += "\n";
            }
            return out + "}";
        }
        case C_POINTER:
            return std::string(" ") + l.pointer + describe(C_pointer_of(t)->pointee, nullptr, current, depth + 1);
        case C_ARRAY: {
            const c_array_payload *a = C_array_of(t);
            std::string dim = a->dimension ? a->dimension : "";
            return " " + fill(l.array, dim) + describe(a->element, nullptr, current, depth + 1);
        }
        case C_FUNCTION: {
            const c_function_payload *f = C_function_of(t);
            std::string out = std::string(" ") + l.function + describe(f->result, nullptr, current, depth + 1) + " (";
            bool first = true;
            for (const c_param_entry *e = f->first; e; e = e->next) {
                // The separator holds a newline, so line puts each parameter after the first on
                // its own output line.
                if (!first)
                    out += ",\n";
                first = false;
                const c_symbol_rec *s = e->symbol;
                out += s && s->name ? s->name : "";
                out += describe(s ? s->type : nullptr, nullptr, current, depth + 1);
            }
            return out + ")";
        }
        case C_VOID:
            return std::string(" void (") + l.unspecified + ")";
        case C_ELLIPSIS:
            return " ...";
        default:
            return std::string(" int(") + l.unspecified + ")";
        }
    }

    void variable(const c_symbol_rec *s)
    {
        std::string head = std::string(str_or_empty(s->name)) + " :";
        // Descriptions line up after a 24-character head: "count :" is 7 long and gets 17 blanks.
        // A longer head is kept whole and pushes its description to the right.
        if (head.size() < 24)
            head.append(24 - head.size(), ' ');
        line(head + describe(s->type, nullptr, nullptr, 0));
    }
};

// Whether a global symbol is listed as a variable.
bool listed_global(const c_symbol_rec *s)
{
    // A symbol with an owner belongs to a service and is listed in that service's section instead.
    if (s->owner || !s->type)
        return false;
    const c_type_node *t = s->type;
    // Qualifiers are peeled off so that the kind below decides; the guard ends the walk on a
    // circular chain.
    for (int guard = 0; t && t->kind == C_QUALIFIER && guard < C_TYPE_DEPTH_LIMIT; ++guard)
        t = C_qualifier_of(t)->type;
    if (!t)
        return false;
    switch (t->kind) {
    case C_INTEGRAL:
    case C_FLOATING:
    case C_POINTER:
    case C_ARRAY:
    case C_VOID:
        return true;
    case C_STRUCT:
    case C_ENUM:
    case C_UNION:
        // A variable whose structure, union or enum has no tag is left out of the global section.
        return C_tag_of(t) != nullptr;
    case C_TYPEDEF: {
        const c_typedef_payload *p = C_typedef_of(t);
        // A symbol with the same name as its typedef node is the typedef declaration itself and is
        // not a variable. For a type T, the symbol T is left out and a variable x of type T is
        // listed.
        return !(p->name && s->name && std::strcmp(p->name, s->name) == 0);
    }
    default:
        return false;
    }
}

// Visits symbols bucket by bucket and along each chain, so the listing follows the table's layout
// and is not sorted by name. Cells without a symbol are skipped, so f can use its argument without
// a null test.
template <typename F> void each_cell(c_symbol_table *table, int32_t region, F f)
{
    for (int b = 0; b < C_BUCKETS; ++b)
        for (c_decl_entry *cell = table->regions[region][b].head; cell; cell = cell->next)
            if (cell->symbol)
                f(cell->symbol);
}

} // namespace

// Returns 1 when every line was accepted, and 0 when a write failed or when table or writer is
// null, in which case nothing is written. The other pointers may be null: missing texts become
// empty and missing services drop those sections.
int32_t C_write_symbol_listing(const char *output_name, c_symbol_table *table,
                               const std::vector<std::string> *services, const char *tool, const char *version,
                               const char *command, const char *date, int32_t language, c_line_writer writer,
                               void *context)
{
    if (!table || !writer)
        return 0;
    // An unknown language number falls back to row 2, the English texts.
    const labels &l = label_table[language >= 0 && language <= 2 ? language : 2];
    listing out{l, table, writer, context};
    const std::string s_tool = tool ? tool : "";
    out.stars();
    out.empty_box();
    out.box(std::string("  ") + l.tool + ": " + s_tool + "        VERSION: " + (version ? version : ""));
    out.empty_box();
    out.box(std::string("  ") + l.command + ": " + (command ? command : ""));
    out.empty_box();
    out.box(std::string("  ") + l.file + ": " + (output_name ? output_name : ""));
    out.empty_box();
    out.box(std::string("  DATE: ") + (date ? date : ""));
    out.empty_box();
    out.stars();
    out.empty_box();
    out.box(std::string(16, ' ') + l.title);
    out.empty_box();
    out.stars();
    out.line("");

    bool any = false;
    each_cell(table, C_REGION_IDENT, [&](const c_symbol_rec *s) {
        if (!listed_global(s))
            return;
        // The heading waits for the first variable that passes the filter, so a program without
        // any gets no empty section.
        if (!any)
            out.section(l.globals);
        any = true;
        out.variable(s);
    });
    if (any)
        out.line("");

    if (services)
        for (const std::string &service : *services) {
            // Shared by the two scans below, so the variables and the types of one service come
            // under a single heading.
            bool started = false;
            each_cell(table, C_REGION_IDENT, [&](const c_symbol_rec *s) {
                // service is a std::string, so owners are compared by text and not by address.
                if (!s->owner || service != s->owner)
                    return;
                if (C_typedef_of(s->type))
                    return;
                if (!started)
                    out.section(fill(l.service, service));
                started = true;
                const c_type_node *t = C_strip(s->type);
                if (t && t->kind == C_FUNCTION) {
                    // A function inside a service is reported instead of listed. The heading has
                    // already been written by then, so a service whose one symbol is such a
                    // function still gets a section.
                    C_CPP_report(2, "PROCIMBRI", str_or_empty(s->name), str_or_empty(C_state.file), C_state.line);
                    return;
                }
                out.variable(s);
            });
            each_cell(table, C_REGION_TAG, [&](const c_symbol_rec *s) {
                if (!s->owner || service != s->owner || C_tag_of(s->type))
                    return;
                if (!started)
                    out.section(fill(l.service, service));
                started = true;
                out.line(out.describe(s->type, s->type, nullptr, 0));
            });
            if (started)
                out.line("");
        }

    bool types = false;
    each_cell(table, C_REGION_TAG, [&](const c_symbol_rec *s) {
        const c_type_node *t = s->type;
        if (s->owner || !t || !C_tag_of(t))
            return;
        if (!types)
            out.section(l.types);
        types = true;
        // Passing t as listed too is what opens its body; tagged types inside it stay names. A
        // structure node starts with the line "node : structure {", followed by one line per
        // simple field.
        out.line(std::string(C_tag_of(t)) + " :" + out.describe(t, t, nullptr, 0));
    });
    if (types)
        out.line("");
    return out.ok ? 1 : 0;
}
