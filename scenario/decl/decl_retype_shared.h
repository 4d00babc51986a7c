// What re-typing by block level does the same way over both declaration
// analysers: reading the request (the variable text and the type text with
// its format suffix) and the per-level store of the places re-typed, which
// remembers what each place held and puts it back when the level ends.
#pragma once

#include "chain_check.h"
#include "decl_internal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace retype {

void warn(const char *code, const std::string &argument);
std::string trimmed(const std::string &text);
// Preprocesses a text of the script and strips its line directives; false
// when nothing is left.
bool expanded(const char *text, std::string &out);

// A re-typing request: the format and size of the type text's suffix (6
// and 0 without one), the type name before it ("int" without a type text),
// and the variable text expanded, its element marks removed.
struct request {
    value_format format = 6;
    int32_t size = 0;
    std::string type_name = "int";
    std::string variable_text;
    std::string work;
    bool element_mark = false;
};
// False when the variable text expands to nothing.
bool read_request(const char *variable, const char *type_text, request &out);

template <class Node> class block_levels {
public:
    // The place takes the new type for the rest of the level; target is
    // what it held. A place re-typed twice in a level keeps its first old
    // type and gives FORMREDEF.
    void retype(int32_t level, Node **place, Node *target, Node *new_type, const std::string &variable_text)
    {
        level_list &list = levels_[level];
        if (auto found = list.by_place.find(place); found != list.by_place.end()) {
            warn("FORMREDEF", variable_text);
            list.records[found->second].new_type = new_type;
        } else {
            list.by_place.emplace(place, list.records.size());
            list.records.push_back({new_type, target, place});
        }
        *place = new_type;
    }

    void pop(int32_t level)
    {
        check_level(level);
        level_list &list = levels_[level];
        for (size_t i = list.records.size(); i-- > 0;) {
            const override_record &record = list.records[i];
            Node *restored = record.old_type;
            // The nearest enclosing level that re-typed the place gives its type back.
            for (int32_t lower = level - 1; lower >= 0; --lower)
                if (auto found = levels_[lower].by_place.find(record.place); found != levels_[lower].by_place.end()) {
                    restored = levels_[lower].records[found->second].new_type;
                    break;
                }
            *record.place = restored;
        }
        list.records.clear();
        list.by_place.clear();
    }

    void clear()
    {
        for (level_list &list : levels_) {
            list.records.clear();
            list.by_place.clear();
        }
    }

    // Whether a level below `below` holds a re-typing.
    bool any(int32_t below) const
    {
        for (int32_t level = 0; level < below && level < DECL_BLOCK_LEVELS; ++level)
            if (!levels_[level].records.empty())
                return true;
        return false;
    }

    // Runs f with the places re-typed at the levels below `below` holding
    // their types from before those levels again (a place a higher level
    // re-typed too keeps that level's type), and puts the re-typings back
    // after it.
    template <class F> void with_types_before(int32_t below, F f)
    {
        std::vector<std::pair<Node **, Node *>> held;
        for (int32_t level = std::min(below, DECL_BLOCK_LEVELS); level-- > 0;)
            for (size_t i = levels_[level].records.size(); i-- > 0;) {
                const override_record &record = levels_[level].records[i];
                bool above = false;
                for (int32_t higher = below; higher < DECL_BLOCK_LEVELS && !above; ++higher)
                    above = levels_[higher].by_place.count(record.place) != 0;
                if (above)
                    continue;
                held.emplace_back(record.place, *record.place);
                *record.place = record.old_type;
            }
        struct put_back {
            std::vector<std::pair<Node **, Node *>> &held;
            ~put_back()
            {
                for (size_t i = held.size(); i-- > 0;)
                    *held[i].first = held[i].second;
            }
        } restore{held};
        f();
    }

    int32_t count(int32_t level) const
    {
        if (level < 0 || level >= DECL_BLOCK_LEVELS)
            return 0;
        return int32_t(levels_[level].records.size());
    }

    static void check_level(int32_t level)
    {
        if (level < 0 || level >= DECL_BLOCK_LEVELS)
            decl_internal_error("block level");
    }

private:
    struct override_record {
        Node *new_type;
        Node *old_type; // what the place held before the level's first re-typing
        Node **place;
    };
    // One list per block level, in the order of the re-typings, with an
    // index by place so that a level finds its record for a place at once.
    struct level_list {
        std::vector<override_record> records;
        std::unordered_map<Node **, size_t> by_place;
    };
    level_list levels_[DECL_BLOCK_LEVELS];
};

// The place a re-typing changes, from the variable's place: through typedef
// names (re-typing the typedef itself), to the elements with the mark, and
// to the result of a function. The view V gives for a node whether it is a
// typedef name, and the places of its aliased type, its pointee, its
// element and its result (none where the node has no such part).
template <class V, class Node> Node **target_place(Node **place, bool element_mark, const std::string &variable_text)
{
    constexpr int32_t max_depth = 1000;
    Node *target = *place;
    chain_check chain;
    while (target && V::is_typedef(target)) {
        if (chain.loops(target))
            decl_internal_error("typedef chain");
        Node **aliased = V::aliased_place(target);
        if (!aliased)
            break;
        place = aliased;
        target = *place;
    }
    if (element_mark) {
        if (Node **pointee = target ? V::pointee_place(target) : nullptr) {
            place = pointee;
            target = *place;
        } else if (target && V::element_place(target)) {
            for (int32_t n = 0; target && V::element_place(target); ++n) {
                if (n > max_depth)
                    decl_internal_error("array depth");
                place = V::element_place(target);
                target = *place;
            }
        } else {
            warn("NOMVARINC", variable_text);
        }
    }
    for (int32_t n = 0; target && V::result_place(target); ++n) {
        if (n > max_depth)
            decl_internal_error("function result depth");
        place = V::result_place(target);
        target = *place;
    }
    return place;
}

// The place of the last member of the path `path` ("a.b", "a->b") from the
// type `current`; none, with CHAMPINCO, at a name the type has no member
// of. The view V gives the place of a named member's type (none without
// one) and, for a "->", a node's pointee when the node is a pointer under
// its typedef names (else the node itself).
template <class V, class Node> Node **member_path_place(const Node *current, std::string path)
{
    constexpr int32_t max_depth = 1000;
    for (int32_t n = 0;; ++n) {
        if (n > max_depth)
            decl_internal_error("member path depth");
        std::string name, remaining;
        const int32_t next_op = split_member_access(path.c_str(), &name, &remaining);
        name = trimmed(name);
        Node **member = V::member_type_place(current, name.c_str());
        if (!member) {
            warn("CHAMPINCO", path);
            return nullptr;
        }
        if (next_op == 0)
            return member;
        current = *member;
        if (next_op == 2)
            current = V::through_pointer(current);
        path = remaining;
    }
}

// The new type of a re-typing: a copy of the target without a type name,
// else the type the name reads as, else (for a predefined type word of the
// variable-format statement) a copy of the target with the word's format,
// size and kind; none, with TYPEINCON, when there is none of these. The
// view V reads a type text (type_of_text), copies a node (copy_of) and
// makes the new type of a named one (from_named).
template <class V, class Node>
Node *new_type_of(Node *target, const char *type_text, const request &request, value_format &format,
                  int32_t &size, int32_t &predefined_kind)
{
    std::string new_name;
    if (!expanded(request.type_name.c_str(), new_name))
        new_name.clear();
    if (new_name.empty()) {
        if (!target) {
            warn("TYPEINCON", request.type_name);
            return nullptr;
        }
        return V::copy_of(target);
    }
    if (Node *named = V::type_of_text(new_name.c_str()))
        return V::from_named(named);
    std::string word = type_text ? type_text : "";
    std::string library_name;
    int32_t kind = 0;
    if (target && ut_predefined_type(word, library_name, kind, format, 0, size) != 0) {
        predefined_kind = kind;
        return V::copy_of(target);
    }
    warn("TYPEINCON", request.type_name);
    return nullptr;
}

// A re-typing request carried out at `level`: the place of the variable or
// member path, its target and new type, the place re-typed for the rest of
// the level. Besides the parts above, the view V gives the place of a
// variable's type (variable_place, none without the variable), the place
// of a member path (member_place) and sets the new type's display words
// (set_display_words). True when the place was re-typed.
template <class V, class Node>
bool check_variable(block_levels<Node> &levels, int32_t level, const char *scope, const char *variable,
                    const char *type_text)
{
    request request;
    if (!read_request(variable, type_text, request))
        return false;
    value_format format = request.format;
    int32_t size = request.size;
    const std::string &work = request.work;

    std::string head, rest;
    const int32_t op = split_member_access(work.c_str(), &head, &rest);
    Node **place = nullptr;
    if (op == 0) {
        place = V::variable_place(work.c_str(), scope);
        if (!place) {
            warn("IDENTINCO", work);
            return false;
        }
    } else {
        place = V::member_place(work, trimmed(head), op, rest, scope);
        if (!place)
            return false;
    }

    place = target_place<V>(place, request.element_mark, request.variable_text);
    Node *target = *place;

    int32_t predefined_kind = -1;
    Node *new_type = new_type_of<V>(target, type_text, request, format, size, predefined_kind);
    if (!new_type)
        return false;
    V::set_display_words(new_type, format, size, predefined_kind);
    levels.retype(level, place, target, new_type, request.variable_text);
    return true;
}

} // namespace retype
