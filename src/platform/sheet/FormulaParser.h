// Compiling a formula text ("SUM(D5:D9)-D10", with or without a leading "=") into its nodes.
#pragma once

#include "FormulaAst.h"

#include <memory>

struct TParseResult {
    std::unique_ptr<TFormula> Formula; // null when the text is not a formula
    QString Error;                     // why not
};

TParseResult ParseFormula(const QString& text);
