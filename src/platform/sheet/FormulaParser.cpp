#include "FormulaParser.h"

#include "FormulaFunctions.h"
#include "FormulaLexer.h"

namespace {

class TParser {
public:
    explicit TParser(std::vector<TToken> tokens) : m_tokens(std::move(tokens)) {}

    std::unique_ptr<TFormulaNode> ParseAll()
    {
        auto node = Comparison();
        if (node && Peek().Kind != TTokenKind::End)
            Fail(QStringLiteral("多余的“%1”").arg(Peek().Text));
        return m_error.isEmpty() ? std::move(node) : nullptr;
    }
    const QString& Error() const { return m_error; }

private:
    using TNodePtr = std::unique_ptr<TFormulaNode>;

    const TToken& Peek() const { return m_tokens[m_pos]; }
    const TToken& Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool IsOperator(std::initializer_list<const char*> ops) const
    {
        if (Peek().Kind != TTokenKind::Operator)
            return false;
        for (const char* op : ops)
            if (Peek().Text == QLatin1String(op))
                return true;
        return false;
    }
    TNodePtr Fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1（第 %2 个字符）").arg(message).arg(Peek().Pos + 1);
        return nullptr;
    }
    static TNodePtr Binary(TOp op, TNodePtr left, TNodePtr right)
    {
        auto node = std::make_unique<TFormulaNode>();
        node->Kind = TNodeKind::Binary;
        node->Op = op;
        node->Args.push_back(std::move(left));
        node->Args.push_back(std::move(right));
        return node;
    }
    static TOp OpOf(const QString& text)
    {
        static const std::pair<const char*, TOp> ops[] = {
            {"+", TOp::Add}, {"-", TOp::Sub}, {"*", TOp::Mul}, {"/", TOp::Div}, {"^", TOp::Pow},
            {"&", TOp::Concat}, {"=", TOp::Eq}, {"<>", TOp::Ne}, {"<", TOp::Lt}, {"<=", TOp::Le},
            {">", TOp::Gt}, {">=", TOp::Ge}};
        for (const auto& [t, op] : ops)
            if (text == QLatin1String(t))
                return op;
        return TOp::Add;
    }

    // One level of left-associative binary operators.
    template <typename TNext>
    TNodePtr Level(std::initializer_list<const char*> ops, TNext next)
    {
        TNodePtr left = (this->*next)();
        while (left && IsOperator(ops)) {
            const TOp op = OpOf(Next().Text);
            TNodePtr right = (this->*next)();
            if (!right)
                return nullptr;
            left = Binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    TNodePtr Comparison() { return Level({"=", "<>", "<", "<=", ">", ">="}, &TParser::Concat); }
    TNodePtr Concat() { return Level({"&"}, &TParser::Additive); }
    TNodePtr Additive() { return Level({"+", "-"}, &TParser::Multiplicative); }
    TNodePtr Multiplicative() { return Level({"*", "/"}, &TParser::Power); }
    TNodePtr Power() { return Level({"^"}, &TParser::Unary); }

    // Nesting deeper than this is refused rather than risking the stack.
    static constexpr int MaxDepth = 200;

    struct TDepthGuard {
        int& Depth;
        explicit TDepthGuard(int& depth) : Depth(++depth) {}
        ~TDepthGuard() { --Depth; }
    };

    TNodePtr Unary()
    {
        const TDepthGuard guard(m_depth);
        if (m_depth > MaxDepth)
            return Fail(QStringLiteral("公式嵌套太深"));
        if (IsOperator({"-", "+"})) {
            const bool minus = Next().Text == QLatin1String("-");
            TNodePtr operand = Unary();
            if (!operand)
                return nullptr;
            auto node = std::make_unique<TFormulaNode>();
            node->Kind = TNodeKind::Unary;
            node->Op = minus ? TOp::Neg : TOp::Plus;
            node->Args.push_back(std::move(operand));
            return node;
        }
        return Postfix();
    }

    TNodePtr Postfix()
    {
        TNodePtr node = Primary();
        while (node && IsOperator({"%"})) {
            Next();
            auto percent = std::make_unique<TFormulaNode>();
            percent->Kind = TNodeKind::Percent;
            percent->Args.push_back(std::move(node));
            node = std::move(percent);
        }
        return node;
    }

    static TRefCorner Corner(const QString& text)
    {
        const auto pos = ParseCellName(text);
        TRefCorner c;
        c.Row = pos->Row;
        c.Col = pos->Col;
        c.ColAbs = text.startsWith(u'$');
        c.RowAbs = text.indexOf(u'$', 1) > 0;
        return c;
    }

    TNodePtr Primary()
    {
        const TToken& t = Peek();
        auto node = std::make_unique<TFormulaNode>();
        switch (t.Kind) {
        case TTokenKind::Number:
            node->Kind = TNodeKind::Number;
            node->Number = Next().Number;
            return node;
        case TTokenKind::Text:
            node->Kind = TNodeKind::Text;
            node->Text = Next().Text;
            return node;
        case TTokenKind::Logical:
            node->Kind = TNodeKind::Logical;
            node->Logical = Next().Text.toUpper() == QLatin1String("TRUE");
            return node;
        case TTokenKind::Error:
            node->Kind = TNodeKind::Error;
            node->Error = *ParseSheetError(Next().Text);
            return node;
        case TTokenKind::CellRef: {
            node->Kind = TNodeKind::Ref;
            node->First = Corner(Next().Text);
            if (Peek().Kind == TTokenKind::Colon) {
                Next();
                if (Peek().Kind != TTokenKind::CellRef)
                    return Fail(QStringLiteral("“:”后应为单元格"));
                node->Kind = TNodeKind::Range;
                node->Last = Corner(Next().Text);
                if (node->Last.Row < node->First.Row)
                    std::swap(node->Last.Row, node->First.Row), std::swap(node->Last.RowAbs, node->First.RowAbs);
                if (node->Last.Col < node->First.Col)
                    std::swap(node->Last.Col, node->First.Col), std::swap(node->Last.ColAbs, node->First.ColAbs);
            }
            return node;
        }
        case TTokenKind::Name:
            return Call();
        case TTokenKind::LParen: {
            Next();
            TNodePtr inner = Comparison();
            if (!inner)
                return nullptr;
            if (Peek().Kind != TTokenKind::RParen)
                return Fail(QStringLiteral("缺少“)”"));
            Next();
            node->Kind = TNodeKind::Paren;
            node->Args.push_back(std::move(inner));
            return node;
        }
        case TTokenKind::End:
            return Fail(QStringLiteral("公式不完整"));
        default:
            return Fail(QStringLiteral("多余的“%1”").arg(t.Text));
        }
    }

    TNodePtr Call()
    {
        const QString name = Next().Text;
        if (Peek().Kind != TTokenKind::LParen)
            return Fail(QStringLiteral("未知的名称“%1”").arg(name));
        Next();
        auto node = std::make_unique<TFormulaNode>();
        node->Kind = TNodeKind::Call;
        node->Text = name.toUpper();
        node->Function = FindFunction(node->Text);
        if (Peek().Kind == TTokenKind::RParen) {
            Next();
        } else {
            for (;;) {
                TNodePtr arg = Comparison();
                if (!arg)
                    return nullptr;
                node->Args.push_back(std::move(arg));
                if (Peek().Kind == TTokenKind::Comma) {
                    Next();
                    continue;
                }
                if (Peek().Kind != TTokenKind::RParen)
                    return Fail(QStringLiteral("%1 的参数后缺少“)”").arg(name));
                Next();
                break;
            }
        }
        if (node->Function && !node->Function->Accepts(int(node->Args.size())))
            return Fail(QStringLiteral("%1 的参数个数不对").arg(node->Text));
        return node;
    }

    std::vector<TToken> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

TParseResult ParseFormula(const QString& text)
{
    TParseResult result;
    QString body = text.trimmed();
    if (body.startsWith(u'='))
        body = body.mid(1);
    if (body.trimmed().isEmpty()) {
        result.Error = QStringLiteral("公式为空");
        return result;
    }
    TScanResult scan = ScanFormula(body);
    if (!scan.Error.isEmpty()) {
        result.Error = scan.Error;
        return result;
    }
    TParser parser(std::move(scan.Tokens));
    auto root = parser.ParseAll();
    if (!root) {
        result.Error = parser.Error();
        return result;
    }
    result.Formula = std::make_unique<TFormula>(std::move(root));
    return result;
}
