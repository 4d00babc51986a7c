// The decision points of a body, read from Clang's tree in one walk: the
// count descends into every expression node (to find "&&", "||" and "?:"),
// so it reads each node's class once and its children in place, with no
// list handed out per node.
#include "fe_decision_count.h"

#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/Stmt.h>

#include <vector>

using namespace clang;

namespace {

bool is_label(const Stmt *s) { return isa<CaseStmt>(s) || isa<DefaultStmt>(s); }

// A label counts unless its last child (its own statement) is another label.
bool label_counts(const Stmt *s)
{
    const Stmt *last = nullptr;
    for (const Stmt *c : s->children())
        if (c)
            last = c;
    return !last || !is_label(last);
}

} // namespace

int32_t fe_stmt_decision_points(fe_stmt body)
{
    const Stmt *root = reinterpret_cast<const Stmt *>(body);
    if (!root)
        return 0;
    // a work list (a long chain of "&&" costs no stack), its block kept from
    // one body to the next
    thread_local std::vector<const Stmt *> kept;
    std::vector<const Stmt *> work;
    work.swap(kept);
    work.clear();
    int32_t points = 0;
    auto push = [&work](const Stmt *c) {
        if (c)
            work.push_back(c);
    };
    work.push_back(root);
    while (!work.empty()) {
        const Stmt *s = work.back();
        work.pop_back();
        switch (s->getStmtClass()) {
        // the commonest nodes: no decision, their children read directly
        case Stmt::ImplicitCastExprClass:
        case Stmt::CStyleCastExprClass: push(static_cast<const CastExpr *>(s)->getSubExpr()); continue;
        case Stmt::ParenExprClass: push(static_cast<const ParenExpr *>(s)->getSubExpr()); continue;
        case Stmt::UnaryOperatorClass: push(static_cast<const UnaryOperator *>(s)->getSubExpr()); continue;
        case Stmt::MemberExprClass: push(static_cast<const MemberExpr *>(s)->getBase()); continue;
        case Stmt::ArraySubscriptExprClass:
            push(static_cast<const ArraySubscriptExpr *>(s)->getLHS());
            push(static_cast<const ArraySubscriptExpr *>(s)->getRHS());
            continue;
        case Stmt::DeclRefExprClass:
        case Stmt::IntegerLiteralClass:
        case Stmt::CharacterLiteralClass:
        case Stmt::StringLiteralClass:
        case Stmt::FloatingLiteralClass:
        case Stmt::BreakStmtClass:
        case Stmt::ContinueStmtClass:
        case Stmt::NullStmtClass: continue;
        case Stmt::CompoundAssignOperatorClass:
        case Stmt::BinaryOperatorClass: {
            const auto *b = static_cast<const BinaryOperator *>(s);
            if (b->getOpcode() == BO_LAnd || b->getOpcode() == BO_LOr)
                ++points;
            push(b->getLHS());
            push(b->getRHS());
            continue;
        }
        // the decisions
        case Stmt::ConditionalOperatorClass:
        case Stmt::BinaryConditionalOperatorClass: ++points; break;
        case Stmt::CXXOperatorCallExprClass: {
            OverloadedOperatorKind o = static_cast<const CXXOperatorCallExpr *>(s)->getOperator();
            if (o == OO_AmpAmp || o == OO_PipePipe)
                ++points;
            break;
        }
        case Stmt::IfStmtClass:
            if (!static_cast<const IfStmt *>(s)->isConstexpr())
                ++points;
            break;
        case Stmt::WhileStmtClass:
        case Stmt::DoStmtClass:
        case Stmt::ForStmtClass: ++points; break;
        case Stmt::CaseStmtClass:
        case Stmt::DefaultStmtClass:
            if (label_counts(s))
                ++points;
            break;
        case Stmt::LambdaExprClass: {
            // the captures' initializers, not the body (the last child)
            size_t first = work.size();
            for (const Stmt *c : s->children())
                push(c);
            if (work.size() > first)
                work.pop_back();
            continue;
        }
        default: break;
        }
        for (const Stmt *c : s->children())
            push(c);
    }
    work.swap(kept);
    return points;
}
