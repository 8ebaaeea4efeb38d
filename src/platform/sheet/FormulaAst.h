// A compiled formula: the nodes of the formula in evaluation (postfix) order, built once per
// formula text. A flat list rather than a tree, so that no walk over a formula recurses: a
// chain of 16,000 operators evaluates, prints, copies and is freed in a loop. References hold
// the absolute position of the cells they read, so moving a formula's cell leaves them alone
// and inserting or deleting rows and columns adjusts them in one place (RefShift).
//
// IF and IFERROR evaluate only the branch they need: their nodes carry jumps (IfFalse, Skip,
// IfNoError) that evaluation follows and the formula text ignores.
#pragma once

#include "SheetTypes.h"
#include "SheetValue.h"

#include <QString>
#include <memory>
#include <vector>

struct TFunctionDef;

// One corner of a reference with its $ flags.
struct TRefCorner {
    int Row = 0;
    int Col = 0;
    bool RowAbs = false;
    bool ColAbs = false;
};

enum class TNodeKind : unsigned char {
    Number,
    Text,
    Logical,
    Error,
    Ref,
    Range,
    Unary,   // the operand before it
    Binary,  // the two operands before it
    Percent, // the operand before it
    Paren,   // the operand before it was written in parentheses (text only)
    Call,    // the Count operands before it
    IfFalse, // IF: takes the condition; on FALSE goes to Count (the else branch, or the IF call
             // itself when there is none)
    Skip,    // IF: the then branch is done; goes to Count (past the IF call)
    IfNoError, // IFERROR: keeps a value that is no error and goes to Count (past the call)
};

enum class TOp : unsigned char { Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, Neg, Plus };

struct TFormulaNode {
    TNodeKind Kind = TNodeKind::Number;
    TOp Op = TOp::Add;
    bool Deleted = false; // a reference whose cells were deleted: reads #REF!
    int Count = 0;        // Call: its arguments; Error: the TSheetError; a jump: the node it goes to
    int Text = -1;        // Text, an unknown function's name, a number literal beyond doubles: its
                          // index in the formula's texts
    const TFunctionDef* Function = nullptr; // Call: null for an unknown name (#NAME?)
    double Number = 0;    // Number (NaN for a literal beyond doubles); Logical: 1 or 0
    TRefCorner First;     // Ref, and the first corner of a Range
    TRefCorner Last;      // the second corner of a Range

    bool IsReference() const { return Kind == TNodeKind::Ref || Kind == TNodeKind::Range; }
    TSheetError Error() const { return TSheetError(Count); }
    TF1RangeRef Range() const
    {
        return Kind == TNodeKind::Range ? TF1RangeRef{First.Row, First.Col, Last.Row, Last.Col}
                                        : TF1RangeRef{First.Row, First.Col, First.Row, First.Col};
    }
};

class TFormula {
public:
    TFormula(std::vector<TFormulaNode> nodes, std::vector<QString> texts)
        : m_nodes(std::move(nodes)), m_texts(std::move(texts))
    {
    }

    const std::vector<TFormulaNode>& Nodes() const { return m_nodes; }
    const QString& TextAt(int index) const { return m_texts[size_t(index)]; }
    // The formula text without the leading "=".
    QString Text() const;
    // The first function the formula names that the engine does not know ("TRUNC"), in capitals;
    // empty when it knows them all.
    QString UnknownFunction() const;
    // Calls `visit` for every reference and range node.
    template <typename TVisit>
    void ForEachReference(TVisit&& visit)
    {
        for (TFormulaNode& node : m_nodes)
            if (node.IsReference())
                visit(node);
    }
    template <typename TVisit>
    void ForEachReference(TVisit&& visit) const
    {
        for (const TFormulaNode& node : m_nodes)
            if (node.IsReference())
                visit(node);
    }

private:
    std::vector<TFormulaNode> m_nodes;
    std::vector<QString> m_texts;
};
