// Value trees of the checker built from value-item lists as the declaration
// interface hands them over: element order, OTHERS ranges, bounds, ranges.
#include "catalogues.h"
#include "messages.h"
#include "model_print.h"
#include "sem_internal.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry of a value list in plain form, so that a test can write a whole tree as a braced
// table. Null in name or value means the item has none.
struct item_spec {
    uint32_t kind;
    const char *name;
    int32_t low, high;
    const char *value;
    scenario_type_class cls;
};

// Turns the specs into the interface's own item list, in the same order. The head is taken before
// any item is made, so empty specs give back just what decl_value_list_start returned.
value_item *items_of(const std::vector<item_spec> &specs)
{
    value_item *head = decl_value_list_start();
    for (const item_spec &s : specs) {
        value_item *item = decl_new_value_item();
        item->kind = s.kind;
        // The item gets its own copy of the text, and a null name stays null instead of becoming
        // an empty string.
        item->name = s.name ? mem_strdup(s.name) : nullptr;
        item->low_index = s.low;
        item->high_index = s.high;
        item->value_text = s.value ? mem_strdup(s.value) : nullptr;
        item->cls = s.cls;
    }
    return head;
}

// Result of one build. The two counts are what that build added, not running totals.
struct built {
    std::string printed;
    int32_t errors;
    int32_t warnings;
};

// Runs one item list through sem_build_value_tree in a fresh scope, so builds within one test can
// all use the name "a".
built build(const std::vector<item_spec> &specs)
{
    // Only the location and kind are set. Messages raised by the build show it as v.pts:7, which
    // the range test compares literally.
    script_node at{};
    at.kind = NODE_NATIVE_EXPR;
    at.line = 7;
    at.file_name = "v.pts";
    at.file_number = 1;
    // The message counters keep running across builds, so their values beforehand are needed to
    // take the difference.
    const int32_t errors = msg_error_count();
    const int32_t warnings = msg_warning_count();
    model_scope *scope = sem_new_scope(nullptr, nullptr);
    sem_build_value_tree("a", &at, scope, items_of(specs), DESC_VALUE_CHECK, nullptr);
    // The scope must be printed before it is freed; the text then lives on in the result.
    built out{model_print(scope), msg_error_count() - errors, msg_warning_count() - warnings};
    sem_free_scope(scope);
    return out;
}

// An array a[0..9] of int, then the given element items.
std::vector<item_spec> array_of(std::vector<item_spec> elements)
{
    std::vector<item_spec> specs = {{VALUE_ARRAY_BEGIN, "a", 0, 9, nullptr, CLASS_ARRAY}};
    specs.insert(specs.end(), elements.begin(), elements.end());
    specs.push_back({VALUE_ARRAY_END, nullptr, 0, 0, nullptr, CLASS_UNKNOWN});
    return specs;
}

// An element is a begin, leaf and end triple. The bounds stand on both begin and leaf, while the
// name, used for OTHERS, stands on the begin item alone.
std::vector<item_spec> element(int32_t low, int32_t high, const char *value, const char *name = nullptr)
{
    return {{VALUE_ELEMENT_BEGIN, name, low, high, nullptr, CLASS_INT},
            {VALUE_LEAF, nullptr, low, high, value, CLASS_INT},
            {VALUE_ELEMENT_END, nullptr, 0, 0, nullptr, CLASS_UNKNOWN}};
}

std::vector<item_spec> joined(std::initializer_list<std::vector<item_spec>> parts)
{
    std::vector<item_spec> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ValueTree, OthersCoversTheRestOfTheArray)
{
    std::vector<std::vector<item_spec>> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(element(i, i, "1"));
    std::vector<item_spec> elements;
    for (const auto &p : parts)
        elements.insert(elements.end(), p.begin(), p.end());
    // The bounds 0 and 0 are placeholders here: the expected range 5 to 9 comes from the elements
    // already given.
    const std::vector<item_spec> others = element(0, 0, "0", "OTHERS");
    elements.insert(elements.end(), others.begin(), others.end());
    const built b = build(array_of(elements));
    EXPECT_EQ(b.errors, 0);
    EXPECT_EQ(b.warnings, 0);
    // Five single elements plus one range for OTHERS make six.
    EXPECT_EQ(count_of(b.printed, "39 - "), 6u) << b.printed;
    EXPECT_NE(b.printed.find("[113 name=- class=2 value=- low_text=- high_text=- low=5 high=9 others_first=-"), std::string::npos) << b.printed;
}

TEST(ValueTree, OthersOverAFullArrayIsEmpty)
{
    std::vector<item_spec> elements;
    for (int i = 0; i < 10; ++i) {
        const std::vector<item_spec> e = element(i, i, "1");
        elements.insert(elements.end(), e.begin(), e.end());
    }
    const std::vector<item_spec> others = element(0, 0, "0", "OTHERS");
    elements.insert(elements.end(), others.begin(), others.end());
    const built b = build(array_of(elements));
    EXPECT_EQ(b.warnings, 1); // OTHERSEMP
    // nothing past the array: the ten elements and no entry of OTHERS
    EXPECT_EQ(count_of(b.printed, "39 - "), 10u) << b.printed;
    EXPECT_EQ(b.printed.find("OTHERS"), std::string::npos) << b.printed;
    // With 0 to 9 all taken, a remainder would have to start at 10.
    EXPECT_EQ(b.printed.find("low=10"), std::string::npos) << b.printed;
}

TEST(ValueTree, OthersInTwoRangesShareTheFirst)
{
    // Elements 0 and 5 split the rest into 1 to 4 and 6 to 9.
    const built b = build(array_of(joined({element(0, 0, "1"), element(5, 5, "1"), element(0, 0, "0", "OTHERS")})));
    EXPECT_EQ(b.warnings, 0);
    const size_t first = b.printed.find("low=1 high=4");
    const size_t second = b.printed.find("low=6 high=9");
    ASSERT_NE(first, std::string::npos) << b.printed;
    ASSERT_NE(second, std::string::npos) << b.printed;
    // Kept in index order, the second range refers to the first.
    EXPECT_LT(b.printed.find("low=5 high=5"), second);
    EXPECT_GT(b.printed.find("low=5 high=5"), first);
    // The search starts at the second range, so a match in the first cannot satisfy it.
    EXPECT_NE(b.printed.find("others_first=113/39:-", second), std::string::npos) << b.printed;
}

TEST(ValueTree, ElementRangeOutsideTheArray)
{
    init_messages_compiler();
    const int32_t before = msg_error_count();
    // Index 9 is the last one inside the array, so this is the boundary case that must pass.
    const built inside = build(array_of(element(9, 9, "1")));
    EXPECT_EQ(inside.errors, 0);
    testing::internal::CaptureStderr();
    const built outside = build(array_of(element(8, 12, "1")));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outside.errors, 1);
    EXPECT_EQ(shown, "Veldra-E-BNDOUTARR,  [v.pts:7] Array interval out of range : (8..12)\n");
    // One bad bound is enough: 0 is valid, but -1 is not.
    const built below = build(array_of(element(-1, 0, "1")));
    EXPECT_EQ(below.errors, 1);
    EXPECT_EQ(msg_error_count() - before, 2);
}

TEST(ValueTree, RangesNeedANumericClass)
{
    for (scenario_type_class cls : {CLASS_ENUM, CLASS_CHAR, CLASS_INT, CLASS_LONG, CLASS_REAL, CLASS_DOUBLE}) {
        const built b = build({{VALUE_RANGE_LEAF, "a", 0, 0, "1", cls}});
        EXPECT_EQ(b.errors, 0) << cls;
        EXPECT_NE(b.printed.find("77 - "), std::string::npos);
    }
    // CLASS_CHAR takes a range above, but CLASS_CHAR_ARRAY does not.
    for (scenario_type_class cls : {CLASS_UNKNOWN, CLASS_STRING_PTR, CLASS_CHAR_ARRAY, CLASS_POINTER, CLASS_STRUCT}) {
        const built b = build({{VALUE_RANGE_LEAF, "a", 0, 0, "1", cls}});
        EXPECT_EQ(b.errors, 1) << cls; // RANGENUM
    }
}
