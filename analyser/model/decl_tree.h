// Declarator trees: the declarator of a function template kept as a small
// tree of text nodes, printed back to C++ text, copied and released.
#pragma once

#include "atoms.h"

#include <cstdint>
#include <string>

// Node kinds.
enum : uint32_t {
    DECL_LIST = 0,        // children joined by one blank
    DECL_CLASS = 1,       // "class " child
    DECL_STRUCT = 2,      // "struct " child
    DECL_UNION = 3,       // "union " child
    DECL_ENUM = 4,        // "enum " child
    DECL_PARAMS = 5,      // "(" text ")"
    DECL_QUALIFIED = 6,   // child "::" child's sibling
    DECL_PAREN = 7,       // "(" child ")"
    DECL_DESTRUCTOR = 8,  // "~" child
    DECL_POINTER = 9,     // "*" child
    DECL_REFERENCE = 10,  // "&" child
    DECL_NAME = 11,
    DECL_ARRAY = 12,      // child "[" text "]"
    DECL_TEXT_13 = 13,
    DECL_SKIP_FIRST = 14, // the first child's sibling
    DECL_THROW = 15,      // "throw (" text ")"
    DECL_TEXT_16 = 16,
    DECL_TEXT_17 = 17,
    DECL_TRAILING = 18,   // trailing type text
};

struct decl_node {
    uint32_t kind;
    atom text;
    void *word;
    uint32_t line;
    decl_node *next;
    decl_node *child;
    decl_node *parent;
};

decl_node *CPP_decl_node_make(uint32_t kind, uint32_t line);
decl_node *CPP_decl_tree_copy(const decl_node *node);
void CPP_decl_tree_free(decl_node **slot);
// Appends the node's text form to out.
void CPP_decl_tree_image(const decl_node *node, std::string &out);
decl_node *CPP_decl_tree_params(decl_node *node);
