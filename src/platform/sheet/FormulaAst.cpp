/*
 * Turns a compiled formula back into its text and finds the first function name the engine does
 * not know. Text walks the postfix nodes once with a stack of strings: operands push their text,
 * operators and calls join what lies on top, and the one string left is the formula. This relies
 * on every operator coming after its operands. Parentheses are printed only where a Paren node
 * stands; precedence is not worked out again here.
 */
#include "FormulaAst.h"

#include "FormulaFunctions.h"
#include "SheetNumber.h"

#include <QStringList>

namespace {

// Each $ stands before the part it fixes: column 2, row 5 with only ColAbs set gives $B5.
QString CornerText(const TRefCorner& c)
{
    return (c.ColAbs ? QStringLiteral("$") : QString()) + ColumnName(c.Col) +
           (c.RowAbs ? QStringLiteral("$") : QString()) + QString::number(c.Row);
}

QLatin1StringView OpText(TOp op)
{
    switch (op) {
    case TOp::Add: return QLatin1StringView("+");
    case TOp::Sub: return QLatin1StringView("-");
    case TOp::Mul: return QLatin1StringView("*");
    case TOp::Div: return QLatin1StringView("/");
    case TOp::Pow: return QLatin1StringView("^");
    case TOp::Concat: return QLatin1StringView("&");
    case TOp::Eq: return QLatin1StringView("=");
    case TOp::Ne: return QLatin1StringView("<>");
    case TOp::Lt: return QLatin1StringView("<");
    case TOp::Le: return QLatin1StringView("<=");
    case TOp::Gt: return QLatin1StringView(">");
    case TOp::Ge: return QLatin1StringView(">=");
    case TOp::Neg: return QLatin1StringView("-");
    case TOp::Plus: return QLatin1StringView("+");
    }
    return QLatin1StringView();
}

} // namespace

QString TFormula::Text() const
{
    // Operand texts on a stack, joined as their operators come; a left operand grows in place,
    // so a long chain of operators costs its length, not its square.
    std::vector<QString> stack;
    for (const TFormulaNode& n : m_nodes) {
        switch (n.Kind) {
        case TNodeKind::Number:
            // A literal beyond doubles has NaN as its number, so it prints from the text kept for
            // it.
            stack.push_back(n.Text >= 0 ? TextAt(n.Text) : ExactNumberText(n.Number));
            break;
        case TNodeKind::Text:
            // Quotes inside the text are doubled: a"b prints as "a""b".
            stack.push_back(u'"' + QString(TextAt(n.Text)).replace(u'"', QStringLiteral("\"\"")) + u'"');
            break;
        case TNodeKind::Logical:
            stack.push_back(n.Number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case TNodeKind::Error:
            stack.push_back(SheetErrorText(n.Error()));
            break;
        case TNodeKind::Ref:
            stack.push_back(n.Deleted ? SheetErrorText(TSheetError::Ref) : CornerText(n.First));
            break;
        case TNodeKind::Range:
            stack.push_back(n.Deleted ? SheetErrorText(TSheetError::Ref) : CornerText(n.First) + u':' + CornerText(n.Last));
            break;
        case TNodeKind::Unary:
            stack.back().prepend(OpText(n.Op));
            break;
        case TNodeKind::Binary: {
            // The right operand lies on top. For 1+2*3 the stack holds 1, 2, 3; the * leaves 1 and
            // 2*3, then the + leaves 1+2*3.
            QString right = std::move(stack.back());
            stack.pop_back();
            stack.back() += OpText(n.Op);
            stack.back() += right;
            break;
        }
        case TNodeKind::Percent:
            stack.back() += u'%';
            break;
        case TNodeKind::Paren:
            stack.back() = u'(' + stack.back() + u')';
            break;
        case TNodeKind::Call: {
            QString text = n.Function ? QLatin1StringView(n.Function->Name) : TextAt(n.Text);
            text += u'(';
            // The arguments are the top Count texts, the first of them lowest. With Count 0 the
            // loop does not run and the name gets empty parentheses.
            const size_t first = stack.size() - size_t(n.Count);
            for (size_t i = first; i < stack.size(); ++i) {
                if (i > first)
                    text += u',';
                text += stack[i];
            }
            text += u')';
            stack.resize(first);
            stack.push_back(std::move(text));
            break;
        }
        // Jumps are not followed here, so both branches of an IF are on the stack when its Call
        // node takes its Count texts.
        case TNodeKind::IfFalse:
        case TNodeKind::Skip:
        case TNodeKind::IfNoError:
            break;
        }
    }
    return stack.empty() ? QString() : stack.back();
}

QString TFormula::UnknownFunction() const
{
    // Postfix order puts inner calls first: of two unknown names in FOO(BAR(1)) this returns BAR.
    for (const TFormulaNode& n : m_nodes)
        if (n.Kind == TNodeKind::Call && !n.Function)
            return TextAt(n.Text);
    return QString();
}
