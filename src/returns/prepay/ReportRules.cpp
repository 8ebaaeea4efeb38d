// Rules of the A and B forms (1100, 1110, 2110) and the 2011 allocation table (1211). Sheet rows
// of the 2011 A form are its line numbers plus 5 (line 2 is row 7).
#include "ReportRules.h"

#include "F1Book.h"
#include "LevyXml.h"
#include "LevyplanImpl.h"
#include "QvNumbers.h"
#include "Reports.h"
#include "SettingsUnit.h"
#include "UnitLevyplanCommon.h"

#include <QDate>

namespace Levyplan {

namespace {

// Rows of the 2011 A form whose year-to-date column adds this period to the previous one's.
constexpr int YearToDateRows[] = {7, 8, 9, 10, 11, 12, 13, 14, 17, 19, 21, 25, 27, 29, 31, 32, 33, 34, 35};

// Cuts a negative product to zero: F14 of 1000 with F15 of 0.25 gives 250, while F14 of -1000
// gives 0.
const char F16Formula[] = "IF(F14*F15>=0,F14*F15,0)";
const char G16Formula[] = "IF(G14*G15>=0,G14*G15,0)";

// The existence of the attribute is the test, so a value of 0 counts as well. Null options give
// false.
bool HasBranch(TXmlNode options) { return options && QvXml::HasAttribute(options, "Branch"); }
// Has no null test of its own, so FormUnlockCells asks HasBranch first.
QString Branch(TXmlNode options) { return QvXml::Attribute(options, "Branch"); }

QString TodayText()
{
    // Month and day are not padded: the fifth of March 2024 reads 2024年3月5日.
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
}

// Text made only of blanks counts as empty. A date already entered stays, so finishing the sheet
// again on another day does not change it.
void EnterTodayWhenEmpty(TF1Book* book, int row, int col)
{
    if (book->TextRC(row, col).trimmed().isEmpty())
        book->SetEntryRC(row, col, TodayText());
}

// The stored G column of the report 1110 of the declaration before this one in its year.
TVatReportData* PreviousA2011(TVatReportData* data)
{
    // The earlier declaration's data is loaded before its report is looked up. Without such a
    // declaration, or when loading fails, the result is null.
    TDeclareRec* previous = LatestEarlierDeclaration(data->Declare);
    TCustomDeclare* kind = TCustomDeclare::Of(data->Declare);
    if (!previous || !kind->EnsureDataLoaded(previous, true))
        return nullptr;
    return kind->FindReportDataByCode(previous, 1110);
}

}  // namespace

void ApplyFormFormulas(TVatReportData* data, TF1Book* book, TXmlNode options)
{
    if (data->Code != 1110)
        return;
    if (!HasBranch(options)) {
        book->SetFormulaRC(16, 6, QString::fromLatin1(F16Formula));
    } else {
        book->SetNumberRC(16, 6, 0);
        if (LevyXml::Integer(options, "TransRegional") > 0) {
            static const char* const Bases[] = {"G20", "F27", "F29"};
            // Picks the cell the shares are taken from; a value out of range falls back to G20.
            // The shares add up to the whole: a base of 1000 gives 250, 250 and 500.
            const int ctype = LevyXml::Integer(options, "CType");
            const QString base = QString::fromLatin1(Bases[ctype >= 0 && ctype <= 2 ? ctype : 0]);
            book->SetFormulaRC(31, 6, base + QStringLiteral("*0.25"));
            book->SetFormulaRC(32, 6, base + QStringLiteral("*0.25"));
            book->SetFormulaRC(33, 6, base + QStringLiteral("*0.50"));
        }
    }
    const bool quarterly = PeriodKindOf(data->Declare->Declare) == 2;
    // One period's part of the yearly figure in G24: 120000 gives 30000 for a quarter or 10000 for
    // a month.
    book->SetFormulaRC(25, 6, quarterly ? QStringLiteral("G24/4") : QStringLiteral("G24/12"));
    TVatReportData* previous = PreviousA2011(data);
    // The earlier total goes into the formula as a number, not a reference: row 7 with a stored G7
    // of 1500 becomes F7+1500.00. A later change to the earlier declaration shows only once this
    // has run again.
    for (int row : YearToDateRows)
        book->SetFormulaRC(row, 7, QStringLiteral("F%1+%2").arg(row).arg(FixedDecimalText(StoredNumber(previous, QStringLiteral("G%1").arg(row)), 2)));
}

// Adapts the list of cells to the branch role. A role other than 0 or 1, or a report other than
// 1100 and 1110, leaves the list as passed in.
QString FormUnlockCells(TVatReportData* data, TXmlNode options, const QString& list)
{
    if (!HasBranch(options))
        return list;
    const QString branch = Branch(options);
    if (data->Code == 1100) {
        if (branch == QStringLiteral("0"))
            return list + QStringLiteral(",F24:G26");
        // Replaces the list instead of extending it, so for this role the cells passed in are
        // dropped.
        if (branch == QStringLiteral("1"))
            return QStringLiteral("F26:G28");
    } else if (data->Code == 1110) {
        if (branch == QStringLiteral("0"))
            return list + QStringLiteral(",F31:G35");
        if (branch == QStringLiteral("1"))
            return list + QStringLiteral(",F33,G33,F36:G37");
    }
    return list;
}

void FinishForm(TVatReportData* data, TF1Book* book, TXmlNode options)
{
    switch (data->Code) {
    case 1110:
        if (HasBranch(options)) {
            // A consolidated payer at the standard rate computes line 11 like anyone else.
            if (CompareFloat(book->NumberRC(15, 6), 0.25) == 0)
                book->SetFormulaRC(16, 6, QString::fromLatin1(F16Formula));
            // Column G is tested against its own rate, so one column can get the formula while the
            // other keeps what it had.
            if (CompareFloat(book->NumberRC(15, 7), 0.25) == 0)
                book->SetFormulaRC(16, 7, QString::fromLatin1(G16Formula));
        }
        EnterTodayWhenEmpty(book, 44, 3);
        break;
    case 2110:
        EnterTodayWhenEmpty(book, 27, 3);
        break;
    case 1211: {
        // Positions count back from the last row because the table's length varies: with 25 rows
        // the totals stand in row 21 and sum rows 9 to 20, and the date goes into row 24.
        const int last = book->MaxRow();
        for (const char column : {'D', 'E', 'F', 'H', 'I'})
            book->SetFormulaRC(last - 4, column - 'A' + 1,
                               QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1Char(column)).arg(9).arg(last - 5));
        EnterTodayWhenEmpty(book, last - 1, 2);
        break;
    }
    default:
        break;
    }
}

// The tests do not stop at the first failure, so one pass can report several errors. Reports other
// than 1110 and 2110 add no messages.
void CheckFormRules(TVatReportData* data, TReportExInfoList* messages)
{
    if (!data || !messages)
        return;
    auto value = [data](const char* cell) { return StoredNumber(data, QString::fromLatin1(cell)); };
    auto below = [](double x) { return CompareFloat(x, 0) < 0; };
    auto above = [](double a, double b) { return CompareFloat(a, b) > 0; };
    auto add = [&](std::uint8_t kind, const char16_t* text) {
        messages->append(NewReportExInfo(data, kind, QString::fromUtf16(text)));
    };
    if (data->Code == 1110) {
        if (below(value("F7")))
            add(QvMsgError, u"第2行“营业收入”必须大于等于0。");
        if (below(value("F8")))
            add(QvMsgError, u"第3行“营业成本”必须大于等于0。");
        if (below(value("F11")))
            add(QvMsgError, u"第6行“不征税收入”必须大于等于0。");
        if (below(value("F12")))
            add(QvMsgError, u"第7行“免税收入”必须大于等于0。");
        // With 100 + 50 - 20 - 30 = 100, a loss of 100 passes and 120 fails; when the sum is
        // negative, only a loss of 0 passes.
        const double sum = value("F9") + value("F10") - value("F11") - value("F12");
        const double loss = value("F13");
        if (below(loss) || (!below(sum) && above(loss, sum)) || (below(sum) && CompareFloat(loss, 0) != 0))
            add(QvMsgError, u"第8行“弥补以前年度亏损”必须大于等于0。当第4＋5－6－7行≥0时，第8行≤第4＋5－6－7行；"
                            u"当第4＋5－6－7行＜0时，第8行必须填0。");
        // Tested only when Branch is present: with F14 at 1000, F16 may be at most 250.
        if (HasBranch(DeclareOptions(data->Declare)) && above(value("F16"), value("F14") * 0.25))
            add(QvMsgError, u"第11行，当汇总纳税纳税人总机构和分支机构适用不同税率时，第11行≤第9×10行。");
        // F17 must lie between 0 and F16, so an F16 of 0 leaves 0 as the only accepted value.
        if (above(value("F17"), value("F16")) || below(value("F17")))
            add(QvMsgError, u"第12行“减免所得税额”必须大于等于0，第12行≤第11行。");
        if (below(value("F21")))
            add(QvMsgError, u"第16行“以前年度多缴在本期抵缴所得税额”必须大于等于0。");
        if (below(value("G24")))
            add(QvMsgError, u"第19行“上一纳税年度应纳税所得额”必须大于等于0。");
        if (below(value("F29")))
            add(QvMsgError, u"第24行“本月（季）确定预缴所得税额”必须大于等于0。");
        if (below(value("F31")))
            add(QvMsgError, u"第26行“总机构应分摊所得税额”必须大于等于0。");
        if (below(value("F32")))
            add(QvMsgError, u"第27行“财政集中分配所得税额”必须大于等于0。");
        if (below(value("F33")))
            add(QvMsgError, u"第28行“分支机构应分摊所得税额”必须大于等于0。");
        if (below(value("F34")))
            add(QvMsgError, u"第29行“总机构独立生产经营部门应分摊所得税额”必须大于等于0。");
        if (below(value("F35")))
            add(QvMsgError, u"第30行“总机构已撤销分支机构应分摊所得税额”必须大于等于0。");
        if (below(value("F36")))
            add(QvMsgError, u"第31行“分配比例”必须大于等于0。");
        // The hints depend on no value, so they are added at each check of this form, even when no
        // rule is broken.
        add(QvMsgHint, u"办理多缴抵缴业务，请纳税人到主管税务机关办理。");
        add(QvMsgHint, u"第14行“特定业务预缴（征）所得税额”，纳税人与税务机关确认后填写。");
    } else if (data->Code == 2110) {
        if (below(value("G7")))
            add(QvMsgError, u"第1行“收入总额”必须大于等于0。");
        if (below(value("G8")))
            add(QvMsgError, u"第2行“不征税收入”必须大于等于0。");
        if (below(value("G9")))
            add(QvMsgError, u"第3行“免税收入”必须大于等于0。");
        if (below(value("G13")))
            add(QvMsgError, u"第7行“成本费用总额”必须大于等于0。");
        if (below(value("G14")))
            add(QvMsgError, u"第8行“税务机关核定的应税所得率”必须大于等于0。");
    }
}

}  // namespace Levyplan
