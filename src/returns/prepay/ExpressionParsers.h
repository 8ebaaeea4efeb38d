// The formula language of the prepayment returns: one arithmetic text is parsed once into a tree
// of nodes and evaluated as often as needed with the values its caller gives its variables.
//
// Grammar, from the loosest binding to the tightest:
//   expression := term { ("+" | "-") term }          left-associative; a ")" ends it at any level
//   term       := ["+" | "-"] factor { ("*" | "/") factor }
//                 a leading sign applies to the whole term: -2*3 is -(2*3)
//   factor     := operand { "^" factor }             right-associative: 2^3^2 is 2^(3^2),
//                                                    tighter than a sign: -2^2 is -(2^2)
//   operand    := name | number | "'" quoted token | function "(" expression ")" | "(" expression ")"
//                 | nothing (an empty operand counts as 0: "1+" is 1, "2*-3" is (2*0)-3)
// A name made of letters, digits, "_", ".", "!", "'", "[", "]" and double-byte characters is a
// variable, so "1100!F18[SQ]" is one name; names compare without regard to case. A name that is
// one of the operator names below (without "op") is a function and must be followed by "(".
//
// Errors are values: a text that does not parse keeps its message, and a formula that faults
// (division by zero, a logarithm or root of a number out of its domain, an overflow) yields no
// number; neither ever throws or traps. Nesting (parentheses, function arguments, powers) deeper
// than MaxExpressionDepth is refused as a syntax error; a chain of "+", "-", "*" and "/" may be
// of any length, since it is parsed, evaluated and freed as a loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// The kinds of nodes. The names without "op" are the function names of the language.
enum class TOperator : std::uint8_t {
    opNone, opConst, opVar, opPlus, opMinus, opMul, opDiv, opPower, opNeg,
    opAbs, opInc, opDec, opCos, opSin, opExp, opLn, opSqr, opSqrt, opSign,
};

// The deepest nesting of parentheses, function arguments and powers a formula may have.
inline constexpr int MaxExpressionDepth = 200;

// One node of a parsed formula. Binary operators use both children, the sign and the functions
// only Left.
struct TExpUnit {
    TExpUnit() = default;
    // Frees a long chain of operators (a deep left spine) as a loop, not by recursion.
    ~TExpUnit();
    TExpUnit(const TExpUnit&) = delete;
    TExpUnit& operator=(const TExpUnit&) = delete;

    TOperator Op = TOperator::opNone;
    // The literal of a constant, the index of a variable, the sign of an operator, the name of a
    // function as written.
    QString Text;
    std::unique_ptr<TExpUnit> Left;
    std::unique_ptr<TExpUnit> Right;
};

// What evaluating gives: a number, or the reason there is none.
struct TExpResult {
    bool Ok = true;
    double Value = 0;
    QString Error;
};

class TExpParser {
public:
    explicit TExpParser(const QString& text = QString());

    // Parses the text once. Setting the text already set (ignoring case) keeps the tree and the
    // variables' values; another text clears both. False when the text does not parse: the
    // message is kept in ParseError and Evaluate answers it.
    bool SetExpression(const QString& text);
    QString Expression() const { return m_expression; }
    QString ParseError() const { return m_parseError; }

    // The variables of the expression in order of first appearance.
    int VariableCount() const { return static_cast<int>(m_variables.size()); }
    // Empty for an index out of range.
    QString VariableName(int index) const;
    // -1 when the expression does not use the name.
    int IndexOfVariable(const QString& name) const;
    // Gives a variable its value as text (a number, or anything else, which counts as 0); a
    // name the expression does not use is ignored.
    void SetVariable(const QString& name, const QString& valueText);
    void SetVariableValue(const QString& name, double value);

    TExpResult Evaluate() const;
    const TExpUnit* Root() const { return m_root.get(); }

private:
    struct TVariable {
        QString Name;
        QString Value;
    };
    enum class TToken { Name, Number, End, Char };

    TToken NextToken();
    char CurrentChar() const;
    QString ReadName();
    QString ReadNumber();
    std::unique_ptr<TExpUnit> ParseExpression();
    std::unique_ptr<TExpUnit> ParseTerm();
    std::unique_ptr<TExpUnit> ParseFactor();
    int AddVariable(const QString& name);

    QString m_expression;
    QString m_parseError;
    QByteArray m_bytes;  // the expression as GBK bytes, scanned by the parser
    int m_position = 0;
    int m_depth = 0;  // the nesting being parsed
    std::unique_ptr<TExpUnit> m_root;
    QList<TVariable> m_variables;
};
