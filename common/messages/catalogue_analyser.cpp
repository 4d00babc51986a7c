// Message catalogue of the C/C++ analyser: its preprocessor, constant and
// expression analysis, declaration analysis and initial-value checks, plus
// the codes that only the C declaration analyser of velkan emits. Registered
// last of the four catalogues, so its texts are in force for the codes it
// shares with the compiler library (CHAMPINCO, ERRINTERN, EXPERRONE,
// LISTEINVA). The thirty-fifth warning row really has the code
// "IMError (ana_c_cpp)CTYP" and is filed under that key.
#include "catalogue_rows.h"
#include "catalogues.h"
#include "messages.h"

namespace {

// Codes emitted without a row of their own elsewhere.
const message_entry analyser_added_rows[] = {
    {"WARNERR", "Warning (ana_c_cpp)", "%1%2", "Error code is \"WARNERR\""},
    {"DCLTOODEP", "Warning (ana_c_cpp)", "%1Declaration nested deeper than the parser's %2 levels: skipped", "Error code is \"DCLTOODEP\""},
    {"DCLUNREAD", "Error (ana_c_cpp)", "%1Declaration of the system under test not read, skipped: %2", "Error code is \"DCLUNREAD\""},
};

// The catalogue, in registration order.
const message_entry analyser_rows[] = {
    {"ALLOCMEMO", "Internal Error (ana_c_cpp)", "%1Program shutdown: out of memory %2", "Error code is \"ALLOCMEMO\""},
    {"ERRINTERN", "Internal Error (ana_c_cpp)", "%1Internal error in %2", "Error code is \"ERRINTERN\""},
    {"INITRUBAN", "Internal Error (ana_c_cpp)", "%1RIBBON not initialized %2", "Error code is \"INITRUBAN\""},
    {"LIBERMEMO", "Internal Error (ana_c_cpp)", "%1Freeing memory %2", "Error code is \"LIBERMEMO\""},
    {"NBRECURSI", "Internal Error (ana_c_cpp)", "%1There are too many macro or include recursions %2", "Error code is \"NBRECURSI\""},
    {"ERRERRNO", "Fatal Error (ana_c_cpp)", "%1Acces error to file: %2", "Error code is \"ERRERRNO\""},
    {"ELEMENTLS", "Error (ana_c_cpp)", "%1Uncompleted value list%2", "Error code is \"ELEMENTLS\""},
    {"ERRUTILIS", "Error (ana_c_cpp)", "%1User error: %2", "Error code is \"ERRUTILIS\""},
    {"LISTEINVA", "Error (ana_c_cpp)", "%1Bad INIT or VA value list: %2", "Error code is \"LISTEINVA\""},
    {"NBVALINCO", "Error (ana_c_cpp)", "%1Too many INIT or VA values: %2", "Error code is \"NBVALINCO\""},
    {"PROCIMBRI", "Error (ana_c_cpp)", "%1Imbricated procedures not allowed in C language %2", "Error code is \"PROCIMBRI\""},
    {"UNEXP_EOF", "Error (ana_c_cpp)", "%1Unexpected end of file or incomplete line: %2", "Error code is \"UNEXP_EOF\""},
    {"AFFECTATI", "Warning (ana_c_cpp)", "%1Assignment not allowed in Unit Testing expressions %2", "Error code is \"AFFECTATI\""},
    {"ARGPUNCTU", "Warning (ana_c_cpp)", "%1%2 argument starts with punctuation", "Error code is \"ARGPUNCTU\""},
    {"ARGTOMACR", "Warning (ana_c_cpp)", "%1Unexpected argument for macro %2", "Error code is \"ARGTOMACR\""},
    {"BADPARDEF", "Warning (ana_c_cpp)", "%1Bad parameter list in `#define' directive: %2", "Error code is \"BADPARDEF\""},
    {"CARDOUFLO", "Warning (ana_c_cpp)", "%1Two identical characters (f or l) in floating constant %2", "Error code is \"CARDOUFLO\""},
    {"CARDOUINT", "Warning (ana_c_cpp)", "%1Two identical characters (f or l) in integer constant %2", "Error code is \"CARDOUINT\""},
    {"CARNONNUM", "Warning (ana_c_cpp)", "%1Nondigits in  number and not hexadecimal %2", "Error code is \"CARNONNUM\""},
    {"CARNUMERI", "Warning (ana_c_cpp)", "%1Numeric constant constains digits beyond the radix: %2", "Error code is \"CARNUMERI\""},
    {"CARTRIINT", "Warning (ana_c_cpp)", "%1Three `l' characters in integer constant %2", "Error code is \"CARTRIINT\""},
    {"CHAINUTIL", "Warning (ana_c_cpp)", "%1Stray character %2 in program", "Error code is \"CHAINUTIL\""},
    {"CHANOTEST", "Warning (ana_c_cpp)", "%1 %2 field can not be tested", "Error code is \"CHANOTEST\""},
    {"CHAMPINCO", "Warning (ana_c_cpp)", "%1Unknown field %2", "Error code is \"CHAMPINCO\""},
    {"CONSTRINC", "Warning (ana_c_cpp)", "%1Unknown constructor %2", "Error code is \"CONSTRINC\""},
    {"CONSTRUCT", "Warning (ana_c_cpp)", "%1Bad construction %2", "Error code is \"CONSTRUCT\""},
    {"CSTBASE16", "Warning (ana_c_cpp)", "%1Constant may not be in radix 16 %2", "Error code is \"CSTBASE16\""},
    {"CSTCARVID", "Warning (ana_c_cpp)", "%1Empty character constant %2", "Error code is \"CSTCARVID\""},
    {"CSTINCORR", "Warning (ana_c_cpp)", "%1Malformed constant %2", "Error code is \"CSTINCORR\""},
    {"CSTNUMERI", "Warning (ana_c_cpp)", "%1Numeric constant with no digits %2", "Error code is \"CSTNUMERI\""},
    {"DIESELINE", "Warning (ana_c_cpp)", "%1Invalid `#line' line: %2", "Error code is \"DIESELINE\""},
    {"DIVISZERO", "Warning (ana_c_cpp)", "%1Division by zero in %2", "Error code is \"DIVISZERO\""},
    {"ELIFAELSE", "Warning (ana_c_cpp)", "%1 %2 after else", "Error code is \"ELIFAELSE\""},
    {"EMPTYEXPR", "Warning (ana_c_cpp)", "%1Empty %2 expression", "Error code is \"EMPTYEXPR\""},
    {"ENTOUTRAN", "Warning (ana_c_cpp)", "%1Integer constant %2 out of range", "Error code is \"ENTOUTRAN\""},
    {"ERDEFINED", "Warning (ana_c_cpp)", "%1The `defined' directive  must be followed by ident or (ident)  %2", "Error code is \"ERDEFINED\""},
    {"ERINCLUDE", "Warning (ana_c_cpp)", "%1#include expects a filename: %2", "Error code is \"ERINCLUDE\""},
    {"ERRAFTEND", "Warning (ana_c_cpp)", "%1Error after end of expression: %2", "Error code is \"ERRAFTEND\""},
    {"ERREXPOSA", "Warning (ana_c_cpp)", "%1Floating constant exponent has no digits %2", "Error code is \"ERREXPOSA\""},
    {"ERRINLINE", "Warning (ana_c_cpp)", "%1Error in line: %2", "Error code is \"ERRINLINE\""},
    {"EXPERRONE", "Warning (ana_c_cpp)", "%1Bad expression: %2", "Error code is \"EXPERRONE\""},
    {"FICINCONN", "Warning (ana_c_cpp)", "%1Preprocessor error: not in any file %2", "Error code is \"FICINCONN\""},
    {"FUNCT_DEF", "Warning (ana_c_cpp)", "%1Incorrect function definition: %2", "Error code is \"FUNCT_DEF\""},
    {"IDENREDEF", "Warning (ana_c_cpp)", "%1Warning: %2 redefined", "Error code is \"IDENREDEF\""},
    {"IDENTIINC", "Warning (ana_c_cpp)", "%1Unknown ident %2", "Error code is \"IDENTIINC\""},
    {"IMPIMATYP", "Warning (ana_c_cpp)", "%1Not implemented %2 type image", "Error code is \"IMPIMATYP\""},
    {"IMError (ana_c_cpp)CTYP", "Warning (ana_c_cpp)", "%1Not implemented %2 type search ", "Error code is \"IMError (ana_c_cpp)CTYP\""},
    {"INCPOIMEM", "Warning (ana_c_cpp)", "%1Incorrect pointer member: %2", "Error code is \"INCPOIMEM\""},
    {"INCTEMDEC", "Warning (ana_c_cpp)", "%1Incorrect parameters number in template declaration: %2", "Error code is \"INCTEMDEC\""},
    {"INDICEINC", "Warning (ana_c_cpp)", "%1The index(s) in expression %2 is (are) out of range", "Error code is \"INDICEINC\""},
    {"INDICEVAL", "Warning (ana_c_cpp)", "%1The %2 array element has been initialized several times", "Error code is \"INDICEVAL\""},
    {"INVALIEND", "Warning (ana_c_cpp)", "%1Bad end of line after %2 argument", "Error code is \"INVALIEND\""},
    {"INVAMACRO", "Warning (ana_c_cpp)", "%1invalid macro name %2", "Error code is \"INVAMACRO\""},
    {"INVCHASTR", "Warning (ana_c_cpp)", "%1Invalid member selection of a non structure or union %2", "Error code is \"INVCHASTR\""},
    {"INVCSTCAR", "Warning (ana_c_cpp)", "%1Malformatted character constant: %2", "Error code is \"INVCSTCAR\""},
    {"INVDEFINE", "Warning (ana_c_cpp)", "%1Impossible defining `defined' as a macro %2", "Error code is \"INVDEFINE\""},
    {"INVFINNUM", "Warning (ana_c_cpp)", "%1Invalid end of number: %2", "Error code is \"INVFINNUM\""},
    {"INVHASTYP", "Warning (ana_c_cpp)", "%1Preprocessor error: invalid special hash type %2", "Error code is \"INVHASTYP\""},
    {"LONLONINT", "Warning (ana_c_cpp)", "%1ANSI C forbids long lomg integer constants %2", "Error code is \"LONLONINT\""},
    {"MALFOROPT", "Warning (ana_c_cpp)", "%1Malformed option %2", "Error code is \"MALFOROPT\""},
    {"MODACCINC", "Warning (ana_c_cpp)", "%1Incorrect access modifier: unknown inherited member %2 ", "Error code is \"MODACCINC\""},
    {"MULCARCST", "Warning (ana_c_cpp)", "%1Multi-character character constant %2", "Error code is \"MULCARCST\""},
    {"MODIFDEFI", "Warning (ana_c_cpp)", "%1Type modifier %2 already defined.", "Error code is \"MODIFDEFI\""},
    {"NBARGMACR", "Warning (ana_c_cpp)", "%1Bad number of arg(s) to macro %2", "Error code is \"NBARGMACR\""},
    {"NOANSISTD", "Warning (ana_c_cpp)", "%1Text following %2 is not ANSI standard", "Error code is \"NOANSISTD\""},
    {"NOARGUMEN", "Warning (ana_c_cpp)", "%1%2 with no argument", "Error code is \"NOARGUMEN\""},
    {"NOARTOMAC", "Warning (ana_c_cpp)", "%1No argument passed to macro %2", "Error code is \"NOARTOMAC\""},
    {"NOCONDITI", "Warning (ana_c_cpp)", "%1%2 directive not within conditional", "Error code is \"NOCONDITI\""},
    {"NOFITBYTE", "Warning (ana_c_cpp)", "%1Octal or hex character constant does not fit in a byte %2", "Error code is \"NOFITBYTE\""},
    {"NOHEXDIGI", "Warning (ana_c_cpp)", "%1\\x used with no following hex digits %2", "Error code is \"NOHEXDIGI\""},
    {"PARAMINCO", "Warning (ana_c_cpp)", "%1Unknown parameter name %2", "Error code is \"PARAMINCO\""},
    {"NONFONCTI", "Warning (ana_c_cpp)", "%1%2 is not a function", "Error code is \"NONFONCTI\""},
    {"NONPOINTE", "Warning (ana_c_cpp)", "%1%2 is not a pointeur", "Error code is \"NONPOINTE\""},
    {"NONTABLEA", "Warning (ana_c_cpp)", "%1%2 is not an array", "Error code is \"NONTABLEA\""},
    {"NOPOSTRUC", "Warning (ana_c_cpp)", "%1Not pointed structure or union %2", "Error code is \"NOPOSTRUC\""},
    {"NUMCHAINC", "Warning (ana_c_cpp)", "%1Incorrect field number %2 for the current structure", "Error code is \"NUMCHAINC\""},
    {"OMIVALTAB", "Warning (ana_c_cpp)", "%1Array values omission not allowed: %2. Use 'others'", "Error code is \"OMIVALTAB\""},
    {"OPERARITH", "Warning (ana_c_cpp)", "%1%2 operation only allowed on numeric types (integer or real)", "Error code is \"OPERARITH\""},
    {"OPERENTIE", "Warning (ana_c_cpp)", "%1%2 operation only allowed on integer types", "Error code is \"OPERENTIE\""},
    {"OPERMACRO", "Warning (ana_c_cpp)", "%1`#' operator should be followed by a macro argument name: %2", "Error code is \"OPERMACRO\""},
    {"OPERSCALA", "Warning (ana_c_cpp)", "%1%2 operation only allowed on scalar types (integer, real, enum, pointer)", "Error code is \"OPERSCALA\""},
    {"PARASTART", "Warning (ana_c_cpp)", "%1Parameter name n `#define' starts with a digit: %2", "Error code is \"PARASTART\""},
    {"POINSTRUC", "Warning (ana_c_cpp)", "%1Pointed structure or union %2", "Error code is \"POINSTRUC\""},
    {"POSTDECRE", "Warning (ana_c_cpp)", "%1Post-incrementation not allowed in Unit Testing expressions %2", "Error code is \"POSTDECRE\""},
    {"POSTINCRE", "Warning (ana_c_cpp)", "%1Post-incrementation not allowed in Unit Testing expressions %2", "Error code is \"POSTINCRE\""},
    {"PRAGMAINC", "Warning (ana_c_cpp)", "%1UnknownUnit Testing pragma: %2 ", "Error code is \"PRAGMAINC\""},
    {"REDEFSTRU", "Warning (ana_c_cpp)", "%1Structure or union data type %2 redefined", "Error code is \"REDEFSTRU\""},
    {"REDEFSYMB", "Warning (ana_c_cpp)", "%1Symbol %2 redefined", "Error code is \"REDEFSYMB\""},
    {"SEQOUTRAN", "Warning (ana_c_cpp)", "%1Escape sequence out of range for character %2", "Error code is \"SEQOUTRAN\""},
    {"SEQUEINCO", "Warning (ana_c_cpp)", "%1Unknown escape sequence %2", "Error code is \"SEQUEINCO\""},
    {"SOUSEXPRE", "Warning (ana_c_cpp)", "%1\"exp1, exp2, ..\" expressions not allowed in Unit Testing expressions %2", "Error code is \"SOUSEXPRE\""},
    {"STARTDIGI", "Warning (ana_c_cpp)", "%1%2 argument starts with a digit", "Error code is \"STARTDIGI\""},
    {"SYNTAXERR", "Warning (ana_c_cpp)", "%1Syntax error: %2", "Error code is \"SYNTAXERR\""},
    {"TABEXPINC", "Warning (ana_c_cpp)", "%1The expression %2 is incorrect for the arrays", "Error code is \"TABEXPINC\""},
    {"TAITABINC", "Warning (ana_c_cpp)", "%1Unkown %2 array size", "Error code is \"TAITABINC\""},
    {"TEMINSINC", "Warning (ana_c_cpp)", "Incorrect template instantiation: %1", "Error code is \"TEMINSINC\""},
    {"TEMPLADEC", "Warning (ana_c_cpp)", "%1Incorrect template declaration: %2", "Error code is \"TEMPLADEC\""},
    {"TOLOCSTCA", "Warning (ana_c_cpp)", "%1Too long character constant %2", "Error code is \"TOLOCSTCA\""},
    {"TOMANYARG", "Warning (ana_c_cpp)", "%1Too many args to macro %2", "Error code is \"TOMANYARG\""},
    {"TYPCHAINC", "Warning (ana_c_cpp)", "%1Incorrect %2 field structure type", "Error code is \"TYPCHAINC\""},
    {"TYPDEFSEU", "Warning (ana_c_cpp)", "%1Only typedef %2", "Error code is \"TYPDEFSEU\""},
    {"TYPELISTE", "Warning (ana_c_cpp)", "%1Unknown type: all of the elements of a list must have the same type: %2", "Error code is \"TYPELISTE\""},
    {"TYPESDIFF", "Warning (ana_c_cpp)", "%1Different types in list %2", "Error code is \"TYPESDIFF\""},
    {"TYPMODINC", "Warning (ana_c_cpp)", "%1Incorrect type modifier %2", "Error code is \"TYPMODINC\""},
    {"UNBAENDIF", "Warning (ana_c_cpp)", "%1unbalanced endif %2", "Error code is \"UNBAENDIF\""},
    {"UNDEFININ", "Warning (ana_c_cpp)", "%1Undefining %2", "Error code is \"UNDEFININ\""},
    {"UNKNODIR", "Warning (ana_c_cpp)", "%1Unknown directive %2", "Error code is \"UNKNODIR\""},
    {"UNTERCOMM", "Warning (ana_c_cpp)", "%1unterminated comment %2", "Error code is \"UNTERCOMM\""},
    {"UNTERCOND", "Warning (ana_c_cpp)", "%1unterminated #%2 conditional", "Error code is \"UNTERCOND\""},
    {"UNTERSTRI", "Warning (ana_c_cpp)", "%1A string or character constant unterminated %2", "Error code is \"UNTERSTRI\""},
    {"UNTPARDEF", "Warning (ana_c_cpp)", "%1Unterminated parameter list in `#define' directive: %2", "Error code is \"UNTPARDEF\""},
    {"MATCHLINE", "Information (ana_c_cpp)", "%1Matches line %2", "Error code is \"MATCHLINE\""},
    {"MULTIBYTE", "Information (ana_c_cpp)", "%1Use of Microsoft Multibyte character form %2", "Error code is \"MULTIBYTE\""},
};

} // namespace

// Hands out a view of the main table, not a copy. The table has static storage, so the span stays
// valid for the life of the process, and its length comes from the array type, so a new row is
// included without a count to update. Calling this registers nothing and does not depend on
// init_messages_ana_c_cpp having run. The rows stand by severity: internal errors, the fatal
// error, errors, warnings, then information. A warning inserted before the row with the odd code
// shifts the position that the file's opening comment gives for it.
std::span<const message_entry> analyser_catalogue_rows() { return analyser_rows; }
// Gives the three added rows apart from the main table, so a caller that wants the full set must
// take both spans. None of the three codes, WARNERR, DCLTOODEP and DCLUNREAD, appears in the main
// table, so joining the two brings in no duplicate. As in the main table, the last field repeats
// the code in quotes: a renamed code has to be changed in both places of its row. The same
// lifetime holds as for the main rows, and the elements are const, so the caller can read but not
// alter them.
std::span<const message_entry> analyser_supplementary_rows() { return analyser_added_rows; }

// Puts both tables into the message registry, once per process. The place of the first call among
// the other catalogues matters, because the shared codes take the text registered last: if this
// ran before the compiler library's catalogue, EXPERRONE and the other shared codes would end with
// that catalogue's wording. A later call cannot repair a wrong order, since it returns without
// registering anything.
void init_messages_ana_c_cpp()
{
    // The flag is local to the function but static, so it keeps its value between calls and
    // nothing outside can set it back. The spans above are not tied to it and give the same rows
    // whether it is set or not.
    static bool done = false;
    // Makes repeated calls harmless, so several users of the analyser may each ask for its
    // messages. Without this test, a repeated call would register the rows again and could put
    // these texts back over ones registered in the meantime for the same codes.
    if (done)
        return;
    // Set before the rows are registered, so a call that came back here during registration would
    // return at once instead of starting over.
    done = true;
    // std::size takes the count from the array itself, here 3, so the number passed cannot drift
    // from the rows when one is added. Since the two tables share no code, their order relative to
    // each other does not decide which text is in force; it would start to matter if a code were
    // put in both, and the main table's row would then be the later one.
    msg_register_entries(analyser_added_rows, std::size(analyser_added_rows));
    // Within this table each code stands once, so no row replaces another of the same call; a
    // second row with an existing code would compete with the first. Nearly all the texts take two
    // values, with %1 at the very start and %2 for the item concerned, as in "%1Unknown ident %2".
    // TEMINSINC is the exception: it has only %1, placed after its colon, so the item itself must
    // be passed as the first value. A changed text has to keep the placeholders that the callers
    // of its code fill.
    msg_register_entries(analyser_rows, std::size(analyser_rows));
}
