// The stub-parameter registry, the stub-call values and the parameter-mode
// words, over declarations read through the compiler's declaration
// interface (system headers included).
#include "catalogues.h"
#include "decl_iface.h"
#include "decl_model.h"
#include "messages.h"
#include "named_items.h"
#include "options.h"
#include "prepro.h"
#include "ribbon.h"
#include "stub_params.h"
#include "sysio.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test gets a set-up analyser and a listing file from which the
// messages it raised are read back.
struct StubParams : ::testing::Test {
    // The path holds the process id, so test programs running at the same time do not write to one
    // another's listing.
    std::string listing;

    void SetUp() override
    {
        atom_init();
        init_messages_compiler();
        init_messages_bibli();
        init_messages_modbas();
        init_messages_ana_c_cpp();
        listing = testing::TempDir() + "stub_params_" + std::to_string(getpid()) + ".lis";
        open_listing(listing.c_str(), 0);
        decl_init_analyser(2, nullptr, nullptr, nullptr);
        decl_set_context("t.pts", "", 3);
    }

    // Runs after each test, including those that never declared the mode words: undeclaring them
    // with none present is harmless, as ModeWordsDeclaredOnceAndUndeclared checks by calling it
    // twice.
    void TearDown() override
    {
        param_modes_undeclare();
        decl_prepro_reset();
        close_listing();
        std::remove(listing.c_str());
    }

    // The text of the messages shown since the test began.
    std::string messages()
    {
        // Closing the listing writes out buffered text before it is read. It is opened again so
        // that later messages, and the close in TearDown, find an open listing.
        close_listing();
        std::ifstream in(listing);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        open_listing(listing.c_str(), 0);
        return text.str();
    }

    // Runs directives through the preprocessor for their lasting effect, the macros that later
    // tails use. The expanded text is handed over in out and belongs to the caller, hence the
    // mem_free.
    static void define(const char *text)
    {
        char *out = nullptr;
        decl_prepro_text(text, 1, nullptr, 0, &out);
        mem_free(out);
    }
};

// Records registered by one test carry its own names; the registry lasts for
// the run.
int32_t registry_size()
{
    // Records of earlier tests are still in the list, so callers compare this count with one taken
    // beforehand rather than with a fixed number.
    int32_t n = 0;
    for (stub_param *p = ut_lib().stubs.head; p; p = p->next)
        ++n;
    return n;
}

// Counts every match instead of stopping at the first, so that a word declared twice shows up as
// 2.
int32_t modifier_count(const char *word)
{
    int32_t n = 0;
    for (named_item *item = prepro_type_modifiers(); item; item = item->next)
        if (std::string(item->name) == word)
            ++n;
    return n;
}

// The order matters: the index of a word is the flag its modifier entry carries and the mode read
// from a parameter. Lower case is even and upper case odd, for example _inout 4 and _INOUT 5.
const char *const mode_words[PARAM_MODE_WORDS] = {"_in",  "_IN",    "_out", "_OUT", "_inout",
                                                  "_INOUT", "_no", "_NO", "_nocheck", "_NOCHECK"};

} // namespace

TEST_F(StubParams, RecordsKeptInCreationOrderWithCopiedTexts)
{
    const int32_t before = registry_size();
    // Held in variables so that they can be overwritten after the first record is made: had the
    // record kept pointers into them, the name checks below would read "changed".
    std::string stub = "S_order", function = "ns::C::f", prefix = "S_order_f";
    stub_param *a = stub_param_add(stub.c_str(), function.c_str(), "", 7, nullptr, prefix.c_str(), 0);
    stub = "changed";
    function = "changed";
    prefix = "changed";
    stub_param *b = stub_param_add("S_order", "g", "", 0, nullptr, "p", 0);
    EXPECT_EQ(registry_size(), before + 2);
    EXPECT_EQ(ut_lib().stubs.tail, b);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->previous, a);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_STREQ(a->stub_name, "S_order");
    EXPECT_STREQ(a->function_name, "ns::C::f");
    EXPECT_STREQ(a->declaration_prefix, "S_order_f");
    EXPECT_EQ(a->flag, 7);
    EXPECT_EQ(a->current_word, 0);
    EXPECT_EQ(a->saved_word, 0);
    // The OR is zero only if all three words are zero.
    EXPECT_EQ(a->words[0] | a->words[1] | a->words[2], 0);
    // Pins the layouts for 8-byte pointers. In stub_value the two links and three texts take 40 of
    // the 48 bytes, so an added field may well change the size.
    EXPECT_EQ(sizeof(stub_param), 88u);
    EXPECT_EQ(sizeof(stub_value), 48u);
}

TEST_F(StubParams, FindByStubFunctionAndOverload)
{
    // Created before the S_find records on purpose: a lookup without a stub name must return the
    // oldest match, and only this order tells it apart from first.
    stub_param *other = stub_param_add("S_other", "find_f", "", 0, nullptr, "p", 0);
    stub_param *first = stub_param_add("S_find", "find_f", "", 0, nullptr, "p", 0);
    stub_param *second = stub_param_add("S_find", "find_f", "", 0, nullptr, "p", 1);
    // An empty (or none) stub name finds the function's first record,
    // whatever its stub.
    EXPECT_EQ(stub_param_find("", "find_f", 0), other);
    EXPECT_EQ(stub_param_find(nullptr, "find_f", 0), other);
    EXPECT_EQ(stub_param_find("S_find", "find_f", 0), first);
    EXPECT_EQ(stub_param_find("S_find", "find_f", 1), second);
    EXPECT_EQ(stub_param_find("S_find", "find_f", 2), nullptr);
    // Overload numbers belong to one stub: S_other has only number 0, although S_find has a number
    // 1 for the same function.
    EXPECT_EQ(stub_param_find("S_other", "find_f", 1), nullptr);
    EXPECT_EQ(stub_param_find("S_find", "find_g", 0), nullptr);
    // A stub name must match whole; a leading part of it finds nothing.
    EXPECT_EQ(stub_param_find("S_fin", "find_f", 0), nullptr);
    // The generator's count of overloads: 0, 1, ... until none.
    int32_t overloads = 0;
    // The count relies on overload numbers without gaps: 0 and 1 are found, 2 gives nullptr, so
    // the loop ends at 2. A gap would end it early.
    while (stub_param_find("S_find", "find_f", overloads))
        ++overloads;
    EXPECT_EQ(overloads, 2);
}

TEST_F(StubParams, NamesOfAnyLength)
{
    // The function name is 100002 characters long, the two colons included. A fixed buffer or a
    // 16-bit length anywhere on the way would cut it and fail the comparisons.
    const std::string stub(70000, 's'), function = std::string(50000, 'n') + "::" + std::string(50000, 'f');
    stub_param *p = stub_param_add(stub.c_str(), function.c_str(), "", 0, nullptr, function.c_str(), 0);
    EXPECT_EQ(std::string(p->stub_name), stub);
    EXPECT_EQ(std::string(p->declaration_prefix), function);
    EXPECT_EQ(stub_param_find(stub.c_str(), function.c_str(), 0), p);
}

TEST_F(StubParams, RestoreCopiesNonZeroSavedWords)
{
    stub_param *a = stub_param_add("S_restore", "a", "", 0, nullptr, "p", 0);
    stub_param *b = stub_param_add("S_restore", "b", "", 0, nullptr, "p", 0);
    // A saved word of 0 means there is nothing to restore: a goes from 5 back to 2, while b keeps
    // its 5. Restoring does not clear the saved word.
    a->current_word = 5;
    a->saved_word = 2;
    b->current_word = 5;
    b->saved_word = 0;
    stub_params_restore();
    EXPECT_EQ(a->current_word, 2);
    EXPECT_EQ(a->saved_word, 2);
    EXPECT_EQ(b->current_word, 5);
}

TEST_F(StubParams, CapacityOfTheStubTail)
{
    // NOTHING expands to no text at all, which must count like an empty tail. TWICE(CALLS) needs
    // nested expansion: 2 * (12) gives 24.
    define("#define CALLS 12\n#define NOTHING\n#define TWICE(x) (2 * (x))\n");
    // Both names are declared so that the tails using them are known objects. Even limit, a const
    // initialised with 3, counts as no constant and gives 0.
    decl_declare("int counter; const int limit = 3;", "", "t.pts", 1);
    // A fraction is cut, 2.5 giving 2, and a negative value is kept as it is. A capacity of 0
    // therefore stands for a written 0 as well as for a tail without a constant value.
    const struct {
        const char *tail;
        int32_t capacity;
    } rows[] = {
        {"10", 10},
        {"  10  ", 10},
        {"0", 0},
        {"2 * 5", 10},
        {"(4)", 4},
        {"CALLS", 12},
        {"TWICE(CALLS)", 24},
        {"2147483647", 2147483647},
        {"2.5", 2},
        {"-3", -3},
        // not constants: 0
        {"counter", 0},
        {"limit", 0},
        {"counter + 1", 0},
        {"1 + counter", 0},
        {"\"ten\"", 0},
        // nothing to analyse: 0
        {"", 0},
        {"   ", 0},
        {"NOTHING", 0},
    };
    for (const auto &row : rows) {
        stub_param *p = stub_param_add("S_capacity", row.tail, row.tail, 0, nullptr, "p", 0);
        EXPECT_EQ(p->capacity, row.capacity) << "tail \"" << row.tail << "\"";
    }
    stub_param *none = stub_param_add("S_capacity", "none", nullptr, 0, nullptr, "p", 0);
    EXPECT_EQ(none->capacity, 0);
    // Checked before the overflowing tail is added, because this shows that none of the rows, not
    // even the non-constant ones, raises a message.
    EXPECT_EQ(messages(), "");
    // One past the capacity's 32 bits: the overflow is reported, capacity 0.
    EXPECT_EQ(stub_param_add("S_capacity", "over", "2147483648", 0, nullptr, "p", 0)->capacity, 0);
    // 2147483648 is 2 to the power 31, one more than the largest int32_t, which the table above
    // accepts.
    EXPECT_NE(messages().find("OVERFLOW"), std::string::npos);
}

TEST_F(StubParams, ValuesAppendedWithEmptyTextsAsNone)
{
    // The store starts as null and the first append creates it. The values hold descriptors, not
    // characters, so each text has to be read back through this same store.
    ribbon *store = nullptr;
    stub_value *head = nullptr, *tail = nullptr;
    stub_value *a = stub_value_append("x", "", "", 1, 2, &head, &tail, store);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(head, a);
    EXPECT_EQ(tail, a);
    EXPECT_EQ(ribbon_text(a->first_text, store), "x");
    EXPECT_EQ(a->second_text, nullptr);
    EXPECT_EQ(a->third_text, nullptr);
    EXPECT_EQ(a->first_number, 1);
    EXPECT_EQ(a->second_number, 2);
    stub_value *b = stub_value_append("", "y", "z", 3, 4, &head, &tail, store);
    EXPECT_EQ(head, a);
    EXPECT_EQ(tail, b);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->previous, a);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(a->previous, nullptr);
    // Only the second and third texts turn into nullptr when empty. An empty first text keeps a
    // descriptor that reads as "", so code walking the values can tell the two apart.
    ASSERT_NE(b->first_text, nullptr);
    EXPECT_EQ(ribbon_text(b->first_text, store), "");
    EXPECT_EQ(ribbon_text(b->second_text, store), "y");
    EXPECT_EQ(ribbon_text(b->third_text, store), "z");
    stub_value *c = stub_value_append("x", nullptr, nullptr, 0, 0, &head, &tail, store);
    EXPECT_EQ(c->first_text, a->first_text);   // one text, one descriptor
    EXPECT_EQ(c->second_text, nullptr);
}

TEST_F(StubParams, ModeWordsDeclaredOnceAndUndeclared)
{
    // A word the type_modifier pragma put there already stays single.
    prepro_type_modifier_append("_in", 0);
    prepro_type_modifier_append("packed_word", 0);
    param_modes_declare();
    param_modes_declare();
    for (int32_t i = 0; i < PARAM_MODE_WORDS; ++i) {
        EXPECT_EQ(modifier_count(mode_words[i]), 1) << mode_words[i];
        named_item *item = named_list_find(mode_words[i], prepro_type_modifiers(), nullptr);
        ASSERT_NE(item, nullptr);
        // Index 0 is left out because _in was already put in the list by hand above. For the other
        // words the flag equals the index in mode_words.
        if (i > 0) {
            EXPECT_EQ(item->flag, uint32_t(i)) << mode_words[i];
        }
    }
    // Removes the mode words by name, including the _in that was there before the declaration, and
    // leaves other modifiers such as packed_word alone.
    param_modes_undeclare();
    for (int32_t i = 0; i < PARAM_MODE_WORDS; ++i)
        EXPECT_EQ(modifier_count(mode_words[i]), 0) << mode_words[i];
    EXPECT_EQ(modifier_count("packed_word"), 1);
    param_modes_undeclare();   // nothing left to remove
    prepro_type_modifier_remove("packed_word");
    EXPECT_EQ(modifier_count("packed_word"), 0);
}

TEST_F(StubParams, ModeWordsReadOnParameterTypes)
{
    // Must come before the declaration is read: without it _in and the others are ordinary names,
    // as the second half of this test shows.
    param_modes_declare();
    decl_declare("void f(int _in a, char *_out b, int _INOUT c, long _NO d, int e);", "", "t.pts", 1);
    decl_entry *f = decl_find_symbol("f", "");
    ASSERT_NE(f, nullptr);
    func_payload *function = CPP_func_of(f->symbol->type);
    ASSERT_NE(function, nullptr);
    std::vector<int> modes;
    for (param_cell *p = function->signature->first_param; p; p = p->next)
        modes.push_back(CPP_param_mode(p->symbol->type, 0));
    // The modes are indexes into mode_words: _in 0, _out 2, _INOUT 5, _NO 7. The last parameter
    // has no mode word and reads as 8.
    EXPECT_EQ(modes, (std::vector<int>{0, 2, 5, 7, 8}));
    param_modes_undeclare();
    // _in is an ordinary name again.
    decl_declare("int _in; void g(int _out);", "", "t.pts", 2);
    decl_entry *in = decl_find_symbol("_in", "");
    ASSERT_NE(in, nullptr);
    // The word now names a variable of plain type int, and _out names a parameter, both without a
    // message.
    EXPECT_EQ(in->symbol->type->kind, TYPE_BASE);
    EXPECT_EQ(messages(), "");
}

namespace {

// Looks for one header in the compiler's directory and one in the platform's. These paths and the
// dirs list in the test below must be changed together.
bool system_headers_present()
{
    return access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) == 0 &&
           access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) == 0;
}

} // namespace

TEST_F(StubParams, TailsOfSystemHeaderMacros)
{
    if (!system_headers_present())
        GTEST_SKIP() << "no system headers of this layout";
    // As the compiler reads its interface files, with what these headers
    // expect of the compiler they were written for.
    decl_prepro_reset();
    static const char *const dirs[] = {"/usr/include/x86_64-linux-gnu", "/usr/include",
                                       "/usr/lib/gcc/x86_64-linux-gnu/12/include"};
    // Each entry is a name with an optional value after the equals sign. __builtin_va_list is a
    // type built into GCC, so the headers use it without declaring it; void * takes its place
    // here.
    static const char *const defines[] = {"__x86_64__=1", "__linux__=1", "__CHAR_BIT__=8",
                                          "__WCHAR_MAX__=0x7fffffff", "__WCHAR_MIN__=(-0x7fffffff-1)",
                                          "_WCHAR_T_", "__builtin_va_list=void *"};
    constexpr int dir_count = int(std::size(dirs)), define_count = int(std::size(defines));
    // The lists are linked through these local arrays: each cell points to the next element and
    // the last to nullptr, so nothing is allocated and the array order is the list order.
    opt_name_list dir_cells[dir_count], define_cells[define_count], file_cells[2];
    for (int i = 0; i < dir_count; ++i)
        dir_cells[i] = {const_cast<char *>(dirs[i]), i + 1 < dir_count ? &dir_cells[i + 1] : nullptr};
    for (int i = 0; i < define_count; ++i)
        define_cells[i] = {const_cast<char *>(defines[i]), i + 1 < define_count ? &define_cells[i + 1] : nullptr};
    file_cells[0] = {const_cast<char *>("stdio.h"), &file_cells[1]};
    file_cells[1] = {const_cast<char *>("limits.h"), nullptr};
    // SetUp prepared the analyser without directories or macros, so it is initialised again with
    // both before the headers are read.
    decl_init_analyser(2, dir_cells, define_cells, nullptr);
    decl_read_interface_files(file_cells);
    // The expected numbers are those of glibc and Linux: BUFSIZ 8192, PATH_MAX 4096, and EOF,
    // which is written as (-1) and stays negative.
    EXPECT_EQ(stub_param_add("S_sys", "fread", "BUFSIZ", 0, nullptr, "p", 0)->capacity, 8192);
    EXPECT_EQ(stub_param_add("S_sys", "open", "PATH_MAX", 0, nullptr, "p", 0)->capacity, 4096);
    EXPECT_EQ(stub_param_add("S_sys", "getc", "EOF", 0, nullptr, "p", 0)->capacity, -1);
    // A function of the header names no constant.
    EXPECT_EQ(stub_param_add("S_sys", "puts", "stdout", 0, nullptr, "p", 0)->capacity, 0);
    EXPECT_EQ(messages(), "");
}
