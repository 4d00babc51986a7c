// The catalogue rows and what the start-up leaves registered: texts, the
// order of the four catalogues, guards, translation keys, and the codes that
// have a text only through a supplementary row.
#include "catalogue_rows.h"
#include "catalogues.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Pairs a table with the label that failure traces print. The label is also data: the repeats test
// compares it with "compiler" to decide which table may hold a code twice.
struct named_table {
    const char *name;
    std::span<const message_entry> rows;
};

// The spans are views and own nothing, so the rows behind them must outlive the returned vector.
// Catalogue and supplementary rows are kept as separate entries because several tests treat the
// two kinds differently.
std::vector<named_table> all_tables()
{
    return {{"compiler", compiler_catalogue_rows()},
            {"compiler supplementary", compiler_supplementary_rows()},
            {"bibli", bibli_catalogue_rows()},
            {"bibli supplementary", bibli_supplementary_rows()},
            {"analyser", analyser_catalogue_rows()},
            {"analyser supplementary", analyser_supplementary_rows()}};
}

// Keeps "no text registered" apart from "registered with an empty text": a null QString becomes
// "(none)", while an empty one stays "". A missing code thus shows up clearly in a failed
// comparison.
std::string text_of(const char *code)
{
    const QString text = msg_text(QString::fromLatin1(code));
    return text.isNull() ? std::string("(none)") : text.toStdString();
}

// Runs of equal contexts, in registration order ("-" for untranslated rows).
std::vector<std::pair<std::string, int>> context_runs(std::span<const message_entry> rows)
{
    // Only adjacent rows are merged, so a context that comes back later opens a second run: A, A,
    // B, A gives (A,2), (B,1), (A,1). This is what lets a test pin the order of the blocks and not
    // just their sizes.
    std::vector<std::pair<std::string, int>> runs;
    for (const message_entry &row : rows) {
        const std::string context = row.context ? row.context : "-";
        // The empty test must come first, since back() on an empty vector is undefined. A new run
        // starts at 0 because the increment below counts the current row in both cases.
        if (runs.empty() || runs.back().first != context)
            runs.emplace_back(context, 0);
        ++runs.back().second;
    }
    return runs;
}

// Unlike context_runs(), adds up separate blocks of the same context and drops their order. The
// compiler's two "Semantic analysis" blocks of 54 and 37 rows would come out as one total of 91.
std::map<std::string, int> context_totals(std::span<const message_entry> rows)
{
    std::map<std::string, int> totals;
    for (const message_entry &row : rows)
        ++totals[row.context ? row.context : "-"];
    return totals;
}

// Gives the index of the first row with this code, or rows.size() when there is none, which is not
// a valid index. In the "position(a) == position(b) + 1" checks, a missing b can never match,
// since the right side becomes rows.size() + 1.
size_t position(std::span<const message_entry> rows, const std::string &code)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (code == rows[i].code)
            return i;
    return rows.size();
}

} // namespace

TEST(CatalogueRows, EveryRowHasACodeATextAndAKeyThatFits)
{
    // Covers the supplementary tables too. Other tests here build a std::string from code, source
    // and, once context is set, comment, so the null rules checked here are what those tests rely
    // on.
    for (const named_table &table : all_tables()) {
        SCOPED_TRACE(table.name);
        EXPECT_FALSE(table.rows.empty());
        for (const message_entry &row : table.rows) {
            SCOPED_TRACE(row.code ? row.code : "(null code)");
            // These two are ASSERT and not EXPECT because strlen() below would read through a null
            // pointer. A failure leaves the whole test at once, so later rows and tables are then
            // not looked at.
            ASSERT_NE(row.code, nullptr);
            ASSERT_NE(row.source, nullptr);
            EXPECT_GT(strlen(row.code), 0u);
            EXPECT_GT(strlen(row.source), 0u);
            // A translated row has a comment; an untranslated one has neither.
            EXPECT_EQ(row.context == nullptr, row.comment == nullptr);
            // An untranslated row has a null context, which is allowed; an empty string is not, as
            // it would be neither a usable context nor the mark of an untranslated row.
            if (row.context) {
                EXPECT_GT(strlen(row.context), 0u);
            }
        }
    }
}

TEST(CatalogueRows, CodesAreUniqueWithinATableSaveTheKnownRepeats)
{
    // The scenario compiler's catalogue registers these two twice.
    const std::set<std::string> repeated = {"UNEXPDFMS", "ENDERRWAR"};
    for (const named_table &table : all_tables()) {
        SCOPED_TRACE(table.name);
        // The count starts afresh for each table, so a code held by two different tables is
        // accepted here. Which of the two texts then applies is the subject of the registration
        // tests.
        std::map<std::string, int> seen;
        for (const message_entry &row : table.rows)
            ++seen[row.code];
        for (const auto &[code, count] : seen) {
            const bool allowed = std::string(table.name) == "compiler" && repeated.count(code);
            // The count must match exactly: if one of the two UNEXPDFMS rows goes away, 1 differs
            // from the expected 2 and the test fails, just as it does for a third row.
            EXPECT_EQ(count, allowed ? 2 : 1) << code;
        }
    }
}

TEST(CatalogueRows, SupplementaryCodesHaveNoOtherRow)
{
    // All three main catalogues are gathered before a supplementary row is looked at, so a
    // supplementary row of one part is also checked against the catalogues of the other two.
    std::set<std::string> catalogued;
    for (auto rows : {compiler_catalogue_rows(), bibli_catalogue_rows(), analyser_catalogue_rows()})
        for (const message_entry &row : rows)
            catalogued.insert(row.code);
    std::set<std::string> supplementary;
    for (auto rows : {compiler_supplementary_rows(), bibli_supplementary_rows(), analyser_supplementary_rows()})
        for (const message_entry &row : rows) {
            EXPECT_EQ(catalogued.count(row.code), 0u) << row.code;
            // The insertion does the work as well as the check: second is false when the code is
            // already in the set. As the set spans the three supplementary tables, a code shared
            // by two of them fails as well.
            EXPECT_TRUE(supplementary.insert(row.code).second) << row.code;
        }
}

TEST(CatalogueRows, TranslatorCommentsNameTheirCode)
{
    for (const named_table &table : all_tables()) {
        SCOPED_TRACE(table.name);
        for (const message_entry &row : table.rows) {
            // Untranslated rows have a null comment, from which no std::string may be built, so
            // they are left out before the comparison.
            if (!row.context)
                continue;
            // The UNEXPTIME row is filed under the comment of MERGEPOST.
            const std::string named = std::string(row.code) == "UNEXPTIME" ? "MERGEPOST" : row.code;
            // The whole comment is compared, quotes included: the row UNEXPCALL must carry Error
            // code is "UNEXPCALL". The comment is part of the key under which a translation is
            // looked up, so a small difference in wording would lose the translation.
            EXPECT_EQ(std::string(row.comment), "Error code is \"" + named + "\"") << row.code;
        }
    }
}

TEST(CatalogueRows, UntranslatedRows)
{
    // Collects the codes in row order and keeps repeats. The vectors are compared element by
    // element, so moving one of these rows past another fails the test even if the set of codes is
    // unchanged.
    auto untranslated = [](std::span<const message_entry> rows) {
        std::vector<std::string> codes;
        for (const message_entry &row : rows)
            if (!row.context)
                codes.push_back(row.code);
        return codes;
    };
    EXPECT_EQ(untranslated(compiler_catalogue_rows()),
              (std::vector<std::string>{"NOTRIGGER", "TRGNOTSTR", "NOTSTATIC"}));
    EXPECT_EQ(untranslated(bibli_catalogue_rows()),
              (std::vector<std::string>{"ERRPROCES", "ERRPROCEW", "STARTEXEC", "USAGE_CMD"}));
    EXPECT_TRUE(untranslated(analyser_catalogue_rows()).empty());
}

TEST(CatalogueRows, CompilerContextBlocks)
{
    // The order of this list is the order of the rows. The three untranslated rows split the
    // semantic block into 54 and 37, and "Fatal error" likewise appears twice; moving a row across
    // a boundary changes two counts or creates a new run.
    const std::vector<std::pair<std::string, int>> blocks = {
        {"Generic", 1},          {"Syntax analysis", 92},   {"Semantic analysis", 54},
        {"-", 3},                {"Semantic analysis", 37}, {"RIO/TDC analysis", 19},
        {"Fatal error", 2},      {"File error", 4},         {"Report error", 10},
        {"Fatal error", 2},      {"Information", 10},       {"TDC edition", 1},
        {"Command line error", 3}, {"Postpro error", 13},
    };
    EXPECT_EQ(context_runs(compiler_catalogue_rows()), blocks);
    // The block sizes above add up to this same figure, so a row added to the catalogue means
    // changing both its block and this total.
    EXPECT_EQ(compiler_catalogue_rows().size(), 251u);
}

TEST(CatalogueRows, CompilerSyntaxTextsAreUnexpectedWords)
{
    // Rows of the syntax block whose text does not start with "Unexpected". A code added here must
    // also be taken into account in the count at the end of the test.
    const std::set<std::string> own_text = {"LEXTKTLNG", "INCLOOPDT", "STXNOMESS", "LEXSEQUNK", "NORETNFCT"};
    int checked = 0;
    for (const message_entry &row : compiler_catalogue_rows()) {
        if (!row.context || std::string(row.context) != "Syntax analysis" || own_text.count(row.code))
            continue;
        // rfind() with start position 0 can match only at the very beginning, so this is a "starts
        // with" test that does not search the rest of the text.
        EXPECT_EQ(std::string(row.source).rfind("%1Unexpected ", 0), 0u) << row.code;
        ++checked;
    }
    // Guards against a loop that silently checks too little: of the 92 syntax rows, 5 have their
    // own text, which leaves 87. If a code in the exemption list were misspelt, its row would be
    // checked too and the count would be 88.
    EXPECT_EQ(checked, 92 - 5);
}

TEST(CatalogueRows, BibliContextsAndPlaces)
{
    const auto rows = bibli_catalogue_rows();
    EXPECT_EQ(rows.size(), 240u);
    // Totals are used here and not runs, because some rows sit away from the others of their
    // context; their places are checked one by one below. The figures add up to the 240 rows
    // expected above.
    const std::map<std::string, int> totals = {
        {"Internal Errors (bibli)", 15}, {"Fatal Errors (bibli)", 23}, {"Errors (bibli)", 105},
        {"Warnings (bibli)", 84},        {"Informations (bibli)", 9}, {"-", 4}};
    EXPECT_EQ(context_totals(rows), totals);
    // The one warning registered among the fatal errors.
    EXPECT_EQ(position(rows, "FILNOTANA"), position(rows, "IMPFERFIC") + 1);
    // Together with the check above this fixes three neighbours: IMPFERFIC, FILNOTANA, IMPOUVFIC.
    // Inserting a row between them fails even though the totals may still be right.
    EXPECT_EQ(position(rows, "IMPOUVFIC"), position(rows, "FILNOTANA") + 1);
    EXPECT_EQ(std::string(rows.back().code), "USAGE_CMD");
    EXPECT_EQ(position(rows, "DEBINCVER"), position(rows, "STARTEXEC") + 1);
    // SLICEREQ, emitted as an error, keeps its place among the last rows
    // and is catalogued as an error.
    EXPECT_EQ(position(rows, "SLICEREQ"), position(rows, "POSIT_ERR") + 1);
    EXPECT_STREQ(rows[position(rows, "SLICEREQ")].context, "Errors (bibli)");
}

TEST(CatalogueRows, BibliTextsFollowThePattern)
{
    // Rows whose text shows no argument; the two rows with "%1" only.
    const std::set<std::string> no_argument = {
        "EXTNUMIMP", "AUTOSTRUC", "CONNEXABS", "DIVBYZERO", "ENVPARERR", "NOMBASABS", "PLUSBOUND",
        "STIMDOMAT", "STRRECURS", "TOATTENDU", "TROPSINON", "VARNAMMSG", "ERRROOOPT", "FAMI_INEX",
        "MINMAXVAL", "MUETSERVI", "CMPSTRINCTAB", "CMPSTRINCSTU", "LANDPORT", "TROPFINSI"};
    const std::set<std::string> location_only = {"NOMESSDEF", "NBVALLIST"};
    for (auto rows : {bibli_catalogue_rows(), bibli_supplementary_rows()})
        for (const message_entry &row : rows) {
            // Untranslated rows such as USAGE_CMD, "%1 %2 ", do not follow the pattern, and the
            // location-only rows have their "%1" at the end of the text or elsewhere than at the
            // start.
            if (!row.context || location_only.count(row.code))
                continue;
            const std::string text = row.source;
            EXPECT_EQ(text.rfind("%1", 0), 0u) << row.code;
            // The location passed for "%1" brings its own trailing blank, as in "[a.pts:3] ". A
            // blank after the marker would therefore show as two, and as a stray leading one when
            // there is no location.
            EXPECT_NE(text.substr(2, 1), " ") << row.code;
            const size_t first = text.find("%2");
            const bool once = first != std::string::npos && text.find("%2", first + 1) == std::string::npos;
            // Works in both directions. "%1Cannot convert string %2 into an integer value" has one
            // "%2" and must not be listed; "%1Division by zero" has none and must be. A text with
            // two "%2" gives false for once and so fails unless listed.
            EXPECT_EQ(once, no_argument.count(row.code) == 0) << row.code << ": " << text;
        }
}

TEST(CatalogueRows, AnalyserContexts)
{
    const auto rows = analyser_catalogue_rows();
    const std::vector<std::pair<std::string, int>> blocks = {
        {"Internal Error (ana_c_cpp)", 5}, {"Fatal Error (ana_c_cpp)", 1}, {"Error (ana_c_cpp)", 6},
        {"Warning (ana_c_cpp)", 99},       {"Information (ana_c_cpp)", 2}};
    // With the block sizes confirmed, the index below can be read: 5 + 1 + 6 = 12 rows precede the
    // warnings, so the first warning is at index 12 and the thirty-fifth at 12 + 34 = 46.
    EXPECT_EQ(context_runs(rows), blocks);
    // The thirty-fifth warning keeps its unusual code.
    EXPECT_EQ(std::string(rows[5 + 1 + 6 + 34].code), "IMError (ana_c_cpp)CTYP");
}

TEST(CatalogueRegistration, SampleTextsAfterStartup)
{
    struct sample { const char *code; const char *text; };
    // These are the stored texts with their markers still in place, not finished message lines.
    // They are compared character for character, so spelling, double blanks and trailing blanks
    // count as part of the expected value.
    const sample samples[] = {
        // Scenario compiler
        {"UNEXPCALL", "%1Unexpected keyword CALL"},
        {"UNEXPTEOF", "%1Unexpected end of file"},
        {"UNEXPDFMS", "%1Unexpected instruction DEF_MESSAGE"},
        {"STXNOMESS", "%1No syntax error messages detected '%2'"},
        {"UNKCLPROC", "%1Unknown procedure '%2'"},
        {"UKNEVTSTC", "%1The event structure associated to \"%2\" is unknown"},
        {"NOTRIGGER", "%1 %2 is not an event variable"},
        {"NOSCENGEN", "No scenario generated (see options -SCN, -EXSCN, -FAMILY, -EXFAMILY)"},
        {"FICLNKERR", "Inconsistency  on line index (RIO File, line : %1) (TDC File, line : %2)"},
        {"COMMFATAL", "Invalid command line"},
        {"COMMUSAGE", "%1"},
        {"NEWFFCTRI", "Template of the file fctri_c automaticly generated"},
        {"SIZBUFOVL", "Out of bound on output buffer. Contact your administrative."},
        {"UNEXPTIME", "check: XVL_TP_UTIME format should be in accordance with Longest integer format on "
                      "this target. See %1 line into %2 file."},
        // Compiler library
        {"TRFSTRINT", "%1Cannot convert string %2 into an integer value"},
        {"OVERFLOW", "%1Integer operation overflow %2"},
        {"DIVBYZERO", "%1Division by zero"},
        {"IGNEXPRES", "%1EV==, Ignored expected result:  %2"},
        {"NBVALLIST", "The Number of values in the list is too big %1"},
        {"STIMDOMAT", "%1STEP, NB_TIMES or NB_RANDOM expected after INIT FROM .. TO"},
        {"USAGE_CMD", "%1 %2 "},
        {"ERRPROCEW", "%1%2"},
        // C/C++ analyser
        {"NOHEXDIGI", "%1\\x used with no following hex digits %2"},
        {"SOUSEXPRE", "%1\"exp1, exp2, ..\" expressions not allowed in Unit Testing expressions %2"},
        {"TEMINSINC", "Incorrect template instantiation: %1"},
        {"IMError (ana_c_cpp)CTYP", "%1Not implemented %2 type search "},
        {"MULTIBYTE", "%1Use of Microsoft Multibyte character form %2"},
    };
    for (const sample &s : samples)
        EXPECT_EQ(text_of(s.code), s.text) << s.code;
}

TEST(CatalogueRegistration, LaterCatalogueWins)
{
    struct sample { const char *code; const char *text; const char *from; };
    // Each code here is held by more than one catalogue, and the groups follow the order of
    // registration. The from field plays no part in the check; it only tells, on failure, which
    // catalogue was expected to win.
    const sample samples[] = {
        // compiler, then library
        {"ERRINTFCT", "%1Internal error in the function %2", "library"},
        {"ERRPARENT", "%1Lexical error %2", "library"},
        {"CONSTINIT", "%1Init value not allowed for %2 constant", "library"},
        {"ERTAILTAB", "%1Unkown %2 array size", "library"},
        {"FORMREDEF", "%1Several FORMAT instructions for variable %2 ", "library"},
        {"NOMVARINC", "%1Bad variable name %2", "library"},
        {"TYPEINCON", "%1Unknown type %2", "library"},
        {"STARTEXEC", "%1%2", "library"},
        // compiler and library, then base module
        {"NOMESSDEF", "Undefined message for code number %1", "base module"},
        {"ENDERRWAR", "End of execution with %1 error(s) and %2 warning(s)", "base module"},
        {"ENDERRNWR", "End of execution with %1 error(s)", "base module"},
        {"ENDNOEWAR", "End of execution with %1%2 warning(s)", "base module"},
        {"ENDNOENWR", "End of execution with 0 error and 0 warning%1%2", "base module"},
        {"FICERROPN", "File %1 opening problem", "base module"},
        // library, then analyser
        {"ERRINTERN", "%1Internal error in %2", "analyser"},
        {"EXPERRONE", "%1Bad expression: %2", "analyser"},
        {"LISTEINVA", "%1Bad INIT or VA value list: %2", "analyser"},
        {"CHAMPINCO", "%1Unknown field %2", "analyser"},
    };
    for (const sample &s : samples)
        EXPECT_EQ(text_of(s.code), s.text) << s.code << " from the " << s.from;
}

TEST(CatalogueRegistration, EveryCodeOfTheLastCatalogueToHoldItIsInForce)
{
    // Whatever a code's catalogues, the text in force is the one of the last
    // catalogue holding it (the base module's codes are checked above).
    const std::set<std::string> base_module = {"NOMESSDEF", "ENDERRWAR", "ENDERRNWR", "ENDNOEWAR",
                                               "ENDNOENWR", "FICERROPN"};
    // Replays the start-up in a plain map: assigning through operator[] overwrites, so what
    // remains for a code is its last row. ERRINTERN, for instance, is first set from the library's
    // rows and then replaced by the analyser's.
    std::map<std::string, std::string> expected;
    // The order of this list is the rule under test and has to stay that of the start-up, with
    // each supplementary table ahead of its own catalogue.
    for (auto rows : {compiler_supplementary_rows(), compiler_catalogue_rows(), bibli_supplementary_rows(),
                      bibli_catalogue_rows(), analyser_supplementary_rows(), analyser_catalogue_rows()})
        for (const message_entry &row : rows)
            expected[row.code] = row.source;
    for (const auto &[code, text] : expected) {
        if (!base_module.count(code)) {
            EXPECT_EQ(text_of(code.c_str()), text) << code;
        }
    }
}

TEST(CatalogueRegistration, SupplementaryCodesShowAText)
{
    // Codes the compilers emit that would otherwise show the prefix alone.
    const char *codes[] = {"UNEXPALLC", "UNEXPIDWH", "UNEXPTOUT", "UNEXPLOOP", "UNEXPCATC", "INVLCATCH",
                           "ALLOCFAILD", "ASYNTAXER", "BADRUNTIM", "CMDERRDTA", "UNKARRSIZ", "WARNERR"};
    for (const char *code : codes) {
        const QString text = msg_text(QString::fromLatin1(code));
        // isEmpty() is true for a null QString as well, so this refuses both a code without
        // registration and one registered with an empty text.
        EXPECT_FALSE(text.isEmpty()) << code;
    }
    // The capture lasts until GetCapturedStderr() is called, and gtest allows one at a time, so
    // the two calls must stay paired with just the messages under test between them.
    testing::internal::CaptureStderr();
    msg_info("UNEXPTOUT", QStringLiteral("[a.pts:3] "), QString());
    msg_info("WARNERR", QStringLiteral("[i.h:7] "), QStringLiteral("#warning check"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Veldra-I-UNEXPTOUT,  [a.pts:3] Unexpected keyword TIMEOUT\n"
              "Veldra-I-WARNERR,  [i.h:7] #warning check\n");
}

TEST(CatalogueRegistration, LastRegistrationHoldsBetweenTablesAndDirectTexts)
{
    // Tables and direct registrations interleaved, looked up at various
    // moments: the text in force is always that of the last registration.
    static const message_entry first[] = {{"ZZORDER1", nullptr, "table one", nullptr},
                                          {"ZZORDER2", nullptr, "table one", nullptr},
                                          {"ZZORDER3", nullptr, "table one", nullptr},
                                          {"ZZORDER1", nullptr, "table one again", nullptr}};
    // The tables are static, so their rows stay valid after the test has returned.
    static const message_entry second[] = {{"ZZORDER2", nullptr, "table two", nullptr}};
    // ZZORDER1 occurs twice in this one table, which shows that within a table too the later row
    // replaces the earlier one.
    msg_register_entries(first, std::size(first));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER1")), QStringLiteral("table one again"));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER2")), QStringLiteral("table one"));
    msg_register(QStringLiteral("ZZORDER2"), QStringLiteral("direct"));
    msg_register(QStringLiteral("ZZORDER3"), QStringLiteral("direct"));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER2")), QStringLiteral("direct"));
    // ZZORDER2 has already been looked up and directly registered, so this checks that neither an
    // earlier lookup nor a direct text keeps a later table from taking effect. ZZORDER3 is not in
    // the second table and must keep its direct text.
    msg_register_entries(second, std::size(second));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER2")), QStringLiteral("table two"));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER3")), QStringLiteral("direct"));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER1")), QStringLiteral("table one again"));
    msg_register(QStringLiteral("ZZORDER1"), QStringLiteral("direct one"));
    EXPECT_EQ(msg_text(QStringLiteral("ZZORDER1")), QStringLiteral("direct one"));
    // a code no registration knows has no text, and its line only the prefix
    EXPECT_TRUE(msg_text(QStringLiteral("ZZUNKNOWN")).isNull());
    testing::internal::CaptureStderr();
    // The location is passed but must not appear in the line, as there is no text with a marker to
    // put it in.
    msg_info("ZZUNKNOWN", QStringLiteral("[a:1] "), QString());
    msg_info("ZZORDER2", QString(), QString());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Veldra-I-ZZUNKNOWN,  \nVeldra-I-ZZORDER2,  table two\n");
}

TEST(CatalogueRegistration, SecondCallsRegisterNothing)
{
    // Each init function is tried with two codes, so that a repeated registration of one group of
    // its rows is not hidden by another group staying untouched.
    struct probe { void (*init)(); const char *code; };
    const probe probes[] = {{init_messages_compiler, "UNEXPTEOF"},
                            {init_messages_bibli, "OVERFLOW"},
                            {init_messages_ana_c_cpp, "MATCHLINE"},
                            {init_messages_compiler, "UNEXPCATC"},
                            {init_messages_bibli, "ALLOCFAILD"},
                            {init_messages_ana_c_cpp, "WARNERR"}};
    for (const probe &p : probes) {
        const QString code = QString::fromLatin1(p.code);
        const QString before = msg_text(code);
        // The changed text acts as a tell-tale: the init function already ran at start-up, and if
        // a second call registered its rows again, the catalogue's text would replace "changed".
        msg_register(code, QStringLiteral("changed"));
        p.init();
        EXPECT_EQ(msg_text(code), QStringLiteral("changed")) << p.code;
        // Puts the catalogue text back, since registrations are shared by the whole process and
        // other tests compare these codes, OVERFLOW and UNEXPTEOF among them.
        msg_register(code, before);
    }
}

TEST(CatalogueMessageLine, TemplateInstantiationPlacesItsValueAtTheEnd)
{
    testing::internal::CaptureStderr();
    // The text has "%1" and no "%2". Without a location the value takes that single place; with
    // one, as in the next call, the location takes it and the value does not appear.
    msg_info("TEMINSINC", QString(), QStringLiteral("vector<int>"));
    msg_info("TEMINSINC", QStringLiteral("[t.h:4] "), QStringLiteral("vector<int>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Veldra-I-TEMINSINC,  Incorrect template instantiation: vector<int>\n"
              "Veldra-I-TEMINSINC,  Incorrect template instantiation: [t.h:4] \n");
}

TEST(CatalogueRegistration, CodesOfTheSupportLibraryShowAText)
{
    // Every code that the support library itself emits (numbers, file names,
    // text utilities, command line, memory wrappers) has a text in force, so
    // that none of its lines is the prefix alone. ("BADEXTENV" registers its
    // own text when it is first emitted.)
    const char *codes[] = {"ALLOCFAILD", "ASYNTAXER", "BADBSZVAL", "BADFLTVAL", "COMMFATAL", "DIVBYZERO",
                           "ELEMLISTE", "ERRINTFCT", "ERRPARENT", "FICERROPN", "INCLTYPER", "INITPBRLM",
                           "NOLOGIDEF", "OVERFLOW", "TRFSTRINT", "BASEINCON", "TAILLEERR", "TAILLEDIV"};
    for (const char *code : codes)
        EXPECT_FALSE(msg_text(QString::fromLatin1(code)).isEmpty()) << code;
}
