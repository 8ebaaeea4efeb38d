// Every cell of every described form of the non-resident annual and quarterly returns as the user
// meets it, for each deeming method: typed through the grid's own edit, an entry cell takes what
// is typed, and a cell that is computed, fed by another form, or in the section of a deeming
// method not chosen refuses it.
#include "FormDescription.h"
#include "QuarterFixture.h"
#include "TestUtil.h"
#include "UnitFormReport.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

struct TMethodCase {
    int Method;
    QList<int> LockedAnnual;     // lines of B0000 whose entry cells the method locks
    QList<int> LockedQuarterly;  // lines of B0B01
};

QList<int> Lines(int first, int last)
{
    QList<int> lines;
    for (int line = first; line <= last; ++line)
        lines.append(line);
    return lines;
}

// Types into each cell of the lines of every described form of the declaration; each cell that
// did other than its role and the method say is answered as "<code>!<cell> takes|refuses typing".
QStringList TypeEveryCell(TNonresWindow& d, const QString& deemedCode, const QList<int>& locked)
{
    QStringList wrong;
    for (TQvReportData* data : TReportDataList(*d.Decl.ReportDataList)) {
        auto* report = dynamic_cast<TFormReport*>(data->Report);
        if (!report)
            continue;
        d.Kind->ActivateReport(data);
        const TFormDescription& form = report->Form();
        for (const TFormLine& line : form.Lines)
            for (int c = 0; c < line.Cells.size(); ++c) {
                if (line.Cells[c].Role == TFormRole::None)
                    continue;
                const int row = report->SheetRowOf(data, form.SheetRow(line.Number));
                const int column = form.Columns[c].SheetColumn;
                const bool entry = line.Cells[c].Role == TFormRole::Entry &&
                                   !(form.Code == deemedCode && locked.contains(line.Number));
                if (d.Type(row, column, QStringLiteral("1")) != entry)
                    wrong << form.Code + u'!' + SheetColumnName(column) + QString::number(row) +
                                 (entry ? QStringLiteral(" refuses typing") : QStringLiteral(" takes typing"));
            }
    }
    return wrong;
}

}  // namespace

TEST(NonresTyping, EveryEntryCellTakesTypingAndNoOtherCellDoes)
{
    AutoAnswerMessages(QMessageBox::No);
    const TMethodCase methods[] = {
        {1, Lines(12, 35), Lines(12, 19)},                                // by gross income
        {2, Lines(1, 31), Lines(1, 15)},                                  // by costs and expenses
        {3, Lines(1, 11) + Lines(32, 35), Lines(1, 11) + Lines(16, 19)},  // by expenditure
    };
    for (const TMethodCase& method : methods) {
        SCOPED_TRACE(method.Method);
        {
            TNonresWindow annual(QStringLiteral("C"));  // both classes: the A and the B forms
            annual.Info()->BCollectKind = static_cast<std::uint8_t>(method.Method);
            annual.Open();
            const QStringList wrong = TypeEveryCell(annual, QStringLiteral("B0000"), method.LockedAnnual);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        }
        {
            QuarterTest::TQuarterWindow quarterly(QStringLiteral("C"), 2, method.Method);
            quarterly.Open();
            const QStringList wrong = TypeEveryCell(quarterly, QStringLiteral("B0B01"), method.LockedQuarterly);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        }
    }
}
