// The expression grammar: expression, term, factor and suffix chains, over
// the lexer's current token, with a bound on the nesting depth.
#include "expr_parse.h"

#include "constants.h"
#include "expr_lex.h"
#include "messages.h"
#include "ut_library.h"

#include <QString>

namespace {

// Folds constants while descending through expression, term and factor, and keeps whatever cannot
// be computed as text in the target language. analyse_expression sets the language, kind, width
// and depth, starts the lexer and reads the first token before it enters the grammar. Factors call
// back into the expression level for bracketed and prefixed parts, and into the suffix loop for
// what follows a name. All of them work on one shared evaluator() object whose token is the next
// one not yet consumed, so a second analysis must not start while one is running. Failure travels
// upwards as 0 or false.
expr_parse_words &evaluator() { return ut_lib().evaluator; }


bool c_like() { return evaluator().language == LANG_C || evaluator().language == LANG_CPP; }
bool pascal_like() { return evaluator().language == LANG_PASCAL || evaluator().language == LANG_MODULA2; }

void next() { expr_lex_next(evaluator().token); }

bool token_is_operator(int32_t op) { return evaluator().token.kind == OPERATOR && evaluator().token.op == op; }

// The result is 0 in every case, so a parse function can report and fail in a single return
// statement.
int32_t syntax_error(const char *expected)
{
    expr_lex_error("SYNTAXERO", expected);
    return 0;
}

const char *operator_text(int32_t op)
{
    switch (op) {
    case OP_PLUS:
        return "+";
    case OP_MINUS:
        return "-";
    case OP_TIMES:
        return "*";
    case OP_DIVIDE:
        return "/";
    default:
        return "&";
    }
}

// The operation of the table; false when it gave ERROR (a type mismatch, or
// a fold that overflowed or divided by zero, all reported).
bool apply(operand &result, const operand &left, const operand &right, const char *op, type_kind kind)
{
    // Callers often pass the same object as result and left, as in apply(out, out, right, ...), so
    // the operator table has to cope with a result that overlaps its left operand.
    apply_binary_operator(result, left, right, op, evaluator().language, kind, evaluator().width);
    return result.kind != ERROR;
}

bool apply(operand &result, const operand &left, const operand &right, const char *op)
{
    return apply(result, left, right, op, evaluator().kind);
}

// The text of a value as it stands in an irreducible expression.
std::string plain_text(const operand &value)
{
    if (operand_is_text_kind(value.kind))
        return value.text;
    // A number has no text of its own here, so it is joined to the right of an empty text with an
    // empty operator; the operator table then does the conversion for the current language and
    // width.
    operand empty = operand_text(IRREDUCTIBLE_EXPRESSION, "");
    operand joined;
    apply_binary_operator(joined, empty, value, "", evaluator().language, INCONNU, evaluator().width);
    return joined.kind == ERROR ? std::string() : joined.text;
}

// A prefix operator text before a parsed operand ("*", "&", "@", "#", "::").
bool prefixed(operand &out, const char *prefix, const operand &sub)
{
    return apply(out, operand_text(IRREDUCTIBLE_EXPRESSION, ""), sub, prefix);
}

bool is_type_word(const std::string &name)
{
    return name == "struct" || name == "union" || name == "unsigned" || name == "signed" || name == "short"
           || name == "long";
}

// Keeps the nesting depth of the running analysis.
struct depth_guard {
    // Set when this level passes the limit. Counting starts at -1, so the outermost factor is
    // level 0, level 256 is still accepted and level 257 is refused.
    bool refused;
    depth_guard() : refused(++evaluator().depth > EXPR_NESTING_LIMIT)
    {
        if (refused)
            expr_lex_error("EXPNESTED", "");
    }
    // Runs for a refused level too, because the constructor has already counted it; the counter is
    // therefore back at its old value on every way out of a factor.
    ~depth_guard() { --evaluator().depth; }
};

// A parenthesised or bracketed list after its first element: the elements
// joined with ",", the closing token required.
bool list_rest(operand &left, operand_kind closing, const char *expected)
{
    while (evaluator().token.kind == COMMA) {
        next();
        operand element;
        if (!expr_parse_expression(element))
            return false;
        if (!apply(left, left, element, ","))
            return false;
    }
    // The closing token is only checked here and stays current: the caller must step over it.
    // suffix_list differs in that it consumes its closing token itself.
    if (evaluator().token.kind != closing) {
        syntax_error(expected);
        return false;
    }
    return true;
}

// The suffix after a bracketed factor, joined to it.
bool join_suffix(operand &result)
{
    operand suffix;
    if (!expr_parse_suffix(suffix))
        return false;
    // An empty suffix text means that nothing followed the bracket, so the result keeps its kind
    // and a folded number can still take part in arithmetic.
    if (!suffix.text.empty())
        return apply(result, result, suffix, "");
    return true;
}

// An argument, index or set list of a suffix, the opening token current.
bool suffix_list(std::string &text, const char *open, operand_kind closing, const char *close,
                 const char *expected, bool empty_form)
{
    // The list grows from the suffix text read so far, and the caller's text is replaced only
    // after the closing token was found. For [1,2..3] it becomes "[1", "[1,2", "[1,2..3" and
    // finally "[1,2..3]": each separator, the opening one included, is written as the operator in
    // front of its element.
    operand list = operand_text(IRREDUCTIBLE_EXPRESSION, text);
    std::string separator = open;
    bool first = true;
    do {
        next();
        // With no element there is no join to write the opening text, so it is added by hand. Only
        // the first place in the list may be empty: in "f(a,)" the closing token reaches the
        // expression parser, which refuses it.
        if (first && empty_form && evaluator().token.kind == closing) {
            list.text += open;
            break;
        }
        first = false;
        operand element;
        if (!expr_parse_expression(element))
            return false;
        // INCONNU is passed because an index or argument is not the value being assigned, so the
        // kind of the receiving variable must not influence it.
        if (!apply(list, list, element, separator.c_str(), INCONNU))
            return false;
        if (evaluator().token.kind == DOT_DOT)
            separator = "..";
        else if (evaluator().token.kind == COMMA)
            separator = ",";
    } while (evaluator().token.kind == COMMA || evaluator().token.kind == DOT_DOT);
    if (evaluator().token.kind != closing) {
        syntax_error(expected);
        return false;
    }
    text = list.text + close;
    next();
    return true;
}

} // namespace

int32_t expr_parse_suffix(operand &out)
{
    out = operand_text(IRREDUCTIBLE_EXPRESSION, "");
    std::string &text = out.text;
    // The forms follow one another in a loop: a.b.c[1]->d is one pass.
    for (;;) {
        switch (evaluator().token.kind) {
        case LP:
            if (!suffix_list(text, "(", RP, ")", "')'", c_like()))
                return 0;
            break;
        case LSB:
            if (!suffix_list(text, "[", RSB, "]", "']'", false))
                return 0;
            break;
        case L_BRACKET:
            // Outside Modula-2 a brace ends the chain normally: the token stays current and the
            // caller decides whether it may stand there.
            if (evaluator().language != LANG_MODULA2)
                return 1;
            if (!suffix_list(text, "{", R_BRACKET, "}", "'}'", true))
                return 0;
            break;
        case DOT:
        case QUOTE:
        case STR_POINT:
        case ARROW_STAR:
        case DOT_STAR:
        case SCOPE_RESOLUTION_OERATOR: {
            // Saved before next(), since the token is overwritten by the name that must follow the
            // connector.
            const operand_kind kind = evaluator().token.kind;
            next();
            if (evaluator().token.kind != IDENTIFIER)
                return syntax_error("<IDENTIFICATEUR>");
            text += kind == DOT         ? "."
                    : kind == QUOTE     ? "'"
                    : kind == STR_POINT ? "->"
                    : kind == ARROW_STAR ? "->*"
                    : kind == DOT_STAR  ? ".*"
                                        : "::";
            text += evaluator().token.text;
            next();
            break;
        }
        // After a name, '<' is read as the start of an argument in angle brackets and not as a
        // comparison. It holds either nothing or exactly one expression and must be closed by '>'.
        case INFERIOR: {
            next();
            if (evaluator().token.kind == SUPERIOR) {
                text += "<";
            } else {
                operand argument;
                if (!expr_parse_expression(argument))
                    return 0;
                operand joined = operand_text(IRREDUCTIBLE_EXPRESSION, text);
                if (!apply(joined, joined, argument, "<", INCONNU))
                    return 0;
                text = joined.text;
                if (evaluator().token.kind != SUPERIOR)
                    return syntax_error("'>'");
            }
            text += ">";
            next();
            break;
        }
        case POINTER:
            next();
            text += "^";
            break;
        default:
            return 1;
        }
    }
}

int32_t expr_parse_factor(operand &out)
{
    depth_guard guard;
    if (guard.refused) {
        out.kind = ERROR;
        return 0;
    }
    // -1 stands for no sign. The sign is applied at the end, once the operand and its suffixes are
    // known; a plus needs no further work.
    int32_t sign = -1;
    if (token_is_operator(OP_PLUS) || token_is_operator(OP_MINUS) || token_is_operator(OP_AMPERSAND)) {
        sign = evaluator().token.op;
        next();
    }
    out.kind = ERROR;
    switch (evaluator().token.kind) {
    case OPERATOR: {
        if (!c_like() || (evaluator().token.op != OP_TIMES && evaluator().token.op != OP_AMPERSAND))
            return syntax_error("'(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR>");
        const char *prefix = evaluator().token.op == OP_TIMES ? "*" : "&";
        next();
        // The prefix takes a whole expression and not just a factor, so in "*p+1" the "p+1" is
        // parsed first and the prefix is put before all of it.
        operand sub;
        if (!expr_parse_expression(sub) || !prefixed(out, prefix, sub))
            return 0;
        break;
    }
    case IDENTIFIER: {
        std::string name = evaluator().token.text;
        if (c_like() && is_type_word(name)) {
            // Gathers the type words and at most one name after them: "unsigned long x" is kept as
            // one text. Each type word brings a trailing blank, which separates it from that name
            // and is removed again when no name follows.
            std::string collected;
            bool followed = false;
            while (evaluator().token.kind == IDENTIFIER && is_type_word(evaluator().token.text)) {
                collected += evaluator().token.text + " ";
                next();
            }
            if (evaluator().token.kind == IDENTIFIER) {
                collected += evaluator().token.text;
                followed = true;
                next();
            }
            if (!followed)
                collected.pop_back();
            out = operand_text(IRREDUCTIBLE_EXPRESSION, collected);
            break;
        }
        std::string upper = name;
        for (char &c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        // These two names are recognised in any letter case and go on in upper case; other names
        // keep the spelling the lexer gave them.
        if (upper == "VA" || upper == "INIT")
            name = upper;
        operand constant;
        // Script constants come before target names. The constant's value replaces the name and no
        // suffix is read after it.
        if (constant_lookup(name.c_str(), constant, evaluator().language)) {
            out = constant;
            next();
            break;
        }
        next();
        operand suffix;
        if (!expr_parse_suffix(suffix))
            return 0;
        // A name alone stays an IDENTIFIER; with a suffix, as in "a.b[1]", the whole chain becomes
        // one irreducible text.
        out = suffix.text.empty() ? operand_text(IDENTIFIER, name)
                                  : operand_text(IRREDUCTIBLE_EXPRESSION, name + suffix.text);
        break;
    }
    case INTEGER_CST:
    case REAL_CST:
    case STRING_CST:
        out = evaluator().token;
        next();
        break;
    case LP: {
        next();
        operand result;
        if (!expr_parse_expression(result))
            return 0;
        if (evaluator().token.kind != RP) {
            if (!list_rest(result, RP, "')'"))
                return 0;
            out = operand_text(IRREDUCTIBLE_EXPRESSION, "(" + plain_text(result) + ")");
            next();
            break;
        }
        // Parentheses are kept only around text, where they still matter for the target language.
        // Around a folded value they are dropped: "(1+2)*3" goes on as 3*3 and gives 9, while
        // "(a+b)*3" keeps its "(a+b)".
        if (operand_is_text_kind(result.kind))
            result = operand_text(IRREDUCTIBLE_EXPRESSION, "(" + result.text + ")");
        next();
        operand suffix;
        if (!expr_parse_suffix(suffix))
            return 0;
        if (!suffix.text.empty()) {
            if (!apply(result, result, suffix, ""))
                return 0;
        } else if (c_like() && result.kind == IRREDUCTIBLE_EXPRESSION && evaluator().token.kind != OPERATOR) {
            // Perhaps a cast: the rest is parsed on trial.
            expr_lex_state saved;
            expr_lex_save(saved, evaluator().token);
            const int32_t depth = evaluator().depth;
            operand trial;
            // The trial reads a whole expression, so for "(T)a+b" the text "a+b" is joined behind
            // "(T)". At the end of the text a factor succeeds with kind END_LEX, which means that
            // nothing was there to cast.
            if (expr_parse_expression(trial) && trial.kind != END_LEX) {
                if (!apply(result, result, trial, ""))
                    return 0;
                // The trial's errors were not shown; keep the caret for
                // errors of the rest.
                expr_lex_state now;
                expr_lex_save(now, evaluator().token);
                now.caret_pending = saved.caret_pending;
                expr_lex_restore(now, evaluator().token);
            } else {
                // The trial has consumed tokens, so the lexer must return to the token after the
                // parenthesis; the bracketed text then stands alone as the factor.
                evaluator().depth = depth;
                expr_lex_restore(saved, evaluator().token);
            }
        }
        out = result;
        break;
    }
    case LSB: {
        next();
        if (pascal_like() && evaluator().token.kind == RSB) {
            out = operand_text(IRREDUCTIBLE_EXPRESSION, "[]");
            next();
            break;
        }
        operand result;
        if (!expr_parse_expression(result))
            return 0;
        if (evaluator().token.kind == COMMA) {
            if (!list_rest(result, RSB, "']'"))
                return 0;
            out = operand_text(IRREDUCTIBLE_EXPRESSION, "[" + plain_text(result) + "]");
            next();
            break;
        }
        if (evaluator().token.kind != RSB)
            return syntax_error("']'");
        // In Pascal and Modula-2 the brackets belong to the value and are kept even around a
        // constant. Elsewhere they only group a folded value, so "[2]*3" gives 6.
        if (result.kind == IRREDUCTIBLE_EXPRESSION || pascal_like())
            result = operand_text(IRREDUCTIBLE_EXPRESSION, "[" + plain_text(result) + "]");
        next();
        if (!join_suffix(result))
            return 0;
        out = result;
        break;
    }
    case AROBASQUE: {
        next();
        // Unlike the other prefixes, '@' binds only to the next name with its suffixes, so "@a+1"
        // is "@a" plus 1. A parenthesis is read as a suffix list, which keeps it around constants:
        // "@(1+2)" becomes "@(3)".
        operand sub;
        if (evaluator().token.kind == IDENTIFIER) {
            if (!expr_parse_factor(sub))
                return 0;
        } else if (evaluator().token.kind == LP) {
            if (!expr_parse_suffix(sub))
                return 0;
        } else {
            return syntax_error("'(' ou <IDENTIFICATEUR>");
        }
        if (!prefixed(out, "@", sub))
            return 0;
        break;
    }
    case SHARP: {
        if (evaluator().language != LANG_ASSEMBLER)
            return syntax_error("'(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR>");
        next();
        operand sub;
        if (!expr_parse_expression(sub) || !prefixed(out, "#", sub))
            return 0;
        break;
    }
    case SCOPE_RESOLUTION_OERATOR: {
        if (evaluator().language != LANG_CPP)
            return syntax_error("':' ou <CONSTANTE> ou <IDENTIFICATEUR>");
        next();
        operand sub;
        if (!expr_parse_expression(sub) || !prefixed(out, "::", sub))
            return 0;
        break;
    }
    case END_LEX:
        // The end of the text is accepted as an operand here. Code that needs a real operand must
        // test for END_LEX itself, as the term and expression loops do.
        out = evaluator().token;
        break;
    default:
        return syntax_error("'(' ou '[' ou '@' ou <CONSTANTE> ou <IDENTIFICATEUR>");
    }
    // The minus covers the factor alone: "-2*3" negates 2 first and then multiplies, giving -6.
    // Numbers are subtracted from zero, texts get a "-" in front.
    if (sign == OP_MINUS) {
        if (out.kind == INTEGER_CST) {
            pint_sub(out.integer, pint_zero, out.integer);
        } else if (out.kind == REAL_CST) {
            preal_sub(out.real, preal_zero, out.real);
        } else if (operand_is_text_kind(out.kind)) {
            out = operand_text(IRREDUCTIBLE_EXPRESSION, "-" + out.text);
        } else {
            out.kind = ERROR;
            return syntax_error("'(' ou <CONSTANTE> ou <IDENTIFICATEUR>");
        }
    }
    return 1;
}

int32_t expr_parse_term(operand &out)
{
    if (!expr_parse_factor(out)) {
        out.kind = ERROR;
        return 0;
    }
    while (token_is_operator(OP_TIMES) || token_is_operator(OP_DIVIDE) || token_is_operator(OP_AMPERSAND)) {
        const int32_t op = evaluator().token.op;
        next();
        // Without this test "a*" would pass, since the factor parser returns success at the end of
        // the text.
        if (evaluator().token.kind == END_LEX) {
            out.kind = ERROR;
            return syntax_error("<FACTEUR>");
        }
        // A '*' followed by ')' or by another '*' has no right operand to parse, so it is appended
        // to the text and the loop looks at the next token.
        if (c_like() && op == OP_TIMES && operand_is_text_kind(out.kind)
            && (evaluator().token.kind == RP || token_is_operator(OP_TIMES))) {
            // A pointer declarator of a type name: T ** ) gives "T * *".
            out = operand_text(IRREDUCTIBLE_EXPRESSION, out.text + " *");
            continue;
        }
        operand right;
        if (!expr_parse_factor(right) || !apply(out, out, right, operator_text(op))) {
            out.kind = ERROR;
            return 0;
        }
    }
    return 1;
}

int32_t expr_parse_expression(operand &out)
{
    if (!expr_parse_term(out)) {
        out.kind = ERROR;
        return 0;
    }
    if (out.kind == STRING_CST) {
        while (token_is_operator(OP_PLUS) || token_is_operator(OP_AMPERSAND)) {
            const int32_t op = evaluator().token.op;
            next();
            operand right;
            // The right side is a factor and not a term, so that a following '&' returns to this
            // loop and the pieces are joined strictly from left to right.
            if (!expr_parse_factor(right)) {
                out.kind = ERROR;
                return 0;
            }
            // Tested anew in each round because the left side can change kind: once it is an
            // irreducible text, even a plain string after it is joined with ",".
            const bool comma = (evaluator().language == LANG_C || evaluator().language == LANG_CPP || evaluator().language == LANG_PLM)
                               && (out.kind == IRREDUCTIBLE_EXPRESSION || operand_is_text_kind(right.kind));
            if (!apply(out, out, right, comma ? "," : operator_text(op))) {
                out.kind = ERROR;
                return 0;
            }
        }
        return 1;
    }
    // Terms are applied as they arrive, which makes the operators left-associative: "10-4-3" is
    // (10-4)-3 = 3. Products are already finished by then, so "2+3*4" gives 14.
    while (token_is_operator(OP_PLUS) || token_is_operator(OP_MINUS)) {
        const int32_t op = evaluator().token.op;
        next();
        if (evaluator().token.kind == END_LEX) {
            out.kind = ERROR;
            return syntax_error("<TERME>");
        }
        operand right;
        if (!expr_parse_term(right) || !apply(out, out, right, operator_text(op))) {
            out.kind = ERROR;
            return 0;
        }
    }
    return 1;
}

int32_t analyse_expression(const char *text, operand &out, int32_t language, int32_t dialect, int32_t percent,
                           type_kind kind, int32_t width)
{
    if (!text || !text[0])
        return 0;
    evaluator().language = language;
    evaluator().kind = kind;
    evaluator().width = width;
    // The outermost factor is at depth 0: the limit counts nested levels.
    evaluator().depth = -1;
    expr_lex_init(text, language, dialect, percent, kind);
    next();
    if (!expr_parse_expression(out)) {
        out.kind = ERROR;
        return 0;
    }
    // The grammar stops at the first token it cannot use. In "a b" the name a is parsed and b is
    // left over, which makes the whole text wrong even though a value was found.
    if (evaluator().token.kind != END_LEX) {
        syntax_error("<fin d'expression>");
        out.kind = ERROR;
        return 0;
    }
    return 1;
}
