// Every form of the quarterly prepayment return in the real program, for each form, edition,
// method and consolidated role, every cell typed key by key: the cells the taxpayer fills take
// what is typed and hold it once the return is saved and opened again; the computed cells (by the
// sheet or by the return's own formulas), the cells filled from the taxpayer's data and the
// captions refuse it.
#include "PrepayProgram.h"
#include "TypingSweep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr int CmdSave = 1;

// A quarterly return as chosen in its properties dialog.
struct TQuarterCase {
    const char* Name;
    int Taxpayer;
    int Year;
    int Quarter;
    int Form;    // 0 the A form, 1 the B form
    int Method;  // how the taxable income is computed
    int Branch;  // -1 not consolidated, 0 the head office, 1 a branch
    bool AcrossRegions;
    bool Statements;
    // Per report code, the cells the taxpayer fills.
    QList<std::pair<int, const char*>> Entries;
};

TModalDriver::TStep ChooseProperties(const TQuarterCase& c)
{
    return [&c](QWidget* window) {
        ChoosePeriod(window, c.Year, c.Quarter);
        ChooseRadio(window, "rgTypes", c.Form);
        ChooseRadio(window, "rgCalc", c.Method);
        if (c.Branch >= 0) {
            SetChecked(Usable<QCheckBox>(window, QStringLiteral("cbBranch")));
            ChooseRadio(window, "rgBranch", c.Branch);
            if (c.AcrossRegions)
                SetChecked(Usable<QCheckBox>(window, QStringLiteral("cbKuadiqu")));
        }
        if (c.Statements)
            SetChecked(Usable<QCheckBox>(window, QStringLiteral("cbFinance")));
        ConfirmDialog(window);
    };
}

// Shows a report of the open return through its own command, as its entry in the window does.
void Show(TProgramRun& run, TQvReportData* data)
{
    IReportAction* own = data->Report->GetAction(data, 0);
    ASSERT_NE(own, nullptr) << data->Name.toStdString();
    own->ActionObject()->trigger();
    ASSERT_TRUE(WaitFor([&] { return run.OpenDecl()->EditWindow->GetCurrentReport() == data; })) << data->Name.toStdString();
}

}  // namespace

TEST_F(PrepayProgram, EveryCellTheTaxpayerFillsTakesTypingAndEveryOtherRefusesIt)
{
    // The head office's figures and each branch's identity and three factors; the statements'
    // items (their headings and totals stay empty).
    const char* allocation = "C6,D6,F6,H6,B9:F18";
    const char* balanceSheet = "C7:D18,C20:D38,G7:H19,G21:H29,G31:H36,G38:H38";
    const char* incomeStatement = "C6:D22,C24:D25";
    const char* cashFlows = "C7:D16,C18:D29,C31:D43,C47:D63,C65:D67,C69:D73";
    // The A form of the 2008 edition (lines 2 to 22 in rows 8 to 28) and of the 2011 edition
    // (lines 2 to 32 in rows 7 to 37), the B forms (one column), the allocation tables and the
    // statements of either accounting system.
    const TQuarterCase cases[] = {
        {"A 2008, actual profit", 0, 2010, 1, 0, 0, -1, false, false, {{1100, "F8:F10,F13,G14"}}},
        {"A 2008, last year's income", 0, 2010, 2, 0, 1, -1, false, false, {{1100, "G17"}}},
        {"A 2008, the authority's method", 0, 2010, 3, 0, 2, -1, false, false, {{1100, "F22"}}},
        {"A 2008, head office", 1, 2010, 4, 0, 0, 0, false, true,
         {{1100, "F8:F10,F13,G14"}, {1201, allocation}, {5001, "C7:D20,C22:D24,C26:D34,C36:D39,C42:D43,G7:H20,G22:H22,G24:H29,G31:H32,G35:H43"},
          {5002, "C6:D21,C24:D29"}, {5003, "C7:C16,C18:C27,C29:C39,C43:C59,C61:C63,C65:C69"}}},
        {"A 2008, branch", 0, 2011, 1, 0, 0, 1, false, false, {{1100, "F26,F27,G27"}}},
        {"B 2008, income", 0, 2009, 1, 1, 0, -1, false, false, {{2100, "G8:G9,G21"}}},
        {"B 2008, costs", 0, 2009, 2, 1, 1, -1, false, false, {{2100, "G12:G13,G21"}}},
        {"B 2008, expenditure", 0, 2009, 3, 1, 2, -1, false, false, {{2100, "G16:G17,G21"}}},
        {"A 2011, actual profit", 0, 2012, 1, 0, 0, -1, false, false, {{1110, "F7:F13,F17,G18,F19,F21"}}},
        {"A 2011, last year's income", 0, 2012, 2, 0, 1, -1, false, false, {{1110, "G24"}}},
        {"A 2011, the authority's method", 0, 2012, 3, 0, 2, -1, false, false, {{1110, "F29"}}},
        {"A 2011, head office across regions", 0, 2012, 4, 0, 0, 0, true, true,
         {{1110, "F7:F13,F17,G18,F19,F21,F34,F35"}, {1211, allocation}, {7001, balanceSheet}, {7002, incomeStatement}, {7003, cashFlows}}},
        {"A 2011, branch", 0, 2013, 1, 0, 0, 1, false, false, {{1110, "F7:F13,F17,G18,F19,F21,F33,F36:G37"}}},
        {"B 2011, income", 0, 2014, 1, 1, 0, -1, false, false, {{2110, "G7:G9,G11,G18"}}},
        {"B 2011, costs", 0, 2014, 2, 1, 1, -1, false, false, {{2110, "G13:G14,G18"}}},
        {"B 2011, expenditure", 0, 2014, 3, 1, 2, -1, false, false, {{2110, "G21"}}},
    };
    // The second keeps its books by the enterprise accounting system, whose statements differ.
    const QString taxpayers[] = {QStringLiteral("广州南岭电子有限公司"), QStringLiteral("广州珠江贸易有限公司")};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(taxpayers[0], QStringLiteral("440106555666777"), QStringLiteral("440106"));
        run.NewTaxpayer(taxpayers[1], QStringLiteral("440106555666888"), QStringLiteral("440106"),
                        {{"SYKJZD", QStringLiteral("企业会计制度")}});
        for (const TQuarterCase& c : cases) {
            SCOPED_TRACE(c.Name);
            run.Select(taxpayers[c.Taxpayer]);
            ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税季报〕"), {ChooseProperties(c)}));
            QList<TFormSweep> sweeps;
            QList<int> codes;
            for (TQvReportData* data : *run.OpenDecl()->ReportDataList)
                codes << data->Report->GetDataCode(data);
            QList<int> expected;
            for (const auto& [code, entries] : c.Entries)
                expected << code;
            ASSERT_EQ(codes, expected);
            for (int i = 0; i < codes.size(); ++i) {
                TQvReportData* data = run.OpenDecl()->ReportDataList->at(i);
                Show(run, data);
                sweeps.append({QString::number(codes[i]), CellNames(QLatin1String(c.Entries[i].second))});
                // Each branch's taxpayer id and name are texts, whatever is typed into them.
                if (codes[i] == 1201 || codes[i] == 1211)
                    sweeps.last().Texts = CellNames(QStringLiteral("B9:C18"));
                const QStringList wrong = SweepShownForm(run, sweeps.last());
                EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
            }
            const QString caption = run.OpenDecl()->Caption;
            run.RunCommand(CmdSave);
            run.CloseTab();

            ASSERT_TRUE(run.OpenReturn(caption));
            for (int i = 0; i < codes.size(); ++i) {
                Show(run, run.OpenDecl()->ReportDataList->at(i));
                const QStringList lost = LostEntries(run, sweeps[i]);
                EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
            }
            run.CloseTab();
        }
    }), 0);
}
