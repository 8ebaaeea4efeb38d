// The grid of a form report computes what the report stores and files: values drawn into every
// cell the report keeps (through SetFloat, as typing and the other forms hand them in), the
// report shown in a book as the edit window shows it, the sheet's own formulas left to compute,
// and every computed cell of the grid compared with the report's value.
#pragma once

#include "F1Book.h"
#include "UnitFormReport.h"
#include "formkit/FormDraws.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

inline void ExpectGridComputesWhatTheReportStores(TQvReportData* data, QRandomGenerator& random, int rounds = 30)
{
    auto* report = dynamic_cast<TFormReport*>(data->Report);
    ASSERT_NE(report, nullptr);
    const TFormDescription& form = report->Form();
    for (int round = 0; round < rounds; ++round) {
        for (const TFormLine& line : form.Lines)
            for (int c = 0; c < line.Cells.size(); ++c) {
                const TFormCell& cell = line.Cells[c];
                if (form.Columns[c].Text || (cell.Role != TFormRole::Entry && cell.Role != TFormRole::Fed))
                    continue;
                const bool rate = cell.Format == u"percent" || form.CellFormat({line.Number, c}) == TFormFormat::Ratio;
                report->SetFloat(data, c + 1, line.Number, (rate ? DrawFormRate(random) : DrawFormAmount(random)).AsDouble());
            }
        TF1Book book;
        report->LoadBook(data, &book);
        book.Recalc();
        for (const TFormCellRef& ref : form.ComputeOrder()) {
            const double shown = book.NumberRC(form.SheetRow(ref.Line), form.Columns[ref.Column].SheetColumn);
            const double stored = report->GetFloat(data, ref.Column + 1, ref.Line);
            if (form.Cell(ref)->Storage == TFormStorage::Double)
                EXPECT_NEAR(shown, stored, 1e-9) << form.CellName(ref).toStdString();
            else
                EXPECT_EQ(CurrencyOfDouble(shown), CurrencyOfDouble(stored)) << form.CellName(ref).toStdString();
        }
    }
}
