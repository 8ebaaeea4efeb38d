// A definitions file of the prepayment returns from any bytes: a refused file says why; an
// accepted one defines every report a declaration can select, its formula lines parse, and a
// quarterly declaration built from it is saved in a form that loads the same.
#include "ExpressionParsers.h"
#include "FuzzKit.h"
#include "PrepayFixture.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    QString error;
    std::shared_ptr<const Levyplan::TDefinitions> definitions =
        Levyplan::TDefinitions::Parse(FuzzBytes(data, size), QStringLiteral("Levyplan.xml"), &error);
    if (!definitions) {
        FuzzCheck(!error.isEmpty(), "a refused file says why");
        return 0;
    }
    for (int code : Levyplan::SelectableReportCodes())
        FuzzCheck(definitions->FindReport(QString::number(code)) != nullptr, "every selectable report is defined");
    TExpParser parser;
    for (const QString& line : definitions->FormulaLines()) {
        QString target, expression;
        if (Levyplan::SplitFormulaLine(line, target, expression))
            FuzzCheck(parser.SetExpression(expression), "every formula line parses");
    }
    TPrepayWorld world(definitions);
    TDeclareRec* decl = world.AddQuarter(2012, 1, {{"Branch", "0"}, {"CWBB", "1"}});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    world.Quarterly->SaveToStream(decl, &out);
    const QByteArray saved = out.data();
    QBuffer in;
    in.setData(saved);
    in.open(QIODevice::ReadOnly);
    FuzzCheck(world.Quarterly->LoadFromStream(decl, &in) > 0, "a declaration of the definitions loads again");
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    world.Quarterly->SaveToStream(decl, &again);
    FuzzCheck(again.data() == saved, "and is saved the same");
    return 0;
}
