// The 2004 forms described on the kit: their committed templates of both views and their cell
// help are what the descriptions give, the sheet computes every computed cell exactly as the
// forms do, every leaf of a filing body is a figure or text of the form, and the blocks are as
// large as the return's data format has them.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "FormBlock.h"
#include "FormHelp.h"
#include "FormTemplate.h"
#include "QvGbk.h"
#include "SheetTemplate.h"
#include "XmlDoc.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Fgn2004;

namespace {

QStringList DescribedCodes()
{
    QStringList codes;
    for (const QString& name : QDir(QStringLiteral(":/fgn2004/forms")).entryList({QStringLiteral("*.form")}))
        codes.append(name.chopped(5));
    return codes;
}

QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A figure for a cell: a rate of four decimals where the line shows rates; else an amount in
// cents, or a quarter or half of a cent, so that products land on half cents and rates of four
// decimals make long fractions.
double RandomFigure(QRandomGenerator& random, const TFormDescription& form, const TFormCellRef& ref)
{
    if (form.CellFormat(ref) == TFormFormat::Ratio)
        return random.bounded(10001) / 10000.0;
    const double cents = (static_cast<double>(random.bounded(2000000001)) - 1000000000) / 100;
    switch (random.bounded(4)) {
    case 0:
        return cents + 0.005;
    case 1:
        return std::trunc(cents) + 0.5;
    default:
        return cents;
    }
}

// The texts of an element's children, "NAME=text" each; an element with children of its own
// gives its name and theirs after it.
void Leaves(xmlNode* parent, const QString& path, QStringList* out)
{
    for (xmlNode* node = parent->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const QString name = path + QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        bool elements = false;
        for (xmlNode* child = node->children; child; child = child->next)
            elements = elements || child->type == XML_ELEMENT_NODE;
        if (elements) {
            Leaves(node, name + u'/', out);
        } else {
            xmlChar* text = xmlNodeGetContent(node);
            out->append(name + u'=' + QString::fromUtf8(reinterpret_cast<const char*>(text)));
            xmlFree(text);
        }
    }
}

xmlNode* Child(xmlNode* parent, const char* name)
{
    for (xmlNode* node = parent->children; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return node;
    return nullptr;
}

}  // namespace

TEST(FgnForms, TemplatesHelpAndBlocksAreWhatTheDescriptionsGive)
{
    const QStringList codes = DescribedCodes();
    EXPECT_TRUE(codes.contains(QStringLiteral("A0000")) && codes.contains(QStringLiteral("B0B01"))) << codes.join(u',').toStdString();
    // The blocks as the return's data format has them, before the remark list.
    const QMap<QString, int> sizes = {{"A0000", 704}, {"A1500", 64}, {"B0000", 384}, {"A0A01", 337}, {"B0B01", 369}};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto form = FgnFormDescription(code);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->Doubles);
        const char* regenerate = "run formgen (docs/ARCHITECTURE.md, \"How to add a 2004 schedule\")";
        EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8()) << regenerate;
        if (form->HasAuditView())
            EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/M1BOOK/%1.json").arg(code)), FormTemplateJson(form->ForView(true)).toUtf8())
                << regenerate;
        EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/CELLHINT/%1").arg(code)), FormCellHints(*form).toUtf8()) << regenerate;
        for (const char* view : {"F1BOOK", "M1BOOK"}) {
            TF1Book book;
            QString error;
            EXPECT_TRUE(LoadTemplate(Resource(QStringLiteral(":/fgn2004/%1/%2.json").arg(QLatin1String(view), code)), code, book, &error))
                << view << ": " << error.toStdString();
        }
        EXPECT_FALSE(Resource(QStringLiteral(":/fgn2004/HTML/%1.HTM").arg(code)).isEmpty()) << "the filling notes";
        if (sizes.contains(code)) {
            EXPECT_EQ(form->BlockSize, sizes.value(code));
        }
    }
}

TEST(FgnForms, TheSheetComputesEveryComputedCellAsTheFormDoes)
{
    QRandomGenerator random(20041231);
    for (const QString& code : DescribedCodes()) {
        const auto form = FgnFormDescription(code);
        ASSERT_TRUE(form);
        for (const bool audit : {false, true}) {
            SCOPED_TRACE((code + (audit ? QStringLiteral(" M1BOOK") : QStringLiteral(" F1BOOK"))).toStdString());
            const TFormDescription view = form->ForView(audit);
            TF1Book book;
            QString error;
            ASSERT_TRUE(LoadTemplate(Resource(QStringLiteral(":/fgn2004/%1/%2.json").arg(audit ? "M1BOOK" : "F1BOOK", code)),
                                     code, book, &error))
                << error.toStdString();
            for (int round = 0; round < 30; ++round) {
                TFormInstance instance = NewFormInstance(view);
                for (const TFormLine& line : view.Lines)
                    for (int c = 0; c < line.Cells.size(); ++c) {
                        const TFormRole role = line.Cells[c].Role;
                        if (view.Columns[c].Text || role == TFormRole::None || role == TFormRole::Computed)
                            continue;
                        const double figure = RandomFigure(random, view, {line.Number, c});
                        SetFormCellValue(view, instance, {line.Number, c}, TFormValue::OfRatio(figure));
                        if (const int column = view.SheetColumnOf({line.Number, c}))
                            book.SetNumberRC(line.Row, column, figure);
                    }
                RecalculateForm(view, instance);
                book.Recalc();
                for (const TFormCellRef& ref : view.ComputeOrder()) {
                    const int column = view.SheetColumnOf(ref);
                    if (column == 0)
                        continue;  // the provisional figures outside the audit view
                    EXPECT_EQ(book.NumberRC(view.SheetRow(ref.Line), column), FormCellValue(view, instance, ref).AsDouble())
                        << view.CellName(ref).toStdString() << " " << book.FormulaRC(view.SheetRow(ref.Line), column).toStdString();
                }
            }
        }
    }
}

TEST(FgnForms, EveryLeafOfTheFilingBodyIsAFigureOrTextOfItsLine)
{
    QRandomGenerator random(20060531);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"));
    for (const QString& code : DescribedCodes()) {
        SCOPED_TRACE(code.toStdString());
        const auto form = FgnFormDescription(code);
        TQvReportData* data = t.Kind->FindReportData(d, ReportIdOfIndex(ReportIndexOfCode(code)));
        ASSERT_NE(data, nullptr);
        IQvReport* report = data->Report;
        for (const TFormLine& line : form->Lines) {
            for (const int index : {BookIndex, DeclaredIndex})
                report->SetFloat(data, index, line.Number, RandomFigure(random, *form, {line.Number, form->AmountColumn(index)}));
            report->SetText(data, 0, line.Number, QStringLiteral("备注%1 ").arg(line.Number));
        }
        for (const int kind : {0, 1}) {
            TXmlDocument doc = TXmlDocument::Create("SCHEMA");
            xmlNode* root = doc.Root();
            ASSERT_EQ(report->WriteXml(data, root, kind), 0);
            // The frame: HEAD, HEAD_AFFIX, BODY, BODY_AFFIX.
            QStringList frame;
            for (xmlNode* node = root->children; node; node = node->next)
                frame << QString::fromUtf8(reinterpret_cast<const char*>(node->name));
            EXPECT_EQ(frame, (QStringList{"HEAD", "HEAD_AFFIX", "BODY", "BODY_AFFIX"}));
            QStringList head;
            Leaves(Child(root, "HEAD"), QString(), &head);
            EXPECT_EQ(head.size(), form->Head == u"annual" ? 18 : 4);
            EXPECT_EQ(head.value(0), QStringLiteral("NSRSBH=") + t.Taxpayer.NSRSBH.left(15));
            // Every leaf is the figure or the remark of a line, as the accessors give them.
            QStringList written;
            Leaves(Child(root, "BODY"), QString(), &written);
            QStringList figures;
            const int filed = kind == 1 ? ProvisionalIndex : DeclaredIndex;
            const auto text = [&](int index, int line) {
                const int digits = form->CellFormat({line, form->AmountColumn(index)}) == TFormFormat::Ratio ? 4 : 2;
                return FilingNumberText(report->GetFloat(data, index, line), digits);
            };
            for (const TFormBody& body : form->Bodies) {
                ASSERT_EQ(body.Shape, TFormBody::TShape::Flat) << "the forms of this test file flat bodies";
                const QString element = body.Element + u'/';
                for (const TFormLine& line : form->Lines)
                    if (line.Cells[form->AmountColumn(BookIndex)].Role != TFormRole::None)
                        figures << element + line.Xml + QStringLiteral("_ZZ=") + text(BookIndex, line.Number);
                for (const TFormLine& line : form->Lines)
                    figures << element + line.Xml + u'=' + text(filed, line.Number);
                for (const TFormLine& line : form->Lines)
                    figures << element + line.Xml + QStringLiteral("_BZ=备注%1").arg(line.Number);
            }
            EXPECT_EQ(written, figures);
        }
    }
}
