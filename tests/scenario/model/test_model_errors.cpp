// Internal errors of the scenario model: each ends the run with status 9 and
// its message line, located at the entry's or node's file and line.
#include "catalogues.h"
#include "messages.h"
#include "model_fixture.h"
#include "script.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs calls that must end the program, each in the child process of a GoogleTest exit test, and
// compares exit status and standard error output. Most tests give expect_internal_errors a table
// of lambdas with the message line each should leave; the release test builds its message from the
// code. The fixture sets up the messages before a test starts, so they are ready when the child
// runs the failing call. Changes made by such a call stay in the child and do not reach the rows
// after it.
class ModelErrors : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_compiler();
        open_listing("", 1); // messages on the standard error stream
    }
};

// The dying run's whole standard error output.
testing::Matcher<const std::string &> whole_output(const std::string &text)
{
    // A matcher made from a string demands equality. A plain string given to EXPECT_EXIT would be
    // taken as a regular expression to search for, in which the brackets and dots of the messages
    // have a meaning of their own and extra output would go unnoticed.
    return testing::Matcher<const std::string &>(text);
}

// One failing call. The run member is called only inside the exit test, and line is written
// without its line end, which expect_internal_errors adds.
struct death_row {
    const char *what;
    std::function<void()> run;
    const char *line; // the whole message line
};

void expect_internal_errors(const std::vector<death_row> &rows)
{
    for (const death_row &r : rows)
        EXPECT_EXIT(r.run(), testing::ExitedWithCode(9), whole_output(std::string(r.line) + "\n"))
            << r.what;
}

model_scope *root_with_entry()
{
    model_scope *root = sem_new_scope(nullptr, nullptr);
    sem_add_entry(root, ENTRY_PROCEDURE, "P", "s.pts", 1, 12, nullptr);
    return root;
}

} // namespace

TEST_F(ModelErrors, AddingToAMissingScope)
{
    expect_internal_errors({
        {"append", [] { sem_add_entry(nullptr, 3, "P", "s.pts", 1, 12, nullptr); },
         "Veldra-S-SCPBADPTR,  [s.pts:12] Null scope pointer."},
        {"prepend", [] { sem_prepend_entry(nullptr, 33, "f", "s.pts", 1, 13, nullptr); },
         "Veldra-S-SCPBADPTR,  [s.pts:13] Null scope pointer."},
        {"before scenarios", [] { sem_insert_before_scenarios(nullptr, 21, nullptr, "s.pts", 1, 14); },
         "Veldra-S-SCPBADPTR,  [s.pts:14] Null scope pointer."},
        {"in block", [] { sem_add_entry_in_block(nullptr, 35, "xvl_p_0", "s.pts", 15); },
         "Veldra-S-SCPBADPTR,  [s.pts:15] Null scope pointer."},
        {"by index", [] { sem_add_entry_by_index(nullptr, 39, 0, "s.pts", 16); },
         "Veldra-S-SCPBADPTR,  [s.pts:16] Null scope pointer."},
        {"lookup", [] { sem_find_procedure(nullptr, "P"); }, "Veldra-S-SCPBADPTR,   Null scope pointer."},
        {"chain", [] { sem_link_in_chain(nullptr, root_with_entry()->first); },
         "Veldra-S-SCPBADPTR,  [s.pts:12] Null scope pointer."},
    });
}

TEST_F(ModelErrors, EntryKindBeyondTheLimits)
{
    // Static, so that the lambdas can use it without a capture. It is a valid scope, which leaves
    // the entry kind as the reason for the refusal.
    static model_scope *root = sem_new_scope(nullptr, nullptr);
    // 84 is the first kind above the last valid one, 83. The value 4294967295 shows that the kind
    // is handled and printed as unsigned and does not turn into -1. In the two chain rows, kinds 4
    // and 12 are accepted by sem_add_entry and refused only when linked, with the same message.
    expect_internal_errors({
        {"append 84", [] { sem_add_entry(root, 84, "x", "s.pts", 1, 20, nullptr); },
         "Veldra-S-ENTCODUNK,  [s.pts:20] Semantic entry '84' beyond the limits. Ask for maintenance help."},
        {"prepend", [] { sem_prepend_entry(root, 4294967295u, nullptr, "s.pts", 1, 21, nullptr); },
         "Veldra-S-ENTCODUNK,  [s.pts:21] Semantic entry '4294967295' beyond the limits. Ask for maintenance help."},
        {"before scenarios", [] { sem_insert_before_scenarios(root, 100, nullptr, "s.pts", 1, 22); },
         "Veldra-S-ENTCODUNK,  [s.pts:22] Semantic entry '100' beyond the limits. Ask for maintenance help."},
        {"in block", [] { sem_add_entry_in_block(root, 84, nullptr, "s.pts", 23); },
         "Veldra-S-ENTCODUNK,  [s.pts:23] Semantic entry '84' beyond the limits. Ask for maintenance help."},
        {"by index", [] { sem_add_entry_by_index(root, 84, 0, "s.pts", 24); },
         "Veldra-S-ENTCODUNK,  [s.pts:24] Semantic entry '84' beyond the limits. Ask for maintenance help."},
        // The block chain takes only the kinds the generators walk.
        {"CALL into the chain", [] { sem_link_in_chain(root, sem_add_entry(root, 4, "f", "s.pts", 1, 25, nullptr)); },
         "Veldra-S-ENTCODUNK,  [s.pts:25] Semantic entry '4' beyond the limits. Ask for maintenance help."},
        {"WAITTIL itself into the chain",
         [] { sem_link_in_chain(root, sem_add_entry(root, 12, nullptr, "s.pts", 1, 26, nullptr)); },
         "Veldra-S-ENTCODUNK,  [s.pts:26] Semantic entry '12' beyond the limits. Ask for maintenance help."},
    });
}

TEST_F(ModelErrors, DescriptorCodeBeyondTheLimits)
{
    // 100 and 158 lie just outside the accepted 101 to 157. The other rows show which code is
    // reported: the new one (105) for a second descriptor, the one actually held (104) when other
    // fields are asked for, and 0 when there is no descriptor to share.
    expect_internal_errors({
        {"code 100", [] { sem_attach_descriptor(root_with_entry()->first, 100); },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '100' beyond the limits. Ask for maintenance help."},
        {"code 158", [] { sem_attach_descriptor(root_with_entry()->first, 158); },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '158' beyond the limits. Ask for maintenance help."},
        {"code 0", [] { sem_attach_descriptor(root_with_entry()->first, 0); },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '0' beyond the limits. Ask for maintenance help."},
        {"a second descriptor",
         [] {
             // Kept in a variable because both calls must reach the same entry; root_with_entry
             // makes a new one each time.
             model_entry *e = root_with_entry()->first;
             sem_attach_descriptor(e, DESC_PROCEDURE);
             sem_attach_descriptor(e, DESC_CALL);
         },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '105' beyond the limits. Ask for maintenance help."},
        {"fields of another code",
         [] { sem_attach_descriptor(root_with_entry()->first, DESC_PROCEDURE)->as<desc_call>(); },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '104' beyond the limits. Ask for maintenance help."},
        {"sharing no descriptor", [] { sem_share_descriptor(root_with_entry()->first, nullptr); },
         "Veldra-S-DSCCODUNK,  [s.pts:12] Semantic descriptor '0' beyond the limits. Ask for maintenance help."},
    });
}

// Codes 101 to 157 are accepted when made; one without fields (none is made)
// has no release rule and is refused when the model is released.
TEST_F(ModelErrors, CodeWithoutReleaseRule)
{
    model_scope *root = sem_new_scope(nullptr, nullptr);
    // Both ends of the range are accepted, and the release below must return normally, since it
    // runs in the test process itself.
    EXPECT_EQ(sem_attach_descriptor(sem_add_entry(root, 14, "x", "s.pts", 1, 30, nullptr), 101)->code, 101u);
    EXPECT_EQ(sem_attach_descriptor(sem_add_entry(root, 14, "x", "s.pts", 1, 31, nullptr), 157)->code, 157u);
    sem_free_scope(root);
    // None of these codes appears in the table of field types in the descriptor tests; 119 and 124
    // are the ends of a run of such codes.
    for (uint32_t code : {103u, 106u, 119u, 124u, 129u, 136u, 144u, 145u, 147u, 148u}) {
        auto release = [code] {
            model_scope *r = sem_new_scope(nullptr, nullptr);
            model_descriptor *d = sem_attach_descriptor(sem_add_entry(r, ENTRY_SCENARIO, "S", "s.pts", 1, 1, nullptr),
                                                        DESC_SCENARIO);
            // Owned by the scenario's descriptor, so releasing the root gets to this scope only by
            // way of that descriptor.
            model_scope *s = sem_new_scope(d, r);
            // The entry has a file and line of its own. The expected t.pts:40 therefore shows that
            // the message is located at this nested entry and not at the scenario around it.
            sem_attach_descriptor(sem_add_entry(s, 14, "x", "t.pts", 2, 40, nullptr), code);
            sem_free_scope(r);
        };
        // The whole model is built and released within the child, so each code starts afresh.
        EXPECT_EXIT(release(), testing::ExitedWithCode(9),
                    whole_output("Veldra-S-DSCCODUNK,  [t.pts:40] Semantic descriptor '" + std::to_string(code)
                                       + "' beyond the limits. Ask for maintenance help.\n"))
            << code;
    }
}

TEST_F(ModelErrors, RequiredSyntaxNodes)
{
    // Static for use in a lambda without capture; the braces set the members not assigned below to
    // zero.
    static script_node node{};
    node.kind = 5;
    node.file_name = "b.pts";
    node.line = 7;
    // A node of the wanted kind is handed back unchanged, so a caller can use the result directly.
    EXPECT_EQ(sem_expect_node(&node, 5), &node);
    // A missing node has no location, so its message has none either. For a node of another kind,
    // the message names the kind that was wanted, 3, and not the 5 that was found, with the
    // location of the node.
    expect_internal_errors({
        {"missing", [] { sem_expect_node(nullptr, 5); }, "Veldra-S-STXNODNIL,   Null syntax node. Ask for maintenance help."},
        {"another kind", [] { sem_expect_node(&node, 3); },
         "Veldra-S-STXNODNWT,  [b.pts:7] Unexpected Syntax node '3' . Ask for maintenance help."},
    });
}
