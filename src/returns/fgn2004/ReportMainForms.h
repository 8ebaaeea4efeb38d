// The shapes of the annual main forms A (A0000) and B (B0000) as the Shenzhen export writes
// them: the number of lines, the lines with a book amount and the four rate lines. The forms
// themselves are described in forms/A0000.form and forms/B0000.form.
#pragma once

#include <QList>

namespace Fgn2004 {

struct TMainFormShape {
    int Lines;
    QList<int> BookLines;
    QList<int> RateLines;  // enterprise applicable, enterprise actual, local applicable, local actual
};
const TMainFormShape& MainFormAShape();
const TMainFormShape& MainFormBShape();

}  // namespace Fgn2004
