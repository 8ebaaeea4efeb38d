/*
 * Keeps the country of each foreign income line as a code while the sheet shows its name, and
 * checks the schedule's amounts against the main form and against each other. ShownText and
 * StoredText convert between the two forms, and EndEdit turns typed entries into names. The pick
 * command is created once, offered by ShowCellHelp and carried out by ExecuteAction; these and
 * EndEdit rely on CountryCellBook to tell whether the current cell is a country cell. CheckReport
 * compares column totals first, then goes through the lines one by one.
 */
#include "UnitReportA0600.h"

#include "AreaEntry.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "StandCodeItem.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The country column (B) and the command that picks a country.
constexpr int CountryColumn = 2;
constexpr int CmdPickCountry = 1;

}  // namespace

QString TReportA0600::ShownText(int, const QString& stored) const
{
    return stored.isEmpty() ? QString() : GetAreaCodeName(stored);
}

QString TReportA0600::StoredText(int, const QString& shown) const { return AreaCodeOfText(shown); }

// Gives the name first and the code second. The column is ignored here and in the two conversions
// above, so another column with conversions of its own would need a test in all three.
QStringList TReportA0600::XmlTexts(int, const QString& stored) const { return {ShownText(0, stored), stored}; }

void TReportA0600::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // CmdPickCountry ties the parts together: ExecuteAction compares it with ActionIndex, and
    // ShowCellHelp finds the action by it.
    TReportAction* pick = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                             QKeySequence(), CmdPickCountry, 71, true, false, true, false, QChar(),
                                             QStringLiteral("区域"), QStringLiteral("区域"), QStringLiteral("选择相应的国家或地区"));
    pick->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

TF1Book* TReportA0600::CountryCellBook(TQvReportData* data) const
{
    TF1Book* book = WindowBook(data);
    return book && data->Active && book->Col() == CountryColumn && SectionAt(data, book->Row()) >= 0 ? book : nullptr;
}

void TReportA0600::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    // The inherited handler has already seen the command; from here on only the country command on
    // a report open for editing goes further.
    if (!sender || sender->ActionIndex != CmdPickCountry || !sender->ReportData || IsReadOnly(sender->ReportData))
        return;
    if (TF1Book* book = CountryCellBook(sender->ReportData))
        PickAreaInto(book, book->Row(), CountryColumn, false);
}

void TReportA0600::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // The user may type a country's name or its code; the cell shows the name.
    if (CountryCellBook(data))
        editString = CheckedAreaEntry(editString, false);
    // The inherited handling comes last so that it receives the checked entry and not the raw
    // typing.
    TFormReport::EndEdit(data, editString, cancel);
}

void TReportA0600::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || IsReadOnly(data) || !CountryCellBook(data))
        return;
    if (TActionItemRec* item = window->GetCellActionItem())
        item->Action = GetAction(data, CmdPickCountry);
}

void TReportA0600::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active())
        return;
    // The index k is not the column number of the messages: total(6) is their column 7, and
    // total(9) to total(15) are their columns 11 to 17.
    const auto total = [&](int k) { return ListAmountTotal(data, k); };
    // Foreign income that makes good domestic losses is bounded by the losses of the main form.
    if (TQvReportData* main = Sibling(data, QStringLiteral("A0000"))) {
        const auto line = [&](int n) { return CurrencyOfDouble(main->Report->GetFloat(main, 0, n)); };
        const TFormCurrency x = line(13) + line(14) - line(15);
        const TFormCurrency line22 = line(22);
        if (TReportChecks::Compare(x, 0) < 0 && TReportChecks::Compare(total(6), 0) > 0
            && TReportChecks::Compare(total(6), -x) > 0)
            checks.Error(QStringLiteral("附表六境外所得弥补境内亏损额超过最大可弥补亏损限额，最大弥补境内亏损为 %1。")
                             .arg(TReportChecks::Amount(-x)),
                         main);
        if (TReportChecks::Compare(x, 0) < 0 && TReportChecks::Compare(line22, -x) < 0
            && TReportChecks::Compare(total(7), 0) > 0)
            checks.Error(QStringLiteral("境外所得还可弥补境内亏损，但未弥补亏损为 %1。").arg(TReportChecks::Amount(-x - line22)), main);
        if (TReportChecks::Compare(x, 0) >= 0 && TReportChecks::Compare(total(6), 0) != 0)
            checks.Error(QStringLiteral("当主表中第13+14-15行大于或等于0时，附表六当中的第7列合计项应当为0。"), main);
    }
    bool credits = false;
    for (int k = 9; k <= 14; ++k)
        credits = credits || TReportChecks::Compare(total(k), 0) != 0;
    // The two credit methods exclude each other, so an amount in total(15) may not stand beside
    // one in total(9) to total(14).
    if (TReportChecks::Compare(total(15), 0) != 0 && credits)
        checks.Error(QStringLiteral("请确认你所适用的境外所得已纳税款抵扣方法，当选择“分国不分项抵扣”方法时，附表六第17列不应填写数据。"
                                    "或当您选择“定率抵扣”方法时，附表六第11列至第16列不应填写数据。"));
    bool priorYears = false;
    bool domesticLoss = false;
    for (const TFormListLine& line : *Lines(data)) {
        const auto a = [&](int k) { return LineAmount(line, k); };
        // When a(10) is above a(11), a(13) may reach a(12) but not pass it: 100, 80, 20 and 30 for
        // a(10) to a(13) is reported. Otherwise a(13) must be 0. The flags gather over the lines,
        // so each message appears once at most.
        priorYears = priorYears
                     || (TReportChecks::Compare(a(10), a(11)) > 0 && TReportChecks::Compare(a(13), a(12)) > 0)
                     || (TReportChecks::Compare(a(10), a(11)) <= 0 && TReportChecks::Compare(a(13), 0) != 0);
        domesticLoss = domesticLoss || TReportChecks::Compare(a(6), a(1)) > 0;
    }
    if (priorYears)
        checks.Error(QStringLiteral("对于填写附表六第15列数据时，当第12列小于或等于第13列时，第15列的值应置为0，"
                                    "或者当第12列大于第13列时，第15列的值不应大于第14列的值。"));
    if (domesticLoss)
        checks.Error(QStringLiteral("附表六中的“可弥补境内亏损”不应该大于同一行次的“境外所得”，请检查数据的准确性。"));
}
