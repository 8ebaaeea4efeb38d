// The prior-year adjustments dialog of schedule A14 (往年损益调整所得税情况): the years' records in
// the list under their total ("合计"), the selected or new year's figures in an embedded protected
// sheet (AAA14) whose open cells take the entries and whose formulas show the computed amounts.
// The total's row shows the totals of all the years in the sheet, which then takes no typing;
// "添加" there opens an empty year.
#include "F1Book.h"
#include "F1View.h"
#include "FgnConst.h"
#include "FgnReports.h"
#include "HistoryEditor.h"
#include "ReportA1400.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QTreeWidget>

namespace Fgn2004 {

namespace {

const QString Note = QStringLiteral(
    "注：年度的范围必须在开业年度和报表年度前一个年度之间。如果填入年度\n"
    "　　信息不能添加，请确认企业基本信息中开业时间和报表年度是否正确。");
constexpr int ValueColumn = 4;
constexpr int YearRow = 2;  // the amounts in the rows below, in the form's order
constexpr int LastRow = YearRow + AdjustAmounts;
const QString TotalKey = QStringLiteral("合计");

class TfrmAdjust : public THistoryEditor {
public:
    TfrmAdjust(QWidget* parent, TQvReportData* data, TRepA1400Data* block, int reportYear)
        : THistoryEditor(parent, QStringLiteral("TfrmAdjust"), QStringLiteral("往年损益调整所得税情况"),
                         QStringLiteral("企业以前年度损益情况列表(&L)："),
                         {QStringLiteral("年度"), QStringLiteral("以前年度损益调整额"), QStringLiteral("调整后应纳税所得额"),
                          QStringLiteral("应补（退）企业所得税"), QStringLiteral("应补（退）地方所得税")},
                         Note),
          m_block(block), m_reportYear(reportYear), m_declared(block->Declared), m_audit(block->Audit)
    {
        F1Book = new TF1Book(this);
        F1Book->setObjectName(QStringLiteral("F1Book"));
        LoadWorkbookResource(QStringLiteral("F1BOOK"), QStringLiteral("AAA14"), F1Book);
        F1Book->SetShowEditBar(false);
        F1Book->SetShowTabs(F1Off);
        F1Book->SetShowRowHeading(false);
        F1Book->SetShowColHeading(false);
        F1Book->SetShowZeroValues(false);
        F1Book->SetShowFormulas(false);
        F1Book->SetAllowFormulas(false);
        F1Book->SetAllowDesigner(false);
        F1Book->SetAllowMoveRange(false);
        F1Book->SetAllowObjSelections(false);
        F1Book->SetAllowCellTextDlg(false);
        F1Book->SetAllowAutoFill(false);
        F1Book->SetAllowFillRange(false);
        F1Book->SetShowLockedCellsError(false);
        F1Book->SetEnableProtection(true);
        F1Book->SetActiveCell(YearRow, ValueColumn);
        rgSheet = new TF1View(F1Book, this);
        rgSheet->setObjectName(QStringLiteral("F1BookView"));
        rgSheet->setMinimumHeight(420);
        AddEntry(QStringLiteral("所属年度的数据（在表中填写，按“添加”或“修改”存入列表）"), rgSheet);
        for (int row = YearRow; row <= LastRow; ++row)
            m_formulas.append(F1Book->FormulaRC(row, ValueColumn));
        connect(F1Book, &TF1Book::OnEndRecalc, this, [this] { UpdateButtons(); });
        connect(F1Book, &TF1Book::OnSelChange, this, [this] { UpdateButtons(); });
        // The total's row takes no selection (nothing to modify or delete): it is shown as current.
        connect(rlList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
            if (current && KeyOf(current) == TotalKey) {
                ShowTotal();
                UpdateButtons();
            }
        });
        // Another tab opens on its total, as the dialog does.
        connect(rzt, &QTabBar::currentChanged, this, [this] {
            m_showingTotal = true;
            Refresh();
        });
        FirstYear = OpeningYearOf(data, 1950);
        LastYear = reportYear - 1;
        resize(620, 820);
        Start(IsReportReadOnly(data), IsDeclareConfirmed(data));
    }

    TF1Book* F1Book = nullptr;
    TF1View* rgSheet = nullptr;

protected:
    TAdjustList& Current() { return CurrentTab() == AuditTab ? m_audit : m_declared; }
    const TAdjustList& Current() const { return CurrentTab() == AuditTab ? m_audit : m_declared; }

    // The entry as the sheet holds it, its computed amounts worked out.
    TAdjustYear Entry() const
    {
        TAdjustYear record;
        record.Year = static_cast<int>(std::lround(F1Book->NumberRC(YearRow, ValueColumn)));
        for (int k = 0; k < AdjustAmounts; ++k)
            record.Values[k] = F1Book->NumberRC(YearRow + 1 + k, ValueColumn);
        ComputeAdjustYear(record);
        return record;
    }
    const TAdjustYear* RecordOf(int year)
    {
        TAdjustList& list = Current();
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list[i].Year == year)
                return &list[i];
        return nullptr;
    }

    void FillList() override
    {
        TAdjustList& list = Current();
        const std::array<double, AdjustAmounts> total = TotalAdjustments(list, m_reportYear);
        const auto money = [](double v) { return QString::asprintf("%0.2f", v); };
        QTreeWidgetItem* totalRow = AddRow(TotalKey, {TotalKey, money(total[AdjYQNDSYTZE]), money(total[AdjTZH_YNSSDE]),
                                                      money(total[AdjYBTQYSDS]), money(total[AdjYBTDFSDS])});
        totalRow->setFlags(totalRow->flags() & ~Qt::ItemIsSelectable);
        if (m_showingTotal) {
            rlList->setCurrentItem(totalRow);
            ShowTotal();
        }
        for (const TAdjustYear& r : std::as_const(list))
            if (r.Year < m_reportYear)
                AddRow(QString::number(r.Year), {QString::number(r.Year), money(r.Values[AdjYQNDSYTZE]), money(r.Values[AdjTZH_YNSSDE]),
                                                 money(r.Values[AdjYBTQYSDS]), money(r.Values[AdjYBTDFSDS])});
    }
    // On the total "添加" opens an empty year: the total's key is no year's.
    QString EntryKey() const override { return m_showingTotal ? QString() : QString::number(Entry().Year); }
    QString EntryProblem() const override
    {
        if (m_showingTotal)
            return QString();
        const int year = Entry().Year;
        if (!YearInRange(year))
            return QStringLiteral("损益调整所属年度应在%1年至%2年之间。").arg(FirstYear).arg(LastYear);
        // The year of the record shown may change, but never to another record's year.
        const TAdjustList& list = Current();
        if (year != m_shownYear && std::any_of(list.begin(), list.end(), [year](const TAdjustYear& r) { return r.Year == year; }))
            return QStringLiteral("损益调整所属年度%1已有记录，不能保存为该年度。").arg(year);
        return QString();
    }
    bool EntryDiffers(const QTreeWidgetItem* row) const override
    {
        const TAdjustYear* stored = const_cast<TfrmAdjust*>(this)->RecordOf(KeyOf(row).toInt());
        const TAdjustYear entry = Entry();
        if (!stored)
            return true;
        for (int k = 0; k < AdjustAmounts; ++k)
            if (std::abs(entry.Values[k] - stored->Values[k]) > 1e-9)
                return true;
        return false;
    }
    void TakeRow(const QTreeWidgetItem* row) override
    {
        if (const TAdjustYear* record = RecordOf(KeyOf(row).toInt()))
            ShowYear(record);
    }
    // The last record of the year takes the entry; a year without one is appended. On the total
    // an empty year is opened instead.
    void StoreEntry() override
    {
        if (m_showingTotal) {
            ShowYear(nullptr);
            return;
        }
        const TAdjustYear entry = Entry();
        TAdjustList& list = Current();
        m_shownYear = entry.Year;
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list[i].Year == entry.Year) {
                list[i] = entry;
                return;
            }
        list.append(entry);
    }
    void DeleteRow(const QString& key) override
    {
        if (key == TotalKey)
            return;
        const int year = key.toInt();
        Current().removeIf([year](const TAdjustYear& r) { return r.Year == year; });
    }
    void Commit() override { m_block->Declared = m_declared; }

private:
    // The sheet with the figures of a year (a new one without a record): its entry cells open,
    // its computed cells the template's formulas.
    void ShowYear(const TAdjustYear* record)
    {
        m_showingTotal = false;
        m_shownYear = record ? record->Year : 0;
        F1Book->SetEnableProtection(false);
        F1Book->SetNumberRC(YearRow, ValueColumn, record ? record->Year : 0);
        for (int k = 0; k < AdjustAmounts; ++k) {
            const int row = YearRow + 1 + k;
            if (const QString& formula = m_formulas[row - YearRow]; !formula.isEmpty())
                F1Book->SetFormulaRC(row, ValueColumn, formula);
            else
                F1Book->SetNumberRC(row, ValueColumn, record ? record->Values[k] : 0);
        }
        F1Book->Recalc();
        F1Book->SetBackColor(QColor(Qt::white));
        F1Book->SetAllowInCellEditing(!ReadOnly());
        F1Book->SetEnableProtection(true);
        F1Book->SetModified(false);
    }
    // The sheet with the totals of the years shown: no year and no rates ("-"), the two balances
    // by the template's formulas from the totals above them; nothing can be typed.
    void ShowTotal()
    {
        m_showingTotal = true;
        const std::array<double, AdjustAmounts> total = TotalAdjustments(Current(), m_reportYear);
        F1Book->SetEnableProtection(false);
        F1Book->SetTextRC(YearRow, ValueColumn, QStringLiteral("-"));
        for (int k = 0; k < AdjustAmounts; ++k) {
            const int row = YearRow + 1 + k;
            if (IsAdjustRate(k))
                F1Book->SetTextRC(row, ValueColumn, QStringLiteral("-"));
            else if (k == AdjYBTQYSDS || k == AdjYBTDFSDS)
                F1Book->SetFormulaRC(row, ValueColumn, m_formulas[row - YearRow]);
            else
                F1Book->SetNumberRC(row, ValueColumn, total[k]);
        }
        F1Book->Recalc();
        F1Book->SetBackColor(ButtonFaceColor());
        F1Book->SetAllowInCellEditing(false);
        F1Book->SetEnableProtection(true);
        F1Book->SetModified(false);
    }

    TRepA1400Data* m_block;
    int m_reportYear;
    TAdjustList m_declared;
    TAdjustList m_audit;
    QStringList m_formulas;      // the template's formulas of the value cells, from the year's on
    bool m_showingTotal = true;  // the sheet shows the total, as when the dialog opens
    int m_shownYear = 0;         // the year of the record the sheet shows; 0 for a new year
};

}  // namespace

bool ShowAdjustDialog(TQvReportData* data)
{
    TRepA1400Data* block = A1400Of(data);
    if (!block || !data->Declare || !data->Report)
        return false;
    TfrmAdjust dialog(QApplication::activeWindow(), data, block, GetDeclareYear(data->Declare));
    if (dialog.exec() != QDialog::Accepted || IsReportReadOnly(data) || IsDeclareConfirmed(data))
        return false;
    data->Declare->Modified = 1;
    return true;
}

}  // namespace Fgn2004
