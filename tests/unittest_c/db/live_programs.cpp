// Scripts with database statements compiled by ut_compile -C -DATABASE
// against the tests' PostgreSQL server (the helper orlim_oracle describes
// its bases), their programs built with gcc -std=c99 -Wall -Werror, the C
// run time and its database calls on libpq, and run against the server.
// The tables a program's G records name are compared as the report
// generator would: the file after VO= with the file after VA=.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {


std::string server_dir()
{
    std::string dir = read_file(PG_SERVER_STATE);
    while (!dir.empty() && dir.back() == '\n')
        dir.pop_back();
    return dir;
}

std::string helper_dir()
{
    std::string dir = ORLIM_ORACLE;
    return dir.erase(dir.rfind('/'));
}

// Runs SQL on a base of the server as its administrator; the output rows.
std::string sql(const std::string &base, const std::string &text)
{
    program_run run;
    run.program = "/usr/lib/postgresql/15/bin/psql";
    run.args = {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", base, "-c", text};
    run.env = {{"PGHOST", server_dir()}, {"PGUSER", "orlim_admin"}, {"PGPASSWORD", "admin-pw"}};
    const program_result r = run_program(run);
    EXPECT_EQ(r.status, 0) << text << "\n" << r.err;
    return r.out;
}

// The system under test: changes a base through its own connection.
const char *const sut_source = "#include <libpq-fe.h>\n"
                               "#include <stdio.h>\n"
                               "int sut_run(const char *base, const char *statement)\n"
                               "{\n"
                               "    char conninfo[128];\n"
                               "    PGconn *c;\n"
                               "    PGresult *r;\n"
                               "    int ok;\n"
                               "    snprintf(conninfo, sizeof conninfo, \"dbname=%s user=tester\", base);\n"
                               "    c = PQconnectdb(conninfo);\n"
                               "    r = PQexec(c, statement);\n"
                               "    ok = PQresultStatus(r) == PGRES_COMMAND_OK;\n"
                               "    if (!ok)\n"
                               "        fprintf(stderr, \"sut: %s\", PQerrorMessage(c));\n"
                               "    PQclear(r);\n"
                               "    PQfinish(c);\n"
                               "    return ok;\n"
                               "}\n";

ut_case db_case(const temp_dir &dir, const std::string &script)
{
    mkdir(dir.file("lib").c_str(), 0700);
    symlink((std::string(TEST_RUNTIME_DIR) + "/orlimcsgbd.h").c_str(), dir.file("lib/orlimcsgbd").c_str());
    ut_case c;
    c.c_build = true;
    c.script = script;
    c.options = {"-DATABASE"};
    c.env = {{"ORLIMLAN", "GB"}, {"XVUDIR", helper_dir()}, {"PGHOST", server_dir()}, {"PGPORT", "\x01unset"}};
    c.files["sut.c"] = sut_source;
    c.sources = {"sut.c"};
    c.link_args = {std::string(TEST_RUNTIME_DIR) + "/tp_sgbd.c", LIBPQ_CFLAGS, "-lpq"};
    c.run_env = {{"PGHOST", server_dir()}, {"PGPASSWORD", "tester-pw"}, {"PGPORT", "\x01unset"}};
    return c;
}

// The G records of the correspondence file: table name, VA= file (or the
// initial content's file after VA=?) and VO= file.
struct table_record {
    std::string table, expected, output;
};

std::vector<table_record> table_records(const std::string &records)
{
    std::vector<table_record> out;
    for (const std::string &line : record_lines(records)) {
        if (line.empty() || line[0] != 'G')
            continue;
        std::vector<std::string> fields;
        const std::string body = line.substr(line.find(' ') + 1);
        for (size_t start = 0;;) {
            const size_t comma = body.find(',', start);
            fields.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        table_record r;
        r.table = fields[0];
        for (const std::string &f : fields) {
            if (f.rfind("VA=?", 0) == 0)
                r.expected = f.substr(4);
            else if (f.rfind("VA=", 0) == 0)
                r.expected = f.substr(3);
            else if (f.rfind("VO=", 0) == 0)
                r.output = f.substr(3);
        }
        out.push_back(r);
    }
    return out;
}

std::string in_dir(const temp_dir &dir, const std::string &file)
{
    return file.empty() || file[0] == '/' ? file : dir.file(file);
}

const char *const head = "HEADER demo, 1.0, , nominal\nBEGIN\n";

} // namespace

TEST(LivePrograms, TablesLoadedChangedAndRestored)
{
    sql("sales", "DELETE FROM orders; INSERT INTO orders VALUES (7, 70); DELETE FROM clients;"
                 " INSERT INTO clients VALUES (1), (2)");
    temp_dir dir;
    ut_case c = db_case(dir, std::string(head) +
                                 "ACCESS sales, USER=tester, PASS=tester-pw\n"
                                 "SERVICE Alpha\nTEST T1\nFAMILY nominal\n"
                                 "ELEMENT\nTABLE orders, INIT = orders.dat, VA = expected.dat\n"
                                 "#{ extern int sut_run(const char *, const char *);\n"
                                 "#sut_run(\"sales\", \"INSERT INTO orders VALUES (3, 30)\"); }\n"
                                 "END ELEMENT\n"
                                 "ELEMENT\nTABLE clients, INIT ==, VA = init\nEND ELEMENT\n"
                                 "END TEST\nEND SERVICE\n");
    c.files["orders.dat"] = "1\t10\n2\t20\n";
    c.files["expected.dat"] = "1\t10\n2\t20\n3\t30\n";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.run_errors;
    const std::vector<table_record> tables = table_records(r.records);
    ASSERT_EQ(tables.size(), 2u) << r.records;
    for (const table_record &t : tables) {
        ASSERT_TRUE(file_exists(in_dir(dir, t.output))) << t.table << " " << t.output;
        EXPECT_EQ(read_file(in_dir(dir, t.output)), read_file(in_dir(dir, t.expected))) << t.table;
    }
    EXPECT_EQ(read_file(in_dir(dir, tables[1].output)), "1\n2\n");
    // The program saved both tables before its services and restored them.
    EXPECT_EQ(sql("sales", "SELECT id, total FROM orders ORDER BY id"), "7|70\n");
    EXPECT_EQ(sql("sales", "SELECT id FROM clients ORDER BY id"), "1\n2\n");
}

TEST(LivePrograms, NamesCheckedAgainstTheBase)
{
    struct row {
        std::string table;
        const char *message;   // none: no message
    };
    const row rows[] = {
        {"TABLE orders, INIT = orders.dat, VA = orders.dat, INCLUS=[id, total]", nullptr},
        {"TABLE order, INIT = orders.dat, VA = orders.dat", "-E-TABLEINCO,  [t.ptu:8] Unknown table order"},
        {"TABLE orders, INIT = orders.dat, VA = orders.dat, INCLUS=[totl]", "-E-CHAMPINCO,  [t.ptu:8] Unknown field totl"},
    };
    for (const row &w : rows) {
        temp_dir dir;
        ut_case c = db_case(dir, std::string(head) + "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                                                     "ACCESS sales, USER=tester, PASS=tester-pw\n" +
                                     w.table + "\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
        c.build = false;
        c.files["orders.dat"] = "";
        const ut_result r = ut_compile_case(dir, c);
        if (w.message) {
            EXPECT_TRUE(has(r.messages, w.message)) << w.table << "\n" << r.messages;
        } else {
            EXPECT_EQ(r.status, 0) << w.table << "\n" << r.messages;
        }
    }
}

TEST(LivePrograms, ConnectionFailuresLeaveTheNamesUnchecked)
{
    temp_dir nowhere;
    struct row {
        const char *what;
        const char *password;
        std::string host;
    };
    const row rows[] = {{"wrong password", "wrong", server_dir()}, {"stopped server", "tester-pw", nowhere.path()}};
    for (const row &w : rows) {
        temp_dir dir;
        ut_case c = db_case(dir, std::string(head) + "ACCESS sales, USER=tester, PASS=" + w.password +
                                     "\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                                     "TABLE order, INIT = orders.dat, VA = orders.dat, INCLUS=[totl]\n"
                                     "END ELEMENT\nEND TEST\nEND SERVICE\n");
        c.build = false;
        c.env["PGHOST"] = w.host;
        c.files["orders.dat"] = "";
        const ut_result r = ut_compile_case(dir, c);
        // The record from its eleventh character.
        EXPECT_TRUE(has(r.messages, "-W-ERRPROCEW,  [t.ptu:3] CONNEXION A LA BASE IMPOSSIBLE: ")) << w.what << r.messages;
        EXPECT_TRUE(has(r.messages, "-W-CONNEXIMP,  [t.ptu:3] Impossible to connect to sales")) << w.what;
        EXPECT_FALSE(has(r.messages, "TABLEINCO")) << w.what;
        EXPECT_FALSE(has(r.messages, "CHAMPINCO")) << w.what;
        EXPECT_EQ(r.status, 3) << w.what << r.messages;
    }
}

TEST(LivePrograms, PgbenchSchema)
{
    // A schema nobody here wrote.
    sql("bench", "UPDATE pgbench_branches SET bbalance = 0");
    const std::string accounts_before = sql("bench", "SELECT count(*), sum(abalance), md5(string_agg(aid || ':' || "
                                                     "abalance, ',' ORDER BY aid)) FROM pgbench_accounts");
    temp_dir dir;
    ut_case c = db_case(
        dir, std::string(head) +
                 "ACCESS bench, USER=tester, PASS=tester-pw\nSERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                 "TABLE pgbench_branches, INIT = branches.dat, VA = expected.dat, INCLUS=[bid,bbalance]\n"
                 "TABLE pgbench_accounts, INIT ==, VA = init\n"
                 "#{ extern int sut_run(const char *, const char *);\n"
                 "#sut_run(\"bench\", \"UPDATE pgbench_branches SET bbalance = bbalance + 5 WHERE bid = 1\");\n"
                 "#sut_run(\"bench\", \"UPDATE pgbench_accounts SET abalance = abalance + 1 WHERE aid <= 10\"); }\n"
                 "END ELEMENT\nELEMENT\nTABLE pgbench_account, INIT ==, VA = init\nEND ELEMENT\n"
                 "END TEST\nEND SERVICE\n");
    c.files["branches.dat"] = "1\t0\t\\N\n";
    c.files["expected.dat"] = "1\t5\t\\N\n";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "-E-TABLEINCO,  [t.ptu:15] Unknown table pgbench_account")) << r.messages;
    EXPECT_FALSE(has(r.messages, "CHAMPINCO")) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.run_errors;
    const std::vector<table_record> tables = table_records(r.records);
    ASSERT_EQ(tables.size(), 2u) << r.records;
    EXPECT_EQ(read_file(in_dir(dir, tables[0].output)), read_file(in_dir(dir, tables[0].expected)));
    // The accounts changed (their unloaded rows differ from the initial
    // content) and were restored at the end, all 100,000 rows.
    const std::string accounts_after = read_file(in_dir(dir, tables[1].output));
    EXPECT_NE(accounts_after, read_file(in_dir(dir, tables[1].expected)));
    EXPECT_EQ(std::count(accounts_after.begin(), accounts_after.end(), '\n'), 100000);
    EXPECT_EQ(sql("bench", "SELECT count(*), sum(abalance), md5(string_agg(aid || ':' || abalance, ',' ORDER BY aid))"
                           " FROM pgbench_accounts"),
              accounts_before);
    EXPECT_EQ(sql("bench", "SELECT bid, bbalance FROM pgbench_branches"), "1|0\n");
}

TEST(LivePrograms, TextsWithQuotesBackslashesAndTrigraphs)
{
    // The account's password, the table's name and the files' names hold
    // '"', '\' and "??/": they reach the run time intact.
    sql("sales", "DELETE FROM \"q\"\"b\\c?\?/d\"");
    temp_dir dir;
    mkdir(dir.file("i\\??").c_str(), 0700);
    mkdir(dir.file("d\"q\"\\??").c_str(), 0700);
    ut_case c = db_case(dir, std::string(head) +
                                 "ACCESS sales, USER=odd, PASS=pw\"\\?\?/x\n"
                                 "SERVICE Alpha\nTEST T1\nFAMILY nominal\nELEMENT\n"
                                 "TABLE q\"b\\c?\?/d, INIT = i\\?\?/n.dat, VA = d\"q\"\\?\?/f.dat\n"
                                 "END ELEMENT\nEND TEST\nEND SERVICE\n");
    c.files["i\\?\?/n.dat"] = "1\ta \"quoted\" \\\\ label\n";
    c.files["d\"q\"\\?\?/f.dat"] = "1\ta \"quoted\" \\\\ label\n";
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.run_errors;
    const std::vector<table_record> tables = table_records(r.records);
    ASSERT_EQ(tables.size(), 1u) << r.records;
    EXPECT_EQ(tables[0].expected, "d\"q\"\\?\?/f.dat");
    EXPECT_EQ(read_file(in_dir(dir, tables[0].output)), read_file(dir.file("d\"q\"\\?\?/f.dat")));
    EXPECT_EQ(sql("sales", "SELECT count(*) FROM \"q\"\"b\\c?\?/d\""), "0\n");
}

// A database element of a repeated test loads and checks its table in each
// round, and the test's native lines read the loop variable as J and J1. A
// test whose element line is no ELEMENT statement has no element: its TABLE
// is out of place, its repetition is dropped, and its native lines still
// name the loop variable, which the program declares all the same.
TEST(LivePrograms, RepeatedTestNamesItsLoopVariable)
{
    struct row {
        const char *element;   // the line that should open the element
        bool opened;
    };
    for (const row &w : {row{"ELEMENT", true}, row{"ELE VA = orders.dat", false}}) {
        SCOPED_TRACE(w.element);
        sql("sales", "DELETE FROM orders; INSERT INTO orders VALUES (7, 70)");
        temp_dir dir;
        ut_case c = db_case(dir, std::string(head) + "ACCESS sales, USER=tester, PASS=tester-pw\nSERVICE Alpha\n"
                                                     "#int x;\nTEST T1 LOOP 2\nFAMILY nominal\n" +
                                     w.element +
                                     "\nTABLE orders, INIT = orders.dat, VA = orders.dat\n#x = J + J1;\n"
                                     "#if (x != 2 * J1) RUPT(8);\nEND ELEMENT\nEND TEST\nEND SERVICE\n");
        c.files["orders.dat"] = "1\t10\n";
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, w.opened ? 0 : 3) << r.messages;
        EXPECT_EQ(has(r.messages, "-W-MAL_PLACE,  [t.ptu:9] Wrong place for the TABLE keyword"), !w.opened)
            << r.messages;
        EXPECT_EQ(has_text_line(r.program, "for (J1 = 1 ; J1<=2;J1++ ){"), w.opened) << r.program;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
        EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
        const std::vector<table_record> tables = table_records(r.records);
        ASSERT_EQ(tables.size(), w.opened ? 1u : 0u) << r.records;
        for (const table_record &t : tables)
            EXPECT_EQ(read_file(in_dir(dir, t.output)), "1\t10\n") << t.table;
        EXPECT_EQ(sql("sales", "SELECT id, total FROM orders ORDER BY id"), "7|70\n");
    }
}
