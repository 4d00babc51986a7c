// The preprocessor events' details, computed when asked from what was
// recorded (names, macro records, source ranges), and the one-line text of
// an event for tests and tracing.
#include "fe_state.h"

#include <clang/AST/Decl.h>
#include <clang/AST/Stmt.h>
#include <clang/Basic/IdentifierTable.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/Preprocessor.h>

using namespace clang;

// Answers questions about a recorded event by reading its fields, Clang's macro record or the
// source buffers, and joins the answers into a printable line in fe_event_text. The accessors
// accept a null event and answer with an empty value, false or -1. Strings held in the state are
// fetched by index, and an index out of range gives a static empty string, so the returned
// reference is valid either way. Whatever needs the shared state fe_st or its buffers comes back
// empty when the state is not set.
const std::string &fe_pp_text_at(uint32_t index)
{
    static const std::string none;
    if (!fe_st || index >= fe_st->texts.size())
        return none;
    return fe_st->texts[index];
}

namespace {

// ptr is read as a macro record for these two kinds alone. An undef event therefore yields null,
// and with it no parameters and no replacement.
const MacroInfo *macro_of(fe_pp p)
{
    return p && (p->kind == fe_ev_macro_defined || p->kind == fe_ev_macro_expanded)
               ? static_cast<const MacroInfo *>(p->ptr)
               : nullptr;
}

// The source text of [b, e], the token at e included; empty when the two
// are not in one buffer.
std::string text_between(SourceLocation b, SourceLocation e)
{
    if (!fe_st || b.isInvalid() || e.isInvalid())
        return {};
    SourceManager &sm = *fe_st->sm;
    // Both ends are mapped to where their characters were written, since offsets can be compared
    // only within one buffer.
    b = sm.getSpellingLoc(b);
    e = sm.getSpellingLoc(e);
    std::pair<FileID, unsigned> bd = sm.getDecomposedLoc(b), ed = sm.getDecomposedLoc(e);
    if (bd.first != ed.first || ed.second < bd.second)
        return {};
    // e points at the start of the last token, so its length is added: tokens at offsets 10 and
    // 20, the second 3 long, give the 13 characters from 10 to 22.
    unsigned last = Lexer::MeasureTokenLength(e, sm, fe_st->ci->getLangOpts());
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(bd.first, &invalid);
    if (invalid || ed.second + last > buf.size())
        return {};
    return buf.substr(bd.second, ed.second + last - bd.second).str();
}

std::string trimmed(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep and gives an empty string; past this
    // test the search from the end must find one.
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string fe_pp_name(fe_pp p)
{
    if (!p)
        return {};
    if (p->name)
        return p->name->getName().str();
    if (p->kind == fe_ev_pragma)
        return fe_pp_text_at(p->text2);
    if (p->kind == fe_ev_include)
        return fe_pp_text_at(p->text);
    return {};
}

std::string fe_pp_text(fe_pp p)
{
    if (!p)
        return {};
    switch (p->kind) {
    case fe_ev_pragma: return fe_pp_text_at(p->text);
    case fe_ev_include: return fe_pp_text_at(p->text);
    case fe_ev_conditional: {
        if (p->start.isInvalid())
            return {};
        // the condition's range ends at the start of its last token
        std::string t = text_between(p->start, p->end);
        return trimmed(t);
    }
    case fe_ev_comment: return std::string(fe_pp_comment_text(p));
    default: return {};
    }
}

// Returns a view into the source manager's buffer, valid as long as that buffer is; fe_pp_text
// makes a copy. Unlike in text_between, the end is one past the last character, so offsets 40 and
// 52 give 12 characters.
std::string_view fe_pp_comment_text(fe_pp p)
{
    if (!p || p->kind != fe_ev_comment || !fe_st)
        return {};
    SourceManager &sm = *fe_st->sm;
    bool invalid = false;
    std::pair<FileID, unsigned> bd = sm.getDecomposedLoc(sm.getSpellingLoc(p->loc));
    std::pair<FileID, unsigned> ed = sm.getDecomposedLoc(sm.getSpellingLoc(p->end));
    llvm::StringRef buf = sm.getBufferData(bd.first, &invalid);
    if (invalid || bd.first != ed.first || ed.second < bd.second || ed.second > buf.size())
        return {};
    return std::string_view(buf.data() + bd.second, ed.second - bd.second);
}

bool fe_pp_function_like(fe_pp p)
{
    const MacroInfo *mi = macro_of(p);
    return mi && mi->isFunctionLike();
}

std::vector<std::string> fe_pp_parameters(fe_pp p)
{
    std::vector<std::string> out;
    // Clang counts the variadic part as a parameter, so `F(a, ...)` lists a and __VA_ARGS__.
    if (const MacroInfo *mi = macro_of(p))
        for (const IdentifierInfo *ii : mi->params())
            out.push_back(ii->getName().str());
    return out;
}

std::vector<fe_pp_token> fe_pp_replacement(fe_pp p)
{
    std::vector<fe_pp_token> out;
    const MacroInfo *mi = macro_of(p);
    if (!mi || !fe_st)
        return out;
    Preprocessor &pp = fe_st->ci->getPreprocessor();
    for (const Token &t : mi->tokens()) {
        fe_pp_token r;
        r.text = pp.getSpelling(t);
        // The position is that of the token in the macro's definition, also when the event is an
        // expansion.
        r.pos = fe_position_of(t.getLocation());
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::string> fe_pp_arguments(fe_pp p)
{
    std::vector<std::string> out;
    const MacroInfo *mi = macro_of(p);
    if (!mi || !mi->isFunctionLike() || p->kind != fe_ev_macro_expanded)
        return out;
    // the invocation's text from its name to its ')', split at the commas
    // outside parentheses
    std::string text = text_between(p->start, p->end);
    size_t open = text.find('(');
    // A range that does not reach the closing parenthesis gives no arguments rather than a wrong
    // split.
    if (open == std::string::npos || text.empty() || text.back() != ')')
        return out;
    // Drops the name, the opening and the closing parenthesis: `F(a, b)` has 7 characters with the
    // opening one at 1, so 4 are taken from index 2, `a, b`.
    std::string inner = text.substr(open + 1, text.size() - open - 2);
    int depth = 0;
    char quote = 0;
    std::string arg;
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (quote) {
            arg += c;
            // The character after a backslash is taken along, so an escaped quote does not end the
            // literal. Commas within a string literal do not split.
            if (c == '\\' && i + 1 < inner.size())
                arg += inner[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0 &&
                   !(mi->isVariadic() && out.size() + 1 >= mi->getNumParams())) {
            // Once the variadic argument has begun, its commas stay in it: for `F(a, ...)`, `F(1,
            // 2, 3)` gives `1` and `2, 3`.
            out.push_back(trimmed(arg));
            arg.clear();
            continue;
        }
        arg += c;
    }
    // The last argument has no comma after it and is added here. `F()` gives no argument for a
    // macro without parameters but one empty argument for a macro with one; `F(a,)` gives a and an
    // empty one.
    if (!out.empty() || !trimmed(arg).empty() || mi->getNumParams() > 0)
        out.push_back(trimmed(arg));
    return out;
}

int fe_pp_value(fe_pp p) { return p ? p->value : -1; }

bool fe_pp_angled(fe_pp p) { return p && p->angled; }

std::string fe_pp_found_path(fe_pp p) { return p && p->kind == fe_ev_include ? fe_pp_text_at(p->text2) : std::string(); }

source_position fe_pp_end_position(fe_pp p)
{
    return p && p->end.isValid() ? fe_position_of(p->end) : source_position{};
}

// --- the text of an event --------------------------------------------------------

const char *fe_event_kind_name(fe_event_kind kind)
{
    // Indexed by the event kind, so the order must follow the enumeration. The assertion below
    // checks the number of names, not their order.
    static const char *const names[] = {
        "push", "pop", "definition-file-done", "define", "undef", "expand", "pragma", "include",
        "conditional", "defined", "skipped", "comment", "token", "declaration", "declarator",
        "initializer-begin", "initializer-end", "function-begin", "function-end", "scope-enter", "scope-leave",
        "statement-begin", "statement-end", "condition-begin", "condition-end", "paren-begin", "paren-end",
        "sizeof-begin", "sizeof-end", "operator", "expr-hook", "full-expression", "unit-end",
        "directive", "lexeme", // the raw pass
        "?",
    };
    static_assert(sizeof names / sizeof names[0] == fe_ev_lexeme + 2, "one name per event kind up to the raw pass");
    // Kinds after the raw pass are named elsewhere; a number from fe_ev_count on falls through to
    // the final "?".
    if (kind > fe_ev_lexeme && kind < fe_ev_count)
        return fe_entity_event_name(kind);   // the entity events
    return names[kind <= fe_ev_lexeme ? kind : fe_ev_lexeme + 1];
}

namespace {

std::string where(source_position p)
{
    fe_line_info li;
    // li is filled in on success alone, so it is not read before this test.
    if (!fe_map_sequence(p.sequence, &li))
        return "-";
    std::string base = li.presumed_name.substr(li.presumed_name.find_last_of('/') + 1);
    return base + ":" + std::to_string(li.line) + ":" + std::to_string(p.column);
}

const char *stmt_kind_name(unsigned k)
{
    // Indexed by the detail of a statement event, so a new kind needs its name at the same place;
    // a number past the end prints as "?".
    static const char *const names[] = {"other", "compound", "expression", "declaration", "null", "if",
                                        "switch", "while", "do", "for", "range-for", "case", "default",
                                        "label", "goto", "break", "continue", "return", "try", "asm",
                                        "if-constexpr", "co-return"};
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

const char *directive_name(unsigned k)
{
    // Same scheme for conditional events: the detail number selects the directive.
    static const char *const names[] = {"#if", "#elif", "#ifdef", "#ifndef", "#elifdef", "#elifndef", "#else",
                                        "#endif"};
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

const char *condition_name(unsigned k)
{
    static const char *const names[] = {"if", "while", "do", "for", "switch", "?:"};
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

const char *scope_name(unsigned k)
{
    static const char *const names[] = {"block", "function", "class", "namespace"};
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

std::string base_name(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

} // namespace

// Builds kind, position and an optional detail, separated by blanks, for example `conditional
// x.cpp:12:5 #if N > 1 =1`.
std::string fe_event_text(const fe_event &e)
{
    std::string out = fe_event_kind_name(e.kind);
    out += " ";
    out += where(e.pos);
    std::string detail;
    switch (e.kind) {
    case fe_ev_source_push:
    case fe_ev_source_pop:
        if (e.file)
            detail = base_name(e.file->path);
        break;
    case fe_ev_macro_defined:
        detail = fe_pp_name(e.pp);
        if (fe_pp_function_like(e.pp)) {
            detail += "(";
            std::vector<std::string> ps = fe_pp_parameters(e.pp);
            for (size_t i = 0; i < ps.size(); ++i)
                detail += (i ? "," : "") + ps[i];
            detail += ")";
        }
        // Replacement tokens are joined with one blank before each, whatever the source spacing:
        // `#define F(a) a+1` has the detail `F(a) a + 1`.
        for (const fe_pp_token &t : fe_pp_replacement(e.pp))
            detail += " " + t.text;
        break;
    case fe_ev_macro_expanded:
        detail = fe_pp_name(e.pp);
        if (fe_pp_function_like(e.pp)) {
            detail += "(";
            std::vector<std::string> as = fe_pp_arguments(e.pp);
            for (size_t i = 0; i < as.size(); ++i)
                detail += (i ? "," : "") + as[i];
            detail += ")";
        }
        break;
    case fe_ev_macro_undefined:
    case fe_ev_pragma:
        detail = fe_pp_name(e.pp);
        break;
    case fe_ev_include:
        detail = fe_pp_angled(e.pp) ? "<" + fe_pp_name(e.pp) + ">" : "\"" + fe_pp_name(e.pp) + "\"";
        // The found file is added by its base name, when a path was recorded.
        if (!fe_pp_found_path(e.pp).empty())
            detail += " " + base_name(fe_pp_found_path(e.pp));
        break;
    case fe_ev_conditional: {
        detail = directive_name(e.detail);
        std::string cond = fe_pp_text(e.pp);
        if (!cond.empty())
            detail += " " + cond;
        // A negative value means unknown and is left out here, whereas a defined event prints its
        // value as it is.
        if (fe_pp_value(e.pp) >= 0)
            detail += " =" + std::to_string(fe_pp_value(e.pp));
        break;
    }
    case fe_ev_defined_use:
        detail = fe_pp_name(e.pp) + " =" + std::to_string(fe_pp_value(e.pp));
        break;
    case fe_ev_skipped_range:
        detail = "to " + where(fe_pp_end_position(e.pp));
        break;
    case fe_ev_comment:
        detail = fe_pp_text(e.pp);
        break;
    case fe_ev_token:
        if (e.token)
            detail = std::string(e.token->text);
        break;
    case fe_ev_declaration:
    case fe_ev_declarator:
    case fe_ev_function_begin:
    case fe_ev_function_end:
    case fe_ev_initializer_begin:
    case fe_ev_initializer_end:
        detail = fe_decl_name(e.decl);
        break;
    case fe_ev_scope_enter:
    case fe_ev_scope_leave:
        detail = scope_name(e.detail);
        break;
    case fe_ev_statement_begin:
    case fe_ev_statement_end:
        detail = stmt_kind_name(e.detail);
        break;
    case fe_ev_condition_begin:
    case fe_ev_condition_end:
        detail = condition_name(e.detail);
        break;
    case fe_ev_operator:
    case fe_ev_paren_begin:
    case fe_ev_paren_end:
    case fe_ev_sizeof_begin:
    case fe_ev_sizeof_end:
    case fe_ev_full_expression:
        detail = fe_expr_operator_spelling(fe_expr_skip_implicit(e.expr));
        break;
    // Kinds without a case print their name and position alone.
    default:
        break;
    }
    // Tested so that an event without detail does not end in a blank.
    if (!detail.empty())
        out += " " + detail;
    return out;
}
