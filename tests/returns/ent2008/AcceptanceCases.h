// The enterprises of the acceptance test and the benchmarks: for each a year's figures as the
// user types them into the schedules of a 2008 annual return, the figures the program computes
// from them and the check list it then shows.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <utility>

namespace accept {

// The year of the returns: fixed, so that the packages' file names and dates hold from year to year.
constexpr int Year = 2009;
inline const QDate FillDate(2010, 4, 20);

inline const QString Annual = QStringLiteral("年度申报报表");
inline const QString Statements = QStringLiteral("附送财务报表");
inline const QString Ledgers = QStringLiteral("附送台账报表");
inline const QString RelatedGroup = QStringLiteral("关联业务往来报告表");

// The register's entry for a new annual return, which is made for last year, and that return's
// caption.
inline const QString NewAnnualEntry = QStringLiteral("新建〔企业所得税年度申报表〕");
inline const QString LastYearsCaption = QStringLiteral("%1年度企业所得税申报表").arg(QDate::currentDate().year() - 1);

// A text typed into a cell of a schedule, opened from its entry in the report panel, and what
// the cell then shows where that is not the text itself nor its number (a code shown by name).
struct TEntry {
    QString Group, Schedule;
    int Row, Col;
    QString Text;
    QString Shown = {};
};
// A figure the program computes: a cell of a schedule's book.
struct TFigure {
    QString Group, Schedule;
    int Row, Col;
    double Value;
};

// The main form's amount of a line, and an entry into it.
inline TFigure MainLine(int line, double value) { return {Annual, QStringLiteral("企业所得税年度纳税申报表（A类）"), line + 5, 8, value}; }
inline TEntry MainEntry(int line, const QString& text) { return {Annual, QStringLiteral("企业所得税年度纳税申报表（A类）"), line + 5, 8, text}; }
// A line of a one-column detail schedule (income, costs, incentives: the amounts in column C).
inline TEntry Detail(const QString& schedule, int line, const QString& text) { return {Annual, schedule, line + 4, 3, text}; }
// A line of the B-class form.
inline TEntry BLine(int line, const QString& text) { return {Annual, QStringLiteral("企业所得税年度纳税申报表（B类）"), line + 6, 7, text}; }
inline TFigure BFigure(int line, double value) { return {Annual, QStringLiteral("企业所得税年度纳税申报表（B类）"), line + 6, 7, value}; }

inline const QString A0101 = QStringLiteral("附表⒈收入明细表");
inline const QString A0201 = QStringLiteral("附表⒉成本费用明细表");
inline const QString A0102 = QStringLiteral("附表⒈金融企业收入明细表");
inline const QString A0202 = QStringLiteral("附表⒉金融企业成本费用明细表");
inline const QString A0103 = QStringLiteral("附表⒈事业单位、社会团体、民办非企业单位收入明细表");
inline const QString A0203 = QStringLiteral("附表⒉事业单位、社会团体、民办非企业单位支出明细表");
inline const QString A0300 = QStringLiteral("附表⒊纳税调整项目明细表");
inline const QString A0400 = QStringLiteral("附表⒋企业所得税弥补亏损明细表");
inline const QString A0500 = QStringLiteral("附表⒌税收优惠明细表");
inline const QString A0600 = QStringLiteral("附表⒍境外所得税抵免计算明细表");
inline const QString A0SUB = QStringLiteral("企业所得税汇总纳税分支机构分配表");
inline const QString B0100 = QStringLiteral("附表⒈税收优惠明细表");
inline const QString BalanceSheet = QStringLiteral("表⒈资产负债表");
inline const QString IncomeStatement = QStringLiteral("表⒉利润表");
// An amount of an attached statement.
inline TEntry Statement(const QString& statement, int row, int col, const QString& text) { return {Statements, statement, row, col, text}; }

// One enterprise's year.
struct TCase {
    const char* Name;  // of its golden folder
    QString Company, Number, Area;
    QList<std::pair<QString, QString>> TaxpayerFields;
    int Type = 0;       // A, B, both
    int AKind = 0;      // general, financial, public institution
    int BKind = 0;      // by revenue, by cost, by expenditure
    int Summarize = 0;  // not consolidated, consolidated (with its branch allocation)
    bool Statements = false;
    bool Ledger = false;  // Guangdong outside Shenzhen keeps a ledger and files a folder
    QList<TEntry> Entries;
    QList<TFigure> Figures;
    QStringList Errors, Doubts;  // the check list once the figures are in
    // A slip on the way, the error the check list shows for it, and the entry that mends it.
    std::optional<TEntry> Slip;
    QString SlipError;
    std::optional<TEntry> Mend;
};

inline const QString NoRelatedParty = QStringLiteral("请确定是否不报送“企业年度业务往来报告表”。");

inline QList<TCase> Cases()
{
    QList<TCase> cases;
    {
        // A manufacturer with a branch in Tianjin, a loss of two years ago still to carry
        // forward, research expenses, treasury-bond interest and income taxed in the US.
        TCase c;
        c.Name = "general";
        c.Company = QStringLiteral("北京华联精密机械有限公司");
        c.Number = QStringLiteral("110108700012345");
        c.Area = QStringLiteral("110108");
        c.Summarize = 1;
        c.Statements = true;
        c.Entries = {
            Detail(A0101, 4, QStringLiteral("8650000")), Detail(A0101, 5, QStringLiteral("420000")),
            Detail(A0101, 9, QStringLiteral("35000")), Detail(A0101, 24, QStringLiteral("50000")),
            Detail(A0201, 3, QStringLiteral("6120000")), Detail(A0201, 4, QStringLiteral("260000")),
            Detail(A0201, 8, QStringLiteral("28000")), Detail(A0201, 21, QStringLiteral("12000")),
            Detail(A0201, 23, QStringLiteral("30000")), Detail(A0201, 26, QStringLiteral("410000")),
            Detail(A0201, 27, QStringLiteral("530000")), Detail(A0201, 28, QStringLiteral("45000")),
            MainEntry(3, QStringLiteral("46000")), MainEntry(9, QStringLiteral("120000")),
            // Entertainment 60,000 in the books; fines 12,000; the US income taken out.
            {Annual, A0300, 31, 4, QStringLiteral("60000")}, {Annual, A0300, 36, 4, QStringLiteral("12000")},
            {Annual, A0300, 33, 4, QStringLiteral("30000")}, {Annual, A0300, 33, 5, QStringLiteral("30000")},
            {Annual, A0300, 17, 7, QStringLiteral("100000")},
            // The loss of two years ago, made good this year.
            {Annual, A0400, 10, 4, QStringLiteral("-210000")}, {Annual, A0400, 10, 12, QStringLiteral("210000")},
            Detail(A0500, 2, QStringLiteral("20000")), Detail(A0500, 10, QStringLiteral("80000")),
            Detail(A0500, 45, QStringLiteral("86")), Detail(A0500, 46, QStringLiteral("12000000")),
            Detail(A0500, 47, QStringLiteral("工业企业")),
            // Direct credit for the US: 100,000 income, 18,000 paid there.
            {Annual, A0600, 6, 2, QStringLiteral("840"), QStringLiteral("美国")}, {Annual, A0600, 6, 3, QStringLiteral("100000")},
            {Annual, A0600, 6, 4, QStringLiteral("100000")}, {Annual, A0600, 6, 12, QStringLiteral("18000")},
            {Annual, A0600, 6, 13, QStringLiteral("25000")},
            {Annual, A0SUB, 9, 2, QStringLiteral("120116700054321")},
            {Annual, A0SUB, 9, 3, QStringLiteral("北京华联精密机械有限公司天津分公司")},
            {Annual, A0SUB, 9, 4, QStringLiteral("2100000")}, {Annual, A0SUB, 9, 5, QStringLiteral("380000")},
            {Annual, A0SUB, 9, 6, QStringLiteral("1500000")},
            MainEntry(34, QStringLiteral("300000")),
            // The statements of the accounting system: the year's profit as in the return, and
            // the balance sheet at the year's end.
            Statement(IncomeStatement, 6, 4, QStringLiteral("9070000")), Statement(IncomeStatement, 7, 4, QStringLiteral("6380000")),
            Statement(IncomeStatement, 8, 4, QStringLiteral("46000")), Statement(IncomeStatement, 10, 4, QStringLiteral("7000")),
            Statement(IncomeStatement, 11, 4, QStringLiteral("410000")), Statement(IncomeStatement, 12, 4, QStringLiteral("530000")),
            Statement(IncomeStatement, 13, 4, QStringLiteral("45000")), Statement(IncomeStatement, 15, 4, QStringLiteral("120000")),
            Statement(IncomeStatement, 17, 4, QStringLiteral("50000")), Statement(IncomeStatement, 18, 4, QStringLiteral("42000")),
            Statement(IncomeStatement, 20, 4, QStringLiteral("362000")),
            Statement(BalanceSheet, 7, 4, QStringLiteral("3200000")), Statement(BalanceSheet, 16, 4, QStringLiteral("1800000")),
            Statement(BalanceSheet, 26, 4, QStringLiteral("6500000")), Statement(BalanceSheet, 27, 4, QStringLiteral("1300000")),
            Statement(BalanceSheet, 9, 8, QStringLiteral("1268000")), Statement(BalanceSheet, 14, 8, QStringLiteral("62000")),
            Statement(BalanceSheet, 35, 8, QStringLiteral("6000000")), Statement(BalanceSheet, 41, 8, QStringLiteral("2870000")),
        };
        c.Figures = {MainLine(1, 9105000), MainLine(2, 6408000), MainLine(10, 1786000), MainLine(13, 1794000),
                     MainLine(14, 36000),  MainLine(15, 200000),  MainLine(17, 20000),   MainLine(20, 80000),
                     MainLine(23, 1630000), MainLine(24, 210000), MainLine(25, 1420000), MainLine(27, 355000),
                     MainLine(31, 25000),  MainLine(32, 18000),   MainLine(33, 362000),  MainLine(40, 62000),
                     {Statements, IncomeStatement, 19, 4, 1794000}, {Statements, IncomeStatement, 21, 4, 1432000},
                     {Statements, BalanceSheet, 43, 4, 10200000}, {Statements, BalanceSheet, 43, 8, 10200000}};
        c.Doubts = {NoRelatedParty};
        cases << c;
    }
    {
        // A rural bank in Guangzhou: interest and fees against interest on deposits and
        // running costs; it keeps a ledger of income recognised at different times.
        TCase c;
        c.Name = "financial";
        c.Company = QStringLiteral("广州番禺珠江村镇银行股份有限公司");
        c.Number = QStringLiteral("440113750088123");
        c.Area = QStringLiteral("440113");
        c.AKind = 1;
        c.Ledger = true;
        c.Entries = {
            Detail(A0102, 4, QStringLiteral("1200000")), Detail(A0102, 7, QStringLiteral("18500000")),
            Detail(A0102, 11, QStringLiteral("650000")),
            Detail(A0202, 7, QStringLiteral("7800000")), Detail(A0202, 12, QStringLiteral("120000")),
            Detail(A0202, 15, QStringLiteral("6300000")),
            MainEntry(3, QStringLiteral("1050000")), MainEntry(34, QStringLiteral("700000")),
            {Ledgers, QStringLiteral("表⒈收入税法与会计时间性差异明细表"), 6, 2, QStringLiteral("贷款利息收入跨年确认")},
            {Ledgers, QStringLiteral("表⒈收入税法与会计时间性差异明细表"), 6, 4, QStringLiteral("150000")},
            {Ledgers, QStringLiteral("表⒈收入税法与会计时间性差异明细表"), 6, 6, QStringLiteral("180000")},
        };
        c.Figures = {MainLine(1, 20350000), MainLine(2, 14220000), MainLine(10, 5080000), MainLine(13, 5080000),
                     MainLine(25, 5080000), MainLine(27, 1270000), MainLine(40, 570000)};
        c.Doubts = {NoRelatedParty};
        cases << c;
    }
    {
        // A private vocational school: tuition and a government grant that is not taxed, whose
        // spending is not deducted either.
        TCase c;
        c.Name = "institution";
        c.Company = QStringLiteral("成都市光华职业技能培训学校");
        c.Number = QStringLiteral("510105450067890");
        c.Area = QStringLiteral("510105");
        c.AKind = 2;
        c.Entries = {
            Detail(A0103, 2, QStringLiteral("500000")), Detail(A0103, 5, QStringLiteral("3600000")),
            Detail(A0103, 6, QStringLiteral("420000")), Detail(A0103, 9, QStringLiteral("30000")),
            Detail(A0103, 11, QStringLiteral("500000")),
            Detail(A0203, 6, QStringLiteral("3400000")), Detail(A0203, 7, QStringLiteral("310000")),
            Detail(A0203, 11, QStringLiteral("20000")), Detail(A0203, 12, QStringLiteral("20000")),
            {Annual, A0300, 43, 4, QStringLiteral("20000")},
            MainEntry(34, QStringLiteral("60000")),
        };
        c.Figures = {MainLine(1, 4520000), MainLine(2, 3710000), MainLine(10, 810000), MainLine(11, 30000),
                     MainLine(13, 840000), MainLine(14, 20000), MainLine(15, 500000), MainLine(16, 500000),
                     MainLine(23, 360000), MainLine(25, 360000), MainLine(27, 90000), MainLine(40, 30000)};
        c.Doubts = {NoRelatedParty};
        cases << c;
    }
    {
        // A restaurant whose income the tax office deems at 10% of its revenue.
        TCase c;
        c.Name = "bclass";
        c.Company = QStringLiteral("昆明滇池阳光餐饮管理有限公司");
        c.Number = QStringLiteral("530112670011223");
        c.Area = QStringLiteral("530112");
        c.Type = 1;
        c.Entries = {BLine(1, QStringLiteral("1860000")), BLine(2, QStringLiteral("10%")), BLine(14, QStringLiteral("40000")),
                     Detail(B0100, 45, QStringLiteral("12")), Detail(B0100, 46, QStringLiteral("900000"))};
        c.Figures = {BFigure(3, 186000), BFigure(12, 46500), BFigure(15, 6500)};
        // A reduction typed in larger than the tax itself.
        c.Slip = BLine(13, QStringLiteral("50000"));
        c.SlipError = QStringLiteral("B表当中第13行“减免所得税额”应不大于第12行“应纳所得税额”。");
        c.Mend = BLine(13, QStringLiteral("0"));
        cases << c;
    }
    {
        // A trading company that keeps accounts for its wholesale business and has the income of
        // its shop deemed at 8% of the shop's costs.
        TCase c;
        c.Name = "cclass";
        c.Company = QStringLiteral("武汉江城百货贸易有限公司");
        c.Number = QStringLiteral("420106730044556");
        c.Area = QStringLiteral("420106");
        c.Type = 2;
        c.BKind = 1;
        c.Entries = {
            Detail(A0101, 4, QStringLiteral("2300000")), Detail(A0201, 3, QStringLiteral("1900000")),
            Detail(A0201, 27, QStringLiteral("250000")), MainEntry(34, QStringLiteral("30000")),
            BLine(4, QStringLiteral("460000")), BLine(5, QStringLiteral("8%")),
        };
        c.Figures = {MainLine(13, 150000), MainLine(25, 150000), MainLine(27, 37500), MainLine(40, 7500),
                     BFigure(6, 40000), BFigure(12, 10000), BFigure(15, 10000)};
        c.Doubts = {NoRelatedParty};
        cases << c;
    }
    return cases;
}

// A case in failure messages: its name.
inline void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

}  // namespace accept
