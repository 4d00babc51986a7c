// The syntax tree and the file table of a scenario script, and the entry of
// the script reader: what the checker and the writers read of a script.
#pragma once

#include "node_kinds.h"
#include "options.h"

#include <cstdint>

// One node of the syntax tree. Its kind is a script_node_kind (node_kinds.h);
// the children and the text each kind carries are fixed by the grammar
// (script.y).
struct script_node {
    uint32_t kind;
    script_node *child1;
    script_node *child2;
    script_node *child3;
    uint32_t line;            // scanner's line when the node was built
    char *text;               // owned copy, or none
    const char *file_name;    // name held by the current file record
    uint32_t file_number;     // that file's number in the file table
};

// One record per script file read: the script first, then every include.
// The list's head is the file read last.
struct script_file {
    char *name;               // the path by which the file was opened
    uint64_t size;            // bytes
    uint32_t checksum;        // 16-bit KERMIT check of the whole file
    uint32_t number;          // 1-based, shared by identical files
    uint32_t identity;        // sum of (c - 32) over the absolute directory, plus the size
    uint32_t checksum16;      // the checksum's low 16 bits
    char *absolute_directory;
    char *base_name;
    script_file *next;        // the file read before this one
};

// Bits of the script style.
constexpr int32_t SCRIPT_STYLE_COMMTYPE = 1;
constexpr int32_t SCRIPT_STYLE_TRIGGER = 2;

// Most distinct files one script may read.
constexpr int32_t SCRIPT_MAX_FILES = 500;

struct script_result {
    script_node *root;        // none after a failed parse
    script_file *files;       // head of the file table
    int32_t style;            // SCRIPT_STYLE_* bits
};

// Reads and parses the script and everything it includes. A script that
// cannot be opened is the fatal message "FICNOTOPN".
script_result scr_parse_script(const char *script_name, opt_name_list *include_dirs,
                               int32_t keep_comments);

void scr_free_file_table(script_file *head);
// Releases every node's text when flag is 1 (the nodes are kept).
void scr_free_tree_texts(script_node *root, int32_t flag);
