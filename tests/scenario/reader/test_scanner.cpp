// The script scanner through `scr_dump -tokens`: one row per behaviour, each
// the script text and every token it gives ("number @line text", the line
// being the scanner's line once the token was returned).
#include "reader_support.h"

#include <gtest/gtest.h>

namespace {

struct token_row {
    const char *name;
    std::string script;
    // In order, down to the closing token 0, whose text is empty, so that entry ends in a blank.
    // The dump escapes line ends, tabs, quotes and backslashes, and the C++ literal escapes the
    // backslashes and quotes of that output once more.
    std::vector<std::string> tokens;
};

// The text of a 276 token carries one character past the expression, which is then read again: the
// argument a of my_proc gives "a," and after it 263 for the same comma. Before a matching keyword
// that character is the keyword's first letter, so x > 0 && MATCHED gives "x > 0 && M" and then
// 332. At the end of the file a blank takes its place, as PAUSE 3 shows. In strings a backslash is
// dropped before a quote or another backslash and kept before other characters: a\"b\\c\d is
// scanned as a"b\c\d.
const token_row token_rows[] = {
    {"line ends: one EOL for a run, one before the first keyword",
     "\nEXIT\n\n\nEXIT\n",
     {"257 @2 \\n", "277 @2 EXIT", "257 @3 \\n", "277 @5 EXIT", "257 @6 \\n", "0 @6 "}},
    {"'&' joins the next line and its line end still counts",
     "VAR a\n& .b, EV== x\nEXIT\n",
     {"300 @1 VAR", "276 @2  a .b,", "263 @2 ,", "302 @2 EV== x", "257 @3 \\n", "277 @3 EXIT",
      "257 @4 \\n", "0 @4 "}},
    {"after an INCLUDE line '&' is an unknown lexical sequence",
     "INCLUDE \"x\"\n& y\n",
     {"284 @1 INCLUDE", "307 @1 \\\"x\\\"", "257 @2 \\n", "341 @2 &", "308 @2 y", "257 @3 \\n", "0 @3 "}},
    {"CALL name with its blanks, arguments, REF",
     "\nCALL  my_proc (a, REF (b))\n",
     {"257 @2 \\n", "265 @2 CALL", "308 @2   my_proc ", "258 @2 (", "276 @2 a,", "263 @2 ,", "291 @2 REF",
      "258 @2 (", "276 @2 b)", "259 @2 )", "259 @2 )", "257 @3 \\n", "0 @3 "}},
    {"a matching condition inside a native expression",
     "\nWAITTIL (x > 0 && MATCHED (m), 5)\n",
     {"257 @2 \\n", "304 @2 WAITTIL", "258 @2 (", "276 @2 x > 0 && M", "332 @2 (", "308 @2 m",
      "336 @2 )", "276 @2 ,", "263 @2 ,", "276 @2  5)", "259 @2 )", "257 @3 \\n", "0 @3 "}},
    {"the four matching keywords, with a second identifier",
     "\nPAUSE MATCHING (a, b) NOTMATCHING(c) NOTMATCHED (d) xMATCHED (e)\n",
     {"257 @2 \\n", "339 @2 PAUSE", "276 @2  M", "331 @2 (", "308 @2 a", "335 @2 ,", "308 @2 b",
      "336 @2 )", "276 @2  N", "333 @2 (", "308 @2 c", "336 @2 )", "276 @2  N", "334 @2 (", "308 @2 d",
      "336 @2 )", "276 @2  xM", "332 @2 (", "308 @2 e", "336 @2 )", "276 @2 \\n", "257 @3 \\n", "0 @3 "}},
    {"COMMTYPE then TRIGGER: the TRIGGER and every later COMMTYPE are unknown",
     "COMMTYPE a IS b\nTRIGGER t x\nCOMMTYPE c IS d\n",
     {"322 @1 COMMTYPE", "308 @1 a", "286 @1 IS", "308 @1 b", "257 @2 \\n", "341 @2 TRIGGER", "308 @2 t",
      "308 @2 x", "257 @3 \\n", "341 @3 COMMTYPE", "308 @3 c", "286 @3 IS", "308 @3 d", "257 @4 \\n",
      "0 @4 "}},
    {"TRIGGER then COMMTYPE",
     "TRIGGER t x\nCOMMTYPE c IS d\nTRIGGER u y\n",
     {"298 @1 TRIGGER", "308 @1 t", "308 @1 x", "257 @2 \\n", "341 @2 COMMTYPE", "308 @2 c", "286 @2 IS",
      "308 @2 d", "257 @3 \\n", "341 @3 TRIGGER", "308 @3 u", "308 @3 y", "257 @4 \\n", "0 @4 "}},
    {"numbers: 09 and 1.5 are two numbers, suffixes and bases whole",
     "X 09 1.5 0x1Fu 017 42UL 7lu 0X\n",
     {"308 @1 X", "306 @1 0", "306 @1 9", "306 @1 1", "341 @1 .", "306 @1 5", "306 @1 0x1Fu",
      "306 @1 017", "306 @1 42UL", "306 @1 7lu", "306 @1 0", "308 @1 X", "257 @2 \\n", "0 @2 "}},
    {"VIRTUAL with blanks and tabs, or none",
     "VIRTUALCALLBACK\nVIRTUAL CALLBACK\nVIRTUAL \t CALLBACK\nVIRTUAL PROCSEND\nVIRTUAL\n",
     {"318 @1 VIRTUALCALLBACK", "257 @2 \\n", "318 @2 VIRTUAL CALLBACK", "257 @3 \\n",
      "318 @3 VIRTUAL \\t CALLBACK", "257 @4 \\n", "346 @4 VIRTUAL PROCSEND", "257 @5 \\n", "308 @5 VIRTUAL",
      "257 @6 \\n", "0 @6 "}},
    {"EV==, EV= with its text, EV alone, VA=, INIT=",
     "EV==\nEV= 3,4\nEV\nVA=x\nINIT =\n",
     {"303 @1 EV==", "257 @2 \\n", "302 @2 EV= 3,4", "257 @3 \\n", "308 @3 EV", "257 @4 \\n", "302 @4 VA=x",
      "257 @5 \\n", "301 @5 INIT =", "257 @6 \\n", "0 @6 "}},
    {"an unmatched ']' ends the native expression",
     "VAR x[1]], INIT=2\n",
     {"300 @1 VAR", "276 @1  x[1]]", "261 @1 ]", "263 @1 ,", "301 @1 INIT=2", "257 @2 \\n", "0 @2 "}},
    {"expressions: brackets and parentheses keep ',', '@' and line ends",
     "PAUSE f(a, b)[c @ d] @ (e\n)\n",
     {"339 @1 PAUSE", "276 @1  f(a, b)[c @ d] @", "264 @1 @", "276 @2  (e\\n)\\n", "257 @3 \\n", "0 @3 "}},
    {"REF inside a word is not REF",
     "\nCALL p (REFS, xREF)\n",
     {"257 @2 \\n", "265 @2 CALL", "308 @2  p ", "258 @2 (", "276 @2 REFS,", "263 @2 ,", "276 @2  xREF)",
      "259 @2 )", "257 @3 \\n", "0 @3 "}},
    {"filters only as the first token of a line",
     "%AB\n  %C\n%%D+~\n",
     {"310 @1 %AB", "257 @2 \\n", "341 @2 %", "308 @2 C", "257 @3 \\n", "311 @3 %%D+~", "257 @4 \\n",
      "0 @4 "}},
    {"COMMENT lines, COMMENT alone, comments skipped",
     "COMMENT hello\nCOMMENT\nCOMMENTS x -- skipped\n",
     {"312 @1 COMMENT hello", "257 @2 \\n", "308 @2 COMMENT", "257 @3 \\n", "308 @3 COMMENTS", "308 @3 x",
      "257 @4 \\n", "0 @4 "}},
    {"scoped identifiers have one level",
     "A::B::C\n",
     {"309 @1 A::B", "321 @1 :", "321 @1 :", "308 @1 C", "257 @2 \\n", "0 @2 "}},
    {"strings: backslash rule, line ends inside, unterminated",
     "SET (\"a\\\"b\\\\c\\d\")\n\"x\ny\"\n\"abc\n",
     {"294 @1 SET", "258 @1 (", "307 @1 \\\"a\\\"b\\\\c\\\\d\\\"", "259 @1 )", "257 @2 \\n",
      "307 @3 \\\"x\\ny\\\"", "257 @4 \\n", "341 @4 \\\"", "308 @4 abc", "257 @5 \\n", "0 @5 "}},
    {"character constants",
     "'a' '\\n' '\\012' '\\x4F' '\\0' '\\x'\n",
     {"267 @1 'a'", "267 @1 '\\\\n'", "267 @1 '\\\\012'", "267 @1 '\\\\x4F'", "267 @1 '\\\\0'",
      "267 @1 '\\\\x'", "257 @2 \\n", "0 @2 "}},
    {"FORMAT head up to the first '=' and its expression",
     "FORMAT x = y+1\nFORMATTED\n",
     {"281 @1 FORMAT x =", "276 @1  y+1\\n", "257 @2 \\n", "308 @2 FORMATTED", "257 @3 \\n", "0 @3 "}},
    {"a word beginning with FORMAT and no '=' after it: the rest of the file is read as usual",
     "FORMATA\n@x\nFORMATB ; y\n",
     {"308 @1 FORMATA", "257 @2 \\n", "314 @2 @x", "257 @3 \\n", "308 @3 FORMATB", "293 @3 ;", "308 @3 y",
      "257 @4 \\n", "0 @4 "}},
    {"native lines; '@' stays a native line until the line leaves LINE_START",
     "#x\n@y\nA @ B\n$HOME ; : => ...\n",
     {"313 @1 #x", "257 @2 \\n", "314 @2 @y", "257 @3 \\n", "308 @3 A", "314 @3 @ B",
      "257 @4 \\n", "273 @4 $HOME", "293 @4 ;", "321 @4 :", "262 @4 =>", "288 @4 ...", "257 @5 \\n",
      "0 @5 "}},
    {"a file ending inside an expression still hands the expression over",
     "PAUSE 3",
     {"339 @1 PAUSE", "276 @1  3 ", "0 @1 "}},
    {"CALL directly followed by '(' or a line end",
     "CALL(x)\nCALL\n",
     {"265 @1 CALL", "341 @1 (", "308 @1 x)", "257 @2 \\n", "265 @2 CALL", "257 @3 \\n", "0 @3 "}},
};

// Builds one native expression from many short words. The limit applies to the text gathered for
// the whole expression, so the pieces can pass it together though none is long by itself.
std::string repeated(const std::string &piece, int count)
{
    std::string out = "PAUSE";
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(ScriptScanner, TokenTables)
{
    // Rows with text the scanner does not recognise expect status 0 as well: unknown input comes
    // back as token 341, and the dump goes on to the end of the file.
    for (const token_row &row : token_rows) {
        temp_dir dir;
        dir.write("s.pts", row.script);
        const program_result r = run_dump(dir.path(), {"-tokens", "s.pts"});
        EXPECT_EQ(r.status, 0) << row.name << "\n" << r.err;
        // Compares the whole list, so a missing, extra or reordered token fails just as a wrong
        // text does.
        EXPECT_EQ(token_lines(r.out), row.tokens) << row.name;
    }
}

TEST(ScriptScanner, TokenLengthLimit)
{
    // 14,999 characters is the longest token, whatever its form.
    struct row {
        const char *name;
        std::string script;
        // 0 for a clean scan, 7 when a token is too long.
        int status;
    };
    // For an identifier only its own characters count, not the line end after it, so these two
    // lengths lie on either side of the limit.
    const std::string at_limit(14999, 'a');
    const std::string past_limit(15000, 'a');
    // What counts towards the limit depends on the form. A string includes both quotes: 14,997
    // letters make exactly 14,999. A native expression includes the blank after PAUSE and the line
    // end that stops it, so 14,997 letters also make 14,999 and pass, while 14,998 make 15,000 and
    // fail. In the last row the 7,500 two-character pieces come to 15,000 before the line end is
    // added.
    const row rows[] = {
        {"identifier at the limit", at_limit + "\n", 0},
        {"identifier one past", past_limit + "\n", 7},
        {"string one past", "\"" + std::string(14999, 's') + "\"\n", 7},
        {"string at the limit", "\"" + std::string(14997, 's') + "\"\n", 0},
        {"native expression one past", "PAUSE " + std::string(14998, 'e') + "\n", 7},
        {"native expression at the limit", "PAUSE " + std::string(14997, 'e') + "\n", 0},
        {"native expression of many words one past", repeated(" w", 7500) + "\n", 7},
    };
    for (const row &r : rows) {
        temp_dir dir;
        dir.write("s.pts", r.script);
        const program_result result = run_dump(dir.path(), {"-tokens", "s.pts"});
        EXPECT_EQ(result.status, r.status) << r.name;
        if (r.status == 7) {
            // Position 0 makes rfind a test for a prefix, so whatever follows these words is not
            // compared. The line number is 1 in every failing row because each script here is a
            // single line.
            EXPECT_EQ(result.err.rfind("Veldra-F-LEXTKTLNG,  [s.pts:1] Line too long", 0), 0u) << r.name;
        }
    }
}
