// The front end's own expansion and evaluation of #if and #elif conditions.
// Clang's evaluator gives only true or false; the checks need the value and
// the identifiers that evaluate as 0 because they name no macro. The
// condition's tokens are read raw, `defined` is applied first, then the
// macros of the table of this moment are expanded; what is left is
// evaluated in intmax_t / uintmax_t. A built-in macro the expansion does not
// know (__has_include, __LINE__, ...), a form it does not follow, or a
// truth that differs from Clang's leaves the value unknown.
#include "fe_pp_raw.h"
#include "fe_state.h"

#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/Preprocessor.h>

#include <deque>

using namespace clang;

// Turns the tokens of one condition into a number from -1 to 2, with lists of what was noticed on
// the way. fe_pp_condition_recorded lexes the directive's line into a queue of xtok; the expander
// rewrites that queue until no identifier is left, noting names and faults in the shared
// fe_condition_info; the evaluator then parses the result by recursive descent. The expansion has
// to come first, since the evaluator has no rule for identifiers. The finished record goes into
// the event's slot, where the accessors at the end look it up; an event without a record reads as
// -1 or empty.
struct fe_condition_info {
    // -1 is unknown, 0 and 1 are those very values, and 2 stands for any other nonzero result:
    // `#if 3` and `#if -1` both give 2.
    int value = -1;
    // One entry per occurrence, in the order of expansion. Operands that short-circuiting skips
    // are listed too: with A undefined, `defined(A) && A > 1` lists A once, for its second use.
    std::vector<source_position> undefined_names;
    // Positions of `defined` operators with a malformed operand. They are kept when the value is
    // unknown, because such a fault itself makes it unknown.
    std::vector<source_position> defined_faults;
    // Names accepted as the operand after a stray token was dropped: `defined ! X` puts X here.
    std::vector<std::string> extra_operands;
    SourceLocation line_end;
};

namespace {

// Bounds of the expansion: beyond them the value is left unknown.
constexpr size_t max_tokens = 200000;
// Counts nested calls of the evaluator, not parentheses. One pair of parentheses costs 13 calls
// (cond, binary for levels 0 to 10, unary), so 18 nested pairs reach depth 246 and pass, while 19
// go beyond 256.
constexpr int max_depth = 256;

struct xtok {
    enum kind_t { ident, number, character, punct, other } kind = other;
    std::string text;
    source_position pos;
    // The macros whose expansion this token came from. They are not expanded again in it, which
    // ends recursion: with `#define A A`, the inner A carries A here and becomes 0.
    std::vector<const IdentifierInfo *> hide;
};

// The caller gives the position, so that a token of a macro's body can carry the place where the
// macro is used. Tokens of no listed kind, such as string literals, stay `other`, which the
// evaluator refuses.
xtok make(const Token &t, Preprocessor &pp, source_position pos)
{
    xtok x;
    x.text = pp.getSpelling(t);
    x.pos = pos;
    // The raw test must stand first, as getIdentifierInfo asserts on a raw identifier. Tokens from
    // a macro's body have identifier info instead, keywords included.
    if (t.is(tok::raw_identifier) || t.getIdentifierInfo())
        x.kind = xtok::ident;
    else if (t.is(tok::numeric_constant))
        x.kind = xtok::number;
    else if (t.is(tok::char_constant))
        x.kind = xtok::character;
    else if (tok::getPunctuatorSpelling(t.getKind()))
        x.kind = xtok::punct;
    return x;
}

// A 64-bit pattern and how to read it: -1 is v = 2^64 - 1 with uns false, and the same v with uns
// true is the largest uintmax_t.
struct value {
    bool uns = false;
    uint64_t v = 0;
};

// Holds the tokens by reference, so the vector must outlive the object. An object serves one run,
// since neither the index nor the failure flag is reset.
class evaluator {
public:
    evaluator(const std::vector<xtok> &t) : t_(t) {}
    bool run(value *out)
    {
        // Tokens left over make the run fail: `1 2` stops at index 1 of 2. An empty condition
        // fails in unary. *out is written on success alone.
        value v = cond(true, 0);
        if (failed_ || i_ != t_.size())
            return false;
        *out = v;
        return true;
    }

private:
    const std::vector<xtok> &t_;
    size_t i_ = 0;
    // Once set it stays set. The zero value that comes with a failure may pass through some
    // callers, but run checks the flag before it hands out a result.
    bool failed_ = false;

    bool at(const char *s) const { return i_ < t_.size() && t_[i_].kind == xtok::punct && t_[i_].text == s; }
    value fail()
    {
        failed_ = true;
        return {};
    }

    // Both branches are parsed, so that the index moves past them, but only the chosen one is
    // live: `1 ? 2 : 1/0` gives 2 although the division has no value.
    value cond(bool live, int depth)
    {
        if (depth > max_depth)
            return fail();
        value c = binary(0, live, depth + 1);
        if (failed_ || !at("?"))
            return c;
        ++i_;
        bool take = c.v != 0;
        value a = cond(live && take, depth + 1);
        if (!at(":"))
            return fail();
        ++i_;
        value b = cond(live && !take, depth + 1);
        value r = take ? a : b;
        // The type comes from both branches, whichever is taken: `(1 ? -1 : 0u) > 0` is true,
        // because -1 is read as unsigned.
        r.uns = a.uns || b.uns;
        return r;
    }

    static int precedence(const std::string &op)
    {
        // The row number is the precedence, from 0 for || to 9 for the multiplicative operators.
        // Short rows are filled up with null pointers, hence the test of s before the comparison.
        static const char *const levels[][6] = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"},
            {"+", "-"}, {"*", "/", "%"},
        };
        for (int l = 0; l < 10; ++l)
            for (const char *s : levels[l])
                if (s && op == s)
                    return l;
        return -1;
    }

    // Reads operands one level tighter and folds them from the left: in `8 - 2 - 1` level 8 first
    // makes 6, then 5. Past level 9 the operand is a unary expression.
    value binary(int level, bool live, int depth)
    {
        if (depth > max_depth)
            return fail();
        if (level > 9)
            return unary(live, depth + 1);
        value l = binary(level + 1, live, depth + 1);
        while (!failed_ && i_ < t_.size() && t_[i_].kind == xtok::punct && precedence(t_[i_].text) == level) {
            std::string op = t_[i_++].text;
            // The right operand is always parsed, but it is dead when the left one already
            // decides. In `0 && 1/0` the division runs with live false and yields 0 instead of a
            // failure.
            bool rlive = live;
            if (op == "&&")
                rlive = live && l.v != 0;
            if (op == "||")
                rlive = live && l.v == 0;
            value r = binary(level + 1, rlive, depth + 1);
            if (failed_)
                break;
            l = apply(op, l, r, rlive);
        }
        return l;
    }

    // With live false, an operation that has no value gives a zero of the right type, so that the
    // parse can go on; with live true it fails the whole condition.
    value apply(const std::string &op, value l, value r, bool live)
    {
        if (op == "&&")
            return {false, uint64_t(l.v != 0 && r.v != 0)};
        if (op == "||")
            return {false, uint64_t(l.v != 0 || r.v != 0)};
        if (op == "<<" || op == ">>") {
            // the result has the left operand's type
            if (r.v >= 64 && !(r.uns == false && int64_t(r.v) < 0))
                return live ? fail() : value{l.uns, 0};
            // Together with the test above this limits the count to 0 to 63, the range in which a
            // C++ shift of 64 bits is defined. `1 << 64` and `1 << -1` both fail when live.
            if (!r.uns && int64_t(r.v) < 0)
                return live ? fail() : value{l.uns, 0};
            value o{l.uns, 0};
            // The left shift works on the unsigned pattern. A signed right shift goes through
            // int64_t to keep the sign: `-8 >> 1` gives -4.
            if (op == "<<")
                o.v = l.v << r.v;
            else
                o.v = l.uns ? l.v >> r.v : uint64_t(int64_t(l.v) >> r.v);
            return o;
        }
        // One unsigned operand makes the operation unsigned: `-1 < 0u` compares 2^64 - 1 with 0
        // and is false. Comparisons themselves yield a signed 0 or 1.
        bool uns = l.uns || r.uns;
        value o{uns, 0};
        if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            bool res;
            if (uns) {
                res = op == "==" ? l.v == r.v : op == "!=" ? l.v != r.v : op == "<" ? l.v < r.v
                      : op == ">" ? l.v > r.v : op == "<=" ? l.v <= r.v : l.v >= r.v;
            } else {
                int64_t a = int64_t(l.v), b = int64_t(r.v);
                res = op == "==" ? a == b : op == "!=" ? a != b : op == "<" ? a < b
                      : op == ">" ? a > b : op == "<=" ? a <= b : a >= b;
            }
            return {false, uint64_t(res)};
        }
        // Computing on uint64_t wraps around where int64_t would be undefined; the bits are the
        // same for signed operands, so INT64_MAX + 1 becomes INT64_MIN.
        if (op == "+") o.v = l.v + r.v;
        else if (op == "-") o.v = l.v - r.v;
        else if (op == "*") o.v = l.v * r.v;
        else if (op == "&") o.v = l.v & r.v;
        else if (op == "^") o.v = l.v ^ r.v;
        else if (op == "|") o.v = l.v | r.v;
        else if (op == "/" || op == "%") {
            if (r.v == 0)
                return live ? fail() : o;
            if (uns) {
                o.v = op == "/" ? l.v / r.v : l.v % r.v;
            } else {
                int64_t a = int64_t(l.v), b = int64_t(r.v);
                // This quotient, 2^63, does not fit int64_t, and both / and % would be undefined,
                // so the pair is caught before dividing.
                if (a == INT64_MIN && b == -1)
                    return live ? fail() : o;
                o.v = uint64_t(op == "/" ? a / b : a % b);
            }
        }
        return o;
    }

    value unary(bool live, int depth)
    {
        if (depth > max_depth || i_ >= t_.size())
            return fail();
        const xtok &x = t_[i_];
        if (x.kind == xtok::punct) {
            if (x.text == "(") {
                ++i_;
                value v = cond(live, depth + 1);
                if (!at(")"))
                    return fail();
                ++i_;
                return v;
            }
            // -, ~ and + keep the operand's signedness, so `-1u` is a large positive number, while
            // ! gives a signed 0 or 1. The operand is read by unary again, which lets `!!X` nest.
            if (x.text == "+" || x.text == "-" || x.text == "~" || x.text == "!") {
                ++i_;
                value v = unary(live, depth + 1);
                if (x.text == "-") v.v = uint64_t(0) - v.v;
                else if (x.text == "~") v.v = ~v.v;
                else if (x.text == "!") v = {false, uint64_t(v.v == 0)};
                return v;
            }
            return fail();
        }
        ++i_;
        if (x.kind == xtok::number)
            return number(x.text);
        if (x.kind == xtok::character)
            return character(x.text);
        return fail();
    }

    // Reads prefix, digits and suffix in turn. A character that is no digit ends the digits and
    // must then be a suffix, which is how `1.5` comes to fail.
    value number(const std::string &s)
    {
        size_t i = 0;
        unsigned base = 10;
        if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            i = 2;
        } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
            base = 2;
            i = 2;
        } else if (s[0] == '0') {
            // The leading 0 stays among the digits, so a plain `0` has one digit and is valid, and
            // `010` is 8.
            base = 8;
        }
        size_t digits = i;
        uint64_t v = 0;
        bool overflow = false;
        for (; i < s.size(); ++i) {
            char c = s[i];
            if (c == '\'')
                continue;
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (base == 16 && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (base == 16 && c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else break;
            // Catches `08` and `0b12`, whose characters are decimal digits but not digits of the
            // base.
            if (d >= base)
                return fail();
            // Tested before the multiplication, which would wrap. With base 16 and d = 0, a v of
            // 0x1000000000000000 exceeds UINT64_MAX / 16, so a seventeenth significant digit is
            // refused.
            if (v > (UINT64_MAX - d) / base)
                overflow = true;
            v = v * base + d;
        }
        // A prefix alone, as in `0x`, leaves i at digits and has no value.
        if (i == digits || overflow)
            return fail();
        bool uns = false;
        int longs = 0;
        for (; i < s.size(); ++i) {
            char c = s[i];
            if ((c == 'u' || c == 'U') && !uns) uns = true;
            else if ((c == 'l' || c == 'L') && longs < 2) ++longs;
            else return fail();
        }
        // too large for intmax_t: unsigned (with Clang's warning)
        if (v > uint64_t(INT64_MAX))
            uns = true;
        return {uns, v};
    }

    value character(const std::string &s)
    {
        // The byte is taken as a signed char: 'A' is 65, and a single byte 0xFF is -1.
        if (s.size() == 3 && s[0] == '\'' && s[2] == '\'' && s[1] != '\\')
            return {false, uint64_t(int64_t(static_cast<signed char>(s[1])))};
        if (s.size() == 4 && s[0] == '\'' && s[1] == '\\' && s[3] == '\'') {
            static const char from[] = "ntrvfab\\'\"?0";
            static const char to[] = "\n\t\r\v\f\a\b\\'\"?";
            // The index in from selects the character in to, so the two strings must keep the same
            // order; '\n' matches at 0 and gives 10. Entry 11 is the 0 of '\0', handled apart.
            // Longer escapes and multi-character constants fail.
            for (int k = 0; from[k]; ++k)
                if (s[2] == from[k])
                    return {false, uint64_t(k == 11 ? 0 : (unsigned char)to[k])};
        }
        return fail();
    }
};

// C++'s alternative spellings of operators.
const char *alternative(const std::string &s)
{
    static const char *const table[][2] = {
        {"and", "&&"}, {"or", "||"}, {"not", "!"}, {"bitand", "&"}, {"bitor", "|"}, {"xor", "^"},
        {"compl", "~"}, {"not_eq", "!="},
    };
    for (const auto &r : table)
        if (s == r[0])
            return r[1];
    return nullptr;
}

// Works on a queue whose front is the next token to look at. Expanded bodies go back to the front
// and are looked at again; finished tokens go to the output.
class expander {
public:
    expander(Preprocessor &pp, fe_condition_info &info, unsigned line) : pp_(pp), info_(info), line_(line) {}

    // False when the expansion cannot stand by a value.
    bool run(std::deque<xtok> in, std::vector<xtok> *out)
    {
        bool cplusplus = pp_.getLangOpts().CPlusPlus;
        size_t steps = 0;
        bool sound = true;
        while (!in.empty()) {
            // Hide sets stop recursion but not growth: twenty macros that each use the one before
            // twice would make about a million tokens.
            if (++steps > max_tokens)
                return false;
            xtok t = std::move(in.front());
            in.pop_front();
            if (t.kind != xtok::ident) {
                out->push_back(std::move(t));
                continue;
            }
            // Handled before any macro lookup, so the operand is not expanded. The call stands
            // left of && so that it still consumes its operand after an earlier fault, and later
            // faults are found too.
            if (t.text == "defined") {
                sound = defined(t, in, out) && sound;
                continue;
            }
            // In C these words go on to the lookup like other names, since there headers may
            // define them as macros.
            if (cplusplus) {
                if (t.text == "true" || t.text == "false") {
                    out->push_back({xtok::number, t.text == "true" ? "1" : "0", t.pos, {}});
                    continue;
                }
                if (const char *op = alternative(t.text)) {
                    out->push_back({xtok::punct, op, t.pos, {}});
                    continue;
                }
            }
            IdentifierInfo *ii = pp_.getIdentifierInfo(t.text);
            const MacroInfo *mi = ii && ii->hasMacroDefinition() ? pp_.getMacroInfo(ii) : nullptr;
            bool hidden = std::find(t.hide.begin(), t.hide.end(), ii) != t.hide.end();
            // A hidden name becomes 0 as well but is not noted, because it does name a macro.
            if (!mi || hidden) {
                // a name the preprocessor evaluates as 0
                if (!mi)
                    info_.undefined_names.push_back(t.pos);
                out->push_back({xtok::number, "0", t.pos, {}});
                continue;
            }
            if (mi->isBuiltinMacro()) {
                // __LINE__: the directive's line (the one built-in macro
                // whose value the condition's line gives)
                if (t.text != "__LINE__" || line_ == 0)
                    return false;
                out->push_back({xtok::number, std::to_string(line_), t.pos, {}});
                continue;
            }
            // Pasting and stringizing are not imitated: a body such as `a##b` gives up the whole
            // condition.
            for (const Token &r : mi->tokens())
                if (r.is(tok::hash) || r.is(tok::hashhash) || r.is(tok::hashat))
                    return false;
            std::vector<const IdentifierInfo *> hide = t.hide;
            hide.push_back(ii);
            std::vector<xtok> body;
            if (!mi->isFunctionLike()) {
                for (const Token &r : mi->tokens())
                    body.push_back(with_hide(make(r, pp_, t.pos), hide));
            } else {
                // For `#define F(x) x`, a bare `#if F` gives 0. F is a macro, so it is not noted
                // as undefined.
                if (in.empty() || in.front().kind != xtok::punct || in.front().text != "(") {
                    // a function-like macro's name without arguments
                    out->push_back({xtok::number, "0", t.pos, {}});
                    continue;
                }
                std::vector<std::vector<xtok>> args;
                if (!arguments(mi, in, &args))
                    return false;
                for (const Token &r : mi->tokens()) {
                    int param = r.getIdentifierInfo() ? mi->getParameterNum(r.getIdentifierInfo()) : -1;
                    if (param >= 0) {
                        // Argument tokens get the position of the macro's use, like the body's own
                        // tokens, so names found in them are reported there.
                        for (const xtok &a : args[size_t(param)])
                            body.push_back(with_hide(a, hide, t.pos));
                    } else {
                        body.push_back(with_hide(make(r, pp_, t.pos), hide));
                    }
                }
            }
            // Pushed in reverse so that the body's first token ends up in front. Because the rest
            // of the line follows directly, a function-like name at the end of a body can take the
            // parentheses after it.
            for (auto it = body.rbegin(); it != body.rend(); ++it)
                in.push_front(std::move(*it));
        }
        return sound;
    }

private:
    Preprocessor &pp_;
    fe_condition_info &info_;
    unsigned line_;   // the presumed line of the condition (0: not known)

    // Adds the macros of hide without duplicates, keeping those the token already has. A position
    // with sequence 0 means that the token keeps its own.
    static xtok with_hide(xtok x, const std::vector<const IdentifierInfo *> &hide,
                          source_position pos = source_position{})
    {
        for (const IdentifierInfo *h : hide)
            if (std::find(x.hide.begin(), x.hide.end(), h) == x.hide.end())
                x.hide.push_back(h);
        if (pos.sequence != 0)
            x.pos = pos;
        return x;
    }

    static bool is_punct(const std::deque<xtok> &in, const char *s)
    {
        return !in.empty() && in.front().kind == xtok::punct && in.front().text == s;
    }

    // The caller has checked that the front is "(". Gathers tokens up to the matching ")" and
    // succeeds if their count fits the parameters; a queue that runs out first is a failure.
    bool arguments(const MacroInfo *mi, std::deque<xtok> &in, std::vector<std::vector<xtok>> *args)
    {
        in.pop_front();   // "("
        size_t want = mi->getNumParams();
        args->emplace_back();
        int depth = 0;
        while (!in.empty()) {
            xtok a = std::move(in.front());
            in.pop_front();
            if (a.kind == xtok::punct) {
                if (a.text == ")" && depth == 0) {
                    // The list starts with one empty argument. For `F()` of a macro without
                    // parameters it is removed; for one parameter it stands as an empty argument.
                    if (args->size() == 1 && args->front().empty() && want == 0)
                        args->clear();
                    // The variadic part counts as a parameter, so F(a, ...) wants 2; `F(1)` gets
                    // an empty second argument here.
                    if (mi->isVariadic() && args->size() + 1 == want)
                        args->emplace_back();
                    return args->size() == want;
                }
                if (a.text == "(")
                    ++depth;
                else if (a.text == ")")
                    --depth;
                else if (a.text == "," && depth == 0 && !(mi->isVariadic() && args->size() == want)) {
                    // Commas inside the variadic argument do not reach this: for F(a, ...), `F(1,
                    // 2, 3)` splits into `1` and `2, 3`.
                    args->emplace_back();
                    continue;
                }
            }
            args->back().push_back(std::move(a));
        }
        return false;
    }

    // The defined operator at t: the forms of the table of faults.
    bool defined(const xtok &t, std::deque<xtok> &in, std::vector<xtok> *out)
    {
        bool sound = true;
        // The second round runs after a stray token was dropped, and a name it finds is an extra
        // operand. The condition stays unsound even then.
        for (int round = 0; round < 2; ++round) {
            if (!in.empty() && in.front().kind == xtok::ident) {
                std::string name = in.front().text;
                in.pop_front();
                if (round > 0)
                    info_.extra_operands.push_back(name);
                out->push_back({xtok::number, is_defined(name) ? "1" : "0", t.pos, {}});
                return sound;
            }
            if (is_punct(in, "(")) {
                in.pop_front();
                if (!in.empty() && in.front().kind == xtok::ident) {
                    std::string name = in.front().text;
                    in.pop_front();
                    if (round > 0)
                        info_.extra_operands.push_back(name);
                    if (is_punct(in, ")")) {
                        in.pop_front();
                    } else {
                        // A missing ")" still yields a 0 or 1, so that the expansion can continue
                        // and collect further faults, but the final value is unknown.
                        info_.defined_faults.push_back(t.pos);
                        sound = false;
                    }
                    out->push_back({xtok::number, is_defined(name) ? "1" : "0", t.pos, {}});
                    return sound;
                }
                info_.defined_faults.push_back(t.pos);
                return false;
            }
            // neither an identifier nor "(": the token after it is the operand
            info_.defined_faults.push_back(t.pos);
            sound = false;
            if (in.empty())
                return false;
            in.pop_front();
        }
        return false;
    }

    bool is_defined(const std::string &name)
    {
        IdentifierInfo *ii = pp_.getIdentifierInfo(name);
        return ii && ii->hasMacroDefinition();
    }
};

} // namespace

// Macros are looked up in their present state, so this has to run before later directives change
// the table. The early returns leave the event without a record.
void fe_pp_condition_recorded(Preprocessor &pp, fe_pp_t &e, SourceRange cond)
{
    if (!fe_st || !fe_st->pp_extra || cond.getBegin().isInvalid())
        return;
    SourceManager &sm = *fe_st->sm;
    // the condition as written: a macro name at its start stands where it is used
    SourceLocation begin = sm.getExpansionLoc(cond.getBegin());
    auto d = sm.getDecomposedLoc(begin);
    bool invalid = false;
    llvm::StringRef buf = sm.getBufferData(d.first, &invalid);
    if (invalid || d.second > buf.size())
        return;
    auto info = std::make_shared<fe_condition_info>();
    // the condition's tokens, raw, to the end of the directive's line
    Lexer raw(sm.getLocForStartOfFile(d.first), pp.getLangOpts(), buf.begin(), buf.begin() + d.second, buf.end());
    std::deque<xtok> in;
    Token t;
    bool first = true;
    unsigned last_end = d.second;
    for (;;) {
        raw.LexFromRawLexer(t);
        // The lexer marks its very first token as starting a line, hence the flag. A line
        // continued by a backslash does not count as a new start.
        if (t.is(tok::eof) || (!first && t.isAtStartOfLine()))
            break;
        first = false;
        last_end = sm.getFileOffset(t.getLocation()) + t.getLength();
        if (t.is(tok::raw_identifier)) {
            xtok x;
            x.kind = xtok::ident;
            x.text = t.getRawIdentifier().str();
            x.pos = fe_position_of(t.getLocation());
            in.push_back(std::move(x));
        } else {
            in.push_back(make(t, pp, fe_position_of(t.getLocation())));
        }
    }
    // the line's end: the first line end after its last token that no
    // backslash continues
    size_t i = last_end;
    while (i < buf.size() && buf[i] != '\n' && buf[i] != '\r')
        ++i;
    info->line_end = sm.getLocForStartOfFile(d.first).getLocWithOffset(int(i));

    expander x(pp, *info, sm.getPresumedLoc(begin).isValid() ? sm.getPresumedLoc(begin).getLine() : 0);
    std::vector<xtok> out;
    bool sound = x.run(std::move(in), &out);
    value v;
    if (sound && evaluator(out).run(&v)) {
        bool truth = v.v != 0;
        // the preprocessor's own truth decides whether the value stands
        if ((e.value == 1) == truth && e.value >= 0)
            info->value = v.v == 0 ? 0 : v.v == 1 ? 1 : 2;
    }
    // Names from an expansion that did not yield a trusted value would mislead, so they are
    // dropped; faults and extra operands stay.
    if (info->value < 0)
        info->undefined_names.clear();
    // Stored even when the value is unknown, so that faults and the line end can be asked for.
    // info is moved from and must not be used afterwards.
    fe_pp_condition_slot(&e) = std::move(info);
}

// --- accessors ----------------------------------------------------------------------

int fe_pp_condition_value(fe_pp p)
{
    const fe_condition_info *c = fe_pp_condition_find(p);
    return c ? c->value : -1;
}

std::vector<source_position> fe_pp_condition_undefined_names(fe_pp p)
{
    const fe_condition_info *c = fe_pp_condition_find(p);
    return c ? c->undefined_names : std::vector<source_position>();
}

std::vector<source_position> fe_pp_condition_defined_faults(fe_pp p)
{
    const fe_condition_info *c = fe_pp_condition_find(p);
    return c ? c->defined_faults : std::vector<source_position>();
}

std::vector<std::string> fe_pp_condition_extra_operands(fe_pp p)
{
    const fe_condition_info *c = fe_pp_condition_find(p);
    return c ? c->extra_operands : std::vector<std::string>();
}

source_position fe_pp_condition_line_end(fe_pp p)
{
    const fe_condition_info *c = fe_pp_condition_find(p);
    return c ? fe_position_of(c->line_end) : source_position{};
}
