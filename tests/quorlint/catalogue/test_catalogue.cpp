// The rule catalogue: lookups, integrity of the built-in rows, severity and
// edition counts, edition selection, definitions and parameter conversion.
#include "rule_catalogue.h"
#include "report.h"
#include "rule_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>

namespace {

// Pins the rule catalogue to fixed ids, counts and texts, so that a row added, dropped or
// renumbered shows up as a failed expectation. The records, the numeric parameter slots and the
// chosen edition are global state that the tests alter directly or through definitions, converters
// and edition choices; the fixture therefore resets the catalogue before and after each of its
// tests. Configuration tests go in order: define rules, then convert parameters or check the
// table, then read the records back. A failed integrity check ends the process with status 9, so
// those cases run as death tests in a child process.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { reset_rule_catalogue(); }
    void TearDown() override { reset_rule_catalogue(); }
};

// Counts over the live table, not over the built-in rows, so the result includes what definitions
// and the edition choice have changed since the last reset.
int count_if_severity(int severity)
{
    int n = 0;
    for (const rule_record &r : rule_catalogue)
        n += r.severity == severity;
    return n;
}

} // namespace

// Both lookups must return the same record, compared by address. Letter case is ignored, and digit
// runs compare as numbers: "QVR_20_0500" finds id 17, just as "qvr_20_500" does.
TEST_F(Catalogue, LookupsByIdentifierAndName)
{
    struct row { const char *text; int id; };
    const row rows[] = {
        {"QVR_10_10", 0},     {"qvr_20_500", 17},  {"QVR_20_100", 16},  {"QVR_90_100", 111},
        {"QVR_100_10", 112},  {"QVR_160_11", 208}, {"Qvr_999_99", 285}, {"QVR_NONE", 286},
        {"QVR_990_100", 284}, {"QVR_150_00", 196}, {"QVR_20_0500", 17},
    };
    for (const row &r : rows) {
        const rule_record *byid = find_rule_by_identifier(r.text);
        ASSERT_NE(byid, nullptr) << r.text;
        EXPECT_EQ(byid->id, r.id) << r.text;
        EXPECT_EQ(find_rule_by_name(r.text), byid) << r.text;
        EXPECT_EQ(rule_id_of(byid), r.id);
    }
    // A partial or extended identifier finds nothing. "QVR_last" is refused too: it is the closing
    // entry of the identifier table, at index RULE_COUNT, and has no record.
    for (const char *missing : {"QVR_20_501x", "QVR_1_1", "", "QVR_last", "NONE"})
        EXPECT_EQ(find_rule_by_identifier(missing), nullptr) << missing;
    EXPECT_STREQ(rule_identifier_of(nullptr), "");
    // A null record gives 0, which is also the id of QVR_10_10, so a caller cannot tell the two
    // apart by the id alone.
    EXPECT_EQ(rule_id_of(nullptr), 0);
}

// Only the lookup by name considers labels, again without regard to case; the lookup by identifier
// must not find a rule by its label.
TEST_F(Catalogue, FindByNameAlsoMatchesLabels)
{
    apply_rule_definition("QVR_120_10", "Prec", "m", "", 2, 0, "g", "");
    EXPECT_EQ(find_rule_by_name("prec"), get_rule_record(QVR_120_10));
    EXPECT_EQ(find_rule_by_identifier("Prec"), nullptr);
}

TEST_F(Catalogue, AccessorsAndUnknownIds)
{
    // The built-in row has an empty label, and the accessor answers with the identifier in its
    // place. A rule configured with an empty label answers differently, as
    // LenientCheckGivesEmptyLabelsTheIdentifier shows.
    EXPECT_STREQ(get_rule_label(QVR_20_500), "QVR_20_500");
    EXPECT_STREQ(get_rule_message(QVR_10_10), "ANSI C error: %name%");
    // Texts come back as stored, with their entities still encoded; decoding happens when a
    // message is printed.
    EXPECT_STREQ(get_rule_param_description(QVR_10_10), "&lt;error message&gt;");
    EXPECT_STREQ(get_rule_default_param(QVR_200_40), ",malloc,free,calloc,realloc,strdup,");
    EXPECT_STREQ(get_rule_group(QVR_160_11), "Standard libraries");
    EXPECT_STREQ(get_rule_group(QVR_160_10), "Functions");
    EXPECT_EQ(get_rule_repeat(QVR_60_31), 1);
    EXPECT_EQ(get_rule_severity(QVR_NONE), RULE_SEVERITY_UNPLUGGED);
    // Valid ids run from 0 to 286, so -1 and 287 are the nearest values outside. Text accessors
    // answer these with a fixed text instead of null, and the group is the shared empty text
    // itself, compared by address.
    for (int bad : {-1, 287, 1000}) {
        EXPECT_EQ(get_rule_record(bad), nullptr);
        EXPECT_EQ(get_rule_severity(bad), 0);
        EXPECT_STREQ(get_rule_label(bad), "UNDEFINED");
        EXPECT_STREQ(get_rule_message(bad), "??text not found??");
        EXPECT_STREQ(get_rule_default_param(bad), "??text not found??");
        EXPECT_STREQ(get_rule_current_param(bad), "param not found??");
        EXPECT_STREQ(get_rule_param_description(bad), "??text not found??");
        EXPECT_EQ(get_rule_group(bad), rule_empty_text);
        EXPECT_EQ(get_rule_repeat(bad), 0);
    }
}

// Other code indexes the table by rule id, so each row must sit at its own id and carry the
// identifier that the parallel name table has there.
TEST_F(Catalogue, BuiltInRowsAreConsistent)
{
    ASSERT_STREQ(rule_identifier_table[RULE_COUNT], "QVR_last");
    for (int i = 0; i < RULE_COUNT; ++i) {
        const rule_record &r = rule_catalogue[i];
        EXPECT_EQ(r.id, i);
        EXPECT_STREQ(r.identifier, rule_identifier_table[i]);
        // These four are pointer comparisons: an untouched row must refer to the shared
        // rule_empty_text object, and another empty string would fail.
        EXPECT_EQ(r.label, rule_empty_text);
        EXPECT_EQ(r.current_param, rule_empty_text);
        EXPECT_EQ(r.reserved, rule_empty_text);
        EXPECT_EQ(r.param_text, rule_empty_text);
        EXPECT_NE(r.message, nullptr);
        EXPECT_NE(*r.message, '\0') << r.identifier;
        // A default parameter and its converter come together or not at all; a row with one of
        // them alone fails here.
        EXPECT_EQ(r.default_param != nullptr, r.converter != nullptr) << r.identifier;
        if (i > 0) {
            // The strict "less than" checks the order and also rules out two rows whose
            // identifiers compare as equal. The order is numeric, so QVR_90_100 comes before
            // QVR_100_10.
            EXPECT_LT(compare_natural_nocase(rule_catalogue[i - 1].identifier, r.identifier), 0) << r.identifier;
        }
    }
    // The strict check finds nothing in the built-in rows (it would end the
    // process otherwise).
    check_rule_table("Default mnemonic", 0);
}

// The expected numbers must change together with the rows: 221 + 38 + 28 severities and 22 + 8 +
// 257 editions both add up to the 287 records.
TEST_F(Catalogue, SeverityAndEditionCounts)
{
    EXPECT_EQ(count_if_severity(RULE_SEVERITY_ERROR), 221);
    EXPECT_EQ(count_if_severity(RULE_SEVERITY_WARNING), 38);
    EXPECT_EQ(count_if_severity(RULE_SEVERITY_UNPLUGGED), 28);
    EXPECT_EQ(count_if_severity(RULE_SEVERITY_INFO), 0);
    int editions[5] = {};
    int not_yet = 0;
    for (const rule_record &r : rule_catalogue) {
        editions[r.edition_filter]++;
        // The prefix is 21 characters long, counting the space after the colon.
        if (strncmp(r.message, "Not yet implemented: ", 21) == 0) {
            ++not_yet;
            EXPECT_EQ(r.severity, RULE_SEVERITY_UNPLUGGED) << r.identifier;
        }
    }
    EXPECT_EQ(editions[RULE_EDITION_2004], 22);
    EXPECT_EQ(editions[RULE_EDITION_2012], 8);
    EXPECT_EQ(editions[RULE_EDITION_BOTH], 257);
    EXPECT_EQ(not_yet, 24);
    // These four rules are unplugged for another reason than a missing implementation. With the 24
    // "Not yet implemented" rules they make up the 28 unplugged ones.
    for (int id : {QVR_80_80, QVR_120_520, QVR_120_530, QVR_NONE}) {
        EXPECT_EQ(get_rule_severity(id), RULE_SEVERITY_UNPLUGGED);
        EXPECT_NE(strncmp(get_rule_message(id), "Not yet implemented: ", 21), 0);
    }
}

// Choosing an edition unplugs the rules that belong to the other one only. A version, when given,
// outweighs the name: "MISRA 2012" with "M2004" selects 2004. Without a version the name decides,
// and a name that does not mention 2012, even an empty one, gives 2004.
TEST_F(Catalogue, EditionSelection)
{
    struct row { const char *name; const char *version; int state; int unplugged; };
    const row rows[] = {
        // QVR_10_20 of the 2004 edition is unplugged already.
        {"MISRA 2012 rules", nullptr, RULE_EDITION_2012, 28 + 21},
        {"any", "M2012", RULE_EDITION_2012, 28 + 21},
        {"MISRA 2012", "M2004", RULE_EDITION_2004, 28 + 8},
        {"plain", nullptr, RULE_EDITION_2004, 28 + 8},
        {"", nullptr, RULE_EDITION_2004, 28 + 8},
    };
    for (const row &r : rows) {
        // An edition, once chosen, stays until the reset, so without this line each later row
        // would see the choice of the first.
        reset_rule_catalogue();
        select_rule_edition(r.name, r.version);
        EXPECT_EQ(rule_edition_state(), r.state) << r.name;
        EXPECT_STREQ(rule_edition_name(), r.name);
        EXPECT_EQ(count_if_severity(RULE_SEVERITY_UNPLUGGED), r.unplugged) << r.name;
    }
    // Severity counts under each edition.
    struct counts { const char *name; int error, warning, unplugged; };
    // The subtracted rules reappear as unplugged ones: 6 errors and 2 warnings make the 8 added
    // under 2004, and 17 errors and 4 warnings make the 21 added under 2012.
    const counts per_edition[] = {{"MISRA 2004", 221 - 6, 38 - 2, 28 + 8}, {"MISRA 2012", 221 - 17, 38 - 4, 28 + 21}};
    for (const counts &c : per_edition) {
        reset_rule_catalogue();
        select_rule_edition(c.name, nullptr);
        EXPECT_EQ(count_if_severity(RULE_SEVERITY_ERROR), c.error) << c.name;
        EXPECT_EQ(count_if_severity(RULE_SEVERITY_WARNING), c.warning) << c.name;
        EXPECT_EQ(count_if_severity(RULE_SEVERITY_UNPLUGGED), c.unplugged) << c.name;
    }
    // Only the first choice counts; without a source name nothing happens.
    reset_rule_catalogue();
    // A null name leaves the state at RULE_EDITION_NONE even though a version is given, so the
    // call with "x" below still counts as the first choice and the one after it changes nothing.
    select_rule_edition(nullptr, "M2012");
    EXPECT_EQ(rule_edition_state(), RULE_EDITION_NONE);
    select_rule_edition("x", nullptr);
    select_rule_edition("2012", "M2012");
    EXPECT_EQ(rule_edition_state(), RULE_EDITION_2004);
    EXPECT_EQ(get_rule_severity(QVR_50_14), RULE_SEVERITY_UNPLUGGED);
    EXPECT_EQ(get_rule_severity(QVR_50_10), RULE_SEVERITY_ERROR);
}

// Digit runs compare by value and letters without case, so 90 comes before 100 and a digit before
// the N of QVR_NONE. The last row has numbers too long for a 64-bit integer, which must still be
// ordered by value.
TEST_F(Catalogue, NaturalComparison)
{
    struct row { const char *a, *b; int sign; };
    const row rows[] = {
        {"QVR_20_100", "QVR_20_500", -1}, {"QVR_90_100", "QVR_100_10", -1}, {"QVR_999_99", "QVR_NONE", -1},
        {"qvr_20_500", "QVR_20_500", 0},  {"QVR_20_50", "QVR_20_500", -1},  {"a", "", 1},
        {"", "", 0},                      {"A010C", "A10B", 0},             {"x99999999999999999999", "x100000000000000000000", -1},
    };
    for (const row &r : rows) {
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1
        // before the comparison.
        const int c = compare_natural_nocase(r.a, r.b);
        EXPECT_EQ((c > 0) - (c < 0), r.sign) << r.a << " " << r.b;
    }
}

TEST_F(Catalogue, ParameterConversion)
{
    struct row { const char *text; const char *list; };
    // The list form has a comma at both ends, so a search for ",free," cannot hit part of a longer
    // name. Blanks and tabs are dropped, even inside a word ("a\t b" becomes ",ab,"), commas
    // already at the ends are not doubled, and an empty text becomes a single comma.
    const row rows[] = {
        {"malloc, free", ",malloc,free,"}, {"", ","},          {",a,", ",a,"},
        {"a\t b", ",ab,"},                 {"malloc", ",malloc,"}, {",x", ",x,"},
    };
    for (const row &r : rows)
        EXPECT_STREQ(memolistecsv(r.text, QVR_200_40), r.list) << r.text;

    // The converter returns the text and, as a side effect, stores the number in the rule's slot,
    // which is what get_rule_param_value reads.
    EXPECT_STREQ(convert_numeric_param("50", QVR_20_500), "50");
    EXPECT_EQ(get_rule_param_value(QVR_20_500), 50);
    EXPECT_EQ(rule_param_slots[1], 50);
    // Conversion stops at the first character that is not a digit, so "7x" gives 7 and "none"
    // gives 0. A number too large for the slot is held at INT32_MAX instead of wrapping round.
    convert_numeric_param("7x", QVR_20_511);
    EXPECT_EQ(get_rule_param_value(QVR_20_511), 7);
    convert_numeric_param("none", QVR_20_510);
    EXPECT_EQ(get_rule_param_value(QVR_20_510), 0);
    convert_numeric_param("99999999999999999999", QVR_20_504);
    EXPECT_EQ(get_rule_param_value(QVR_20_504), INT32_MAX);
    // Rules without a numeric slot of their own share the last one.
    EXPECT_EQ(rule_param_slot(QVR_10_10), 22);
    EXPECT_EQ(rule_param_slot(QVR_50_11), 22);
    EXPECT_EQ(rule_param_slot(QVR_50_83), 20);

    define_ambigus_char_set("1lI,0O,2Z,5S,nh,NH", QVR_50_11);
    const std::pair<char, char> pairs[] = {{'l', '1'}, {'I', '1'}, {'1', '1'}, {'O', '0'}, {'h', 'n'},
                                           {'H', 'N'}, {'x', 'x'}, {'Z', '2'}, {'S', '5'}};
    for (auto [c, rep] : pairs)
        EXPECT_EQ(ambiguous_char_map[static_cast<unsigned char>(c)], static_cast<unsigned char>(rep)) << c;
}

// The first table holds the slot values before any conversion. ParameterConversion overwrites
// several of them, for example QVR_20_511 with 7, so the 5 expected here also relies on the reset
// restoring the slots.
TEST_F(Catalogue, InitialSlotsAndInitRuleParams)
{
    struct row { int rule; int value; };
    const row rows[] = {{QVR_20_510, 15}, {QVR_20_500, 100}, {QVR_20_503, 100}, {QVR_20_504, 10},
                        {QVR_20_505, 10}, {QVR_20_509, 200}, {QVR_50_10, 31},   {QVR_50_13, 6},
                        {QVR_50_15, 6},   {QVR_50_72, 31},   {QVR_50_82, 6},    {QVR_20_511, 5}};
    for (const row &r : rows)
        EXPECT_EQ(get_rule_param_value(r.rule), r.value) << r.rule;

    // A configured parameter replaces the built-in one as a whole: the list for QVR_200_40 ends as
    // ",malloc," without the other default names. Neither definition shows in current_param until
    // init_rule_params has run the converters.
    apply_rule_definition("QVR_20_500", "", "m", "50", 2, 0, "g", "");
    apply_rule_definition("QVR_200_40", "", "m", "malloc", 2, 0, "g", "");
    init_rule_params();
    EXPECT_STREQ(get_rule_current_param(QVR_20_500), "50");
    EXPECT_EQ(get_rule_param_value(QVR_20_500), 50);
    EXPECT_STREQ(get_rule_current_param(QVR_200_40), ",malloc,");
    EXPECT_STREQ(get_rule_current_param(QVR_20_501), "100");
    EXPECT_STREQ(get_rule_current_param(QVR_200_50), ",errno,");
    EXPECT_STREQ(get_rule_current_param(QVR_50_11), "1lI,0O,2Z,5S,nh,NH");
    EXPECT_EQ(ambiguous_char_map[static_cast<unsigned char>('O')], '0');
    // A rule without a parameter is left alone and keeps the shared empty text, compared by
    // address.
    EXPECT_EQ(get_rule_current_param(QVR_10_10), rule_empty_text);
}

// The first definition of a rule wins. A second one for the same rule, or one for an unknown rule,
// changes no record and is only reported on the standard output. The captured text begins with the
// report on the second call, so the accepted definition must print nothing.
TEST_F(Catalogue, DefinitionsChangeRecords)
{
    testing::internal::CaptureStdout();
    apply_rule_definition("qvr_120_10", "PREC", "msg &amp; more", "", -1, 3, "grp", "ptxt");
    apply_rule_definition("QVR_120_10", "AGAIN", "x", "", 1, 0, "g", "");
    apply_rule_definition("QVR_9_9", "L", "E", "P", 2, 1, "g", "");
    const std::string out = testing::internal::GetCapturedStdout();
    const rule_record *r = get_rule_record(QVR_120_10);
    EXPECT_EQ(r->set_by_config, 1u);
    EXPECT_EQ(r->severity, RULE_SEVERITY_INFO);   // no severity given
    EXPECT_EQ(r->repeat, 3);
    EXPECT_STREQ(get_rule_label(QVR_120_10), "PREC");
    EXPECT_STREQ(r->message, "msg &amp; more");
    EXPECT_STREQ(r->group, "grp");
    EXPECT_STREQ(r->param_text, "ptxt");
    EXPECT_EQ(r->current_param, rule_empty_text);
    EXPECT_EQ(out,
              "rule already set name:  QVR_120_10\n     label: AGAIN\n     errmsg:x\n     param: \n"
              "     severity:  1\n     repeat:   0\n"
              "rule not found name:  QVR_9_9\n     label: L\n     errmsg:E\n     param: P\n"
              "     severity:  2\n     repeat:   1\n");
}

// With 1 as its second argument the check fills in an empty configured label with the identifier.
// QVR_120_11 is defined with severity 4, unplugged, and is skipped.
TEST_F(Catalogue, LenientCheckGivesEmptyLabelsTheIdentifier)
{
    apply_rule_definition("QVR_120_10", "", "m", "", 2, 0, "g", "");
    apply_rule_definition("QVR_120_11", "", "m", "", 4, 0, "g", "");
    EXPECT_STREQ(get_rule_label(QVR_120_10), "");
    check_rule_table("file.xml", 1);
    EXPECT_STREQ(get_rule_label(QVR_120_10), "QVR_120_10");
    EXPECT_STREQ(get_rule_label(QVR_120_11), "");   // unplugged rules keep theirs
    // Unescaped characters from a configuration are not the strict check's
    // business once the table was read.
    apply_rule_definition("QVR_120_12", "<x>", "a \"b\"", "", 2, 0, "g", "");
    check_rule_table("file.xml", 1);
}

TEST(CatalogueDeath, FailedIntegrityCheckEndsWithInternalStatus)
{
    struct damage { const char *what; void (*apply)(); const char *finding; };
    // Each case damages row 5, QVR_10_50, in one field. The reported name does not come from the
    // record's own identifier, as the "ident" case shows, and it follows the stored id: with id 6
    // the finding names QVR_20_10. Edition 0 counts as incomplete and 9 as out of bounds, while 5
    // is the first severity past the valid range.
    const damage cases[] = {
        {"incomplete", [] { rule_catalogue[5].edition_filter = 0; }, "\t==> rule QVR_10_50 seems incomplete\n"},
        {"filter", [] { rule_catalogue[5].edition_filter = 9; }, "\t==> rule QVR_10_50 have out of bound filter\n"},
        {"index", [] { rule_catalogue[5].id = 6; }, "\t==> rule QVR_20_10 is not at good index\n"},
        {"ident", [] { rule_catalogue[5].identifier = "QVR_X"; }, "\t==> rule QVR_10_50 have this identtxt : \"QVR_X\"\n"},
        {"severity", [] { rule_catalogue[5].severity = 5; }, "\t==> rule QVR_10_50 have out of bound severity\n"},
        {"escape", [] { rule_catalogue[5].message = "a & b"; }, "\t==> rule QVR_10_50 have not escaped char : a & b\n"},
    };
    for (const damage &d : cases) {
        // Each finding is printed on the standard output, which the child
        // sends to the standard error stream for the match.
        EXPECT_EXIT(
            {
                reset_rule_catalogue();
                d.apply();
                fflush(stdout);
                if (dup2(2, 1) < 0)
                    exit(1);
                check_rule_table("Default mnemonic", 0);
            },
            testing::ExitedWithCode(9), d.finding)
            << d.what;
    }
    // The damage is done in the child only; this leaves the parent's table in its built-in state
    // for whichever test runs next.
    reset_rule_catalogue();
}

// Two rows are damaged to show that the check goes through the whole table and counts its findings
// before it ends the process. The expected text is a regular expression, hence the escaped
// asterisks.
TEST(CatalogueDeath, ReportTextOfAFailedCheck)
{
    // The report goes to the standard output; the child copies it to the
    // standard error stream just before ending, where the test can match it.
    EXPECT_EXIT(
        {
            reset_rule_catalogue();
            rule_catalogue[5].edition_filter = 0;
            rule_catalogue[7].message = "<b>";
            fflush(stdout);
            if (dup2(2, 1) < 0)
                exit(1);
            check_rule_table("Default mnemonic", 0);
        },
        testing::ExitedWithCode(9),
        "\n\n\n\\*+ Default mnemonic table integrity check \\*+\n\t==> rule QVR_10_50 seems incomplete\n"
        "\t==> rule QVR_20_20 have not escaped char : <b>\n=> 2 errors to fix in table\n\\*{74}\n\n\n"
        "==> fatal internal error, abort\n");
}

// Lookups ignore case and match whole words only: "nam" is not accepted for a longer keyword. An
// answer of 0 means that the word is no keyword.
TEST(KeywordTables, BuiltInTablesPassAndBadTablesEndTheRun)
{
    check_scanner_keyword_tables();   // returns: the tables are sound
    EXPECT_EQ(lookup_tag_keyword("GROUP", TAG_START), lookup_tag_keyword("group", TAG_START));
    EXPECT_NE(lookup_attribute_keyword("PARAMTXT"), 0);
    EXPECT_EQ(lookup_attribute_keyword("paramTxt"), lookup_attribute_keyword("paramtxt"));
    EXPECT_EQ(lookup_attribute_keyword("nam"), 0);
    EXPECT_EQ(lookup_tag_keyword("rules", TAG_START), 0);
    // Holds one example of each fault: "beta" stands before "Alpha", and "gamma_1" contains an
    // underscore and a digit. Both must be reported in the same run.
    static const char *const unsorted[] = {"beta", "Alpha", "gamma_1"};
    const keyword_table_view bad[] = {{"bad", unsorted, 3}};
    EXPECT_EXIT(
        {
            fflush(stdout);
            if (dup2(2, 1) < 0)
                exit(1);
            check_keyword_tables(bad, 1);
        },
        testing::ExitedWithCode(9),
        "\t==> elem bad\\[0\\]\\(beta\\) and bad\\[1\\]\\(Alpha\\) must be sorted\n"
        "\t==> keyword in bad\\[2\\]\\(gamma_1\\) must have chars in \\[a-zA-Z\\]\n=> 2 errors to fix in table\n");
}

// A rule's message as printed: every placeholder, each entity decoded, a
// '%' or '&' that starts neither left as it is, names taken in turn (a
// missing one printed as its placeholder), and a message the configuration
// sets printed in place of the one printed before.
TEST_F(Catalogue, MessagesWithEveryPartAsPrinted)
{
    struct row {
        const char *message;
        const char *names;
        const char *printed;
    };
    // Names are separated by '#'. An empty name still counts as given, so "#" supplies two and
    // "%name%%name%" prints nothing, while a name that is missing leaves its placeholder visible.
    // The 100 printed for %param% appears although the definition passes an empty parameter.
    const row rows[] = {
        {"plain text", "n", "plain text"},
        {"%name% and %name%", "a#b", "a and b"},
        {"%name%, %name%, %name%", "only", "only, %name%, %name%"},
        {"&amp;&lt;&gt;&quot;&apos;", nullptr, "&<>\"'"},
        {"100% & &am; %nam% %", "x", "100% & &am; %nam% %"},
        {"at %location%", nullptr, "at %location%"},
        {"limit %param% for %name%", "f", "limit 100 for f"},
        {"%name%%name%", "#", ""},
    };
    for (const row &r : rows) {
        // Every row redefines the same rule, and a second definition without a reset would be
        // refused as already set, leaving the earlier message in place.
        reset_rule_catalogue();
        apply_rule_definition("QVR_20_500", "L", r.message, "", 2, 1, "g", "");
        // printed twice: the second print reads what the first one kept
        for (int round = 0; round < 2; ++round) {
            testing::internal::CaptureStdout();
            print_rule_message(QVR_20_500, r.names, nullptr);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed) << r.message << " (print " << round << ")";
        }
    }
}
