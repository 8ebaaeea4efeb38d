// A form's data block: the bytes of one instance, laid out as its description stores its cells
// (little-endian amounts, doubles and whole numbers); bytes the description does not name are kept as they are.
#pragma once

#include "FormDescription.h"

#include <QByteArray>

// A new block: zeros, with the initial values the description gives.
QByteArray NewFormBlock(const TFormDescription& form);
// The value of a cell (0 for a cell the form does not have).
TFormValue FormCellValue(const TFormDescription& form, const QByteArray& block, const TFormCellRef& ref);
// Stores a value into a cell: an amount cell takes it as an amount (a ratio rounded to the unit,
// ties to even), a double cell as a double, a whole-number cell without its fraction (held at
// the ends of its range). Nothing for a cell the form does not have.
void SetFormCellValue(const TFormDescription& form, QByteArray& block, const TFormCellRef& ref, const TFormValue& value);
// Clears the always-zero cells and computes every computed cell, each after what it reads.
void RecalculateFormBlock(const TFormDescription& form, QByteArray& block);
// The value a push hands on, evaluated on the block.
TFormValue FormPushValue(const TFormDescription& form, const QByteArray& block, const TFormPush& push);
