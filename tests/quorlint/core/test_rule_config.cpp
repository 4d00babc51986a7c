// Rule configuration files read in-process: their effect on the catalogue,
// nesting, comments, case, repeated attributes and syntax errors.
#include "checker_messages.h"
#include "rule_catalogue.h"
#include "rule_config.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The prolog ends in a newline, so it takes up a line of its own and counts in the line numbers
// that the syntax error tests expect.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The rule catalogue is shared by the whole process, so it is reset both before and after a test.
// Otherwise a severity, label or edition set by one configuration would still hold in the next
// test.
class RuleConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fatal message tests match "Veldra quorlint - " at the start of the text, so the
        // names must be set before a file is read.
        set_display_names("Veldra", "quorlint");
        reset_rule_catalogue();
    }
    void TearDown() override { reset_rule_catalogue(); }

    // Reads a configuration text; returns what it wrote on stdout and stderr.
    std::pair<std::string, std::string> read(const std::string &content)
    {
        dir.write("conf.xml", content);
        // Both captures start before the load and end after it, so nothing the reader prints
        // reaches the test log. A text that makes the load exit cannot go through this helper,
        // because the test program would end with it.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        load_rule_configuration(dir.file("conf.xml").c_str());
        std::string err = testing::internal::GetCapturedStderr();
        return {testing::internal::GetCapturedStdout(), err};
    }
    temp_dir dir;
};

} // namespace

TEST_F(RuleConfig, DefinitionsChangeSeveritiesLabelsMessagesAndParameters)
{
    auto [out, err] = read(head +
                           "<group LABEL=\"Project rules\">\n"
                           "  <rule NAME=\"QVR_20_500\" SEVERITY=\"1\" PARAM=\"50\" LABEL=\"FLINES\"\n"
                           "        ERRMSG=\"Too long: %name% &gt; %param%\" REPEAT=\"3\" paramTxt=\"max lines\"/>\n"
                           "  <rule NAME=\"qvr_200_40\" SEVERITY=\"2\" PARAM=\"malloc\"/>\n"
                           "  <rule NAME=\"QVR_120_10\" SEVERITY=\"4\"/>\n"
                           "  <rule NAME=\"QVR_130_20\"/>\n"
                           "  <rule NAME=\"QVR_10_10\" SEVERITY=\"2x\"/>\n"
                           "  <rule NAME=\"QVR_10_11\" SEVERITY=\"\"/>\n"
                           "</group>\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    const rule_record *r = get_rule_record(QVR_20_500);
    EXPECT_EQ(r->severity, RULE_SEVERITY_WARNING);
    EXPECT_STREQ(get_rule_label(QVR_20_500), "FLINES");
    // The entity &gt; comes back as written: attribute text is stored without expanding it.
    EXPECT_STREQ(r->message, "Too long: %name% &gt; %param%");
    EXPECT_STREQ(r->current_param, "50");
    EXPECT_EQ(get_rule_param_value(QVR_20_500), 50);
    EXPECT_EQ(r->repeat, 3);
    EXPECT_STREQ(r->param_text, "max lines");
    EXPECT_STREQ(r->group, "Project rules");
    // The file spells this rule in lower case, so the match on NAME ignores case. The text
    // parameter comes back between commas, malloc as ",malloc,", while the numeric 50 above stays
    // bare.
    EXPECT_STREQ(get_rule_current_param(QVR_200_40), ",malloc,");
    // Severity 4 in the file turns the rule off, and that is why its label stays empty below: the
    // identifier is filled in for plugged rules.
    EXPECT_EQ(get_rule_severity(QVR_120_10), RULE_SEVERITY_UNPLUGGED);
    EXPECT_EQ(get_rule_severity(QVR_130_20), RULE_SEVERITY_INFO);   // no severity given
    EXPECT_EQ(get_rule_severity(QVR_10_10), RULE_SEVERITY_ERROR);   // "2x" reads 2
    EXPECT_EQ(get_rule_severity(QVR_10_11), RULE_SEVERITY_INFO);    // empty reads 0
    // The lenient check gave the plugged rules without a label their identifier.
    EXPECT_STREQ(get_rule_label(QVR_130_20), "QVR_130_20");
    EXPECT_STREQ(get_rule_label(QVR_120_10), "");
    // No message given: the definition's empty message replaces the built-in one.
    EXPECT_STREQ(get_rule_message(QVR_130_20), "");
    // This call must keep the configured 50 and still give QVR_20_501, which the file does not
    // mention, its value of 100.
    init_rule_params();
    EXPECT_STREQ(get_rule_current_param(QVR_20_500), "50");
    EXPECT_STREQ(get_rule_current_param(QVR_20_501), "100");
}

TEST_F(RuleConfig, NestedGroupsCommentsAndCase)
{
    // The first --> closes the nested comment alone, so comment depth has to be counted. The text
    // also puts a comment ahead of the prolog, closes a group with </> and passes an unknown
    // attribute, all without a message.
    auto [out, err] = read("<!-- before <!-- nested --> still comment -->\n" + head +
                           "<GROUP Label=\"outer\" Origin=\"M2012\" extra=\"x\">\n"
                           "  <!-- a comment with <rule NAME=\"QVR_10_10\"/> inside -->\n"
                           "  <Group LABEL=\"inner\">\n"
                           "    <Rule Name=\"QVR_40_10\" Severity=\"1\"/>\n"
                           "  </Group>\n"
                           "  <rule NAME=\"QVR_40_11\" sEvErItY=\"1\"/>\n"
                           "  <group label=\"empty\"></>\n"
                           "</GROUP>\n<!-- after -->\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(get_rule_severity(QVR_10_10), RULE_SEVERITY_ERROR);   // commented out
    // An error severity could also be the catalogue's starting value, so it is this cleared mark
    // that shows the commented rule was not applied.
    EXPECT_EQ(get_rule_record(QVR_10_10)->set_by_config, 0u);
    EXPECT_STREQ(get_rule_group(QVR_40_10), "inner");
    // Once the inner group has closed, rules belong to "outer" again, so leaving a group must
    // bring back the label of the one around it.
    EXPECT_STREQ(get_rule_group(QVR_40_11), "outer");
    EXPECT_EQ(get_rule_severity(QVR_40_11), RULE_SEVERITY_WARNING);
    // The outermost group chose the 2012 edition through its origin.
    EXPECT_EQ(rule_edition_state(), RULE_EDITION_2012);
    EXPECT_STREQ(rule_edition_name(), "outer");
    // The file names neither this rule nor the next. Their severities follow from the chosen
    // edition, which unplugs the first and makes the second an error.
    EXPECT_EQ(get_rule_severity(QVR_50_10), RULE_SEVERITY_UNPLUGGED);
    EXPECT_EQ(get_rule_severity(QVR_50_14), RULE_SEVERITY_ERROR);
}

TEST_F(RuleConfig, EditionFromLabelOrVersion)
{
    struct row { std::string group; int state; };
    // In the third row label and version disagree: 2012 against M2004 gives 2004, so the version
    // wins over the label.
    const row rows[] = {
        {"<group LABEL=\"MISRA-C 2012\">", RULE_EDITION_2012},
        {"<group LABEL=\"MISRA-C 2004\">", RULE_EDITION_2004},
        {"<group LABEL=\"2012\" version=\"M2004\">", RULE_EDITION_2004},
        {"<group LABEL=\"x\" version=\"M2012\">", RULE_EDITION_2012},
        {"<group ORIGIN=\"M2012\">", RULE_EDITION_2012},
    };
    for (const row &r : rows) {
        reset_rule_catalogue();
        // The inner group's 2012 label must not count: in the second row the state has to stay at
        // 2004. A row holds just the opening tag, and the last </group> here closes it.
        read(head + r.group + "<group LABEL=\"2012\"></group></group>");
        EXPECT_EQ(rule_edition_state(), r.state) << r.group;
    }
}

TEST_F(RuleConfig, RepeatedAttributesKeepTheFirst)
{
    auto [out, err] = read(head + "<group LABEL=\"g\" LABEL=\"h\" ORIGIN=\"a\" ORIGIN=\"b\" version=\"1\" version=\"2\">"
                                  "<rule NAME=\"QVR_60_10\" NAME=\"QVR_60_11\" LABEL=\"a\" LABEL=\"b\" SEVERITY=\"1\""
                                  " SEVERITY=\"2\" REPEAT=\"1\" REPEAT=\"2\" ERRMSG=\"a\" ERRMSG=\"b\" PARAM=\"a\""
                                  " PARAM=\"b\" paramTxt=\"a\" PARAMTXT=\"b\"/></group>");
    // A repeat costs one message, in the order of the text, and does not stop the load.
    EXPECT_EQ(err, "LABEL option already set\nORIGIN option already set\nversion option already set\n"
                   "NAME option already set\nLABEL option already set\nSEVERITY option already set\n"
                   "REPEAT option already set\nERRMSG option already set\nPARAM option already set\n"
                   "PARAMTXT option already set\n");
    EXPECT_EQ(out, "");
    EXPECT_STREQ(get_rule_label(QVR_60_10), "a");
    EXPECT_EQ(get_rule_severity(QVR_60_10), 1);
    // The second NAME must not redirect the definition, so the rule it names stays untouched.
    EXPECT_EQ(get_rule_record(QVR_60_11)->set_by_config, 0u);
    EXPECT_STREQ(get_rule_group(QVR_60_10), "g");
}

TEST_F(RuleConfig, SyntaxErrorIsFatalAfterItsLine)
{
    struct row { std::string content; std::string line; };
    const row rows[] = {
        {head + "<group LABEL=\"x\">\n<rule NAME=\"a\">\n</group>", "line 2 !!! > !!!"},
        {head + "<group>\n", "line 1 !!! > !!!"},
        {head + "<group LABEL=\"x\">", "line 1 !!!  !!!"},
        {head + "<group LABEL=\"x\">\n\n <rule NAME=\"a\" = />\n</group>", "line 3 !!! = !!!"},
    };
    for (const row &r : rows) {
        dir.write("bad.xml", r.content);
        const std::string path = dir.file("bad.xml");
        // The load ends the process, so it runs in a child. Death tests match stderr alone, hence
        // stdout is flushed and then pointed at stderr. The closing exit(0) makes a load that
        // returns fail against the expected status 7.
        EXPECT_EXIT(
            {
                fflush(stdout);
                if (dup2(2, 1) < 0)
                    exit(1);
                load_rule_configuration(path.c_str());
                exit(0);
            },
            testing::ExitedWithCode(7),
            "error in config file " + path + " " + r.line + "\n.*FATAL ERROR: Error\\(s\\) in config file " + path)
            << r.content;
    }
}

TEST_F(RuleConfig, RuleWithoutAttributesIsASyntaxError)
{
    dir.write("bad.xml", head + "<group LABEL=\"x\"><rule NAME=\"QVR_10_10\" SEVERITY=\"1\"/><rule/></group>");
    const std::string path = dir.file("bad.xml");
    EXPECT_EXIT(
        {
            fflush(stdout);
            if (dup2(2, 1) < 0)
                exit(1);
            read_rule_config(path.c_str());
        },
        testing::ExitedWithCode(7), "!!! /> !!!");
}

TEST_F(RuleConfig, UnreadableFileIsFatal)
{
    const std::string path = dir.file("missing.xml");
    EXPECT_EXIT(read_rule_config(path.c_str()), testing::ExitedWithCode(7),
                "^Veldra quorlint - FATAL ERROR: Cannot open config file " + path + "\n$");
}

TEST_F(RuleConfig, LongValuesAndDeepNestingAreHeldWhole)
{
    const std::string message(6000, 'm');
    const std::string label(3000, 'l');
    std::string file = head;
    for (int i = 0; i < 120; ++i)
        file += "<group LABEL=\"g" + std::to_string(i) + "\">\n";
    file += "<rule NAME=\"QVR_10_10\" ERRMSG=\"" + message + "\" LABEL=\"" + label + "\" PARAM=\"" + label + "\"/>\n";
    file += "</group>\n<rule NAME=\"QVR_10_11\"/>\n";
    // One closing tag is already written above, which puts QVR_10_11 in g118, so this loop starts
    // at 1 and adds the other 119 of the 120.
    for (int i = 1; i < 120; ++i)
        file += "</group>\n";
    auto [out, err] = read(file);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(std::string(get_rule_message(QVR_10_10)), message);
    EXPECT_EQ(std::string(get_rule_label(QVR_10_10)), label);
    EXPECT_EQ(std::string(get_rule_current_param(QVR_10_10)), label);
    EXPECT_STREQ(get_rule_group(QVR_10_10), "g119");
    EXPECT_STREQ(get_rule_group(QVR_10_11), "g118");
}
