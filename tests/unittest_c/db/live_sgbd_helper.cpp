// The helper orlim_oracle against a PostgreSQL server of the tests' own
// (the fixture started it; PG_SERVER_STATE names the file that holds its
// directory, which is also its socket directory).
#include "catalogues.h"
#include "run_program.h"
#include "sgbd_helper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the real helper program against a live PostgreSQL server and checks the records that come
// back. SetUp points the process environment at the server and the helper, describe() performs one
// run and copies its records into strings, and the tests compare these with the expected tables or
// error text. The environment is shared by the whole process, so it must be set before a run
// starts the helper.
class LiveHelper : public testing::Test {
protected:
    temp_dir tmp;
    std::string server_dir;

    void SetUp() override
    {
        init_messages_bibli();
        server_dir = read_file(PG_SERVER_STATE);
        // A newline left at the end would become part of the socket directory's name in PGHOST.
        while (!server_dir.empty() && server_dir.back() == '\n')
            server_dir.pop_back();
        ASSERT_FALSE(server_dir.empty());
        std::string helper_dir = ORLIM_ORACLE;
        helper_dir.erase(helper_dir.rfind('/'));
        setenv("XVUDIR", helper_dir.c_str(), 1);
        setenv("PGHOST", server_dir.c_str(), 1);
        setenv("TMPDIR", tmp.path().c_str(), 1);
        // The port is part of the socket's file name, so an inherited PGPORT would make libpq look
        // for another socket.
        unsetenv("PGPORT");
        sgbd_helper_path_clear();
    }

    // The expected result is 1 even for a failed connection: the helper writes the error as a
    // record and exits with 0.
    std::vector<std::string> describe(const char *base, const char *password, int32_t expected = 1)
    {
        std::string b = base, user = "tester", pw = password, option = "connect_timeout=10";
        sgbd_access access{b.data(), user.data(), pw.data(), option.data(), 0, nullptr, nullptr};
        name_node *records = nullptr;
        ribbon *store = nullptr;
        EXPECT_EQ(sgbd_run_helper("INTERRO", &access, nullptr, &records, store), expected);
        std::vector<std::string> out;
        for (name_node *n = records; n; n = n->next)
            out.push_back(ribbon_text(n->text, store));
        names_free(&records);
        return out;
    }
};

TEST_F(LiveHelper, TablesInNameOrderWithTheirColumns)
{
    // Byte order puts the capital of "Empty" before the small letters; having no columns, it keeps
    // only its tab.
    EXPECT_EQ(describe("sales", "tester-pw"),
              (std::vector<std::string>{"Empty\t", "clients\tid", "orders\tid\ttotal", "q\"b\\c?\?/d\tid\tlabel"}));
}

TEST_F(LiveHelper, SchemaOfPgbench)
{
    // A schema nobody here wrote.
    EXPECT_EQ(describe("bench", "tester-pw"),
              (std::vector<std::string>{"pgbench_accounts\taid\tbid\tabalance\tfiller",
                                        "pgbench_branches\tbid\tbbalance\tfiller",
                                        "pgbench_history\ttid\tbid\taid\tdelta\tmtime\tfiller",
                                        "pgbench_tellers\ttid\tbid\ttbalance\tfiller"}));
}

TEST_F(LiveHelper, ConnectionFailuresAreOneRecord)
{
    struct row {
        const char *what;
        const char *base;
        const char *password;
        const char *host;   // none: the server's
    };
    const std::string nowhere = tmp.path();
    const row rows[] = {
        {"wrong password", "sales", "wrong", nullptr},
        {"no password", "sales", "", nullptr},
        {"unknown base", "nosuchbase", "tester-pw", nullptr},
        {"no server", "sales", "tester-pw", nowhere.c_str()},
    };
    for (const row &r : rows) {
        // Set for each row, so that one row's host does not carry over to the next.
        setenv("PGHOST", r.host ? r.host : server_dir.c_str(), 1);
        const std::vector<std::string> records = describe(r.base, r.password);
        ASSERT_EQ(records.size(), 1u) << r.what;
        EXPECT_EQ(records[0].rfind("ERRPROCEW CONNEXION A LA BASE IMPOSSIBLE: ", 0), 0u) << records[0];
        // "ERRPROCEW " is ten characters, so the shown text starts at the eleventh.
        EXPECT_EQ(std::string(sgbd_error_text(records[0].c_str())).rfind("CONNEXION A LA BASE IMPOSSIBLE: ", 0), 0u);
        EXPECT_EQ(records[0].find('\t'), std::string::npos) << records[0];
    }
}

} // namespace
