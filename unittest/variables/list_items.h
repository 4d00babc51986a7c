// The items of a LIST statement against the item type of the list: the
// type comes from the list's own type (the first argument of the template
// instance it is, std::list<int> giving int), and each item is judged as
// the generated code uses it: an INIT item is inserted
// (insert(begin(), item)), an EV item compared with the list's front item
// (xvu_lst_same(front, (item))).
#pragma once

#include <string>

struct type_node;

// The item type of the list the text names, typedefs, qualifiers and
// references passed; none when the analyser does not know the list, or its
// type is no template instance with a type as first argument. Nothing is
// reported.
const type_node *list_item_type(const std::string &list_name);

// Whether an item may be written for a list of that item type (none: the
// type is unknown and only what never compiles is refused). A refused item
// is reported: LISTEINIT for a brace list where none can stand (any EV
// item, nested braces an item of a scalar type cannot take), TYPEINCOM (an
// error) for a value of a type the item type does not take, INIOUTRAN for a
// constant the item type cannot hold.
bool list_item_accepted(const std::string &list_name, const std::string &item, const type_node *item_type,
                        bool inserted);

// Width in bits and signedness of an integral type other than bool, its
// typedefs, qualifiers and references passed; false for any other type.
bool integral_type_node_width(const type_node *type, int &bits, bool &is_unsigned);
