/*
 * Runs a table of loans with related parties: list lines in two sections, foreign and domestic,
 * beside fixed lines for a ratio, the other amounts and the totals. Country and currency are names
 * on the sheet and codes in the stored lines, with ShownText and StoredText converting between
 * them. Typed text is checked in EndEdit, while the pickers started by ExecuteAction write to the
 * sheet; LineCellBook tells both whether the current cell belongs to a line. CheckReport and
 * WriteXml then work from the stored values.
 */
#include "UnitReportACC07.h"

#include "AccPickers.h"
#include "AreaEntry.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDate.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "TaxmlFiling.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportACC01.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <libxml/tree.h>

namespace {

// Sheet columns of a line row: name, country, currency.
constexpr int NameColumn = 2;
// These are sheet columns, while the letters given to Column name columns of the form description.
constexpr int CountryColumn = 3;
constexpr int CurrencyColumn = 4;

enum : int { CmdPickCountry = 1, CmdPickParty = 2, CmdPickCurrency = 3 };

// The lines of the form: the ratio, each side's two "other" rows and its total, the grand total.
enum : int { RatioLine = 1, ForeignOtherIn = 2, ForeignOtherOut = 3, ForeignTotal = 4, DomesticOtherIn = 5,
             DomesticOtherOut = 6, DomesticTotal = 7, GrandTotal = 8 };

xmlNode* NewElement(xmlNode* parent, const char* name)
{
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
}

// A serial of 1 or less counts as no date, so an unfilled date, 0, is filed as empty text.
QString DateText(double serial) { return serial > 1 ? DateToYYYYMMDD(serial) : QString(); }

}  // namespace

TReportACC07::TReportACC07(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TFormReport(reports, index, std::move(form))
{
}

// Column 0 is the ratio, and 1 to 5 are the grand total's amounts in the order of the array: 3
// gives x, the interest paid. Any other column gives 0, and the row is ignored.
double TReportACC07::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t)
{
    static const char* const totals[] = {"e", "f", "x", "y", "h"};
    if (col == 0)
        return Value(data, RatioLine, Column("e")).AsDouble();
    if (col >= 1 && col <= 5)
        return DoubleOfCurrency(Amount(data, GrandTotal, Column(totals[col - 1])));
    return 0;
}

// Only the country and the currency are kept as codes. An empty code is shown as empty without a
// lookup.
QString TReportACC07::ShownText(int column, const QString& stored) const
{
    if (column == Column("k"))
        return stored.isEmpty() ? QString() : GetAreaCodeName(stored);
    if (column == Column("w"))
        return stored.isEmpty() ? QString() : GetWbCodeName(stored);
    return stored;
}

// Must stay the reverse of ShownText: a column converted in one and not in the other would be
// stored as a name or shown as a code.
QString TReportACC07::StoredText(int column, const QString& shown) const
{
    if (column == Column("k"))
        return GetAreaNameCode(shown.trimmed());
    if (column == Column("w"))
        return GetWbNameCode(shown.trimmed());
    return shown.trimmed();
}

// Gives the book only when the current cell is in this column of a line row. Both sections count,
// since the parties in each are related ones.
TF1Book* TReportACC07::LineCellBook(TQvReportData* data, int column) const
{
    TF1Book* book = WindowBook(data);
    return book && data->Active && book->Col() == column && SectionAt(data, book->Row()) >= 0 ? book : nullptr;
}

void TReportACC07::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // The entry is checked before the base class takes it. The area flag is true here and in the
    // PickAreaInto call, where the trade tables pass false; the two calls must agree.
    if (LineCellBook(data, CountryColumn))
        editString = CheckedAreaEntry(editString, true);
    else if (LineCellBook(data, CurrencyColumn))
        editString = CheckedCurrencyEntry(editString);
    TFormReport::EndEdit(data, editString, cancel);
}

void TReportACC07::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    AddOwnAction(data, CmdPickCountry, QStringLiteral("区域"), QStringLiteral("选择相应的国家或地区"));
    AddOwnAction(data, CmdPickParty, QStringLiteral("选择"), QStringLiteral("点击选择关联企业"));
    AddOwnAction(data, CmdPickCurrency, QStringLiteral("币种"), QStringLiteral("点击选择货币类型"));
}

void TReportACC07::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || IsReadOnly(data) || IsConfirmed(data))
        return;
    const int index = sender->ActionIndex;
    if (index == CmdPickCountry) {
        // The flag is set only when the picker reports true, so leaving it without a choice is no
        // edit.
        if (TF1Book* book = LineCellBook(data, CountryColumn); book && PickAreaInto(book, book->Row(), CountryColumn, true))
            book->SetModified(true);
    } else if (index == CmdPickParty) {
        if (TF1Book* book = LineCellBook(data, NameColumn); book && PickPartyInto(data, book, book->Row(), NameColumn, CountryColumn))
            book->SetModified(true);
    } else if (index == CmdPickCurrency) {
        if (TF1Book* book = LineCellBook(data, CurrencyColumn)) {
            const int row = book->Row();
            // The cell shows a name, so it is turned into a code first to hand the dialog the
            // current currency. An empty result leaves the cell alone.
            const QString code = SelectWbCode(QApplication::activeWindow(), CurrencyCodeOfText(book->TextRC(row, CurrencyColumn)));
            if (!code.isEmpty()) {
                // The name is written, not the code, because StoredText expects the shown form
                // when the cell is read back.
                book->SetTextRC(row, CurrencyColumn, GetWbCodeName(code));
                book->SetModified(true);
            }
        }
    }
}

void TReportACC07::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    // Without an item for an editable cell there is nothing to attach a picker to.
    TActionItemRec* item = EditableCellActionItem(data);
    if (!item)
        return;
    if (LineCellBook(data, NameColumn))
        item->Action = GetAction(data, CmdPickParty);
    else if (LineCellBook(data, CountryColumn))
        item->Action = GetAction(data, CmdPickCountry);
    else if (LineCellBook(data, CurrencyColumn))
        item->Action = GetAction(data, CmdPickCurrency);
}

void TReportACC07::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    const QList<TFormListLine>* lines = Lines(data);
    if (!checks.Active() || !lines)
        return;
    // A line either borrows (and pays interest) or lends (and earns it): once, however many.
    const auto filled = [](const TFormListLine& line, int column) {
        // Anything but zero counts as filled, so a negative amount does too.
        return TReportChecks::Compare(line.Values.value(column).AsAmount(), 0) != 0;
    };
    const int in = Column("e"), out = Column("f"), expense = Column("x"), income = Column("y");
    // The test starts from a principal amount. With 100 in e, a value in f or y is an error, while
    // interest in x is fine; with 100 in f, a value in e or x is the error.
    for (const TFormListLine& line : *lines)
        if ((filled(line, in) && (filled(line, out) || filled(line, income)))
            || (filled(line, out) && (filled(line, in) || filled(line, expense)))) {
            checks.Error(QStringLiteral("针对关联业务往来报告表7中的关联方，当您确定要填写“融入金额”时，“融出金额”与“应计利息收入”应为0，"
                                        "或者当您确定要填写“融出金额”时，“融入金额”与“应计利息支出”应为0"));
            // One message covers the whole table, so the first offending line ends the search.
            break;
        }
}

std::int32_t TReportACC07::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    if (!FormData(data) || !node)
        return TFormReport::WriteXml(data, node, reserved);
    // Clears what the node already holds, so that writing it again does not double the entries.
    ClearXmlChildren(node);
    const auto amount = [&](int line, const char* column) { return CurrToStr2(Amount(data, line, Column(column))); };
    // The two section totals and the grand total have the same five amounts, so one routine writes
    // all three and keeps their order alike.
    const auto sums = [&](xmlNode* element, int line) {
        SetXmlChildText(element, "rrje", amount(line, "e"));
        SetXmlChildText(element, "rcje", amount(line, "f"));
        SetXmlChildText(element, "yjlxzc", amount(line, "x"));
        SetXmlChildText(element, "yjlxsr", amount(line, "y"));
        SetXmlChildText(element, "dbf", amount(line, "h"));
    };
    SetXmlChildText(node, "tzbl", NumberTextTo15Digits(Value(data, RatioLine, Column("e")).AsDouble()));
    const TFormList& list = *Form().ShownList();
    // Each side names the kind of its list lines and the three fixed lines that close it.
    const struct {
        const char* Element;
        int Kind, OtherIn, OtherOut, Total;
    } sides[] = {{"jwglf", 1, ForeignOtherIn, ForeignOtherOut, ForeignTotal},
                 {"jnglf", 2, DomesticOtherIn, DomesticOtherOut, DomesticTotal}};
    for (const auto& side : sides) {
        xmlNode* element = NewElement(node, side.Element);
        // The whole list is gone through once per side, so lines of the two sections may be mixed
        // in it and still come out grouped, in list order.
        for (const TFormListLine& line : *Lines(data)) {
            // Kinds are compared by the section they belong to, not directly; Kind itself is not a
            // section index.
            if (list.SectionOfKind(line.Lead) != list.SectionOfKind(side.Kind))
                continue;
            const auto text = [&](const char* column) { return line.Texts.value(Column(column)); };
            const auto value = [&](const char* column) { return line.Values.value(Column(column)); };
            xmlNode* loan = NewElement(element, "dqrz");
            SetXmlChildText(loan, "glfmc", text("n"));
            SetXmlChildText(loan, "gjdqDm", text("k"));
            // An empty code is filed with an empty name and not looked up; the currency below
            // follows the same rule.
            SetXmlChildText(loan, "gjdqMc", text("k").isEmpty() ? QString() : GetAreaCodeName(text("k")));
            SetXmlChildText(loan, "bzDm", text("w"));
            SetXmlChildText(loan, "bzMc", text("w").isEmpty() ? QString() : GetWbCodeName(text("w")));
            SetXmlChildText(loan, "rrje", CurrToStr2(value("e").AsAmount()));
            SetXmlChildText(loan, "rcje", CurrToStr2(value("f").AsAmount()));
            SetXmlChildText(loan, "lv", NumberTextTo15Digits(value("r").AsDouble()));
            xmlNode* period = NewElement(loan, "rzqzsj");
            SetXmlChildText(period, "rqQ", DateText(value("s").AsDouble()));
            SetXmlChildText(period, "rqZ", DateText(value("t").AsDouble()));
            SetXmlChildText(loan, "yjlxzc", CurrToStr2(value("x").AsAmount()));
            SetXmlChildText(loan, "yjlxsr", CurrToStr2(value("y").AsAmount()));
            SetXmlChildText(loan, "dbfmc", text("g"));
            // The only amount of the line written with PlainAmountText; the dbf of the fixed lines
            // goes through CurrToStr2.
            SetXmlChildText(loan, "dbf", PlainAmountText(value("h").AsAmount()));
            SetXmlChildText(loan, "dbfv", NumberTextTo15Digits(value("q").AsDouble()));
        }
        // The other amounts are split as the lines are: this row files the borrowed sum and the
        // interest paid, the next one the lent sum and the interest earned.
        xmlNode* in = NewElement(element, "qtrrhj");
        SetXmlChildText(in, "rrje", amount(side.OtherIn, "e"));
        SetXmlChildText(in, "yjlxzc", amount(side.OtherIn, "x"));
        SetXmlChildText(in, "dbf", amount(side.OtherIn, "h"));
        xmlNode* out = NewElement(element, "qtrchj");
        SetXmlChildText(out, "rcje", amount(side.OtherOut, "f"));
        SetXmlChildText(out, "yjlxsr", amount(side.OtherOut, "y"));
        SetXmlChildText(out, "dbf", amount(side.OtherOut, "h"));
        sums(NewElement(element, "hj"), side.Total);
    }
    // The grand total stands outside both sides and comes last.
    sums(NewElement(node, "zj"), GrandTotal);
    return 0;
}
