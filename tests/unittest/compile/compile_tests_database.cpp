// The database statements of the C build through ut_compile -C -DATABASE,
// with fake helper programs (shell scripts) describing the base: the
// statements' messages, the database lines of the program and the records
// of its tables. Programs that run against a server are in unittest_c/db.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const char *const head = "HEADER demo, 1.0, , nominal\nBEGIN\n";
const char *const open_element = "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n";
const char *const close_element = "END ELEMENT\nEND TEST\nEND SERVICE\n";

// A helper that describes orders(id, total) and clients(id), and counts its
// runs in the file "runs" beside it.
const char *const describing_helper =
    "echo run >> \"$(dirname \"$0\")/runs\"\nprintf 'orders\\tid\\ttotal\\0clients\\tid\\0' > \"$2\"\n";

// One compilation to try. The defaults describe a working setup, so a test sets the script and
// changes just the field it is about.
struct db_case {
    std::string script;
    // The text is the body of a shell script, without its first "#!" line, which compile() adds.
    // It must write the description to the path in its second argument: fields parted by tabs,
    // each table ended by a zero byte.
    std::string helper = describing_helper;   // empty: no helper directory (XVUDIR unset)
    std::vector<std::string> options = {"-DATABASE"};
    // The one row of orders.dat has two values, like the two fields that describing_helper gives
    // to orders. The files must exist even when empty, since a name that is not found is reported
    // as FICINCINC and the table gets no load line.
    std::map<std::string, std::string> files = {{"orders.dat", "1\t10\n"}, {"a.dat", ""}, {"b.dat", ""}};
};

// Lays out the runtime header and the helper in dir, then runs the compilation there. Give it a
// fresh directory for each call: describing_helper appends to its "runs" file, so a second call in
// the same place would add to the count that some tests compare.
ut_result compile(const temp_dir &dir, const db_case &d)
{
    mkdir(dir.file("lib").c_str(), 0700);
    // The header is linked under a name without its ".h" suffix, so the link and not the copy in
    // the runtime directory carries the short name.
    symlink((std::string(TEST_RUNTIME_DIR) + "/orlimcsgbd.h").c_str(), dir.file("lib/orlimcsgbd").c_str());
    ut_case c;
    c.c_build = true;
    // The tests judge the generated text alone, so no database library or server is needed.
    c.build = false;
    c.script = d.script;
    c.files = d.files;
    c.options = d.options;
    c.env["ORLIMLAN"] = "GB";
    // This value stands for removing the variable, not for setting it, and it stays in force when
    // the helper text is empty. The escape ends after "01" because "u" is not a hexadecimal digit.
    c.env["XVUDIR"] = "\x01unset";
    if (!d.helper.empty()) {
        mkdir(dir.file("helper").c_str(), 0700);
        dir.write("helper/orlim_oracle", "#!/bin/sh\n" + d.helper);
        // A freshly written file is not normally executable, and without this bit the script could
        // not be started as a program.
        chmod(dir.file("helper/orlim_oracle").c_str(), 0755);
        c.env["XVUDIR"] = dir.file("helper");
    }
    return ut_compile_case(dir, c);
}

// Puts body inside one complete element. The body must end with a newline, because close_element
// follows it directly and END ELEMENT would otherwise join the last statement.
std::string element(const std::string &body) { return std::string(head) + open_element + body + close_element; }

} // namespace

// Without the option, the four database statements are each refused by name, leave nothing in the
// program, and do not start the helper.
TEST(CompileDatabase, RefusedWithoutTheDatabaseLanguage)
{
    temp_dir dir;
    db_case d;
    // Clears the default -DATABASE, which is the condition under test. The helper is still
    // installed, so its not being run is a result of the refusal and not of its absence.
    d.options = {};
    d.script = std::string(head) + "ACCESS sales\nINIT_BASE orders.dat\nSERVICE Alpha\nSERVICE_ACCESS sales CONNECTION\n"
                                   "TEST T1\nFAMILY nominal\nELEMENT\nTABLE orders, INIT = orders.dat, VA ==\n" +
               close_element;
    const ut_result r = compile(dir, d);
    // The four words stand on different lines of the script (3, 4, 6 and 10), so the prefix is
    // matched up to the colon and the line number is left open.
    for (const char *word : {"ACCESS", "INIT_BASE", "SERVICE_ACCESS", "TABLE"})
        EXPECT_TRUE(has(r.messages, std::string("-E-OPSGBDIMP,  ") + "[t.ptu:") &&
                    has(r.messages, std::string("The option ") + word + " is allowed only with CSQL language"))
            << word << r.messages;
    EXPECT_FALSE(has(r.program, "ORLIM_")) << r.program;
    // The "runs" file is created by the helper itself, so its absence shows that the helper was
    // never started.
    EXPECT_FALSE(file_exists(dir.file("helper/runs")));
}

// Follows one account through the program: declaration, connection, load of the table, and
// release, with the user and password carried into the generated calls.
TEST(CompileDatabase, ProgramLinesOfAccessesAndConnections)
{
    temp_dir dir;
    db_case d;
    d.script = std::string(head) + "ACCESS sales, USER=tester, PASS=tester-pw\nSERVICE Alpha\n"
                                   "SERVICE_ACCESS sales DISCONNECTION\nTEST T1\nFAMILY nominal\nELEMENT\n"
                                   "TABLE orders, INIT = orders.dat, VA = orders.dat\n" +
               close_element;
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 0) << r.messages;
    // These are compared as whole lines, since all their arguments are known from the script.
    for (const char *line : {"ORLIM_START_SGBD_C(2);", "ORLIM_DCL_ACCES_SGBD_C(\"sales\",\"tester\",\"tester-pw\",\"\");",
                             "ORLIM_CONNECT_SGBD_C(\"sales\");", "ORLIM_LOAD_SGBD_C(\"orders\",\"orders.dat\",0);",
                             "ORLIM_UNDCL_ACCES_SGBD_C(\"sales\",\"tester\");"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    // The file names here are made up during the compilation, so the match stops after their
    // common beginning, "file".
    EXPECT_TRUE(has(r.program, "ORLIM_UNLOAD_SGBD_C(0,\"orders\",\"file")) << r.program;
    EXPECT_TRUE(has(r.program, "ORLIM_LOAD_SGBD_C(\"orders\",\"file")) << r.program;
    // One ACCESS asks the helper once, even though the program declares the access three times.
    EXPECT_EQ(read_file(dir.file("helper/runs")), "run\n");
    // The service's declaration, the program's save and restore blocks.
    EXPECT_EQ(count_of(r.program, "ORLIM_DCL_ACCES_SGBD_C("), 3u) << r.program;
}

// An INIT IN list becomes a macro that picks the file by loop variable, and the name of the output
// file must agree between the record and the program.
TEST(CompileDatabase, InitInListAndNoExpectedValue)
{
    // No FAMILY: the element's B record is 4, so the table's R record is 5.
    temp_dir dir;
    db_case d;
    d.script = std::string(head) +
               "ACCESS sales\nSERVICE Alpha\nTEST T1\nELEMENT\nTABLE t, INIT IN [a.dat, b.dat], VA ==\n" + close_element;
    // The default helper knows no table t, so this one describes it with a single field x.
    d.helper = "printf 't\\tx\\0' > \"$2\"\n";
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 3) << r.messages;
    const std::vector<std::string> records = record_lines(r.records);
    // Stops the test here when there are too few records; the index below is unsigned, and size()
    // - 2 would wrap to a huge value.
    ASSERT_GE(records.size(), 2u) << r.records;
    EXPECT_EQ(records[records.size() - 2], "R5 2");
    const std::string g = records.back();
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // rest of the file name after VO= varies from run to run and is left out.
    EXPECT_EQ(g.rfind("G6 t,FORM=N,INIT DANS [a.dat,b.dat],VA==,VO=file", 0), 0u) << g;
    // Takes the generated name, which is all that follows VO= at the end of this record, so that
    // the program line below can be compared in full.
    const std::string output = g.substr(g.find("VO=") + 3);
    EXPECT_TRUE(has_text_line(r.program, "ORLIM_LOAD_SGBD_C(\"t\",tab_initin1(J1),0);")) << r.program;
    // The first argument, 6, is the number of the G6 record checked above.
    EXPECT_TRUE(has_text_line(r.program, "ORLIM_UNLOAD_SGBD_C(6,\"t\",\"" + output + "\",0,0,0);")) << r.program;
    // With J1 equal to 1 the macro gives a.dat, and with 2 it gives b.dat, which is the order of
    // the list in the script.
    EXPECT_TRUE(has(r.tables, "tab_initin1(J1) (J1 == 1 ? \"a.dat\" :\"b.dat\")")) << r.tables;
}

// Runs many small scripts through the same three checks. A malformed ACCESS leaves no declaration
// at all, while an unknown keyword such as FOO is reported and the base is still declared, with
// empty account fields.
TEST(CompileDatabase, StatementEdgeCases)
{
    struct row {
        const char *what;
        std::string script;
        // The message parts carry the script line where the fault is reported, so a change to a
        // row's script must be followed here.
        std::vector<std::string> messages;       // parts of the messages
        std::vector<std::string> lines;          // program lines
        std::vector<std::string> absent;         // texts the program must not hold
    };
    const std::string t = "TABLE orders, INIT = orders.dat, VA = orders.dat\n";
    const row rows[] = {
        {"access before BEGIN", "HEADER demo, 1.0, , nominal\nACCESS sales\n" + std::string(open_element) + t +
                                    close_element,
         {"-W-MAL_PLACE,  [t.ptu:2] Wrong place for the ACCESS keyword", "-E-MOTCLEABS,  [t.ptu:7] Missing keyword ACCESS"},
         {"/* PROGRAM out*/"},
         {"ORLIM_DCL"}},
        {"service access before BEGIN", "HEADER demo, 1.0, , nominal\nSERVICE_ACCESS sales CONNECTION\nBEGIN\n",
         {"-W-MAL_PLACE,  [t.ptu:2] Wrong place for the SERVICE_ACCESS keyword"},
         {},
         {"/* PROGRAM out*/\n/* PROGRAM"}},
        {"base alone", element("ACCESS sales\n" + t), {}, {"ORLIM_DCL_ACCES_SGBD_C(\"sales\",\"\",\"\",\"\");"}, {}},
        {"blank without comma", element("ACCESS sales USER=x\n"), {"-E-SYNTAXERO,  [t.ptu:7] connexion parameters expected"},
         {}, {"ORLIM_DCL"}},
        {"empty value", element("ACCESS sales, USER=\n"), {"-W-STXVALEXP,  [t.ptu:7] USER keyword parameter not found"},
         {}, {"ORLIM_DCL"}},
        {"keyword by prefix", element("ACCESS sales, OPTIONS=x, PASSWORD=y\n" + t), {},
         {"ORLIM_DCL_ACCES_SGBD_C(\"sales\",\"\",\"y\",\"x\");"}, {}},
        {"unknown keyword", element("ACCESS sales, FOO=x\n" + t), {"-E-INVMOTCLE,  [t.ptu:7] Unknown keyword FOO"},
         {"ORLIM_DCL_ACCES_SGBD_C(\"sales\",\"\",\"\",\"\");"}, {}},
        {"second base", element("ACCESS sales, base2\n"), {"-E-MOTCLEREP,  [t.ptu:7] base name keyword appears many times"},
         {}, {"ORLIM_DCL"}},
        {"keyword without value", element("ACCESS sales, USER\n"), {"-W-STXVALEXP,  [t.ptu:7] USER keyword"}, {},
         {"ORLIM_DCL"}},
        {"repeated keyword", element("ACCESS sales, USER=a, USER=b\n"), {"-E-MOTCLEREP,  [t.ptu:7] USER keyword appears"},
         {}, {"ORLIM_DCL"}},
        {"disconnection: connect at the first table",
         std::string(head) + "ACCESS sales\n" + open_element + "SERVICE_ACCESS sales DISCONNECTION\n" + t + t +
             close_element,
         {"-W-NOMVARDBL,  [t.ptu:10] Variable orders overloads"},
         {"ORLIM_CONNECT_SGBD_C(\"sales\");"},
         {"ORLIM_DECONNECT"}},
        {"read connection", std::string(head) + "ACCESS sales\nSERVICE Alpha\nSERVICE_ACCESS sales CONNECTION_R\nTEST T1\n"
                                                "FAMILY nominal\nELEMENT\n" + t + close_element,
         {},
         {"ORLIM_DECONNECT_SGBD_C(\"sales\");\nORLIM_CONNECT_SGBD_C(\"sales\");"},
         {}},
        {"both words in either order",
         std::string(head) + "ACCESS sales\nSERVICE Alpha\nSERVICE_ACCESS sales DISCONNECTION CONNECTION\nTEST T1\n"
                             "FAMILY nominal\nELEMENT\n" + t + close_element,
         {},
         {"ORLIM_CONNECT_SGBD_C(\"sales\");", "ORLIM_DECONNECT_SGBD_C(\"sales\");"},
         {}},
        {"two connection words: the first kept",
         std::string(head) + "ACCESS sales\nSERVICE Alpha\nSERVICE_ACCESS sales CONNECTION_R CONNECTION\nTEST T1\n"
                             "FAMILY nominal\nELEMENT\n" + t + close_element,
         {"-W-MOTDOUBLE,  [t.ptu:5] CONNECTION_R keyword used more than once"},
         {"ORLIM_DECONNECT_SGBD_C(\"sales\");\nORLIM_CONNECT_SGBD_C(\"sales\");"},
         {}},
        {"unknown base", element("SERVICE_ACCESS sales CONNECTION\n"), {"-E-BASEINCON,  [t.ptu:7] Unknown base sales"}, {},
         {}},
        {"base without words", std::string(head) + "ACCESS sales\nSERVICE_ACCESS sales\n",
         {"-E-CONNEXABS,  [t.ptu:4] None present parameter"}, {}, {}},
        {"unknown word", std::string(head) + "ACCESS sales\nSERVICE_ACCESS sales CONNEXION\n",
         {"-E-INVMOTCLE,  [t.ptu:4] Unknown keyword CONNEXION"}, {}, {}},
        {"table before any access", element(t), {"-E-MOTCLEABS,  [t.ptu:7] Missing keyword ACCESS"}, {},
         {"ORLIM_LOAD"}},
        {"limitation after no expected value", element("ACCESS sales\nTABLE orders, INIT ==, VA ==, INCLUS=[a]\n"),
         {"-W-NONAUTORI,  [t.ptu:8] Option INCLUS=[a] not allowed"},
         {},
         {}},
        {"expected value init opens no file", element("ACCESS sales\nTABLE orders, INIT ==, VA = init\n"), {}, {},
         {}},
        {"two expected files", element("ACCESS sales\nTABLE orders, INIT = orders.dat, VA = \"a.dat, b.dat\"\n"),
         {"-E-LISTEINVA,  [t.ptu:8] Bad INIT or VA value list: \"a.dat, b.dat\""},
         {},
         {}},
        {"missing file", element("ACCESS sales\nTABLE orders, INIT = none.dat, VA ==\n"),
         {"-E-FICINCINC,  [t.ptu:8] The file none.dat cannot be found"}, {}, {"ORLIM_LOAD"}},
        {"unknown table", element("ACCESS sales\nTABLE order, INIT = orders.dat, VA ==\n"),
         {"-E-TABLEINCO,  [t.ptu:8] Unknown table order"}, {}, {"ORLIM_LOAD"}},
        {"unknown field", element("ACCESS sales\nTABLE orders, INIT = orders.dat, VA = orders.dat, INCLUS=[id, totl]\n"),
         {"-E-CHAMPINCO,  [t.ptu:8] Unknown field totl"}, {}, {"ORLIM_LOAD"}},
        {"usage", element("ACCESS sales\nTABLE orders\n"),
         {"-E-SYNTAXERO,  [t.ptu:8] TABLE <table_name>, <initialisation>, <expected value> [,<limitation>] expected"},
         {},
         {}},
        {"no INIT", element("ACCESS sales\nTABLE orders, VA ==, VA ==\n"), {"-E-INITABSEN,  [t.ptu:8] Init value missing for VA =="},
         {}, {}},
        {"INIT word", element("ACCESS sales\nTABLE orders, INIT ON [a.dat], VA ==\n"),
         {"-E-LISTEINIT,  [t.ptu:8] Bad init value list ON [a.dat]"}, {}, {}},
        {"bracket of a limitation", element("ACCESS sales\nTABLE orders, INIT ==, VA = init, INCLUS=[id\n"),
         {"-E-SYNTAXERO,  [t.ptu:8] ] expected"}, {}, {}},
        {"link variable unknown", element("ACCESS sales\nTABLE orders, INIT (v) IN [a.dat], VA ==\n"),
         {"-E-NOMVARINC,  [t.ptu:8] Bad variable name v"}, {}, {}},
        {"init base inside a test", std::string(head) + "ACCESS sales\nSERVICE Alpha\nTEST T1\nINIT_BASE orders.dat\n",
         {"-W-MAL_PLACE,  [t.ptu:6] Wrong place for the INIT_BASE keyword"}, {}, {"ORLIM_INIT_BASE"}},
        {"table outside an element", std::string(head) + "TABLE orders, INIT ==, VA ==\n",
         {"-W-MAL_PLACE,  [t.ptu:3] Wrong place for the TABLE keyword"}, {}, {}},
    };
    for (const row &r : rows) {
        temp_dir dir;
        db_case d;
        d.script = r.script;
        const ut_result out = compile(dir, d);
        // The exit status is not compared, because the table mixes accepted scripts with refused
        // ones. An empty list simply adds no check.
        for (const std::string &m : r.messages)
            EXPECT_TRUE(has(out.messages, m)) << r.what << ": " << m << "\n" << out.messages;
        // This is a plain text search and not a whole-line match, so an entry may hold a newline
        // to show that two lines are adjacent. CONNECTION_R, for example, needs the disconnection
        // directly followed by the new connection.
        for (const std::string &l : r.lines)
            EXPECT_TRUE(has(out.program, l)) << r.what << ": " << l << "\n" << out.program;
        for (const std::string &a : r.absent)
            EXPECT_FALSE(has(out.program, a)) << r.what << ": " << a << "\n" << out.program;
    }
}

// Both statements name the base sales. The later account must win everywhere in the program, and
// the description obtained for the first must serve the second.
TEST(CompileDatabase, SecondAccessReplacesTheAccountAndAsksTheHelperOnce)
{
    temp_dir dir;
    db_case d;
    d.script = element("ACCESS sales, USER=a, PASS=1\nACCESS sales, USER=b, PASS=2\n"
                       "TABLE orders, INIT = orders.dat, VA = orders.dat\n");
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(has_text_line(r.program, "ORLIM_DCL_ACCES_SGBD_C(\"sales\",\"b\",\"2\",\"\");")) << r.program;
    // Looks for the first account's pair of arguments anywhere, so the save and restore blocks are
    // covered as well as the service's declaration.
    EXPECT_FALSE(has(r.program, "\"a\",\"1\"")) << r.program;
    EXPECT_EQ(read_file(dir.file("helper/runs")), "run\n");
}

// Two elements use the same table. Each loads its own data, but the content that was there before
// the tests needs saving once and restoring once for the whole program.
TEST(CompileDatabase, OneDeclaredTableSavedAndRestoredOnce)
{
    temp_dir dir;
    db_case d;
    const std::string t = "TABLE orders, INIT = orders.dat, VA = orders.dat\n";
    d.script = std::string(head) + "ACCESS sales\n" + open_element + t + "END ELEMENT\nELEMENT\n" + t + close_element;
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 0) << r.messages;
    // The quote that closes the file name is part of the pattern. It keeps the save call, ending
    // in ",1,0,0);", apart from an element's unload, which ends in ",0,0,0);".
    EXPECT_EQ(count_of(r.program, "\",1,0,0);"), 1u) << r.program;
    // The restoring load ends in 1, whereas the elements' loads, counted next, end in 0.
    EXPECT_EQ(count_of(r.program, "\",1);"), 1u) << r.program;
    EXPECT_EQ(count_of(r.program, "ORLIM_LOAD_SGBD_C(\"orders\",\"orders.dat\",0);"), 2u) << r.program;
    // Without the table save switch, neither block.
    temp_dir other;
    // The script is kept and the options are replaced, so -DATABASE has to be given again.
    d.options = {"-DATABASE", "-NOTABLESAVE"};
    const ut_result n = compile(other, d);
    EXPECT_EQ(count_of(n.program, "\",1,0,0);"), 0u) << n.program;
    EXPECT_EQ(count_of(n.program, "\",1);"), 0u) << n.program;
    // Dropping the save and restore must not drop the start of the database part.
    EXPECT_TRUE(has_text_line(n.program, "ORLIM_START_SGBD_C(2);"));
}

// Checks how the ways of writing INIT and VA appear in the table's G record and in the flags at
// the end of its unload call.
TEST(CompileDatabase, ExpectedValueForms)
{
    struct row {
        const char *table;
        std::vector<std::string> options;
        std::string g_start;   // the G record up to VO=
        std::string unload_tail;
    };
    // VA = init takes over the INIT file, so INIT = orders.dat gives VA=orders.dat in the record.
    // VA => depends on the options: with -CAPTURE the file becomes the output (VA=? and
    // VO=out.dat, middle flag 1), and without it the file is an ordinary expected value.
    const row rows[] = {
        {"TABLE orders, INIT = orders.dat, VA = init", {}, "orders,FORM=C,INIT=orders.dat,VA=orders.dat,VO=", ",0,0,0);"},
        {"TABLE orders, INIT ==, VA = init", {}, "orders,FORM=C,INIT==file", ",0,0,0);"},
        {"TABLE orders, INIT = orders.dat, VA IN [a.dat, b.dat]", {},
         "orders,FORM=C,INIT=orders.dat,VA (1) DANS [a.dat,b.dat],VO=", ",0,0,0);"},
        {"TABLE orders, INIT = orders.dat, VA => out.dat", {"-CAPTURE"}, "orders,FORM=C,INIT=orders.dat,VA=? ,VO=out.dat",
         ",0,1,0);"},
        {"TABLE orders, INIT = orders.dat, VA => a.dat", {}, "orders,FORM=C,INIT=orders.dat,VA=a.dat,VO=", ",0,0,0);"},
        {"TABLE orders, INIT = orders.dat, VA = orders.dat, EXCLUDED=[total]", {},
         "orders,FORM=C,INIT=orders.dat,VA=orders.dat,VO=", ",0,0,0);"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        db_case d;
        // Added to the default options, because without -DATABASE the TABLE statement would be
        // refused.
        d.options.insert(d.options.end(), r.options.begin(), r.options.end());
        d.script = element(std::string("ACCESS sales\n") + r.table + "\n");
        const ut_result out = compile(dir, d);
        EXPECT_EQ(out.status, 0) << r.table << out.messages;
        const std::vector<std::string> records = record_lines(out.records);
        ASSERT_FALSE(records.empty()) << r.table;
        // Drops the record's number and the blank after it, so that the expected texts do not
        // depend on how many records come before.
        const std::string g = records.back().substr(records.back().find(' ') + 1);
        EXPECT_EQ(g.rfind(r.g_start, 0), 0u) << r.table << "\n" << g;
        EXPECT_TRUE(has(out.program, r.unload_tail)) << r.table << out.program;
    }
    // INIT == with VA = init: the initial content is saved into the file
    // the G record names after VA=?.
    temp_dir dir;
    db_case d;
    d.script = element("ACCESS sales\nTABLE orders, INIT ==, VA = init\n");
    const ut_result out = compile(dir, d);
    const std::string g = record_lines(out.records).back();
    // The program has no expected file at this stage, so the record shows "?" followed by the name
    // of the file that the run will fill.
    const size_t at = g.find("VA=?");
    ASSERT_NE(at, std::string::npos) << g;
    // Cuts out what lies between "VA=?" and the next comma. If the mark is at 20 and the comma at
    // 29, the length is 29 - 20 - 4 = 5, enough for a name like file1.
    const std::string saved = g.substr(at + 4, g.find(',', at) - at - 4);
    // The last flag, 1, marks the unload that saves the initial content; the unload of the result
    // has 0 there.
    EXPECT_TRUE(has(out.program, "ORLIM_UNLOAD_SGBD_C(6,\"orders\",\"" + saved + "\",0,0,1);")) << out.program;
    // INIT and VA must name the same saved file. The comma in the pattern makes sure that the
    // whole name agrees and not just its beginning.
    EXPECT_TRUE(has(g, "INIT==" + saved + ",")) << g;
    // The limitation ends the record.
    temp_dir lim;
    d.script = element("ACCESS sales\nTABLE orders, INIT = orders.dat, VA = orders.dat, INCLUS=[id,total]\n");
    EXPECT_TRUE(has(record_lines(compile(lim, d).records).back(), ",INCLUS=[id,total]"));
}

// An INIT_BASE before the first SERVICE belongs to the program, and one inside a service belongs
// to that service.
TEST(CompileDatabase, InitBaseOfTheServiceThenOfTheProgram)
{
    temp_dir dir;
    db_case d;
    // The contents do not matter, but the files have to be found for their names to be accepted.
    d.files["p.sql"] = "";
    d.files["s.sql"] = "";
    d.files["s2.sql"] = "";
    const std::string body = "TEST T1\nFAMILY nominal\nELEMENT\n#{ }\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    d.script = std::string(head) + "ACCESS sales\nINIT_BASE p.sql\nSERVICE A\nINIT_BASE s.sql s2.sql\n" + body +
               "SERVICE B\n" + body;
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 3) << r.messages;
    const size_t service = r.program.find("ORLIM_INIT_BASE_C(\"s.sql\",\"s2.sql\");");
    // The call has two places for names, and the unused second one is written as an empty string.
    const size_t program = r.program.find("ORLIM_INIT_BASE_C(\"p.sql\",\"\");");
    ASSERT_NE(service, std::string::npos) << r.program;
    ASSERT_NE(program, std::string::npos) << r.program;
    // Compares positions in the program's text: the service's call stands before the program's.
    EXPECT_LT(service, program);
    // Service B has no INIT_BASE of its own and must not bring in a third call.
    EXPECT_EQ(count_of(r.program, "ORLIM_INIT_BASE_C("), 2u);
    // A missing file: FICINCINC, the slot kept.
    temp_dir other;
    d.script = std::string(head) + "ACCESS sales\nINIT_BASE none.sql\n";
    EXPECT_TRUE(has(compile(other, d).messages, "-E-FICINCINC,  [t.ptu:4] The file none.sql cannot be found"));
}

// When no usable description arrives, table and field names cannot be judged, so they must be let
// through instead of being reported as unknown.
TEST(CompileDatabase, HelperFailuresLeaveTheNamesUnchecked)
{
    // Both names are wrong on purpose: order is not a described table and totl is not a field.
    // With a working helper they would be reported as TABLEINCO and CHAMPINCO.
    const std::string script = element("ACCESS sales\nTABLE order, INIT = orders.dat, VA ==, INCLUS=[totl]\n");
    struct row {
        const char *what;
        std::string helper;
        std::vector<std::string> messages;
    };
    // The killed helper writes a description before it dies, which shows that output from a failed
    // run is not used. An ERRPROCEW record leads to a warning and an ERRPROCES record ends the
    // run; when no text follows the prefix, the record itself becomes the message.
    const row rows[] = {
        {"killed by signal 9", "printf 'orders\\tid\\0' > \"$2\"; kill -9 $$",
         {"-W-SIGNALPRO,  [t.ptu:7] Signal 9 received", "-W-CONNEXIMP,  [t.ptu:7] Impossible to connect to sales"}},
        {"failing exit", "exit 1", {"-W-CONNEXIMP,  [t.ptu:7] Impossible to connect to sales"}},
        {"no helper", "", {"-W-CONNEXIMP,  [t.ptu:7] Impossible to connect to sales"}},
        {"connection refused",
         "printf 'ERRPROCEW CONNEXION A LA BASE IMPOSSIBLE: password authentication failed\\0' > \"$2\"",
         {"-W-ERRPROCEW,  [t.ptu:7] CONNEXION A LA BASE IMPOSSIBLE: password authentication failed",
          "-W-CONNEXIMP,  [t.ptu:7] Impossible to connect to sales"}},
        {"error record shorter than its prefix", "printf 'ERRPROCES\\0' > \"$2\"", {"-F-ERRPROCES,  [t.ptu:7] ERRPROCES"}},
        {"helper error", "printf 'ERRPROCES query failed: relation\\0' > \"$2\"",
         {"-F-ERRPROCES,  [t.ptu:7] query failed: relation"}},
    };
    for (const row &r : rows) {
        temp_dir dir;
        db_case d;
        d.helper = r.helper;
        d.script = script;
        const ut_result out = compile(dir, d);
        for (const std::string &m : r.messages)
            EXPECT_TRUE(has(out.messages, m)) << r.what << ": " << m << "\n" << out.messages;
        // Relies on the order within the row: the first message decides which severity is
        // expected, so a fatal one must stay first.
        const bool fatal = has(r.messages[0], "-F-");
        // A fatal error ends the run before the connection warning; in the other cases the warning
        // comes exactly once.
        EXPECT_EQ(count_of(out.messages, "CONNEXIMP"), fatal ? 0u : 1u) << r.what << out.messages;
        EXPECT_EQ(out.status, fatal ? 7 : 3) << r.what << out.messages;
        EXPECT_FALSE(has(out.messages, "TABLEINCO")) << r.what;
        EXPECT_FALSE(has(out.messages, "CHAMPINCO")) << r.what;
    }
}

// The first element receives the environment's table with orders in place of tab, and the second
// names orders itself and keeps its own form.
TEST(CompileDatabase, TablesOfEnvironmentsInUse)
{
    // The environment's TABLE names its parameter; each element that uses
    // it gets the table with the argument, unless the element names that
    // table itself.
    temp_dir dir;
    db_case d;
    d.script = std::string(head) +
               "ACCESS sales\nENVIRONMENT E (tab)\nTABLE tab, INIT = orders.dat, VA = orders.dat, INCLUS=[id]\n"
               "END ENVIRONMENT\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nUSE E (orders)\n"
               "ELEMENT\n#{ }\nEND ELEMENT\n"
               "ELEMENT\nTABLE orders, INIT ==, VA ==\nEND ELEMENT\n"
               "END TEST\nEND SERVICE\n";
    const ut_result r = compile(dir, d);
    EXPECT_EQ(r.status, 0) << r.messages;
    std::vector<std::string> g;
    // Keeps the table and environment records in their order and cuts them before the generated
    // output name. A record without ",VO=" stays whole, because substr then takes everything.
    for (const std::string &line : record_lines(r.records))
        if (line[0] == 'G' || line[0] == 'U')
            g.push_back(line.substr(0, line.find(",VO=")));
    const std::vector<std::string> expected = {"U6  E(orders)", "G7 orders,FORM=C,INIT=orders.dat,VA=orders.dat",
                                               "G9 orders,FORM=N,INIT==file"};
    ASSERT_EQ(g.size(), 4u) << r.records;
    EXPECT_EQ(g[0], expected[0]);
    EXPECT_EQ(g[1], expected[1]);
    // INIT == puts a generated file name in this record, so only its beginning can be compared.
    EXPECT_EQ(g[2].rfind(expected[2], 0), 0u) << g[2];
    EXPECT_EQ(g[3].rfind("U", 0), 0u) << g[3];
    EXPECT_TRUE(has(r.records, ",INCLUS=[id]")) << r.records;
    // Only the first element loads orders.dat. A second load would mean that the environment's
    // table was applied over the element's own.
    EXPECT_EQ(count_of(r.program, "ORLIM_LOAD_SGBD_C(\"orders\",\"orders.dat\",0);"), 1u) << r.program;
    // A wrong field of the stored table is reported where it is used.
    temp_dir other;
    d.script = std::string(head) +
               "ACCESS sales\nENVIRONMENT E\nTABLE orders, INIT = orders.dat, VA = orders.dat, INCLUS=[totl]\n"
               "END ENVIRONMENT\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nUSE E\nELEMENT\n#{ }\nEND ELEMENT\n"
               "END TEST\nEND SERVICE\n";
    const ut_result w = compile(other, d);
    EXPECT_TRUE(has(w.messages, "-E-CHAMPINCO,  [t.ptu:13] Unknown field totl")) << w.messages;
    EXPECT_FALSE(has(w.program, "ORLIM_LOAD_SGBD_C(")) << w.program;
}

TEST(CompileDatabase, LinkVariablesOfTables)
{
    // A table's INIT list linked to an earlier table of the element: its
    // files follow the same loop variable.
    struct row {
        const char *what;
        const char *second;
        // A null pointer selects the successful path in the loop, and any text selects the check
        // of that message.
        const char *message;   // none: linked
    };
    const row rows[] = {
        {"linked", "TABLE clients, INIT (orders) IN [b.dat, a.dat], VA ==", nullptr},
        {"other count", "TABLE clients, INIT (orders) IN [b.dat], VA ==",
         "-E-VARLIENNB,  [t.ptu:9] Number of values different from the one of the link variable orders"},
        {"no list", "TABLE clients, INIT (plain) IN [b.dat, a.dat], VA ==", "-E-VARLIEINC,  [t.ptu:9] Variable plain"},
    };
    for (const row &w : rows) {
        temp_dir dir;
        db_case d;
        // The table plain is added to the description, so that its row fails because of the
        // missing list and not because the table is unknown.
        d.helper = "printf 'orders\\tid\\0clients\\tid\\0plain\\tid\\0' > \"$2\"\n";
        d.script = element(std::string("ACCESS sales\nTABLE orders, INIT IN [a.dat, b.dat], VA ==\n") + w.second +
                           "\nTABLE plain, INIT = a.dat, VA ==\n");
        if (std::string(w.what) == "no list")
            d.script = element(std::string("ACCESS sales\nTABLE plain, INIT = a.dat, VA ==\n") + w.second + "\n");
        const ut_result r = compile(dir, d);
        if (w.message) {
            EXPECT_TRUE(has(r.messages, w.message)) << w.what << "\n" << r.messages;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.messages;
        // The lists run in step: orders takes a.dat then b.dat, so when J1 is 1 clients gets
        // b.dat, the first of its own list, and a.dat on the next turn.
        EXPECT_TRUE(has(r.tables, "tab_init_avec1(J1) (J1 == 1 ? \"b.dat\" :\"a.dat\")")) << r.tables;
        EXPECT_TRUE(has_text_line(r.program, "ORLIM_LOAD_SGBD_C(\"clients\",tab_init_avec1(J1),0);")) << r.program;
        const std::vector<std::string> records = record_lines(r.records);
        bool found = false;
        for (const std::string &line : records)
            found = found || has(line, "clients,FORM=N,INIT (1) DANS [b.dat,a.dat],VA==,VO=file");
        EXPECT_TRUE(found) << r.records;
        // The file that reserved the names of the program's files, one
        // however many tables, is gone with the compilation.
        program_run ls;
        ls.program = "/bin/sh";
        // grep -c prints the count even when it is 0 but then exits with a failure status, so the
        // printed number is read and not the status.
        ls.args = {"-c", "ls | grep -c '^file'"};
        ls.cwd = dir.path();
        EXPECT_EQ(atoi(run_program(ls).out.c_str()), 0);
    }
}

// The "=" and "=>" lists lose their brackets as the IN lists do: one file
// in brackets is that file, two are refused and the first is kept.
TEST(CompileDatabase, BracketsOfTheEqualForms)
{
    struct row {
        const char *table;
        const char *message;   // "" for none
        const char *g_start;
    };
    // A refused list still leaves a usable table: [a.dat, b.dat] is reported without its brackets,
    // and the record goes on with a.dat.
    const row rows[] = {
        {"TABLE orders, INIT = [orders.dat], VA = orders.dat", "", "orders,FORM=C,INIT=orders.dat,VA=orders.dat,VO="},
        {"TABLE orders, INIT = orders.dat, VA = [a.dat]", "", "orders,FORM=C,INIT=orders.dat,VA=a.dat,VO="},
        {"TABLE orders, INIT = orders.dat, VA => [a.dat]", "", "orders,FORM=C,INIT=orders.dat,VA=a.dat,VO="},
        {"TABLE orders, INIT = orders.dat, VA = [a.dat, b.dat]",
         "-E-LISTEINVA,  [t.ptu:8] Bad INIT or VA value list: a.dat, b.dat", "orders,FORM=C,INIT=orders.dat,VA=a.dat,VO="},
        {"TABLE orders, INIT = [a.dat, b.dat], VA = orders.dat",
         "-E-LISTEINIT,  [t.ptu:8] Bad init value list a.dat, b.dat", "orders,FORM=C,INIT=a.dat,VA=orders.dat,VO="},
    };
    for (const row &r : rows) {
        temp_dir dir;
        db_case d;
        d.script = element(std::string("ACCESS sales\n") + r.table + "\n");
        const ut_result out = compile(dir, d);
        // If the brackets stayed on, the compiler would look for a file called "[orders.dat]" and
        // report it as not found.
        EXPECT_FALSE(has(out.messages, "FICINCINC")) << r.table << out.messages;
        if (*r.message)
            EXPECT_TRUE(has(out.messages, r.message)) << r.table << out.messages;
        else
            EXPECT_EQ(out.status, 0) << r.table << out.messages;
        const std::vector<std::string> records = record_lines(out.records);
        ASSERT_FALSE(records.empty()) << r.table;
        const std::string g = records.back().substr(records.back().find(' ') + 1);
        EXPECT_EQ(g.rfind(r.g_start, 0), 0u) << r.table << "\n" << g;
    }
}

// The file that reserves the stem of the program's temporary names lasts
// for the compilation only, on a fatal end too.
TEST(CompileDatabase, ReservationOfTemporaryNamesIsRemoved)
{
    // This form needs a generated file for the initial content, so it makes the compilation
    // reserve a name.
    const std::string table = "TABLE orders, INIT ==, VA = init\n";
    const std::string scripts[] = {
        element("ACCESS sales\n" + table),
        // A fatal end after the reservation: the element never closes.
        std::string(head) + open_element + "ACCESS sales\n" + table + "INCLUDE CODE missing.h\n",
    };
    for (const std::string &script : scripts) {
        temp_dir dir;
        db_case d;
        d.script = script;
        const ut_result out = compile(dir, d);
        // Shows that the script got as far as intended: either the unload with its generated name
        // was written, or the run ended with the fatal status 7.
        EXPECT_TRUE(has(out.program, "ORLIM_UNLOAD_SGBD_C(") || out.status == 7) << out.messages;
        std::vector<std::string> left;
        if (DIR *directory = opendir(dir.path().c_str())) {
            while (dirent *e = readdir(directory))
                if (std::string(e->d_name).rfind("file", 0) == 0)
                    left.push_back(e->d_name);
            closedir(directory);
        }
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the names that were left behind.
        EXPECT_EQ(left, std::vector<std::string>{}) << script << out.messages;
    }
}

// Both ways of naming a database file, INIT_BASE and the INIT of a TABLE, must be recognised as
// inputs when they name an output of the same run.
TEST(CompileDatabase, BaseFileThatIsAnOutputIsRefused)
{
    // The correspondence file exists from an earlier run and a statement
    // names it as a database file: it is read before it would be replaced,
    // so the run is refused and the file stays as it was.
    const std::string content = "1\t10\n";
    for (const std::string &statements :
         {std::string("ACCESS sales\nINIT_BASE out.tdc\nSERVICE Alpha\nTEST T1\nELEMENT\n"),
          std::string("ACCESS sales\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\nTABLE orders, INIT = out.tdc, VA ==\n")}) {
        temp_dir dir;
        db_case d;
        // Gives the file known content before the run, so that the comparison at the end can
        // detect any rewriting.
        d.files["out.tdc"] = content;
        d.script = std::string(head) + statements + close_element;
        const ut_result r = compile(dir, d);
        EXPECT_EQ(r.status, 7) << r.messages;
        EXPECT_TRUE(has(r.messages, "-F-SAMEINOUT,  Output file out.tdc is the file out.tdc that this run reads"))
            << r.messages;
        EXPECT_EQ(read_file(dir.file("out.tdc")), content);
        // The refusal also comes before the program is written, so no half-finished set of outputs
        // remains.
        EXPECT_FALSE(file_exists(dir.file("out.c")));
    }
}
