// The workbook template and the XML body of a form, written from its description.
#pragma once

#include "FormDescription.h"

// The template (JSON of the sheet component), one sheet row a line: title, the texts and
// declaration fields, column headings, the lines with their numbers and captions, entry cells
// open, computed cells locked with their formulas, everything else locked; printed on A4 one
// page wide.
QString FormTemplateJson(const TFormDescription& form);

// The form's XML body element as the filing template holds it (tab-indented from `indent`): the
// element with its id and cell attributes, the groups, and one leaf per filed cell whose text is
// the cell's name.
QString FormXmlBody(const TFormDescription& form, int indent);
