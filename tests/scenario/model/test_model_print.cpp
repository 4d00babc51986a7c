// The printed form of a model: every field of a descriptor, owned scopes
// under their labels, shared descriptors and the chain mark.
#include "model_fixture.h"
#include "model_print.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ModelPrint, EntriesFieldsAndOwnedScopes)
{
    owned_model m;
    model_descriptor *header = add_with(m.root, ENTRY_HEADER, DESC_HEADER, "\"t\"");
    header->as<desc_header>().second = "\"v\"";
    model_descriptor *proc = add_with(m.root, ENTRY_PROCEDURE, DESC_PROCEDURE, "P");
    // The first scope made for the procedure is kept in parameters, and the second one, made
    // below, becomes its plain scope. Swapping the two calls would print "i" under the wrong
    // label.
    proc->as<desc_procedure>().parameters = sem_new_scope(proc, m.root);
    model_descriptor *param = add_with(proc->as<desc_procedure>().parameters, ENTRY_PROC_PARAMETER,
                                       DESC_PROC_PARAMETER, "i");
    param->as<desc_proc_parameter>().type_class = 2;
    param->as<desc_proc_parameter>().type_text = "int";
    sem_new_scope(proc, m.root);
    sem_link_in_chain(m.root, proc->entry);
    model_scope *body = nullptr;
    model_descriptor *s = add_with(m.root, ENTRY_SCENARIO, DESC_SCENARIO, "", &body);
    s->as<desc_scenario>().full_name = "";
    s->as<desc_scenario>().leaf = 1;
    model_scope *then_scope = nullptr;
    model_descriptor *if_d = add_with(body, ENTRY_IF, DESC_IF, "a", &then_scope);
    if_d->as<desc_if>().else_scope = sem_new_scope(nullptr, body);
    sem_add_entry(then_scope, ENTRY_EXIT, nullptr, test_file, 2, 5, "A+B");
    model_descriptor *wait = add_with(body, ENTRY_WAITTIL, DESC_WAITTIL);
    wait->as<desc_waittil>().wtime = "100";
    // The item goes to the head of the root, so it is printed first, long before the WAITTIL whose
    // descriptor it shares. It prints only "shares 108"; the fields appear once, under the WAITTIL
    // itself.
    model_entry *item = sem_prepend_entry(m.root, ENTRY_WAITTIL_ITEM, nullptr, test_file, 1, 1, nullptr);
    sem_share_descriptor(item, wait);
    item->record_number = 7;

    // A missing text prints as a bare dash and an empty one as two quotes, as in source_file and
    // full_name of the scenario. Quotes inside a text are not escaped, which is why the header
    // name shows doubled quotes. A scope without entries still prints its label.
    EXPECT_EQ(model_print(m.root),
              "58 - extra=- #1 @1 rec=7 [shares 108]\n"
              "1 \"\"t\"\" extra=- #1 @1 [102 second=\"\"v\"\" third=-]\n"
              "3 \"P\" extra=- #1 @1 chain [104 called=0 end_record=0]\n"
              "  scope:\n"
              "  parameters:\n"
              "    37 \"i\" extra=- #1 @1 [130 class=2 type=\"int\"]\n"
              "0 \"\" extra=- #1 @1 [101 source_file=- full_name=\"\" selected=0 leaf=1 loop=0 end_line=0"
              " end_record=0 event=0]\n"
              "  scope:\n"
              "    16 \"a\" extra=- #1 @1 [109]\n"
              "      scope:\n"
              "        20 - extra=\"A+B\" #2 @5\n"
              "      else:\n"
              "    12 - extra=- #1 @1 [108 condition_code=- options_code=- wtime=\"100\" condition_trace=-"
              " options_trace=- number=0 end_record=0 event=0]\n");
}

TEST(ModelPrint, DeepModelPrintsEveryLevel)
{
    owned_model m;
    model_scope *scope = m.root;
    for (int i = 0; i < 3000; ++i) {
        model_scope *inner = nullptr;
        add_with(scope, ENTRY_WHILE, DESC_WHILE, "1", &inner);
        scope = inner;
    }
    // Each WHILE gives two lines, its entry and its "scope:" label, the innermost empty scope
    // included, hence 6000 for 3000 levels. Indentation grows by four blanks a level, so the text
    // grows with the square of the depth, to about 36 million blanks here.
    const std::string printed = model_print(m.root);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 6000);
}
