// A prepayment formula from any text: it parses or keeps its message, evaluates to a number or
// to the reason there is none, and gives the same answer every time.
#include "ExpressionParsers.h"
#include "FuzzKit.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    TExpParser parser;
    if (!parser.SetExpression(text)) {
        FuzzCheck(!parser.ParseError().isEmpty() && !parser.Root(), "a text that does not parse keeps its message");
        FuzzCheck(!parser.Evaluate().Ok, "and answers it");
        return 0;
    }
    for (int i = 0; i < parser.VariableCount(); ++i)
        parser.SetVariableValue(parser.VariableName(i), i % 3 == 0 ? -(i + 0.5) : i);
    const TExpResult first = parser.Evaluate();
    FuzzCheck(first.Ok ? std::isfinite(first.Value) : !first.Error.isEmpty(), "a number, or the reason there is none");
    // The same text (in any case) keeps the tree and the values.
    FuzzCheck(parser.SetExpression(text.toLower()), "the same text parses again");
    const TExpResult again = parser.Evaluate();
    FuzzCheck(again.Ok == first.Ok && (!first.Ok || again.Value == first.Value), "the same answer again");
    return 0;
}
