// Every cell of every described schedule as the user meets it, in each kind of return: typed
// through the grid's own edit, an entry cell takes what is typed, and a cell that is computed,
// fed by another schedule, always zero, a kept rate, a year, a total or a fixed mark refuses it.
#include "Ent2008Window.h"
#include "LevyplanReportSet.h"
#include "TestUtil.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// What a user types into a cell.
QString Typed(const TFormDescription& form, const TFormCell& cell, int column)
{
    if (cell.Format == u"date")
        return QStringLiteral("2008-03-18");
    // ACC09's treaty answer takes 是 or 否 only.
    if (form.Code == u"ACC09" && (column == form.ColumnOf(QStringLiteral("e")) || column == form.ColumnOf(QStringLiteral("y"))))
        return QStringLiteral("是");
    if (form.Columns[column].Text || cell.Format == u"text")
        return QStringLiteral("甲");
    return QStringLiteral("1");
}

struct TCellTyping {
    QString Cell;  // "A0000!H14"
    TFormRole Role;
    bool Taken;
};

// Types into each cell of the shown schedule's lines and of the first row of each section of its
// list: what each cell did with it (a cell whose value is picked takes it when it offers the
// picker).
QList<TCellTyping> TypeEveryCell(TEnt2008Window& d, TQvReportData* data)
{
    auto* report = dynamic_cast<TFormReport*>(data->Report);
    const TFormDescription& form = report->Form();
    QList<TCellTyping> cells;
    const auto type = [&](int row, int c, const TFormCell& cell) {
        const int column = form.Columns[c].SheetColumn;
        // A cell whose value is picked opens its picker, which is closed again.
        bool picked = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                picked = true;
                dialog->reject();
            }
        });
        closer.start(0);
        const bool taken = d.TypeInto(row, column, Typed(form, cell, c)) || picked;
        cells.append({form.Code + u'!' + SheetColumnName(column) + QString::number(row), cell.Role, taken});
    };
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role != TFormRole::None)
                type(report->SheetRowOf(data, form.SheetRow(line.Number)), c, line.Cells[c]);
    if (const TFormList* list = form.ShownList())
        for (int s = 0; s < list->Sections.size(); ++s)
            for (int c = 0; c < list->Sections[s].Cells.size(); ++c)
                if (list->Sections[s].Cells[c].Role != TFormRole::None)
                    type(list->SectionFirstRow(s), c, list->Sections[s].Cells[c]);
    return cells;
}

}  // namespace

TEST(Ent2008Typing, EveryEntryCellTakesTypingAndNoOtherCellDoes)
{
    AutoAnswerMessages(QMessageBox::No);
    QSet<QString> swept;
    for (const TEnterpriseKind& kind : EnterpriseKinds()) {
        SCOPED_TRACE(kind.Name);
        TEveryReportWindow d(kind);
        for (TQvReportData* data : TReportDataList(*d.Decl.ReportDataList)) {
            auto* report = dynamic_cast<TFormReport*>(data->Report);
            // Each schedule once, the main form in every kind (its lines differ with the kind).
            if (!report || (swept.contains(report->Form().Code) && report->Form().Code != u"A0000"))
                continue;
            swept.insert(report->Form().Code);
            d.Kind->ActivateReport(data);
            for (const TCellTyping& typing : TypeEveryCell(d, data)) {
                const bool entry = typing.Role == TFormRole::Entry && !kind.Locked.contains(typing.Cell);
                EXPECT_EQ(typing.Taken, entry) << typing.Cell.toStdString() << (entry ? " refuses typing" : " takes typing");
            }
        }
    }
}
