// Writes the seeds of the prepayment returns' fuzz targets with their own writers:
// fuzz_seeds_prepay <folder>.
#include "FuzzKit.h"
#include "PrepayFixture.h"

namespace {

// The formula lines, definitions file and documents of the prepayment returns.
void PrepaySeeds()
{
    // Seeded as it stands, since the definitions target parses its whole input.
    const QByteArray definitionsFile = FuzzReadFile(DefinitionsFile());
    FuzzSeed("prepay_definitions", QStringLiteral("Levyplan.xml"), definitionsFile);
    TPrepayWorld world;
    int n = 0;
    // The two added lines bring in functions, powers and a bracketed suffix whatever the
    // definitions use. They need the "x=" only to be split: the seed is the expression without its
    // target, and lines that do not split take no number.
    for (const QString& line : world.Definitions->FormulaLines() +
                                   QStringList{QStringLiteral("x=(1100!G15+1100!F20+1100!F22)*0.25"),
                                               QStringLiteral("x=sqrt(abs(-16))^2-sign(1100!F18[SQ])+GE0")}) {
        QString target, expression;
        if (Levyplan::SplitFormulaLine(line, target, expression))
            FuzzSeed("prepay_expr", QString::number(++n), expression.toUtf8());
    }
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    // The kinds follow the switch in FuzzPrepayDocument: 0 is quarterly, 1 monthly and 2
    // withholding.
    const struct {
        char kind;
        TDeclareRec* decl;
    } documents[] = {
        {0, world.AddQuarter(2012, 2, {{"Branch", "0"}, {"CWBB", "1"}})},
        {1, world.Add(world.Monthly, QDate(2011, 3, 1), QDate(2011, 3, 31), {{"Branch", "1"}})},
        {2, world.Add(world.Withholding, QDate(2012, 5, 31), QDate(2012, 5, 31))},
    };
    for (const auto& document : documents) {
        // Cell F8 is filled in every record before the bytes are taken, so the documents carry an
        // entered value.
        for (Levyplan::TVatReportData* record : Levyplan::ReportRecords(document.decl))
            LevyXml::SetCellValue(record->Data, QStringLiteral("F8"), QStringLiteral("1234.5"));
        FuzzSeed("prepay_document", QStringLiteral("kind%1").arg(int(document.kind)),
                 char(document.kind) + world.Quarterly->DocumentBytes(document.decl));
    }
}

}  // namespace

int main(int argc, char** argv) { return FuzzSeedsMain(argc, argv, PrepaySeeds); }
