#include "FormulaAst.h"
#include <QStringList>

namespace {

QString CornerText(const TRefCorner& c)
{
    return (c.ColAbs ? QStringLiteral("$") : QString()) + ColumnName(c.Col) +
           (c.RowAbs ? QStringLiteral("$") : QString()) + QString::number(c.Row);
}

QString OpText(TOp op)
{
    switch (op) {
    case TOp::Add: return QStringLiteral("+");
    case TOp::Sub: return QStringLiteral("-");
    case TOp::Mul: return QStringLiteral("*");
    case TOp::Div: return QStringLiteral("/");
    case TOp::Pow: return QStringLiteral("^");
    case TOp::Concat: return QStringLiteral("&");
    case TOp::Eq: return QStringLiteral("=");
    case TOp::Ne: return QStringLiteral("<>");
    case TOp::Lt: return QStringLiteral("<");
    case TOp::Le: return QStringLiteral("<=");
    case TOp::Gt: return QStringLiteral(">");
    case TOp::Ge: return QStringLiteral(">=");
    case TOp::Neg: return QStringLiteral("-");
    case TOp::Plus: return QStringLiteral("+");
    }
    return QString();
}

QString NodeText(const TFormulaNode& n)
{
    switch (n.Kind) {
    case TNodeKind::Number:
        return QString::number(n.Number, 'g', 15);
    case TNodeKind::Text:
        return u'"' + QString(n.Text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    case TNodeKind::Logical:
        return n.Logical ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TNodeKind::Error:
        return SheetErrorText(n.Error);
    case TNodeKind::Ref:
        return n.Deleted ? SheetErrorText(TSheetError::Ref) : CornerText(n.First);
    case TNodeKind::Range:
        return n.Deleted ? SheetErrorText(TSheetError::Ref) : CornerText(n.First) + u':' + CornerText(n.Last);
    case TNodeKind::Unary:
        return OpText(n.Op) + NodeText(*n.Args[0]);
    case TNodeKind::Binary:
        return NodeText(*n.Args[0]) + OpText(n.Op) + NodeText(*n.Args[1]);
    case TNodeKind::Percent:
        return NodeText(*n.Args[0]) + u'%';
    case TNodeKind::Paren:
        return u'(' + NodeText(*n.Args[0]) + u')';
    case TNodeKind::Call: {
        QStringList args;
        for (const auto& a : n.Args)
            args << NodeText(*a);
        return n.Text + u'(' + args.join(u',') + u')';
    }
    }
    return QString();
}

template <typename TNode, typename TVisit>
void Visit(TNode& node, const TVisit& visit)
{
    if (node.Kind == TNodeKind::Ref || node.Kind == TNodeKind::Range)
        visit(node);
    for (auto& arg : node.Args)
        Visit(*arg, visit);
}

std::unique_ptr<TFormulaNode> CloneNode(const TFormulaNode& n)
{
    auto copy = std::make_unique<TFormulaNode>();
    copy->Kind = n.Kind;
    copy->Number = n.Number;
    copy->Text = n.Text;
    copy->Logical = n.Logical;
    copy->Error = n.Error;
    copy->First = n.First;
    copy->Last = n.Last;
    copy->Deleted = n.Deleted;
    copy->Op = n.Op;
    copy->Function = n.Function;
    for (const auto& a : n.Args)
        copy->Args.push_back(CloneNode(*a));
    return copy;
}

} // namespace

QString TFormula::Text() const
{
    return NodeText(*m_root);
}

void TFormula::ForEachReference(const std::function<void(TFormulaNode&)>& visit)
{
    Visit(*m_root, visit);
}

void TFormula::ForEachReference(const std::function<void(const TFormulaNode&)>& visit) const
{
    Visit(std::as_const(*m_root), visit);
}

std::unique_ptr<TFormula> TFormula::Clone() const
{
    return std::make_unique<TFormula>(CloneNode(*m_root));
}
