// Syntax-error messages of the script grammar, one per token number.
#include "reader.h"

#include "messages.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int FIRST_TOKEN = 257;
constexpr int LAST_TOKEN = 353;

// Message codes of the tokens 257 to 353, in token order.
const char *const token_codes[LAST_TOKEN - FIRST_TOKEN + 1] = {
    "UNEXPTRET", "UNEXPLPAR", "UNEXPRPAR", "UNEXPLBRA", "UNEXPRBRA",   // 257 EOL .. 261 ']'
    "UNEXPARRW", "UNEXPCOMM", "UNEXPAROB", "UNEXPCALL", "UNEXPCASE",   // 262 ARROW .. 266 CASE
    "UNEXPTCAR", "UNEXPDFTR", "UNEXPDISC", "UNEXPELSE", "UNEXPENAC",   // 267 CHARCONST .. 271
    "UNEXPTEND", "UNEXPENVV", "UNEXPERRR", "UNEXPEXCP", "UNEXPEXPR",   // 272 END .. 276 NATIVE_EXPR
    "UNEXPEXIT", "UNEXPFAML", "UNEXPFDAD", "UNEXPFDDE", "UNEXPFRMT",   // 277 EXIT .. 281 FORMAT_HEAD
    "UNEXPHEAD", "UNEXPTKIF", "UNEXPINCL", "UNEXPINTZ", "UNEXPTKIS",   // 282 HEADER .. 286 IS
    "UNEXPOTHR", "UNEXPALLC", "UNEXPPROC", "UNEXPTRDV", "UNEXPTREF",   // 287 OTHERS .. 291 REF
    "UNEXPSCEN", "UNEXPSEMI", "UNEXPTSET", "UNEXPSHAR", "UNEXPTERM",   // 292 SCENARIO .. 296
    "UNEXPTHEN", "UNEXPTRIG", "UNEXPUNST", "UNEXPTVAR", "UNEXPVARI",   // 297 THEN .. 301 INIT_VALUE
    "UNEXPVARV", "UNEXPVARV", "UNEXPWAIT", "UNEXPWHIL", "UNEXPDECM",   // 302 EV_VALUE .. 306 NUMBER
    "UNEXPSTRG", "UNEXPIDNT", "UNEXPIDWH", "UNEXPFILT", "UNEXPFILT",   // 307 STRING .. 311
    "UNEXPCMMT", "UNEXPNIAN", "UNEXPNIAN", "UNEXPWHEN", "UNEXPADDI",   // 312 COMMENT_LINE .. 316
    "UNEXPCLBK", "UNEXPVCLB", "UNEXPCHAN", "UNEXPCLRI", "UNEXPCOLN",   // 317 CALLBACK .. 321 ':'
    "UNEXPCMTY", "UNEXPDFMS", "UNEXPMSGE", "UNEXPMSDT", "UNEXPMULT",   // 322 COMMTYPE .. 326
    "UNEXPNOMS", "UNEXPCBON", "UNEXPTOUT", "UNEXPWITH", "UNEXMATIG",   // 327 NO_MESSAGE .. 331
    "UNEXMATED", "UNEXNMTIG", "UNEXNMTED", "UNEXPCOMM", "UNEXPRPAR",   // 332 MATCHED .. 336
    "UNEXPTIMR", "UNEXPREST", "UNEXPAUSE", "UNEXPRINT", "LEXSEQUNK",   // 337 TIMER .. 341 LEXSEQUNK
    "UNEXPLOOP", "UNEXPCATC", "UNEXPSND",  "UNEXPPSND", "UNEXPVPSD",   // 342 LOOP .. 346
    "UNEXPIDCL", "UNEXPIST",  "UNEXPFTRC", "UNEXPTRON", "UNEXPTROF",   // 347 .. 351 TRACE_OFF
    "UNEXPISND", "UNEXPIRCV",                                          // 352, 353
};

// Syntax errors without a row in the shared catalogues.
const message_entry syntax_rows[] = {
    {"UNEXPVCLB", "Syntax analysis", "%1Unexpected keyword VIRTUAL CALLBACK", "Error code is \"UNEXPVCLB\""},
    {"UNEXPVPSD", "Syntax analysis", "%1Unexpected keyword VIRTUAL PROCSEND", "Error code is \"UNEXPVPSD\""},
};

} // namespace

void scr_register_messages() { msg_register_entries(syntax_rows, std::size(syntax_rows)); }

void scr_syntax_error(int token)
{
    if (token == 0) {
        scr_emit(MSG_ERROR, "UNEXPTEOF", nullptr);
        return;
    }
    if (token >= FIRST_TOKEN && token <= LAST_TOKEN) {
        scr_emit(MSG_ERROR, token_codes[token - FIRST_TOKEN], nullptr);
        return;
    }
    char number[16];
    snprintf(number, sizeof number, "%d", token);
    scr_emit(MSG_INTERNAL, "STXNOMESS", number);
}

void scr_syntax_error_current() { scr_syntax_error(scr_last_token); }
