// The script reader's entry, the syntax-tree nodes and the token-text pool.
#include "reader.h"

#include "messages.h"
#include "sysio.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace {

// Token texts: blocks that live for the run, filled one after the other.
struct text_pool {
    std::vector<char *> blocks;
    size_t used = 0;
    size_t size = 0;
};
text_pool pool;
constexpr size_t POOL_BLOCK = 65536;

// Nodes: no node is freed before the run ends, so that they are taken one
// after the other from blocks that live for the run, as the texts are.
// Past the first blocks a block is 2 MiB, aligned, with a hint for huge
// pages: a long script's tree then costs a page fault per block rather than
// one for every 4 KiB first touched.
struct node_pool {
    std::vector<script_node *> blocks;
    size_t used = 0;
    size_t capacity = 0;
};
node_pool nodes;
constexpr size_t NODE_BLOCK = 1024;
constexpr size_t LARGE_BLOCK_AFTER = 4;
constexpr size_t LARGE_NODE_BYTES = size_t(2) << 20;

script_node *pooled_node()
{
    if (nodes.used == nodes.capacity) {
        void *block = nullptr;
        size_t capacity = NODE_BLOCK;
        if (nodes.blocks.size() >= LARGE_BLOCK_AFTER) {
            block = std::aligned_alloc(LARGE_NODE_BYTES, LARGE_NODE_BYTES);
            if (block) {
                madvise(block, LARGE_NODE_BYTES, MADV_HUGEPAGE); // a hint; refused, small pages serve
                capacity = LARGE_NODE_BYTES / sizeof(script_node);
            }
        }
        if (!block)
            block = mem_malloc(sizeof(script_node) * capacity);
        nodes.blocks.push_back(static_cast<script_node *>(block));
        nodes.used = 0;
        nodes.capacity = capacity;
    }
    return nodes.blocks.back() + nodes.used++;
}

char *copy_text(const char *text, size_t n)
{
    char *copy = static_cast<char *>(mem_malloc(n + 1));
    memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

} // namespace

const char *scr_pool_text(const char *text, size_t n)
{
    if (pool.blocks.empty() || pool.size - pool.used < n + 1) {
        const size_t size = n + 1 > POOL_BLOCK ? n + 1 : POOL_BLOCK;
        pool.blocks.push_back(static_cast<char *>(mem_malloc(size)));
        pool.used = 0;
        pool.size = size;
    }
    char *out = pool.blocks.back() + pool.used;
    memcpy(out, text, n);
    out[n] = '\0';
    pool.used += n + 1;
    return out;
}

script_node *scr_new_node(uint32_t kind, script_node *child1, script_node *child2,
                          script_node *child3, const char *text)
{
    script_node *node = pooled_node();
    node->kind = kind;
    node->child1 = child1;
    node->child2 = child2;
    node->child3 = child3;
    node->line = uint32_t(scr_line);
    node->text = text ? copy_text(text, strlen(text)) : nullptr;
    node->file_name = scr_current_name();
    node->file_number = scr_current_number();
    return node;
}

script_node *scr_reverse_list(script_node *list)
{
    return scr_reverse_chain(list, 2);
}

script_node *scr_reverse_chain(script_node *list, int link)
{
    // The nodes take the place of the whole list, as when the list was
    // reduced at once at its end.
    script_node *reversed = nullptr;
    while (list) {
        script_node *&rest = link == 3 ? list->child3 : list->child2;
        script_node *next = rest;
        rest = reversed;
        list->line = uint32_t(scr_line);
        list->file_name = scr_current_name();
        list->file_number = scr_current_number();
        reversed = list;
        list = next;
    }
    return reversed;
}

script_node *scr_text_node(uint32_t kind, const char *token, size_t from, size_t drop_last)
{
    const size_t n = token ? strlen(token) : 0;
    const size_t end = n > drop_last ? n - drop_last : 0;
    const size_t start = from < end ? from : end;
    script_node *node = scr_new_node(kind, nullptr, nullptr, nullptr, nullptr);
    node->text = copy_text(token ? token + start : "", end - start);
    return node;
}

script_node *scr_expression_node(const char *token)
{
    // The scanner hands over one character past the expression.
    size_t n = token ? strlen(token) : 0;
    if (n > 0)
        --n;
    size_t start = 0;
    while (start < n && is_blank_char(token[start]))
        ++start;
    while (n > start && is_blank_char(token[n - 1]))
        --n;
    if (n == start)
        return scr_new_node(NODE_EMPTY, nullptr, nullptr, nullptr, nullptr);
    script_node *node = scr_new_node(NODE_NATIVE_EXPR, nullptr, nullptr, nullptr, nullptr);
    node->text = copy_text(token + start, n - start);
    return node;
}

script_node *scr_comment_node(const char *token)
{
    // The kept text leaves out the word COMMENT and the character after it.
    if (!scr_keep_comments_flag())
        return nullptr;
    return scr_text_node(NODE_COMMENT, token, 8, 0);
}

void scr_emit(int32_t level, const char *code, const char *argument)
{
    msg_emit(level, code, argument ? QString::fromLocal8Bit(argument) : QString(),
             scr_current_name(), scr_line);
}

void scr_free_tree_texts(script_node *root, int32_t flag)
{
    if (flag != 1)
        return;
    // An explicit stack: lists of any length are walked without recursion.
    std::vector<script_node *> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        script_node *node = pending.back();
        pending.pop_back();
        mem_free(node->text);
        node->text = nullptr;
        for (script_node *child : {node->child3, node->child2, node->child1})
            if (child)
                pending.push_back(child);
    }
}
