// The worksheet functions the formula engine knows.
#pragma once

#include "SheetValue.h"

#include <QString>
#include <span>

class TEvaluator;
struct TOperand;

// How the parser lays out a function's arguments: IF and IFERROR evaluate only the branch
// they need (see FormulaAst.h); every other function takes all its arguments evaluated.
enum class TLazyKind : unsigned char { None, If, IfError };

struct TFunctionDef {
    const char* Name;
    int MinArgs;
    int MaxArgs; // -1: any number
    // The result from the evaluated arguments (IF only with its condition alone).
    TSheetValue (*Call)(TEvaluator& eval, std::span<const TOperand> args);
    TLazyKind Lazy = TLazyKind::None;

    bool Accepts(int count) const { return count >= MinArgs && (MaxArgs < 0 || count <= MaxArgs); }
};

// The function of an upper-case name; null when there is none.
const TFunctionDef* FindFunction(const QString& upperName);
