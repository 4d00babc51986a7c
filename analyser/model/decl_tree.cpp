// Declarator trees of function templates.
#include "decl_tree.h"
#include "model_internal.h"

// Builds, copies, releases and prints small trees of declarator nodes, in which child points to
// the first operand and next to the following one. Copying and releasing walk a sibling chain in a
// loop and enter the children by recursion, so the limit of 1000 bounds the nesting and not the
// number of siblings. Printing and the search for the parameter list both depend on where a kind
// keeps its operands, so a change of layout affects both.
decl_node *CPP_decl_node_make(uint32_t kind, uint32_t line)
{
    auto *node = static_cast<decl_node *>(model_alloc_tagged(sizeof(decl_node), REC_PLAIN));
    node->kind = kind;
    node->line = line;
    return node;
}

// Copies a node together with its following siblings and gives all of them the same parent.
// Nesting beyond the depth limit is left out of the copy.
static decl_node *copy_chain(const decl_node *node, decl_node *parent, int depth)
{
    decl_node *first = nullptr;
    decl_node **link = &first;
    for (; node && depth < 1000; node = node->next) {
        decl_node *copy = CPP_decl_node_make(node->kind, node->line);
        // Text and word are copied as pointers, so source and copy share what they point to.
        copy->text = node->text;
        copy->word = node->word;
        copy->parent = parent;
        copy->child = copy_chain(node->child, copy, depth + 1);
        *link = copy;
        link = &copy->next;
    }
    return first;
}

decl_node *CPP_decl_tree_copy(const decl_node *node)
{
    return copy_chain(node, nullptr, 0);
}

static void free_chain(decl_node *node, int depth)
{
    for (; node && depth < 1000; node = node->next) {
        // A node already released ends the walk, so a chain reached twice is not released twice.
        if (model_released(node))
            return;
        // Marking before the descent lets a child chain that leads back here stop at the test
        // above. The links are still read after the mark.
        model_mark_released(node);
        free_chain(node->child, depth + 1);
    }
}

void CPP_decl_tree_free(decl_node **slot)
{
    if (!slot || !*slot)
        return;
    free_chain(*slot, 0);
    *slot = nullptr;
}

static void image(const decl_node *node, std::string &out, int depth)
{
    if (!node || depth > 1000)
        return;
    const char *text = node->text ? node->text : "";
    switch (node->kind) {
    case DECL_LIST:
        for (const decl_node *child = node->child; child; child = child->next) {
            if (child != node->child)
                out += ' ';
            image(child, out, depth + 1);
        }
        break;
    case DECL_CLASS:
    case DECL_STRUCT:
    case DECL_UNION:
    case DECL_ENUM: {
        static const char *const keywords[] = {"class ", "struct ", "union ", "enum "};
        // The table follows the order of the kind values: DECL_UNION gives index 3 - 1 = 2, "union
        // ".
        out += keywords[node->kind - DECL_CLASS];
        image(node->child, out, depth + 1);
        break;
    }
    case DECL_PARAMS:
        out += '(';
        out += text;
        out += ')';
        break;
    case DECL_QUALIFIED:
        image(node->child, out, depth + 1);
        out += "::";
        if (node->child)
            image(node->child->next, out, depth + 1);
        break;
    case DECL_PAREN:
        out += '(';
        image(node->child, out, depth + 1);
        out += ')';
        break;
    case DECL_DESTRUCTOR:
        out += '~';
        image(node->child, out, depth + 1);
        break;
    case DECL_POINTER:
        out += '*';
        image(node->child, out, depth + 1);
        break;
    case DECL_REFERENCE:
        out += '&';
        image(node->child, out, depth + 1);
        break;
    case DECL_NAME:
    case DECL_TEXT_13:
    case DECL_TEXT_16:
    case DECL_TEXT_17:
    case DECL_TRAILING:
        out += text;
        break;
    case DECL_ARRAY:
        // The element comes before the brackets: a name child "a" with the text "3" prints as
        // "a[3]".
        image(node->child, out, depth + 1);
        out += '[';
        out += text;
        out += ']';
        break;
    case DECL_SKIP_FIRST:
        if (node->child)
            image(node->child->next, out, depth + 1);
        break;
    case DECL_THROW:
        out += "throw (";
        out += text;
        out += ')';
        break;
    default:
        break;
    }
}

void CPP_decl_tree_image(const decl_node *node, std::string &out)
{
    image(node, out, 0);
}

// Descends to the node holding the parameter text, or returns none when another kind of node is
// met on the way.
decl_node *CPP_decl_tree_params(decl_node *node)
{
    for (int depth = 0; node && depth < 1000; ++depth) {
        switch (node->kind) {
        case DECL_PARAMS:
            return node;
        case DECL_POINTER:
        case DECL_REFERENCE:
            node = node->child;
            break;
        case DECL_LIST: {
            decl_node *first = node->child;
            decl_node *sibling = first ? first->next : nullptr;
            if (!first || !sibling)
                return nullptr;
            // A trailing type or throw part follows the declarator, so the search goes on in the
            // first child. Otherwise the first child is what precedes the declarator, and the
            // sibling is followed.
            node = (sibling->kind == DECL_TRAILING || sibling->kind == DECL_THROW) ? first : sibling;
            break;
        }
        default:
            return nullptr;
        }
    }
    return nullptr;
}
