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
#include "RemarkLists.h"
#include "SheetLayout.h"
#include "SheetTemplate.h"
#include "XmlDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <libxml/tree.h>

using namespace Fgn2004;

namespace {

// Takes the codes from the form descriptions in the resources, so a new .form file joins the tests
// that loop over this list without an edit here. chopped(5) drops ".form": "A0500.form" gives
// "A0500".
QStringList DescribedCodes()
{
    QStringList codes;
    for (const QString& name : QDir(QStringLiteral(":/fgn2004/forms")).entryList({QStringLiteral("*.form")}))
        codes.append(name.chopped(5));
    return codes;
}

// A missing or unopenable resource gives empty bytes, so it shows up as a failed comparison or
// load under the form's code, not as a crash.
QByteArray Resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A figure for a cell: a rate of four decimals where the line shows rates, or 100 % (so that a
// figure ending in half a cent is rounded as it stands, binary noise and all); else an amount in
// cents, or with half a cent, so that products land on half cents and rates of four decimals make
// long fractions.
double RandomFigure(QRandomGenerator& random, const TFormDescription& form, const TFormCellRef& ref)
{
    // One rate in four is exactly 1.0; the others run from 0 to 1 in steps of 0.0001, as
    // bounded(10001) yields 0 to 10000.
    if (form.CellFormat(ref) == TFormFormat::Ratio)
        return random.bounded(4) == 0 ? 1.0 : random.bounded(10001) / 10000.0;
    // bounded() excludes its limit, so this runs from -10000000.00 to 10000000.00 in whole cents,
    // both ends included.
    const double cents = (static_cast<double>(random.bounded(2000000001)) - 1000000000) / 100;
    switch (random.bounded(4)) {
    case 0:
        return cents + 0.005;
    case 1:
        // A whole amount and a half: 12.34 becomes 12.5, and -12.34 becomes -11.5 because trunc
        // goes toward zero. Times a rate of 0.15, 12.5 gives 1.875, again half a cent.
        return std::trunc(cents) + 0.5;
    default:
        return cents;
    }
}

// The texts of an element's children, "NAME=text" each; an element with children of its own
// gives its name and theirs after it.
void Leaves(xmlNode* parent, const QString& path, QStringList* out)
{
    // Walks in document order and keeps repeated elements as repeated entries, so comparing two
    // such lists also checks order and number. The parent must not be null.
    for (xmlNode* node = parent->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const QString name = path + QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        // Text nodes are children too, so having children does not make an element a branch; only
        // a child element does. An empty element counts as a leaf and gives "NAME=".
        bool elements = false;
        for (xmlNode* child = node->children; child; child = child->next)
            elements = elements || child->type == XML_ELEMENT_NODE;
        if (elements) {
            Leaves(node, name + u'/', out);
        } else {
            // xmlNodeGetContent returns a copy that the caller owns, hence the xmlFree once the
            // text has been turned into a QString.
            xmlChar* text = xmlNodeGetContent(node);
            out->append(name + u'=' + QString::fromUtf8(reinterpret_cast<const char*>(text)));
            xmlFree(text);
        }
    }
}

// Looks at direct children only and returns the first match. The null result is used as well: it
// is how a test sees that HEAD_AFFIX was left out.
xmlNode* Child(xmlNode* parent, const char* name)
{
    for (xmlNode* node = parent->children; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return node;
    return nullptr;
}

}  // namespace

// Compares the committed resources with what the generator functions return now, so a change to a
// description or to the generator fails here until the files are regenerated. It then loads both
// templates of each form.
TEST(FgnForms, TemplatesHelpAndBlocksAreWhatTheDescriptionsGive)
{
    const QStringList codes = DescribedCodes();
    // An empty resource directory would make the loops over the codes pass without checking
    // anything; asking for two known codes rules that out.
    EXPECT_TRUE(codes.contains(QStringLiteral("A0000")) && codes.contains(QStringLiteral("B0B01"))) << codes.join(u',').toStdString();
    // The blocks as the return's data format has them, before the remark list.
    const QMap<QString, int> sizes = {{"A0000", 704}, {"A1500", 64}, {"B0000", 384}, {"A0A01", 337}, {"B0B01", 369},
                                      {"A0100", 168}, {"A0200", 1848}, {"A0300", 1232}, {"A0301", 416}, {"A0500", 288},
                                      {"A0700", 600}, {"A0800", 216}, {"A1100", 192}, {"X4403", 800}, {"A0400", 528},
                                      {"A1309", 384}, {"A1308", 552}, {"A1001", 624}};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto form = FgnFormDescription(code);
        // The lines below dereference the description. ASSERT leaves the whole test, so the codes
        // after a failing one are not checked in that run.
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->Doubles);
        const char* regenerate = "run formgen (docs/ARCHITECTURE.md, \"How to add a 2004 schedule\")";
        EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/F1BOOK/%1.json").arg(code)), FormTemplateJson(*form).toUtf8()) << regenerate;
        // Only a form with an audit view of its own has its M1BOOK template compared with the
        // generated one. The loading loop below takes both views of every form, so an M1BOOK file
        // must exist in either case.
        if (form->HasAuditView()) {
            EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/M1BOOK/%1.json").arg(code)), FormTemplateJson(form->ForView(true)).toUtf8())
                << regenerate;
        }
        EXPECT_EQ(Resource(QStringLiteral(":/fgn2004/CELLHINT/%1").arg(code)), FormCellHints(*form).toUtf8()) << regenerate;
        for (const char* view : {"F1BOOK", "M1BOOK"}) {
            TF1Book book;
            QString error;
            EXPECT_TRUE(LoadTemplate(Resource(QStringLiteral(":/fgn2004/%1/%2.json").arg(QLatin1String(view), code)), code, book, &error))
                << view << ": " << error.toStdString();
        }
        // The notes are not compared with the description; it is enough that the file exists and
        // has content.
        EXPECT_FALSE(Resource(QStringLiteral(":/fgn2004/HTML/%1.HTM").arg(code)).isEmpty()) << "the filling notes";
        // A form that is missing from the table passes without a size check, so the size of a new
        // form has to be entered above to be guarded.
        if (sizes.contains(code)) {
            EXPECT_EQ(form->BlockSize, sizes.value(code));
        }
    }
}

TEST(FgnForms, TheSheetComputesEveryComputedCellAsTheFormDoes)
{
    // The fixed seed repeats the same figures on every run, so a failure can be reproduced. All
    // forms draw from one sequence, so a form added early in the list changes the figures of the
    // later ones.
    QRandomGenerator random(20041231);
    for (const QString& code : DescribedCodes()) {
        const auto form = FgnFormDescription(code);
        ASSERT_TRUE(form);
        // Each view has its own template and its own columns, so the comparison is made against
        // the description narrowed to that view.
        for (const bool audit : {false, true}) {
            SCOPED_TRACE((code + (audit ? QStringLiteral(" M1BOOK") : QStringLiteral(" F1BOOK"))).toStdString());
            const TFormDescription view = form->ForView(audit);
            TF1Book book;
            QString error;
            ASSERT_TRUE(LoadTemplate(Resource(QStringLiteral(":/fgn2004/%1/%2.json").arg(audit ? "M1BOOK" : "F1BOOK", code)),
                                     code, book, &error))
                << error.toStdString();
            // The book is kept over the rounds while the instance is new each time. That works
            // because every input cell shown on the sheet is overwritten before the recalculation.
            for (int round = 0; round < 30; ++round) {
                TFormInstance instance = NewFormInstance(view);
                for (const TFormLine& line : view.Lines)
                    for (int c = 0; c < line.Cells.size(); ++c) {
                        // Text columns, absent cells and computed cells get no figure; cells of
                        // the remaining roles do, not just the ones the user types.
                        const TFormRole role = line.Cells[c].Role;
                        if (view.Columns[c].Text || role == TFormRole::None || role == TFormRole::Computed)
                            continue;
                        const double figure = RandomFigure(random, view, {line.Number, c});
                        SetFormCellValue(view, instance, {line.Number, c}, TFormValue::OfRatio(figure));
                        // Column 0 means the view does not show the cell. The instance has the
                        // figure all the same, since computed cells may depend on it.
                        if (const int column = view.SheetColumnOf({line.Number, c}))
                            book.SetNumberRC(line.Row, column, figure);
                    }
                // Both sides are recalculated only after all inputs are in, each by its own
                // engine: the form's rules here, the template's formulas in the book.
                RecalculateForm(view, instance);
                book.Recalc();
                for (const TFormCellRef& ref : view.ComputeOrder()) {
                    const int column = view.SheetColumnOf(ref);
                    if (column == 0)
                        continue;  // the provisional figures outside the audit view
                    // An exact comparison of doubles without a tolerance, so a different rounding
                    // step or order of operations on one side is a failure. The message names the
                    // cell and its sheet formula.
                    EXPECT_EQ(book.NumberRC(view.SheetRow(ref.Line), column), FormCellValue(view, instance, ref).AsDouble())
                        << view.CellName(ref).toStdString() << " " << book.FormulaRC(view.SheetRow(ref.Line), column).toStdString();
                }
            }
        }
    }
}

// Fills each form in a real return, writes its XML for both kinds, and builds the expected leaves
// a second time from the description alone. The two lists must then agree entry by entry.
TEST(FgnForms, EveryLeafOfTheFilingBodyIsAFigureOrTextOfItsLine)
{
    QRandomGenerator random(20060531);
    // A Beijing return, whose set holds every described form (the annex forms A1308 to A1310 too).
    TFgnTest t(QStringLiteral("110108"));
    TDeclareRec* d = t.NewDecl(2006, QStringLiteral("C"));
    for (const QString& code : DescribedCodes()) {
        SCOPED_TRACE(code.toStdString());
        const auto form = FgnFormDescription(code);
        TQvReportData* data = t.Kind->FindReportData(d, ReportIdOfIndex(ReportIndexOfCode(code)));
        if (!data)
            data = t.Add(d, code);  // a form of another edition or year (X4403: Shenzhen's of 2005)
        ASSERT_NE(data, nullptr);
        IQvReport* report = data->Report;
        // The cell values are reachable only through this class, so a described form served by an
        // unrelated report class fails here.
        auto* described = dynamic_cast<TFgnFormReport*>(report);
        ASSERT_NE(described, nullptr);
        // A reference into the report's own data: what is written to it below is what Recalculate
        // and WriteXml work on, and cell() later reads the recalculated state through it.
        TFormInstance& values = described->FormData(data)->Values;
        // Every cell the user types: a figure, or a text with a trailing blank (not filed).
        for (const TFormLine& line : form->Lines)
            for (int c = 0; c < line.Cells.size(); ++c) {
                const TFormCellRef ref{line.Number, c};
                // Cells of other roles are left to the report, so this loop does not overwrite
                // anything the report fills in or computes.
                if (line.Cells[c].Role != TFormRole::Entry)
                    continue;
                if (form->Columns[c].Text)
                    SetFormCellText(values, ref, QStringLiteral("备注%1.%2 ").arg(line.Number).arg(c));
                else
                    SetFormCellValue(*form, values, ref, TFormValue::OfRatio(RandomFigure(random, *form, ref)));
            }
        // Has to run after the entries are in and before the body is written, as the expected
        // texts are taken from the recalculated values.
        report->Recalculate(data);
        // A cell as the body is to carry it: the figure as the sheet shows it, the text without
        // its trailing blanks, nothing for a line without the cell.
        const auto cell = [&](int line, int column) {
            const TFormCellRef ref{line, column};
            const TFormCell* spec = form->Cell(ref);
            if (!spec || spec->Role == TFormRole::None)
                return QString();
            if (form->Columns[column].Text) {
                QString text = FormCellText(values, ref);
                while (text.endsWith(u' '))
                    text.chop(1);
                return text;
            }
            // Rates are filed with four decimals and amounts with two, so 1 is "1.0000" in a rate
            // cell and "1.00" in an amount cell.
            return FilingNumberText(FormCellValue(*form, values, ref).AsDouble(), form->CellFormat(ref) == TFormFormat::Ratio ? 4 : 2);
        };
        // Kind 0 files the declared figures, kind 1 the audit result; the data stays the same and
        // only the chosen column and some names differ.
        for (const int kind : {0, 1}) {
            TXmlDocument doc = TXmlDocument::Create("SCHEMA");
            xmlNode* root = doc.Root();
            ASSERT_EQ(report->WriteXml(data, root, kind), 0);
            // The frame: HEAD, HEAD_AFFIX (unless the form has none), BODY, BODY_AFFIX.
            QStringList frame;
            // Takes every child of the root, not just elements, so even a stray text node between
            // the parts would break the comparison.
            for (xmlNode* node = root->children; node; node = node->next)
                frame << QString::fromUtf8(reinterpret_cast<const char*>(node->name));
            const bool affix = form->Vouchers != QStringList{QStringLiteral("none")};
            EXPECT_EQ(frame, affix ? QStringList({"HEAD", "HEAD_AFFIX", "BODY", "BODY_AFFIX"}) : QStringList({"HEAD", "BODY", "BODY_AFFIX"}));
            QStringList head;
            Leaves(Child(root, "HEAD"), QString(), &head);
            EXPECT_EQ(head.size(), form->Head == u"annual" ? 18 : 4);
            // value(0) gives an empty string for an empty list, so a missing head is reported as a
            // mismatch instead of reading out of range.
            EXPECT_EQ(head.value(0), QStringLiteral("NSRSBH=") + t.Taxpayer.NSRSBH);
            // Every leaf is the figure or the text of a cell of its line.
            if (form->Bodies.isEmpty())
                continue;  // a schedule whose class writes its body: its own tests read it
            QStringList written;
            Leaves(Child(root, "BODY"), QString(), &written);
            QStringList figures;
            const int book = form->AmountColumn(BookIndex);
            // The audit result takes its amounts from the provisional column, the declaration from
            // the declared one; the book and remark columns serve both kinds.
            const int filed = form->AmountColumn(kind == 1 ? ProvisionalIndex : DeclaredIndex);
            const int remark = form->AmountColumn(RemarkIndex);
            for (const TFormBody& body : form->Bodies) {
                const QString element = body.Element + u'/';
                QList<int> lines = body.Lines;
                // A body that lists no lines covers every line with an XML name, in the order of
                // the form. Lines without one have no element to be filed under.
                if (lines.isEmpty())
                    for (const TFormLine& line : form->Lines)
                        if (!line.Xml.isEmpty())
                            lines << line.Number;
                // Resolves one leaf of a body. With a spec such as QYYFSBJE/SWJGSHJG=filed, kind 0
                // writes QYYFSBJE with the declared figure and kind 1 writes SWJGSHJG with the
                // provisional one.
                const auto leaf = [&](const TFormBodyLeaf& spec, int line) {
                    const QString name = kind == 1 && !spec.AuditName.isEmpty() ? spec.AuditName : spec.Name;
                    if (spec.Source == u"label")
                        return name + u'=' + form->Line(line)->Xml;
                    if (spec.Source == u"fixed")
                        return name + u'=' + spec.Fixed;
                    return name + u'=' + cell(line, spec.Source == u"filed" ? filed : spec.Column);
                };
                switch (body.Shape) {
                case TFormBody::TShape::Flat:
                    // A flat body is three runs over the lines: book figures, filed figures,
                    // remarks. Only the first run leaves out lines without the cell; the other two
                    // still write an empty element for them.
                    for (const int line : lines)
                        if (form->Cell({line, book})->Role != TFormRole::None)
                            figures << element + form->Line(line)->Xml + QStringLiteral("_ZZ=") + cell(line, book);
                    for (const int line : lines)
                        figures << element + form->Line(line)->Xml + u'=' + cell(line, filed);
                    for (const int line : lines)
                        figures << element + form->Line(line)->Xml + QStringLiteral("_BZ=") + cell(line, remark);
                    break;
                case TFormBody::TShape::Columns: {
                    // Book, filed and remark figures of each set (the form's amounts without sets).
                    QList<TFormColumnSet> sets = body.Sets;
                    // Without sets the form's own amount columns make up one set with an empty
                    // label. The order book, declared, provisional, remark matters, as the columns
                    // are picked by position below.
                    if (sets.isEmpty())
                        sets = {{QString(), {book, form->AmountColumn(DeclaredIndex), form->AmountColumn(ProvisionalIndex), remark}}};
                    for (const TFormColumnSet& set : sets) {
                        // Position 2 is the provisional column and position 1 the declared one, so
                        // each set gives three ITEMs for either kind.
                        const int columns[] = {set.Columns[0], set.Columns[kind == 1 ? 2 : 1], set.Columns[3]};
                        const QString labels[] = {QStringLiteral("账载金额"),
                                                  kind == 1 ? QStringLiteral("税务机关审核结果") : QStringLiteral("企业依法申报金额"),
                                                  QStringLiteral("备注")};
                        for (int k = 0; k < 3; ++k) {
                            figures << element + QStringLiteral("ITEM/SB_LM=") + set.Label + labels[k];
                            for (const int line : lines)
                                figures << element + QStringLiteral("ITEM/") + form->Line(line)->Xml + u'=' + cell(line, columns[k]);
                            // These leaves close an ITEM that stands for a column, so there is no
                            // line to pass. The 0 goes unused as long as the leaf is a fixed one.
                            for (const TFormBodyLeaf& spec : body.Leaves)
                                figures << element + QStringLiteral("ITEM/") + leaf(spec, 0);
                        }
                    }
                    break;
                }
                case TFormBody::TShape::Items:
                case TFormBody::TShape::Item:
                    // Items wraps the leaves of each line in an ITEM element; Item puts them
                    // straight under the body's element, as in SB_HJ/ZZJE.
                    for (const int line : lines)
                        for (const TFormBodyLeaf& spec : body.Leaves)
                            figures << element + (body.Shape == TFormBody::TShape::Items ? QStringLiteral("ITEM/") : QString())
                                           + leaf(spec, line);
                    break;
                case TFormBody::TShape::List:
                    // This test puts no entries into lists, so it has no expected lines for them.
                    // The deliberate failure makes whoever adds such a form extend the check.
                    ADD_FAILURE() << "a list body: check its lines here";
                    break;
                }
            }
            // Compares the complete lists, so a missing, extra, repeated or misplaced leaf fails
            // just as a wrong figure does.
            EXPECT_EQ(written, figures);
        }
    }
}

namespace {

// A schedule of items (fixed ones and one of the user's, its text in the remark list beside the
// remarks), a limit figure streamed from data version $02000006 on, and a list of the report's.
const char* const ItemsForm = R"(form A0500
title "测试表"
numbers double
version 2 5
voucher A1 A2
lines 3 first 6
number B
caption A
column n A "项目" text
column b C "账载金额"
column d D "依法申报金额"
column p E "税务机关暂核数" auditonly
column r E "备注" text audit F each entry
amounts b d p r
block 80
store double 0 1-3 b
store double 24 1-3 d
store double 48 1-3 p
value limit - double 72 stored
remarks r 12 at 72
remarks n 7 3
since 0x02000006 72
list others lead word
listrecord n d
body items SB_XM_A 1-2 SB_XM=label ZZJE=b QYYFSBJE/SWJGSHJG=filed BZ=r
body items SB_XM_BCZL 3 SB_XM=n ZZJE=b QYYFSBJE/SWJGSHJG=filed BZ=r
body item SB_HJ 1 ZZJE=b
body list SB_QT others SB_XM=n JE=d
line 1 "利息支出" entry xml 利息支出
line 2 "利息收入" entry xml 利息收入
line 3 "" n:entry entry
)";

// The same figures by amount column.
const char* const ColumnsForm = R"(form A0100
title "测试表"
numbers double
lines 2 first 6
number B
caption A
column b C "账载金额"
column d D "依法申报金额"
column p E "税务机关暂核数" auditonly
column r E "备注" text audit F each entry
amounts b d p r
block 48
store double 0 1-2 b
store double 16 1-2 d
store double 32 1-2 p
remarks r 0
body columns SB_COLUMNS
line 1 "收入" entry xml SR
line 2 "比例" =IF(L1=0,0,L1/L1)@percent format ratio xml BL
)";

// Two sides of amount columns in one body, a fixed leaf in each ITEM, and no HEAD_AFFIX.
const char* const SetsForm = R"(form A0300
title "测试表"
numbers double
voucher none
lines 1 first 6
caption A
column ob C "账载金额"
column od D "依法申报金额"
column op E "税务机关暂核数" auditonly
column ot E "备注" text audit F each entry
column mb F "账载金额" audit G each entry
column md G "依法申报金额" audit H each entry
column mp I "税务机关暂核数" auditonly each entry
column mt H "备注" text audit J each entry
amounts ob od op ot
block 48
store double 0 1 ob,od,op,mb,md,mp
remarks ot 0
remarks mt 1
body columns SB_SIDES set 营业费用 ob od op ot set 管理费用 mb md mp mt QT=fixed:0.0
line 1 "工资" entry xml GZ
)";

// Returns only the leaves under BODY, as owned strings, so they outlive the document that is
// destroyed on return.
QStringList BodyLeaves(TFgnFormReport& report, TQvReportData* data, int kind)
{
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    report.WriteXml(data, doc.Root(), kind);
    QStringList leaves;
    Leaves(Child(doc.Root(), "BODY"), QString(), &leaves);
    return leaves;
}

}  // namespace

// Runs the kit on the small descriptions above, so body shapes, remark indexes and the versioned
// block are checked with fixed figures, whatever the real forms contain.
TEST(FgnFormKit, TheBodyShapesTheRemarkListAndTheVersionedBlock)
{
    QString error;
    const auto items = TFormDescription::Parse(QString::fromUtf8(ItemsForm), &error);
    ASSERT_TRUE(items) << error.toStdString();
    // The code only supplies a report index; the layout comes from the description passed in, not
    // from the real A0500 form.
    TFgnFormReport report(nullptr, ReportIndexOfCode(QStringLiteral("A0500")),
                          std::make_shared<const TFormDescription>(*items));
    TQvReportData* data = report.CreateReportData(nullptr);
    report.SetFloat(data, BookIndex, 1, 100.5);
    report.SetFloat(data, DeclaredIndex, 1, 90.125);
    report.SetFloat(data, DeclaredIndex, 3, -1);
    // The trailing blank is there to be dropped: both the filed body and the saved remark list are
    // expected to hold the text without it.
    report.SetText(data, 0, 2, QStringLiteral("收入 "));
    report.StoreNamed(data, QStringLiteral("limit"), 7.5);
    TFgnFormData* block = report.FormData(data);
    SetFormCellText(block->Values, {3, 0}, QStringLiteral("其他项目"));
    // Figures and texts sit at the positions of the form's columns: the third figure belongs to
    // column d and becomes JE, the first text to column n and becomes SB_XM.
    block->Values.Lists[0] = {{1, {TFormValue::OfRatio(0), TFormValue::OfRatio(0), TFormValue::OfRatio(12.345)}, {"甲", "", ""}},
                              {1, {TFormValue::OfRatio(0), TFormValue::OfRatio(0), TFormValue::OfRatio(-3)}, {"乙", "", ""}}};
    // The half cents round up on filing: 90.125 becomes 90.13 and 12.345 becomes 12.35. Cells
    // never set are filed as 0.00, and empty remarks as empty elements.
    EXPECT_EQ(BodyLeaves(report, data, 0),
              (QStringList{"SB_XM_A/ITEM/SB_XM=利息支出", "SB_XM_A/ITEM/ZZJE=100.50", "SB_XM_A/ITEM/QYYFSBJE=90.13",
                           "SB_XM_A/ITEM/BZ=", "SB_XM_A/ITEM/SB_XM=利息收入", "SB_XM_A/ITEM/ZZJE=0.00",
                           "SB_XM_A/ITEM/QYYFSBJE=0.00", "SB_XM_A/ITEM/BZ=收入", "SB_XM_BCZL/ITEM/SB_XM=其他项目",
                           "SB_XM_BCZL/ITEM/ZZJE=0.00", "SB_XM_BCZL/ITEM/QYYFSBJE=-1.00", "SB_XM_BCZL/ITEM/BZ=",
                           "SB_HJ/ZZJE=100.50", "SB_QT/ITEM/SB_XM=甲", "SB_QT/ITEM/JE=12.35", "SB_QT/ITEM/SB_XM=乙",
                           "SB_QT/ITEM/JE=-3.00"}));
    // Nothing above sets a provisional figure, yet the audit body must carry the declared 90.13 in
    // its place.
    EXPECT_TRUE(BodyLeaves(report, data, 1).contains(QStringLiteral("SB_XM_A/ITEM/SWJGSHJG=90.13"))) << "the audit result's element";

    // The block: the figures, then the remark list (remarks from 12, the item text at 7), then the
    // limit of the later data versions.
    const auto saved = [&](std::int32_t version) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        const std::int32_t written = report.SaveToStream(data, &out, version);
        EXPECT_EQ(written, bytes.size());
        return bytes;
    };
    const QByteArray current = saved(DataVersion);
    // The version just below the one in the "since" line, so the limit is not written. The
    // difference must be exactly its 8 bytes, and they must come last, as the older block is a
    // prefix of the current one.
    const QByteArray older = saved(0x02000005);
    EXPECT_EQ(current.size(), older.size() + 8);
    EXPECT_EQ(current.left(older.size()), older);
    // Three columns of three lines at 8 bytes each fill the first 72 bytes; the remark list starts
    // right behind them.
    QByteArray list = older.mid(72);
    QBuffer in(&list);
    in.open(QIODevice::ReadOnly);
    const TRemarkList remarks = ReadRemarkList(&in);
    ASSERT_EQ(remarks.size(), 2);
    EXPECT_EQ(remarks[0].Index, 13);
    EXPECT_EQ(remarks[0].Text, QStringLiteral("收入"));
    EXPECT_EQ(remarks[1].Index, 7);

    // Read back: an older block keeps the limit the instance has; unknown indexes are dropped.
    QByteArray stored = current.left(72);
    // Append starts writing behind the 72 bytes of figures; starting at position 0 would overwrite
    // them.
    QBuffer out(&stored);
    out.open(QIODevice::Append);
    WriteRemarkList(&out, {{7, QStringLiteral("汇兑")}, {14, QStringLiteral("注")}, {99, QStringLiteral("多余")}});
    stored += current.right(8);
    TQvReportData* copy = report.CreateReportData(nullptr);
    // A value other than the 7.5 in the stored block, so that keeping the old limit and reading
    // the new one can be told apart.
    report.StoreNamed(copy, QStringLiteral("limit"), 1);
    // QBuffer needs an array it may modify, hence the copy. The result is the number of bytes
    // read, which must match the whole block.
    const auto load = [&](const QByteArray& bytes, std::int32_t version) {
        QByteArray b = bytes;
        QBuffer source(&b);
        source.open(QIODevice::ReadOnly);
        return report.LoadFromStream(copy, &source, static_cast<std::int32_t>(b.size()), version);
    };
    // The older block comes first, while the copy still has its limit of 1; the current block then
    // replaces it with 7.5.
    EXPECT_EQ(load(stored.left(stored.size() - 8), 0x02000005), stored.size() - 8);
    EXPECT_EQ(report.Named(copy, QStringLiteral("limit")), 1);
    EXPECT_EQ(load(stored, DataVersion), stored.size());
    EXPECT_EQ(report.Named(copy, QStringLiteral("limit")), 7.5);
    // The block keeps the full 90.125; rounding to cents happens only when the figure is filed.
    EXPECT_EQ(report.GetFloat(copy, DeclaredIndex, 1), 90.125);
    EXPECT_EQ(report.Remark(copy, 3), QStringLiteral("注"));
    EXPECT_EQ(FormCellText(report.FormData(copy)->Values, {3, 0}), QStringLiteral("汇兑"));
    report.FreeReportData(copy);
    report.FreeReportData(data);

    // By amount column: a label and the lines' figures in each ITEM.
    const auto columns = TFormDescription::Parse(QString::fromUtf8(ColumnsForm), &error);
    ASSERT_TRUE(columns) << error.toStdString();
    TFgnFormReport byColumn(nullptr, ReportIndexOfCode(QStringLiteral("A0100")), std::make_shared<const TFormDescription>(*columns));
    data = byColumn.CreateReportData(nullptr);
    byColumn.SetFloat(data, BookIndex, 1, 3);
    byColumn.SetFloat(data, DeclaredIndex, 1, 2);
    EXPECT_EQ(BodyLeaves(byColumn, data, 1),
              (QStringList{"SB_COLUMNS/ITEM/SB_LM=账载金额", "SB_COLUMNS/ITEM/SR=3.00", "SB_COLUMNS/ITEM/BL=1.0000",
                           "SB_COLUMNS/ITEM/SB_LM=税务机关审核结果", "SB_COLUMNS/ITEM/SR=2.00", "SB_COLUMNS/ITEM/BL=1.0000",
                           "SB_COLUMNS/ITEM/SB_LM=备注", "SB_COLUMNS/ITEM/SR=", "SB_COLUMNS/ITEM/BL="}));
    byColumn.FreeReportData(data);

    // Sets of columns, each ITEM closed by the fixed leaf; no HEAD_AFFIX.
    const auto sides = TFormDescription::Parse(QString::fromUtf8(SetsForm), &error);
    ASSERT_TRUE(sides) << error.toStdString();
    TFgnFormReport bySide(nullptr, ReportIndexOfCode(QStringLiteral("A0300")), std::make_shared<const TFormDescription>(*sides));
    data = bySide.CreateReportData(nullptr);
    TFgnFormData* values = bySide.FormData(data);
    // Columns 1, 4 and 5 are od, mb and md. In the audit body the first set shows 2.00, as op
    // follows od, but the second shows 0.00: mp lies outside the form's amount columns and does
    // not take over the 5.
    for (const auto& [column, figure] : {std::pair{1, 2.0}, {4, 4.0}, {5, 5.0}})
        SetFormCellValue(*sides, values->Values, {1, column}, TFormValue::OfRatio(figure));
    SetFormCellText(values->Values, {1, 7}, QStringLiteral("管"));
    // The cells were written directly into the instance, not through the report's setters, so the
    // recalculation is requested here before the body is written.
    bySide.Recalculate(data);
    EXPECT_EQ(BodyLeaves(bySide, data, 1),
              (QStringList{"SB_SIDES/ITEM/SB_LM=营业费用账载金额", "SB_SIDES/ITEM/GZ=0.00", "SB_SIDES/ITEM/QT=0.0",
                           "SB_SIDES/ITEM/SB_LM=营业费用税务机关审核结果", "SB_SIDES/ITEM/GZ=2.00", "SB_SIDES/ITEM/QT=0.0",
                           "SB_SIDES/ITEM/SB_LM=营业费用备注", "SB_SIDES/ITEM/GZ=", "SB_SIDES/ITEM/QT=0.0",
                           "SB_SIDES/ITEM/SB_LM=管理费用账载金额", "SB_SIDES/ITEM/GZ=4.00", "SB_SIDES/ITEM/QT=0.0",
                           "SB_SIDES/ITEM/SB_LM=管理费用税务机关审核结果", "SB_SIDES/ITEM/GZ=0.00", "SB_SIDES/ITEM/QT=0.0",
                           "SB_SIDES/ITEM/SB_LM=管理费用备注", "SB_SIDES/ITEM/GZ=管", "SB_SIDES/ITEM/QT=0.0"}))
        << "the audit result: each set's provisional figures";
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    bySide.WriteXml(data, doc.Root(), 0);
    EXPECT_EQ(Child(doc.Root(), "HEAD_AFFIX"), nullptr);
    // BODY must be there, so that the missing HEAD_AFFIX comes from "voucher none" and not from an
    // empty document.
    EXPECT_NE(Child(doc.Root(), "BODY"), nullptr);
    bySide.FreeReportData(data);
}

// The note of the amounts' unit (金额单位) stands whole on every form of the return, in either
// view, as the painter lays it out on screen and on paper.
TEST(FgnForms, TheUnitOfTheAmountsIsShownWholeOnEveryForm)
{
    int forms = 0;
    // Goes through every template file in both directories, not just the described codes, so
    // templates without a .form description are covered too.
    for (const char* view : {"F1BOOK", "M1BOOK"})
        for (const QString& file : QDir(QStringLiteral(":/fgn2004/%1").arg(QLatin1String(view))).entryList()) {
            TF1Book book;
            QString error;
            const QString code = file.section(u'.', 0, 0);
            ASSERT_TRUE(LoadTemplate(Resource(QStringLiteral(":/fgn2004/%1/%2").arg(QLatin1String(view), file)), code, book, &error))
                << view << ' ' << file.toStdString() << ": " << error.toStdString();
            ++forms;
            // Only texts containing the unit note count here; other texts that are cut do not fail
            // this test.
            const QStringList cut = CutTexts(book).filter(QStringLiteral("金额单位"));
            EXPECT_TRUE(cut.isEmpty()) << view << ' ' << code.toStdString() << ": " << cut.join(u'|').toStdString();
        }
    // Counts templates over both views. Without this, empty directories would let the test pass
    // with nothing checked.
    EXPECT_GT(forms, 100);
}
