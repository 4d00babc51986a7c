// Re-typing of variables by block level in the C symbol table: a FORMAT
// statement (or the checker, for the received message) stores another type
// at a place of the C model for the rest of a block; each level remembers
// what it replaced and popping the level puts it back.
#include "c_decl_internal.h"

#include "c_analyser.h"
#include "c_typeops.h"

#include "messages.h"
#include "numtext.h"
#include "sysio.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// One re-typed place. A record holds plain pointers and frees none of them; place leads into the
// symbol table's own type graph, so a record may be undone only while that graph is alive.
struct override_record {
    // The node stored by the level's latest re-typing. Popping a higher level reads it to learn
    // what the place must hold again.
    c_type_node *new_type;
    c_type_node *old_type; // what the place held before the level's first re-typing
    // Address of the pointer that was overwritten: the type of a symbol or member, or the inner
    // type of a typedef, pointer, array or function.
    c_type_node **place;
};

// The re-typings of one block level, with one record per place. Both containers must change
// together, because by_place gives positions in records.
struct level_list {
    std::vector<override_record> records;
    // Positions rather than addresses, since records moves its elements when it grows.
    std::unordered_map<c_type_node **, size_t> by_place;
};

// Indexed by block level. A lower index is an enclosing block, which is why a pop looks downwards
// for the type to put back.
level_list levels[DECL_BLOCK_LEVELS];

constexpr int32_t MAX_TYPE_DEPTH = 1000;

// Guards the indexing of levels in the functions that change it; decl_c_block_record_count answers
// 0 for a bad level instead.
void check_level(int32_t level)
{
    if (level < 0 || level >= DECL_BLOCK_LEVELS)
        decl_c_internal_error("block level");
}

// The position is that of the declaration context, so decl_set_context has to have run for the
// statement being checked.
void warn(const char *code, const std::string &argument)
{
    msg_emit(MSG_WARNING, code, QString::fromLocal8Bit(argument.c_str()), decl_current_file(),
             int32_t(decl_current_line()));
}

// Strips blanks and tabs at both ends and keeps inner ones; a text of nothing but blanks becomes
// empty.
std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Runs the text through the preprocessor, so a macro may stand for a variable or a type. False
// means that nothing is left; out is not written when the preprocessor gives no result.
bool expanded(const char *text, std::string &out)
{
    char *result = nullptr;
    decl_prepro_text(text, 1, "", 0, &result);
    if (!result)
        return false;
    strip_line_directives(result, out);
    mem_free(result);
    return !out.empty();
}

// The field entry of a named member of a structure or union; unnamed
// unions and structures are searched too.
c_field_entry *find_member(const c_type_node *type, const char *name, int32_t depth)
{
    type = C_strip(type);
    if (!type || depth > MAX_TYPE_DEPTH || (type->kind != C_STRUCT && type->kind != C_UNION))
        return nullptr;
    // Depth first in declaration order: in struct { int a; union { int b; }; } the name b is found
    // inside the unnamed union. Too deep a nesting counts as not found and raises no internal
    // error.
    for (c_field_entry *cell = C_fields_of(type); cell; cell = cell->next) {
        const c_symbol_rec *symbol = cell->symbol;
        if (!symbol)
            continue;
        if (symbol->name && std::strcmp(symbol->name, name) == 0)
            return cell;
        if (!symbol->name && symbol->type)
            if (c_field_entry *inner = find_member(symbol->type, name, depth + 1))
                return inner;
    }
    return nullptr;
}

const c_type_node *pointee_of(const c_type_node *type)
{
    const c_pointer_payload *pointer = C_pointer_of(type);
    return type && type->kind == C_POINTER && pointer ? pointer->pointee : nullptr;
}

const c_type_node *plain(const c_type_node *type) { return C_strip(type); }

// The place of a member path "head.a.b" or "head->a"; none after a message.
c_type_node **member_place(const std::string &work, const std::string &head, int32_t op, const std::string &rest)
{
    const c_type_node *current = nullptr;
    // The head is tried as a variable, then as a structure tag, a union tag and finally a type
    // text after macro expansion, so a variable hides a tag of the same name.
    if (const c_symbol_rec *symbol = decl_check_field_c(head.c_str())) {
        current = plain(symbol->type);
        // With the arrow operator one pointer level is taken off, so that the member is looked up
        // in the structure pointed to.
        if (op == 2 && current && current->kind == C_POINTER)
            current = plain(pointee_of(current));
    } else if (const c_decl_entry *tag = C_find_tag(head.c_str(), decl_c_table(), C_STRUCT); tag && tag->symbol) {
        current = tag->symbol->type;
    } else if (const c_decl_entry *tag_u = C_find_tag(head.c_str(), decl_c_table(), C_UNION);
               tag_u && tag_u->symbol) {
        current = tag_u->symbol->type;
    } else {
        std::string type_name;
        if (expanded(head.c_str(), type_name))
            current = decl_c_type_of_text_here(type_name.c_str());
    }
    const c_type_node *reached = plain(current);
    if (!reached || (reached->kind != C_STRUCT && reached->kind != C_UNION)) {
        warn("NOMVARINC", work);
        return nullptr;
    }
    std::string path = rest;
    // Each turn consumes one name. For a.b->c the first turn moves to the type of a, the second to
    // what b points to, and the third finds no operator after c and returns its place.
    for (int32_t n = 0;; ++n) {
        if (n > MAX_TYPE_DEPTH)
            decl_c_internal_error("member path depth");
        std::string name, remaining;
        const int32_t next_op = split_member_access(path.c_str(), &name, &remaining);
        name = trimmed(name);
        c_field_entry *member = find_member(current, name.c_str(), 0);
        if (!member || !member->symbol) {
            warn("CHAMPINCO", path);
            return nullptr;
        }
        // This is the type pointer in the member's own symbol, so writing there re-types the
        // member for everything that shares the structure type.
        if (next_op == 0)
            return &member->symbol->type;
        current = member->symbol->type;
        if (next_op == 2) {
            const c_type_node *stripped = plain(current);
            if (stripped && stripped->kind == C_POINTER)
                current = pointee_of(stripped);
        }
        path = remaining;
    }
}

// A new node of the target's kind and payload; its display words are set
// by the caller.
c_type_node *copy_of(const c_type_node *target)
{
    // A copy is needed because the display words are changed afterwards: other users of the
    // target's node keep their own format and size. The target is read unchecked and must not be
    // null.
    C_select_table(decl_c_table());
    auto *copy = static_cast<c_type_node *>(C_alloc(sizeof(c_type_node)));
    *copy = *target;
    return copy;
}

} // namespace

// Sets file, scope and line for the messages first; decl_check_variable_ref_c by itself changes
// only the scope and reports at the current position.
void decl_check_variable_c(int32_t level, const char *scope, const char *variable, const char *type_text,
                           const char *file, uint32_t line)
{
    decl_set_context(file, scope, line);
    decl_check_variable_ref_c(level, scope, variable, type_text);
}

// Reads the type text, finds the place of the variable, narrows it to the part to re-type, then
// builds the new node and stores it. A return before the record is made leaves the model as it
// was.
void decl_check_variable_ref_c(int32_t level, const char *scope, const char *variable, const char *type_text)
{
    check_level(level);
    decl_set_scope(scope);
    value_format format = 6;
    int32_t size = 0;
    std::string type_name = "int";
    if (type_text && *type_text) {
        if (!parse_format_suffix(type_text, format, size)) {
            format = 6;
            size = 0;
        }
        const char *hash = std::strchr(type_text, '#');
        // Only the part before the # names a type. With nothing before it the name is empty, and
        // the target keeps its type and changes only its display.
        type_name = hash ? trimmed(std::string(type_text, size_t(hash - type_text))) : std::string(type_text);
    }

    std::string work;
    if (!expanded(variable ? variable : "", work))
        return;
    const std::string variable_text = variable ? variable : "";

    // Element marks: "v[]" (any number of empty pairs) re-types the elements.
    bool element_mark = false;
    work = trimmed(work);
    // One pair is removed per turn, so t[][] becomes t. The pairs are not counted; one mark
    // already selects the elements.
    while (!work.empty() && work.back() == ']') {
        work = trimmed(work.substr(0, work.size() - 1));
        if (work.empty() || work.back() != '[') {
            warn("NOMVARINC", variable_text);
            break;
        }
        work = trimmed(work.substr(0, work.size() - 1));
        element_mark = true;
    }

    std::string head, rest;
    const int32_t op = split_member_access(work.c_str(), &head, &rest);
    c_type_node **place = nullptr;
    if (op == 0) {
        c_symbol_rec *symbol = decl_check_field_c(work.c_str());
        if (!symbol) {
            warn("IDENTINCO", work);
            return;
        }
        place = &symbol->type;
    } else {
        place = member_place(work, trimmed(head), op, rest);
        if (!place)
            return;
    }

    // The target: through typedef names (re-typing the typedef itself), to
    // the elements with the mark, and to the result of a function.
    c_type_node *target = *place;
    // After the loop place lies in the last typedef of the chain, so everything declared through
    // that typedef shows the new type until the level is popped.
    for (int32_t n = 0; target && target->kind == C_TYPEDEF; ++n) {
        if (n > MAX_TYPE_DEPTH)
            decl_c_internal_error("typedef chain");
        c_typedef_payload *alias = C_typedef_of(target);
        if (!alias)
            break;
        place = &alias->aliased;
        target = *place;
    }
    if (element_mark) {
        if (target && target->kind == C_POINTER && C_pointer_of(target)) {
            place = &C_pointer_of(target)->pointee;
            target = *place;
        } else if (target && target->kind == C_ARRAY && C_array_of(target)) {
            // Goes through all dimensions: for int t[2][3] the place ends at the int. A pointer,
            // in the branch above, is followed one step only.
            for (int32_t n = 0; target && target->kind == C_ARRAY && C_array_of(target); ++n) {
                if (n > MAX_TYPE_DEPTH)
                    decl_c_internal_error("array depth");
                place = &C_array_of(target)->element;
                target = *place;
            }
        } else {
            warn("NOMVARINC", variable_text);
        }
    }
    for (int32_t n = 0; target && target->kind == C_FUNCTION && C_function_of(target); ++n) {
        if (n > MAX_TYPE_DEPTH)
            decl_c_internal_error("function result depth");
        place = &C_function_of(target)->result;
        target = *place;
    }

    std::string new_name;
    if (!expanded(type_name.c_str(), new_name))
        new_name.clear();
    c_type_node *new_type = nullptr;
    // No type name: the node stays of the target's kind and takes only the new size and format,
    // which needs an existing target.
    if (new_name.empty()) {
        if (!target) {
            warn("TYPEINCON", type_name);
            return;
        }
        new_type = copy_of(target);
    } else {
        c_type_node *named = decl_c_type_of_text_here(new_name.c_str());
        if (named) {
            new_type = copy_of(named);
        } else {
            // The text is no C type, so it may be a predefined type word of the script; the C type
            // then stays the target's own.
            std::string word = type_text ? type_text : "";
            std::string library_name;
            int32_t kind = 0;
            if (target && ut_predefined_type(word, library_name, kind, format, 0, size) != 0) {
                new_type = copy_of(target);
            } else {
                warn("TYPEINCON", type_name);
                return;
            }
        }
    }
    // The display words of the C model: size in the first, format in the
    // second; the third marks a re-typed node.
    new_type->word1 = size;
    new_type->word2 = format;
    // decl_base_type_info_c tests this word first and takes format and size from the node without
    // descending further.
    new_type->word3 = 1;

    level_list &list = levels[level];
    // A place re-typed twice on one level keeps its first old_type. If int became A and then B,
    // the pop must return to int, not to A.
    if (auto found = list.by_place.find(place); found != list.by_place.end()) {
        warn("FORMREDEF", variable_text);
        list.records[found->second].new_type = new_type;
    } else {
        // The position is taken before the push, when the size of records is still the index of
        // the new entry.
        list.by_place.emplace(place, list.records.size());
        list.records.push_back({new_type, target, place});
    }
    *place = new_type;
}

// Each place gets the type of the nearest lower level that also re-typed it, and its old type if
// there is none.
void decl_pop_block_declarations_c(int32_t level)
{
    check_level(level);
    level_list &list = levels[level];
    for (size_t i = list.records.size(); i-- > 0;) {
        const override_record &record = list.records[i];
        c_type_node *restored = record.old_type;
        // If level 0 stored A and level 2 stored B at the same place, popping level 2 finds the
        // record of level 0 and puts A back.
        for (int32_t lower = level - 1; lower >= 0; --lower)
            if (auto found = levels[lower].by_place.find(record.place); found != levels[lower].by_place.end()) {
                restored = levels[lower].records[found->second].new_type;
                break;
            }
        *record.place = restored;
    }
    // With the list emptied, popping the same level again changes nothing.
    list.records.clear();
    list.by_place.clear();
}

// Forgets the records without writing through them: the places keep whatever type they hold now.
void decl_c_clear_block_levels()
{
    for (level_list &list : levels) {
        list.records.clear();
        list.by_place.clear();
    }
}

// Counts distinct places, as a repeated re-typing on the level adds no record.
int32_t decl_c_block_record_count(int32_t level)
{
    if (level < 0 || level >= DECL_BLOCK_LEVELS)
        return 0;
    return int32_t(levels[level].records.size());
}
