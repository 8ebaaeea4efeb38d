// The foreign income dialog of the foreign tax credit schedule A12 (企业的外国税额扣除情况): a
// line per year and country with the domestic and foreign taxable income and the foreign tax
// paid, and the credit of each line as the schedule works it out.
#include "FgnConst.h"
#include "HistoryEditor.h"
#include "ReportA1200.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace Fgn2004 {

namespace {

const QString Note = QStringLiteral(
    "注：年度的范围必须在开业年度和报表年度之间。如果出现问题，请在基本信息中确认你的开业年度和相应的报表年度信息是否正确。");

// Identifies a line by year and country, such as "2003", a tab, then the country name. List rows,
// the entry and deletion build their keys here, so they compare equal only as long as this format
// is shared.
QString LineKey(int year, const QString& nation) { return QString::number(year) + u'\t' + nation; }

// The Chinese names of the area list, China itself left out.
QStringList Nations()
{
    // The name is the third tab-separated field of an item; items without one are skipped. Without
    // an area list the result is empty, and a country can still be typed because the combo box is
    // editable.
    QStringList names;
    if (const QStringList* items = GetAreaItems())
        for (const QString& item : *items)
            if (!item.startsWith(QStringLiteral("156")))
                if (const QString name = item.section(u'\t', 2, 2).trimmed(); !name.isEmpty())
                    names << name;
    return names;
}

// Edits copies of the declared and audit lines, so cancelling leaves the schedule's block as it
// was. The base class drives the dialog: it asks for the entry's key and problem to decide which
// button is enabled, calls StoreEntry or DeleteRow on the list of the current tab, then has
// FillList rebuild the rows from that list.
class TfrmForeign : public THistoryEditor {
public:
    TfrmForeign(QWidget* parent, TQvReportData* data, TRepA1200Data* block, int reportYear)
        : THistoryEditor(parent, QStringLiteral("TfrmForeign"), QStringLiteral("企业的外国税额扣除情况"),
                         QStringLiteral("企业的外国税额扣除情况(&L)："),
                         {QStringLiteral("年度"), QStringLiteral("国家地区"), QStringLiteral("国内应纳所得"),
                          QStringLiteral("境外应纳所得"), QStringLiteral("境外实纳所得"), QStringLiteral("应扣境外所得税额")},
                         Note),
          m_block(block), m_reportYear(reportYear), m_declared(block->DeclaredLines), m_audit(block->AuditLines)
    {
        rsYear = NewYearEdit(this, "rsYear");
        rcNation = new QComboBox(this);
        rcNation->setObjectName(QStringLiteral("rcNation"));
        rcNation->setEditable(true);
        rcNation->addItems(Nations());
        rcNation->setCurrentIndex(-1);
        rnLocal = NewAmountEdit(this, "rnLocal");
        rnOuter = NewAmountEdit(this, "rnOuter");
        rnTaxs = NewAmountEdit(this, "rnTaxs");
        // The order of these calls fixes the order of the header sections, each of which belongs
        // to the editor added with it.
        AddEntry(QStringLiteral("年度"), rsYear);
        AddEntry(QStringLiteral("国家地区"), rcNation);
        AddEntry(QStringLiteral("国内应纳税所得额"), rnLocal);
        AddEntry(QStringLiteral("境外应纳税所得额"), rnOuter);
        AddEntry(QStringLiteral("境外实纳税所得税额"), rnTaxs);
        FirstYear = OpeningYearOf(data, QDate::currentDate().year());
        LastYear = reportYear;
        // An opening year later than the report year would turn the range upside down; the smaller
        // of the two as lower bound then leaves just the report year to choose.
        rsYear->setRange(std::min(FirstYear, LastYear), LastYear);
        rsYear->setValue(LastYear);
        // Has to come last: Start fills the list through the overrides below, which use the
        // editors and the year bounds set above.
        Start(IsReportReadOnly(data), IsDeclareConfirmed(data));
    }

    QSpinBox* rsYear = nullptr;
    QComboBox* rcNation = nullptr;
    QDoubleSpinBox* rnLocal = nullptr;
    QDoubleSpinBox* rnOuter = nullptr;
    QDoubleSpinBox* rnTaxs = nullptr;

protected:
    TForeignLines& Current() { return CurrentTab() == AuditTab ? m_audit : m_declared; }

    // Grouped by country, years ascending; the credit of each line as the schedule credits it.
    void FillList() override
    {
        TForeignLines& lines = Current();
        // Countries are collected in order of first appearance before any line is worked on; this
        // list later decides the order of the groups.
        QStringList nations;
        for (const TForeignLine& line : std::as_const(lines))
            if (!nations.contains(line.Nation))
                nations.append(line.Nation);
        TForeignLines ordered;
        for (const QString& nation : std::as_const(nations)) {
            // Called for its effect on the lines, whose credits are shown below; its result is not
            // used. It must run before the country's lines are copied into the new order.
            ForeignRowOf(lines, nation, m_reportYear);
            for (const TForeignLine& line : std::as_const(lines))
                if (line.Nation == nation)
                    ordered.append(line);
        }
        // Lines for A 2003, B 2002 and A 2002 come out as A 2002, A 2003, B 2002. The sort is
        // stable, so lines sharing year and country keep their order, on which picking the last of
        // them in StoreEntry relies.
        std::stable_sort(ordered.begin(), ordered.end(), [&nations](const TForeignLine& a, const TForeignLine& b) {
            const qsizetype na = nations.indexOf(a.Nation), nb = nations.indexOf(b.Nation);
            return na != nb ? na < nb : a.Year < b.Year;
        });
        lines = ordered;
        for (const TForeignLine& line : std::as_const(lines)) {
            QTreeWidgetItem* row = AddRow(LineKey(line.Year, line.Nation),
                                          {QString::number(line.Year), line.Nation, QString::asprintf("%0.2f", line.DomesticIncome),
                                           QString::asprintf("%0.2f", line.ForeignIncome), QString::asprintf("%0.2f", line.ForeignTax),
                                           QString::asprintf("%0.2f", line.Credit)});
            // AddRow aligns every column after the first to the right; the country is text and
            // goes back to the left.
            row->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
            // The unformatted amounts are kept beside the displayed text, so that TakeRow and
            // EntryDiffers need not parse two-decimal strings. The credit is worked out, not
            // entered, and needs no such copy.
            row->setData(2, Qt::UserRole, line.DomesticIncome);
            row->setData(3, Qt::UserRole, line.ForeignIncome);
            row->setData(4, Qt::UserRole, line.ForeignTax);
            // A country found in the lines but not in the area list is added, so that it can be
            // chosen again.
            if (rcNation->findText(line.Nation) < 0)
                rcNation->addItem(line.Nation);
        }
    }
    QString EntryKey() const override { return LineKey(rsYear->value(), rcNation->currentText().trimmed()); }
    QString EntryProblem() const override
    {
        // The first failing test supplies the message: year, then country, then amounts. One
        // amount other than zero is enough, and a negative one counts.
        if (!YearInRange(rsYear->value()))
            return QStringLiteral("年度应在%1年至%2年之间。").arg(FirstYear).arg(LastYear);
        if (rcNation->currentText().trimmed().isEmpty())
            return QStringLiteral("请选择或填写国家地区。");
        if (rnLocal->value() == 0 && rnOuter->value() == 0 && rnTaxs->value() == 0)
            return QStringLiteral("请填写所得或境外已纳税额。");
        return QString();
    }
    bool EntryDiffers(const QTreeWidgetItem* row) const override
    {
        // The tolerance lies below the editors' step of 0.01, so rounding noise in a double is no
        // change, while 100.00 against 100.01 is.
        return std::abs(rnLocal->value() - row->data(2, Qt::UserRole).toDouble()) >= 0.001
               || std::abs(rnOuter->value() - row->data(3, Qt::UserRole).toDouble()) >= 0.001
               || std::abs(rnTaxs->value() - row->data(4, Qt::UserRole).toDouble()) >= 0.001;
    }
    void TakeRow(const QTreeWidgetItem* row) override
    {
        rsYear->setValue(row->text(0).toInt());
        rcNation->setCurrentText(row->text(1));
        rnLocal->setValue(row->data(2, Qt::UserRole).toDouble());
        rnOuter->setValue(row->data(3, Qt::UserRole).toDouble());
        rnTaxs->setValue(row->data(4, Qt::UserRole).toDouble());
    }
    // The last line of the year and country takes the amounts; else a line is appended.
    void StoreEntry() override
    {
        TForeignLines& lines = Current();
        const QString nation = rcNation->currentText().trimmed();
        TForeignLine* target = nullptr;
        for (TForeignLine& line : lines)
            if (line.Year == rsYear->value() && line.Nation == nation)
                target = &line;
        if (!target) {
            // The pointer is taken only after the append, which may move the list's elements. The
            // new line's credit is worked out when the list is next filled.
            lines.append(TForeignLine{rsYear->value(), nation});
            target = &lines.last();
        }
        target->DomesticIncome = rnLocal->value();
        target->ForeignIncome = rnOuter->value();
        target->ForeignTax = rnTaxs->value();
    }
    void DeleteRow(const QString& key) override
    {
        // Removes each line with this key, so duplicates that share year and country go together.
        Current().removeIf([&key](const TForeignLine& line) { return LineKey(line.Year, line.Nation) == key; });
    }
    // Until this point the block still holds the old declared lines; the list is written back in
    // the order FillList gave it.
    void Commit() override { m_block->DeclaredLines = m_declared; }

private:
    TRepA1200Data* m_block;
    int m_reportYear;
    TForeignLines m_declared;
    TForeignLines m_audit;
};

}  // namespace

bool ShowForeignDialog(TQvReportData* data)
{
    TRepA1200Data* block = A1200Of(data);
    if (!block || !data->Declare)
        return false;
    TfrmForeign dialog(QApplication::activeWindow(), data, block, GetDeclareYear(data->Declare));
    // The dialog can also be opened just for viewing, so acceptance alone does not count as a
    // change: a read-only or confirmed declaration is not marked as modified here.
    if (dialog.exec() != QDialog::Accepted || IsReportReadOnly(data) || IsDeclareConfirmed(data))
        return false;
    data->Declare->Modified = 1;
    return true;
}

}  // namespace Fgn2004
