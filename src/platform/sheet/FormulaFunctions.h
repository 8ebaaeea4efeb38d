// The worksheet functions the formula engine knows.
#pragma once

#include "SheetValue.h"

#include <QString>
#include <memory>
#include <vector>

class TEvaluator;
struct TFormulaNode;

using TFunctionArgs = std::vector<std::unique_ptr<TFormulaNode>>;

struct TFunctionDef {
    const char* Name;
    int MinArgs;
    int MaxArgs; // -1: any number
    TSheetValue (*Call)(TEvaluator& eval, const TFunctionArgs& args);

    bool Accepts(int count) const { return count >= MinArgs && (MaxArgs < 0 || count <= MaxArgs); }
};

// The function of an upper-case name; null when there is none.
const TFunctionDef* FindFunction(const QString& upperName);
