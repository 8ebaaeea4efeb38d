// A compiled formula: the tree the parser builds once per formula text. References hold the
// absolute position of the cells they read, so moving a formula's cell leaves them alone and
// inserting or deleting rows and columns adjusts them in one place (RefShift).
#pragma once

#include "SheetTypes.h"
#include "SheetValue.h"

#include <QString>
#include <functional>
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

enum class TNodeKind { Number, Text, Logical, Error, Ref, Range, Unary, Binary, Percent, Call, Paren };

enum class TOp { Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, Neg, Plus };

struct TFormulaNode {
    TNodeKind Kind = TNodeKind::Number;
    double Number = 0;
    QString Text;          // text literal, or the function name as written
    bool Logical = false;
    TSheetError Error = TSheetError::Value;
    TRefCorner First;      // Ref, and the first corner of a Range
    TRefCorner Last;       // the second corner of a Range
    bool Deleted = false;  // a reference whose cells were deleted: reads #REF!
    TOp Op = TOp::Add;
    const TFunctionDef* Function = nullptr; // null for an unknown name (#NAME?)
    std::vector<std::unique_ptr<TFormulaNode>> Args;

    TF1RangeRef Range() const
    {
        return Kind == TNodeKind::Range ? TF1RangeRef{First.Row, First.Col, Last.Row, Last.Col}
                                        : TF1RangeRef{First.Row, First.Col, First.Row, First.Col};
    }
};

class TFormula {
public:
    explicit TFormula(std::unique_ptr<TFormulaNode> root) : m_root(std::move(root)) {}

    const TFormulaNode& Root() const { return *m_root; }
    // The formula text without the leading "=".
    QString Text() const;
    // Calls `visit` for every reference and range node.
    void ForEachReference(const std::function<void(TFormulaNode&)>& visit);
    void ForEachReference(const std::function<void(const TFormulaNode&)>& visit) const;
    // A deep copy.
    std::unique_ptr<TFormula> Clone() const;

private:
    std::unique_ptr<TFormulaNode> m_root;
};
