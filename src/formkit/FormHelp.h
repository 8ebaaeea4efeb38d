// The cell help of a form, written from its description: one line per cell of its lines and
// named values, "<declaration cells>,<audit cells>,<item>,<nature>,<hint>,<law keys>", the cells
// as the two views lay them out ("D11" or "D11:E11" for a merged cell, empty where the view does
// not show the cell), the item the line's section and caption ("应纳税所得额的计算→适用税率"),
// the nature the column's heading, the hint and the law keys of the description's `hint`
// directives (a line's hint applies to its figures, a column's to that cell alone).
#pragma once

#include "FormDescription.h"

QString FormCellHints(const TFormDescription& form);
