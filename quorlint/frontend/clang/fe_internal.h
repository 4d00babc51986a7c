// Shared between the front end's own files; never included outside
// quorlint/frontend.
#pragma once

#include "frontend.h"

#include <clang/Basic/SourceLocation.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace llvm {
class APSInt;
}

namespace clang {
class ASTContext;
class Expr;
class Decl;
class IdentifierInfo;
class Preprocessor;
class Sema;
class Stmt;
class TagDecl;
class TypedefNameDecl;
}

source_position fe_position_of(clang::SourceLocation loc);
// Whether the token at a location was written in a macro of a system header
// (its replacement list, or a token a system macro made from one such as
// __LINE__): no token of the user's own text, arguments included.
bool fe_location_written_in_system_macro(clang::SourceLocation loc);
std::string fe_location_text(clang::SourceLocation loc);
clang::ASTContext *fe_ast_context();
int *fe_tag_result_id(const clang::TagDecl *d);
int *fe_typedef_result_id(const clang::TypedefNameDecl *d);
// The end of a statement or expression, the location Clang's getEndLoc
// gives, found by a loop: Clang's own asks the last part, which asks its
// last part, and so on down a chain (an else-if chain, nested ifs, a run of
// casts or conditionals), once for every link asked. The ends met along a
// long chain are kept for the unit, so that the chain costs its length once.
clang::SourceLocation fe_end_loc(const clang::Stmt *s);

// What the integer evaluation of an expression without side effects gave,
// asked once per node: the parse is over when the checks ask, so the
// answer stays. evaluated is false where the node has no integer value.
// 16 bytes: the tables that keep answers per node stay small
struct fe_constant_answer {
    int64_t value = 0;          // the value as a 64-bit integer
    int value_bits = -1;        // the bits the value needs (its sign apart)
    bool evaluated = false;
    bool is_unsigned = false;
    bool fits = false;          // of at most 64 significant bits, or unsigned
};
const fe_constant_answer &fe_constant_of(const clang::Expr *e);
// The answer of Clang's evaluator, kept for the unit (fe_constant_of outside
// a constant scope).
const fe_constant_answer &fe_constant_evaluated(const clang::Expr *e);
// The answer for an integer value as the evaluator gives it.
fe_constant_answer fe_constant_answer_of(const llvm::APSInt &v);
// A node whose answer a constant scope finds from its operands' answers (a
// built-in operator, parentheses or an integer conversion, of an integer
// type of at most 64 bits), and that answer.
bool fe_constant_folds(const clang::Expr *e);
const fe_constant_answer &fe_constant_folded(const clang::Expr *e);

// An expression's first location, as getBeginLoc gives it. Clang finds a
// binary operator's first location down its first operand (a conditional
// operator's down its condition), so along a long chain of operators each
// answer would walk the chain below it again: the answers for the chain's
// operators are kept for the unit, and each operator is walked about once.
// (Ends are fe_end_loc's.)
clang::SourceLocation fe_begin_of(const clang::Expr *e);

// The front end's message number of a Clang diagnostic.
int fe_message_number(unsigned clang_id);

// Ends the process the way the front end does after a fatal diagnostic.
[[noreturn]] void fe_stop(fe_hooks &hooks, int severity);
[[noreturn]] void fe_command_line_error(fe_hooks &hooks, const std::string &text);

// One preprocessor event of the side table (the handle behind fe_pp).
struct fe_pp_t {
    fe_event_kind kind = fe_ev_count;
    uint8_t detail = 0;
    int8_t value = -1;
    bool angled = false;
    bool included = false;
    uint32_t before_token = 0;   // the number of tokens recorded before it
    uint32_t last_seq = 0;       // a pop's last sequence; a pragma's word column
    uint32_t text = 0;           // index into the text table (0: none)
    uint32_t text2 = 0;
    uint64_t key = 0;            // ordering key; 0: from loc
    clang::SourceLocation loc;   // its position: name token, '#' of a directive, range start
    clang::SourceLocation start; // a range: a condition, a macro invocation's arguments
    clang::SourceLocation end;   // the range's end (a skipped range's and a comment's too)
    uint32_t text3 = 0;          // a pragma's directive text from its first word on
    const void *ptr = nullptr;   // MacroInfo of a definition, fe_source_file of a push or pop
    const clang::IdentifierInfo *name = nullptr;
};

// The pragma handlers of the checker (the "orlim" pragma and the catch-all
// for identifiers that name no other pragma), installed once the
// preprocessor is set up.
void fe_install_pragma_handlers(clang::Preprocessor &pp);
// Gives every undeclared name of a C function body's expressions an empty
// recovery node, with the error Clang gives for it.
void fe_watch_undeclared_names(clang::Sema &s);
// A declaration's specifiers can start with the keyword of this token kind.
bool fe_declaration_keyword(unsigned kind);
// Records the event of a "#pragma" directive whose '#' is at the location.
void fe_record_pragma(clang::SourceLocation hash);

// The text table of the preprocessor events (index 0 is the empty text).
const std::string &fe_pp_text_at(uint32_t index);

// Where a walk event is delivered: just after the token at loc, just after
// the token that follows the one at loc, or after the token at loc taken as
// the end of a range (which, when it cannot be found, falls on the last
// token of the declaration rather than the first).
enum fe_anchor : uint8_t { fe_at_token, fe_after_token, fe_at_end };

// A parse-time event as the walk over one declaration makes it: 32 bytes
// (a long unit's list takes fresh memory, page by page).
struct fe_walk_event {
    fe_event_kind kind;
    uint8_t detail;
    fe_anchor anchor;
    clang::SourceLocation loc;
    uint32_t token = 0;          // the replay's: delivered just after this token
    const clang::Decl *decl;
    // the statement or expression; the two kinds that have none carry
    // their own record in its place: a specifier sequence's record
    // (fe_spec_record) or a variable's hidden declaration (a clang::Decl)
    union {
        const clang::Stmt *stmt;
        const void *extra;
    };
    // the kinds whose place holds extra, not stmt
    static bool has_extra(fe_event_kind k) { return k == fe_ev_specifiers || k == fe_ev_variable_made; }
};
static_assert(sizeof(fe_walk_event) == 32, "a walk event is 32 bytes");

// The kinds of events the receiver wants (indexed by fe_event_kind).
struct fe_wanted {
    bool kind[fe_ev_count] = {};
    bool body = false;           // anything inside function bodies
};

// Walks the declarations of one unit of the replay (a top-level declaration
// group, or a namespace's opening or closing) and appends their parse-time
// events in parser order. mode: 0 the declarations, 1 a namespace's
// opening, 2 its closing. Iterative: the depth of the tree costs no stack.
void fe_walk_declarations(const std::vector<const clang::Decl *> &decls, int mode, const fe_wanted &wanted,
                          std::vector<fe_walk_event> &out);

// The same walk made a batch of events at a time, as the replay reaches
// them: a long unit's events are never all kept at once. Each call of next
// appends at least count events to out (the list given to the constructor,
// which must outlive the stream), fewer only at the walk's end, in the
// order fe_walk_declarations gives them; false when the walk is over and
// appended none. The walk reads Clang's tree only, which stays as it is
// once the parse is over.
class fe_walk_stream {
public:
    fe_walk_stream(const std::vector<const clang::Decl *> &decls, int mode, const fe_wanted &wanted,
                   std::vector<fe_walk_event> &out);
    ~fe_walk_stream();
    fe_walk_stream(const fe_walk_stream &) = delete;
    fe_walk_stream &operator=(const fe_walk_stream &) = delete;
    bool next(size_t count);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The entity, member and specifier events of one unit (fe_entities.cpp), in
// no particular order: the replay places each by its token.
bool fe_entity_events_wanted(const fe_wanted &wanted);
struct fe_unit;
void fe_walk_entities(const fe_unit &u, uint32_t first, const fe_wanted &wanted, std::vector<fe_walk_event> &out);
// The scope ends of the file scope's variables, at the end of the unit.
void fe_file_scope_end_events(const fe_wanted &wanted, std::vector<fe_walk_event> &out);
// The keyword code of a token Clang took as a keyword (0 when it is none).
int fe_keyword_code(unsigned clang_kind, std::string_view text);
// The names of the entity events.
const char *fe_entity_event_name(fe_event_kind kind);

// With the anonymous-union option: an unnamed struct or union declared
// without a declarator, by the location of its keyword, and the storage
// class written before it (0 none, 1 extern, 2 static, 3 auto, 4 typedef,
// 5 register).
void fe_note_anonymous_declaration(clang::SourceLocation keyword, int storage);
// A cast Clang rejects because its operand cannot become a pointer: the
// checker's message number for the cast's type name (fe_rejected_cast_message)
// and the position of the cast's "(", read from the tokens before the
// operand; 0 when the type name is none the checker classes (a typedef name,
// a macro) and Clang's error stands.
namespace clang { class Diagnostic; }
int fe_rejected_cast_message_of(const clang::Diagnostic &info, source_position *lparen);
// Clang's error on a floating operand of an operator that needs integral
// operands ('%', the shifts, the bitwise operators, '~' and their
// assignments), which it words as invalid operands: the checker's message
// 31 ("expression must have integral type"); 0 for any other diagnostic.
namespace clang { class SourceManager; }
int fe_integral_operand_message_of(const clang::Diagnostic &info, const clang::SourceManager &sm);

// A work list kept from walk to walk gives its room back when a large walk
// left more than kept items of it (the peak memory stays that of the walk).
template <typename T> void fe_trim_kept(std::vector<T> &list, size_t kept)
{
    if (list.capacity() > kept)
        std::vector<T>().swap(list);
}
