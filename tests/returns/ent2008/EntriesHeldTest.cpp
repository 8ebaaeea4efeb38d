// What a change of the report set asks about: a report holds entries once the user typed a figure
// or a text into one of its own entry cells, and neither before nor because another report fed it.
#include "Ent2008Window.h"
#include "LevyplanReportSet.h"
#include "TestUtil.h"
#include "LossSchedule.h"
#include "UnitReportF2009.h"

#include <QDialog>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every instance of the declaration that holds entries, by name.
QStringList HoldingEntries(TEnt2008Declaration& d)
{
    return ReportsHoldingEntries(&d.Decl, [](TQvReportData*) { return true; });
}

// The same of the declaration saved and opened again.
QStringList HoldingEntriesReopened(TEnt2008Window& d)
{
    TEnt2008Window reopened(false);
    reopened.Params.Values = d.Params.Values;
    reopened.Load(d.Stream());
    return HoldingEntries(reopened);
}

// The sheet cell (row, column) of the first entry cell of a form, of its lines or else of its
// list's first section (an amount before a text, which may have to be a code), and what a user
// types there; nullopt when it has none.
struct TEntryCell {
    int Row = 0;
    int Col = 0;
    QString Text;
};
std::optional<TEntryCell> FirstEntryCell(TFormReport* report, TQvReportData* data, const QStringList& locked)
{
    const TFormDescription& form = report->Form();
    const auto isText = [&](const TFormCell& cell, int c) { return form.Columns[c].Text || cell.Format == u"text"; };
    const auto typed = [&](const TFormCell& cell, int c) {
        if (cell.Format == u"date")
            return QStringLiteral("2008-03-18");
        return isText(cell, c) ? QStringLiteral("甲") : QStringLiteral("7");
    };
    for (const bool texts : {false, true}) {
        for (const TFormLine& line : form.Lines)
            for (int c = 0; c < line.Cells.size(); ++c) {
                const int row = report->SheetRowOf(data, form.SheetRow(line.Number));
                const int col = form.Columns[c].SheetColumn;
                if (line.Cells[c].Role == TFormRole::Entry && col > 0 && isText(line.Cells[c], c) == texts &&
                    !locked.contains(form.Code + u'!' + SheetColumnName(col) + QString::number(row)))
                    return TEntryCell{row, col, typed(line.Cells[c], c)};
            }
        if (const TFormList* list = form.ShownList())
            for (int c = 0; c < list->Sections.value(0).Cells.size(); ++c) {
                const TFormCell& cell = list->Sections[0].Cells[c];
                if (cell.Role == TFormRole::Entry && form.Columns[c].SheetColumn > 0 && isText(cell, c) == texts)
                    return TEntryCell{list->SectionFirstRow(0), form.Columns[c].SheetColumn, typed(cell, c)};
            }
    }
    return std::nullopt;
}

}  // namespace

TEST(Ent2008EntriesHeld, AReportHoldsEntriesOnceAFigureIsTypedIntoItAndNotForWhatOthersFeedIt)
{
    AutoAnswerMessages(QMessageBox::No);
    QSet<QString> swept;
    for (const TEnterpriseKind& kind : EnterpriseKinds()) {
        SCOPED_TRACE(kind.Name);
        TEveryReportWindow d(kind);
        // Every report shown once, as the user goes through a new return: none holds anything.
        for (TQvReportData* data : TReportDataList(*d.Decl.ReportDataList))
            d.Kind->ActivateReport(data);
        EXPECT_EQ(HoldingEntries(d), QStringList()) << "a new return";
        EXPECT_EQ(HoldingEntriesReopened(d), QStringList()) << "a new return saved and opened again";

        for (TQvReportData* data : TReportDataList(*d.Decl.ReportDataList)) {
            const QString code = LevyplanCodeTable().Code(LevyplanCodeTable().IndexOfId(data->Report->GetDataCode(data)));
            if (swept.contains(code) && code != u"A0000")
                continue;
            std::optional<TEntryCell> cell;
            if (auto* form = dynamic_cast<TFormReport*>(data->Report))
                cell = FirstEntryCell(form, data, kind.Locked);
            else if (auto* statement = dynamic_cast<TReportF2009*>(data->Report))
                cell = TEntryCell{statement->Areas().Areas().first().Origin.y(), statement->Areas().Areas().first().Origin.x(),
                                  QStringLiteral("7")};
            if (!cell)
                continue;
            swept.insert(code);
            SCOPED_TRACE(code.toStdString());
            d.Kind->ActivateReport(data);
            // A value picked from a list opens its picker, which is closed again.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            closer.start(0);
            ASSERT_TRUE(d.TypeInto(cell->Row, cell->Col, cell->Text)) << cell->Row << "," << cell->Col;
            d.Kind->ReadBackActiveReport(&d.Decl);
            EXPECT_EQ(HoldingEntries(d), QStringList{data->Name}) << "typed at " << cell->Row << "," << cell->Col;
            EXPECT_EQ(HoldingEntriesReopened(d), QStringList{data->Name}) << "typed at " << cell->Row << "," << cell->Col;
            // Deleted again, the report is empty again.
            ASSERT_TRUE(d.TypeInto(cell->Row, cell->Col, QString()));
            d.Kind->ReadBackActiveReport(&d.Decl);
            EXPECT_EQ(HoldingEntries(d), QStringList()) << "deleted at " << cell->Row << "," << cell->Col;
        }
    }
}

TEST(Ent2008EntriesHeld, TheLossScheduleHoldsTheEarlierYearsItIsGivenNotTheMainFormsResult)
{
    TEnt2008Window d;
    TQvReportData* losses = d.Data("A0400");
    auto* report = dynamic_cast<TLossScheduleReport*>(losses->Report);
    ASSERT_NE(report, nullptr);
    // This year's result typed into the main form (line 3, a cost, makes a loss).
    d.Show("A0000");
    ASSERT_TRUE(d.TypeInto(8, 8, QStringLiteral("7000")));
    for (const bool history : {false, true}) {
        SCOPED_TRACE(history ? "history entry" : "table entry");
        if (history) {
            // The schedule's switch, its question answered Yes.
            d.Show("A0400");
            AutoAnswerMessages(QMessageBox::Yes);
            report->GetAction(losses, LossCmdSwitchMode)->Execute();
            ASSERT_TRUE(report->HistoryMode(losses));
        }
        d.Show("A0400");
        d.Show("A0000");
        EXPECT_EQ(HoldingEntries(d), QStringList{d.Data("A0000")->Name});
        EXPECT_EQ(HoldingEntriesReopened(d), QStringList{d.Data("A0000")->Name});
    }
    // An earlier year's result typed on the history page is the schedule's.
    d.Kind->ActivateReport(d.Kind->FindReportData(&d.Decl, HisIReportId));
    ASSERT_TRUE(d.TypeInto(6, 2, QStringLiteral("-100")));
    d.Kind->ReadBackActiveReport(&d.Decl);
    EXPECT_EQ(HoldingEntries(d), (QStringList{d.Data("A0000")->Name, losses->Name}));
}
