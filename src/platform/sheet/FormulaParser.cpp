/*
 * Compiles a formula into a flat list of nodes in which operands come before the operator or call
 * that uses them. ParseFormula folds and trims the text, drops a leading "=", scans it and hands
 * the tokens to TParser, whose methods call each other from the loosest operator down to single
 * operands. Each parsing method answers false once an error is recorded, and its callers pass that
 * straight up. Nodes refer to their texts by index into a second list, and both lists move into
 * the TFormula at the end.
 */
#include "FormulaParser.h"

#include "FormulaFunctions.h"
#include "FormulaLexer.h"

namespace {

// Recursive descent over the tokens, writing the nodes in evaluation order. Only nesting
// (parentheses, unary signs, function arguments) recurses, and that is bounded; a chain of
// binary operators is a loop.
class TParser {
public:
    explicit TParser(std::vector<TToken> tokens) : m_tokens(std::move(tokens)) {}

    bool ParseAll()
    {
        // A complete expression may still leave tokens behind, as in "1 2", where the 2 is refused
        // here.
        if (Comparison() && Peek().Kind != TTokenKind::End)
            Fail(QStringLiteral("多余的“%1”").arg(Peek().Text));
        return m_error.isEmpty();
    }
    const QString& Error() const { return m_error; }
    // Moves the lists out, so it is called once, and only after ParseAll has answered true; a
    // failed parse leaves partial nodes.
    std::unique_ptr<TFormula> TakeFormula()
    {
        return std::make_unique<TFormula>(std::move(m_nodes), std::move(m_texts));
    }

private:
    const TToken& Peek() const { return m_tokens[m_pos]; }
    // Never steps past the last token, so Peek always has one to read. This needs a list that is
    // not empty and ends with End. The references stay valid because the tokens are not changed
    // while parsing.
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
    bool Fail(const QString& message)
    {
        // The first error wins. Its position is that of the next unread token, so it matters
        // whether Next is called before Fail.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1（第 %2 个字符）").arg(message).arg(Peek().Pos + 1);
        return false;
    }
    // Appends a node; answers its index.
    int Emit(TNodeKind kind)
    {
        // Callers keep the index, not a reference: a later node can make the vector reallocate.
        TFormulaNode node;
        node.Kind = kind;
        m_nodes.push_back(node);
        return int(m_nodes.size()) - 1;
    }
    int AddText(const QString& text)
    {
        m_texts.push_back(text);
        return int(m_texts.size()) - 1;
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
        // Not reached from Level, whose operators all stand in the table.
        return TOp::Add;
    }

    // One level of left-associative binary operators.
    template <typename TNext>
    bool Level(std::initializer_list<const char*> ops, TNext next)
    {
        if (!(this->*next)())
            return false;
        // The operator is emitted after its right operand, and the loop groups to the left:
        // "8-3-2" becomes 8 3 - 2 -, which is 3.
        while (IsOperator(ops)) {
            const TOp op = OpOf(Next().Text);
            if (!(this->*next)())
                return false;
            m_nodes[size_t(Emit(TNodeKind::Binary))].Op = op;
        }
        return true;
    }

    // From here down each level binds tighter than the one before. Signs bind tighter than "^", so
    // "-2^2" groups as (-2)^2, and "2^3^2" groups as (2^3)^2.
    bool Comparison() { return Level({"=", "<>", "<", "<=", ">", ">="}, &TParser::Concat); }
    bool Concat() { return Level({"&"}, &TParser::Additive); }
    bool Additive() { return Level({"+", "-"}, &TParser::Multiplicative); }
    bool Multiplicative() { return Level({"*", "/"}, &TParser::Power); }
    bool Power() { return Level({"^"}, &TParser::Unary); }

    // Nesting deeper than this is refused rather than risking the stack.
    static constexpr int MaxDepth = 200;

    // Lowers the depth again on every way out of Unary. Parentheses and function arguments also
    // come back through Unary, so counting there covers all nesting.
    struct TDepthGuard {
        int& Depth;
        explicit TDepthGuard(int& depth) : Depth(++depth) {}
        ~TDepthGuard() { --Depth; }
    };

    bool Unary()
    {
        const TDepthGuard guard(m_depth);
        if (m_depth > MaxDepth)
            return Fail(QStringLiteral("公式嵌套太深"));
        if (IsOperator({"-", "+"})) {
            const bool minus = Next().Text == QLatin1String("-");
            if (!Unary())
                return false;
            // Emitted after the operand, so "--5" becomes 5 Neg Neg. In "-5%" the Percent comes
            // before the Neg, because Postfix runs inside.
            m_nodes[size_t(Emit(TNodeKind::Unary))].Op = minus ? TOp::Neg : TOp::Plus;
            return true;
        }
        return Postfix();
    }

    bool Postfix()
    {
        if (!Primary())
            return false;
        while (IsOperator({"%"})) {
            Next();
            Emit(TNodeKind::Percent);
        }
        return true;
    }

    static TRefCorner Corner(const QString& text)
    {
        // Dereferenced unchecked: the scanner makes a CellRef only of text that ParseCellName
        // accepts.
        const auto pos = ParseCellName(text);
        TRefCorner c;
        c.Row = pos->Row;
        c.Col = pos->Col;
        c.ColAbs = text.startsWith(u'$');
        // The search skips a leading "$", which belongs to the column: "$A$1" finds the one at 2,
        // "A$1" the one at 1, and "$A1" none.
        c.RowAbs = text.indexOf(u'$', 1) > 0;
        return c;
    }

    bool Primary()
    {
        const TToken& t = Peek();
        switch (t.Kind) {
        case TTokenKind::Number: {
            const TToken& number = Next();
            // The reference survives AddText, which grows m_texts and not m_nodes.
            TFormulaNode& node = m_nodes[size_t(Emit(TNodeKind::Number))];
            node.Number = number.Number; // NaN beyond doubles: #NUM!
            if (number.OutOfRange)       // the literal is kept as written
                node.Text = AddText(number.Text);
            return true;
        }
        case TTokenKind::Text: {
            const int text = AddText(Next().Text);
            m_nodes[size_t(Emit(TNodeKind::Text))].Text = text;
            return true;
        }
        case TTokenKind::Logical: {
            const bool value = Next().Text.toUpper() == QLatin1String("TRUE");
            m_nodes[size_t(Emit(TNodeKind::Logical))].Number = value ? 1 : 0;
            return true;
        }
        case TTokenKind::Error: {
            // The scanner stored the standard spelling, so this parses whatever case was typed.
            // The error's code travels in Count.
            const TSheetError error = *ParseSheetError(Next().Text);
            m_nodes[size_t(Emit(TNodeKind::Error))].Count = int(error);
            return true;
        }
        case TTokenKind::CellRef: {
            TFormulaNode node;
            node.Kind = TNodeKind::Ref;
            node.First = Corner(Next().Text);
            if (Peek().Kind == TTokenKind::Colon) {
                Next();
                if (Peek().Kind != TTokenKind::CellRef)
                    return Fail(QStringLiteral("“:”后应为单元格"));
                node.Kind = TNodeKind::Range;
                node.Last = Corner(Next().Text);
                // Puts the top left corner first, rows and columns separately, each with its "$"
                // mark: "A$5:B1" becomes A1:B$5.
                if (node.Last.Row < node.First.Row)
                    std::swap(node.Last.Row, node.First.Row), std::swap(node.Last.RowAbs, node.First.RowAbs);
                if (node.Last.Col < node.First.Col)
                    std::swap(node.Last.Col, node.First.Col), std::swap(node.Last.ColAbs, node.First.ColAbs);
            }
            m_nodes.push_back(node);
            return true;
        }
        case TTokenKind::Name:
            return Call();
        case TTokenKind::LParen: {
            Next();
            if (!Comparison())
                return false;
            if (Peek().Kind != TTokenKind::RParen)
                return Fail(QStringLiteral("缺少“)”"));
            Next();
            Emit(TNodeKind::Paren);
            return true;
        }
        case TTokenKind::End:
            return Fail(QStringLiteral("公式不完整"));
        // Also catches an empty argument: in "SUM(1,)" the ")" arrives where an operand is due. A
        // leading "*" ends here too, while "+" and "-" were taken by Unary.
        default:
            return Fail(QStringLiteral("多余的“%1”").arg(t.Text));
        }
    }

    bool Call()
    {
        const QString name = Next().Text;
        if (Peek().Kind != TTokenKind::LParen)
            return Fail(QStringLiteral("未知的名称“%1”").arg(name));
        Next();
        const QString upper = name.toUpper();
        const TFunctionDef* function = FindFunction(upper);
        // An unknown function is no syntax error: its arguments are parsed as usual, their number
        // goes unchecked, and the call keeps the name with a null Function.
        const TLazyKind lazy = function ? function->Lazy : TLazyKind::None;
        // The jumps between the arguments of IF and IFERROR, aimed once the call is placed.
        std::vector<int> jumps;
        int count = 0;
        if (Peek().Kind == TTokenKind::RParen) {
            Next();
        } else {
            for (;;) {
                if (!Comparison())
                    return false;
                ++count;
                if (Peek().Kind == TTokenKind::Comma) {
                    Next();
                    // Emitted after the comma, so IF with its condition alone gets no jump. A
                    // third comma adds none either; the argument count is refused below.
                    if (lazy == TLazyKind::If && count <= 2)
                        jumps.push_back(Emit(count == 1 ? TNodeKind::IfFalse : TNodeKind::Skip));
                    else if (lazy == TLazyKind::IfError && count == 1)
                        jumps.push_back(Emit(TNodeKind::IfNoError));
                    continue;
                }
                if (Peek().Kind != TTokenKind::RParen)
                    return Fail(QStringLiteral("%1 的参数后缺少“)”").arg(name));
                Next();
                break;
            }
        }
        if (function && !function->Accepts(count))
            return Fail(QStringLiteral("%1 的参数个数不对").arg(upper));
        const int call = Emit(TNodeKind::Call);
        TFormulaNode& node = m_nodes[size_t(call)];
        node.Count = count;
        node.Function = function;
        if (!function)
            node.Text = AddText(upper);
        // For "IF(A1,1,2)" the nodes are 0 A1, 1 IfFalse, 2 the 1, 3 Skip, 4 the 2, 5 Call:
        // IfFalse gets 4 and Skip gets 6. For "IF(A1,1)" the call is node 3, and IfFalse gets 3.
        for (const int jump : jumps) {
            TFormulaNode& j = m_nodes[size_t(jump)];
            // IF's condition goes to the else branch (after the Skip), or to the call itself when
            // there is none; Skip and IfNoError go past the call.
            j.Count = j.Kind == TNodeKind::IfFalse ? (jumps.size() > 1 ? jumps[1] + 1 : call) : call + 1;
        }
        return true;
    }

    std::vector<TToken> m_tokens;
    size_t m_pos = 0;
    // The number of Unary calls now open.
    int m_depth = 0;
    QString m_error;
    // In evaluation order; jumps hold indexes into this list, so inserting or removing a node
    // would misdirect them.
    std::vector<TFormulaNode> m_nodes;
    std::vector<QString> m_texts;
};

} // namespace

TParseResult ParseFormula(const QString& text)
{
    TParseResult result;
    // Folding comes first so that a full-width "＝" is also recognised as the leading sign. Only
    // one "=" is dropped; a second is refused by the parser.
    QString body = FoldFullWidthOutsideTexts(text).trimmed();
    if (body.startsWith(u'='))
        body = body.mid(1);
    // Trimmed again because "= " leaves only spaces once the sign is gone.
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
    if (!parser.ParseAll()) {
        result.Error = parser.Error();
        return result;
    }
    result.Formula = parser.TakeFormula();
    return result;
}
