// Releasing the texts of a syntax tree keeps its nodes; flag 0 keeps all.
#include "reader.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every node, by an explicit walk.
std::vector<script_node *> nodes_of(script_node *root)
{
    std::vector<script_node *> out, pending{root};
    while (!pending.empty()) {
        script_node *node = pending.back();
        pending.pop_back();
        out.push_back(node);
        for (script_node *child : {node->child1, node->child2, node->child3})
            if (child)
                pending.push_back(child);
    }
    return out;
}

} // namespace

TEST(ScriptTree, FreeTreeTexts)
{
    temp_dir dir;
    std::string script = "HEADER \"a\",\"b\",\"c\"\n#int x;\nINITIALIZATION\n";
    for (int i = 0; i < 20000; ++i)
        script += "VAR x, INIT=" + std::to_string(i) + "\n";
    dir.write("s.pts", script + "END INITIALIZATION\n");
    const script_result result = scr_parse_script(dir.file("s.pts").c_str(), nullptr, 1);
    ASSERT_NE(result.root, nullptr);
    const std::vector<script_node *> nodes = nodes_of(result.root);
    size_t texts = 0;
    for (script_node *node : nodes)
        texts += node->text ? 1 : 0;
    EXPECT_EQ(texts, 5u + 2u * 20000u);   // header texts, native line, unnamed scenario; VAR x and INIT=

    scr_free_tree_texts(result.root, 0);
    size_t kept = 0;
    for (script_node *node : nodes)
        kept += node->text ? 1 : 0;
    EXPECT_EQ(kept, texts);

    scr_free_tree_texts(result.root, 1);
    for (script_node *node : nodes)
        EXPECT_EQ(node->text, nullptr);
    EXPECT_EQ(nodes_of(result.root).size(), nodes.size());
    scr_free_file_table(result.files);
}
