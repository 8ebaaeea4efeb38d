// The prior-years profit dialog of the loss schedule A09 (企业往年盈亏情况): the profit history,
// one result per year before the report year, with the part of each year's profit that made up
// earlier losses.
#include "FgnConst.h"
#include "HistoryEditor.h"
#include "ReportA0900.h"
#include "ReportEINFO.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTreeWidget>

namespace Fgn2004 {

namespace {

const QString Note = QStringLiteral(
    "　　1.本界面中所指的利润（亏损）总额是企业该年度的利润（亏损）总额和应纳税所得额调增（减）额的合计数。\n"
    "　　2.年度的范围必须在开业年度和报表年度前一个年度之间。如果填入的年度信息不能添加，请确认你相应的信息中的开业时间和报表年度时间是否正确。\n"
    "　　3.为了能够正确计算出弥补数据，你需要填写从开业年度到报表年度前一个年度之间的所有年度的盈亏数据。");

// Edits working copies of the two histories. The overrides serve THistoryEditor, which holds the
// list and the entry fields, and nothing reaches the report's block before Commit.
class TfrmProfit : public THistoryEditor {
public:
    TfrmProfit(QWidget* parent, TQvReportData* data, TRepA0900Data* block, int reportYear)
        : THistoryEditor(parent, QStringLiteral("TfrmProfit"), QStringLiteral("企业往年盈亏情况"),
                         QStringLiteral("企业的盈亏数据列表(&L)："),
                         {QStringLiteral("年度"), QStringLiteral("利润（亏损）总额"), QStringLiteral("可弥补的以前年度亏损额")}, Note),
          m_block(block), m_reportYear(reportYear), m_declared(block->DeclaredHistory), m_audit(block->AuditHistory)
    {
        rsYear = NewYearEdit(this, "rsYear");
        rnProfit = NewAmountEdit(this, "rnProfit");
        AddEntry(QStringLiteral("年度"), rsYear);
        AddEntry(QStringLiteral("利润（亏损）总额"), rnProfit);
        // A converted domestic enterprise brings its years before the conversion.
        const TRepEINFOData* info = EINFOOf(dynamic_cast<IQvDeclare2*>(data->Declare->Declare)->FindReportData(data->Declare, IdEINFO));
        FirstYear = info && info->Converted ? 1950 : OpeningYearOf(data, 1950);
        LastYear = reportYear - 1;
        // If the opening year is the report year, FirstYear is greater than LastYear: 2005 and
        // 2004, for example. Ordering the two keeps the spin box's range valid.
        rsYear->setRange(std::min(FirstYear, LastYear), std::max(FirstYear, LastYear));
        rsYear->setValue(LastYear);
        // Comes last, when the years and fields are set. Called from this constructor rather than
        // the base's, it can reach the overrides below.
        Start(IsReportReadOnly(data), IsDeclareConfirmed(data));
    }

    QSpinBox* rsYear = nullptr;
    QDoubleSpinBox* rnProfit = nullptr;

protected:
    // The open tab decides which copy is listed, checked, stored into and deleted from.
    TProfitHistory& Current() { return CurrentTab() == AuditTab ? m_audit : m_declared; }
    const TProfitHistory& Current() const { return CurrentTab() == AuditTab ? m_audit : m_declared; }

    void FillList() override
    {
        TProfitHistory& history = Current();
        // StoreEntry sets only the year and the amount, so the history is carried through again
        // before its rows show Used.
        CarryProfits(history, std::numeric_limits<int>::max() / 2);
        for (const TProfitYear& y : history)
            if (y.Year < m_reportYear)
                AddRow(QString::number(y.Year), {QString::number(y.Year), QString::asprintf("%0.2f", y.Amount),
                                                  QString::asprintf("%0.2f", y.Used)})
                    ->setData(1, Qt::UserRole, y.Amount);
    }
    QString EntryKey() const override { return QString::number(rsYear->value()); }
    // An empty string means that the entry is accepted.
    QString EntryProblem() const override
    {
        if (!YearInRange(rsYear->value()))
            return QStringLiteral("年度应在%1年至%2年之间。").arg(FirstYear).arg(LastYear);
        // A year listed may be set to nothing; a new one needs its result.
        const int year = rsYear->value();
        const TProfitHistory& history = Current();
        if (rnProfit->value() == 0
            && std::none_of(history.begin(), history.end(), [year](const TProfitYear& y) { return y.Year == year; }))
            return QStringLiteral("请填写该年度的利润（亏损）总额。");
        return QString();
    }
    bool EntryDiffers(const QTreeWidgetItem* row) const override
    {
        // The tolerance is below one hundredth, so 100.00 and 100.01 differ while floating-point
        // noise does not count.
        return std::abs(rnProfit->value() - row->data(1, Qt::UserRole).toDouble()) > 0.001;
    }
    void TakeRow(const QTreeWidgetItem* row) override
    {
        rsYear->setValue(row->text(0).toInt());
        rnProfit->setValue(row->data(1, Qt::UserRole).toDouble());
    }
    // The last record of the year takes the amount; a year without one is appended.
    void StoreEntry() override
    {
        TProfitHistory& history = Current();
        for (qsizetype i = history.size() - 1; i >= 0; --i)
            if (history[i].Year == rsYear->value()) {
                history[i].Amount = rnProfit->value();
                return;
            }
        history.append(TProfitYear{rsYear->value(), rnProfit->value()});
    }
    void DeleteRow(const QString& key) override
    {
        const int year = key.toInt();
        // Removes all records of the year, where StoreEntry changes only the last one; otherwise
        // an earlier duplicate would reappear in the list.
        Current().removeIf([year](const TProfitYear& y) { return y.Year == year; });
    }
    // Writes back the declared history alone; the audit copy ends with the dialog.
    void Commit() override { m_block->DeclaredHistory = m_declared; }

private:
    TRepA0900Data* m_block;
    int m_reportYear;
    TProfitHistory m_declared;
    TProfitHistory m_audit;
};

}  // namespace

// Returns true only if the dialog was accepted and the report may be changed. The test follows the
// dialog, so a read-only report can still be looked at, and closing it with OK does not mark the
// declaration modified.
bool ShowProfitDialog(TQvReportData* data)
{
    TRepA0900Data* block = A0900Of(data);
    if (!block || !data->Declare || !data->Report)
        return false;
    TfrmProfit dialog(QApplication::activeWindow(), data, block, GetDeclareYear(data->Declare));
    if (dialog.exec() != QDialog::Accepted || IsReportReadOnly(data) || IsDeclareConfirmed(data))
        return false;
    data->Declare->Modified = 1;
    return true;
}

}  // namespace Fgn2004
