// The withholding report's kind definition: identity, its two reports, the taxpayers it serves,
// the question before a new report, the panel, toolbar, details dialog, the refused filing and
// the print list. The declaration class is the non-resident returns' one.
#include "UnitLevyplanNKJ.h"

#include "UnitReportEX000.h"
#include "WithholdDialogs.h"

namespace NonresW {

namespace {

// Both reports are present while the declaration may be edited.
Nonres::TWanted WantedReport(int, const QString&, int) { return Nonres::TWanted::Present; }

TCustomReport* NewReport(IQvReports* reports, int index)
{
    if (index == riEINFO)
        return new Nonres::TReportEINFO(reports, riEINFO);
    return new TReportEX000(reports, riEX000);
}

}  // namespace

const TReportCodeTable& CodeTable()
{
    static const TReportCodeTable table({
        {u"EINFO", u"扣缴企业所得税报告表封面"},
        {u"EX000", u"扣缴企业所得税报告表"},
    }, ReportIdBase);
    return table;
}

QString NewDeclareQuestion()
{
    return QStringLiteral(
        "请注意：有关Pellago·企业版（扣缴企业所得税报告表模块）更为精准业务需求，我们正在和相关部门进行进一步的核实和确认，"
        "和本模块进行衔接的征管系统也还未正式上线，故本系统暂不提供电子数据申报的功能，你可以先行进行数据填录和报表打印等工作，"
        "我们将在上述情况确认后发布正式的版本提供上述相关功能。\r\n你要继续使用本模块建立申报数据么？\r\n"
        "选择〔是〕继续使用本模块进行数据填录等相关工作；\r\n选择〔否〕暂时放弃使用，待到正式版再说。");
}

QString DeclareRefusal()
{
    return QStringLiteral("本版本暂不提供数据申报的功能，请待本模块升级到正式版本后再行使用本功能");
}

const Nonres::TNonresKindDef& WithholdKind()
{
    static const Nonres::TNonresKindDef def = [] {
        Nonres::TNonresKindDef d;
        d.Code = DeclareCode;
        d.Name = QStringLiteral("扣缴企业所得税报告表");
        d.PeriodKind = 4;  // 不定期
        d.IdBase = ReportIdBase;
        d.Table = &CodeTable;
        d.NewReport = &NewReport;
        d.Wanted = &WantedReport;
        d.CaptionFormat = QStringLiteral("%1年度扣缴企业所得税报告表");
        d.PrintTitle = QStringLiteral("扣缴企业所得税报告表");
        d.PrintIndexes = {riEX000};
        d.TemplateFolder = QStringLiteral(":/nonresw/F1BOOK");
        d.OfficeFlags = false;
        d.AnyTaxpayer = true;
        d.NewQuestion = NewDeclareQuestion();
        // Any number of reports may exist for one taxpayer and year.
        d.SamePeriodQuestion = false;
        d.DeclareRefusal = DeclareRefusal();
        d.EditDetail = &RunDetailDialog<TfrmDeclareDetail>;
        d.MainToolbar = Nonres::MainToolbarCommands(false);
        d.Groups = {{QStringLiteral("扣缴"), QStringLiteral("扣缴所得税报表"), QStringLiteral("扣缴企业所得税报告表列表"), u'T'}};
        // The annual return's schedules, statements and related-party forms are not here.
        d.NoCommands = {cmdStatementsStyle, cmdLossHistory, cmdInvestmentLosses, cmdNewForeignInvestment,
                        cmdDeleteForeignInvestment, cmdLossHistoryData, cmdLossSchedule, cmdAddRelatedParty,
                        cmdClearRelatedParty, cmdAddStatements, cmdClearStatements, cmdNewLedger, cmdDeleteLedger};
        return d;
    }();
    return def;
}

}  // namespace NonresW
