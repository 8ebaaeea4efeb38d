// The workbook template and the XML body of a form, written from its description.
#pragma once

#include "FormDescription.h"

// The template (JSON of the sheet component), one sheet row a line: title, the texts and
// declaration fields, column headings (a fixed text in the heading row replaces those it covers),
// the lines with their numbers and captions, entry cells open, computed cells locked with their
// formulas, everything else locked; each cell formatted as its line's format says; printed on A4
// one page wide.
QString FormTemplateJson(const TFormDescription& form);

// The form's XML body element as the filing template holds it (tab-indented from `indent`): the
// element with its id and cell attributes, the groups (a line outside every group stands in the
// element itself), and one leaf per filed cell whose text is the cell's name (with type="string"
// where the line's text is filed).
QString FormXmlBody(const TFormDescription& form, int indent);
