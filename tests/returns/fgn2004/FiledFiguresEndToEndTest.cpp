// A return whose book and declared figures differ on every form that files both, typed key by key
// into each form and filed: every figure of a filed form is the one the form's sheet shows in the
// column the element stands for (账载金额 or 依法申报金额), found by its heading on the screen, so
// that no filed line or total can carry the book figure for the declared one, or the reverse.
#include "EntryCells.h"
#include "FgnProgram.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

const QString Book = QStringLiteral("账载金额");
const QString Declared = QStringLiteral("依法申报金额");

struct TFiledForm {
    const char* Code;
    const char16_t* Group;
    const char16_t* Caption;
    const char* File;  // the beginning of its file's name in the package
};

// In an order in which no form typed later changes one typed before (main form A, which every
// schedule feeds, last; the amortisation schedule before the expenses it fills).
const TFiledForm FiledForms[] = {
    {"A0100", u"年度申报报表", u"A01　营业收入表", "WZSDSSBBA01YYSRB_"},
    {"A0200", u"年度申报报表", u"A02　营业成本（支出）明细表", "WZSDSSBBA02YYCBMXB_"},
    {"A0301", u"年度申报报表", u"A0301无形资产、长期待摊费用、其他长期资产摊销情况表", "WZSDSSBBA0301TXQKB_"},
    {"A0300", u"年度申报报表", u"A03　管理费用、营业费用明细表", "WZSDSSBBA03GLFYYYFYMXB_"},
    {"A0400", u"年度申报报表", u"A04　固定资产折旧情况表", "WZSDSSBBA04GDZCZJQKB_"},
    {"A0500", u"年度申报报表", u"A05　财务费用情况表", "WZSDSSBBA05CWFYQKB_"},
    {"A0700", u"年度申报报表", u"A07　营业外收支情况表", "WZSDSSBBA07YYWSZQKB_"},
    {"A0800", u"年度申报报表", u"A08　其他损益明细表", "WZSDSSBBA08QTSYMXB_"},
    {"A1100", u"年度申报报表", u"A11　其他应税项目调整明细表", "WZSDSSBBA11QTYSXMTZMXB_"},
    {"A1001", u"分支机构申报报表", u"A1001〖上海浦江精密机械有限公司〗的所得税情况表", "WZSDSSBBA1001ZFZJGNDSDSQKB_"},
    {"B0000", u"年度申报报表", u"B　　外商投资企业和外国企业所得税年度申报表（B类）", "WZSDSSBBB_"},
    {"B0B01", u"季度申报报表", u"BB1　第四季度所得税申报表", "WZSDSSBBBB1_20061001_"},
    {"A0000", u"年度申报报表", u"A　　外商投资企业和外国企业所得税年度申报表（A类）", "WZSDSSBBA_"},
};

// One figure of a filed body: the group under BODY, the ITEM it stands in (-1: none), its
// element and text.
struct TLeaf {
    QString Group;
    int Item = -1;
    QString Name;
    QString Text;
};

QList<TLeaf> BodyLeaves(const QByteArray& gbk)
{
    QList<TLeaf> leaves;
    QXmlStreamReader xml(GbkDecode(gbk));
    xml.readNextStartElement();  // SCHEMA
    while (xml.readNextStartElement()) {
        if (xml.name() != u"BODY") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const QString group = xml.name().toString();
            int item = -1;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"ITEM") {
                    leaves.append({group, -1, xml.name().toString(), xml.readElementText()});
                    continue;
                }
                ++item;
                while (xml.readNextStartElement())
                    leaves.append({group, item, xml.name().toString(), xml.readElementText()});
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return leaves;
}

// What a filed figure of a cell is, from what the sheet shows: an amount without its grouping, a
// rate shown in percent as the fraction it is; an empty cell files 0.
QString AsFiled(const QString& shown)
{
    QString text = shown.trimmed();
    text.remove(u',');
    if (text.isEmpty())
        return QStringLiteral("0.00");
    if (text.endsWith(u'%'))
        return QString::number(text.chopped(1).toDouble() / 100, 'f', 4);
    return text;
}

// The sheet columns under the heading `heading`, left to right, in the rows above `firstRow`.
QList<int> ColumnsHeaded(const TF1Book& book, const QString& heading, int firstRow)
{
    QList<int> columns;
    for (int col = 1; col <= book.MaxCol(); ++col)
        for (int row = 1; row < firstRow; ++row)
            if (book.DisplayTextRC(row, col).trimmed() == heading) {
                columns << col;
                break;
            }
    return columns;
}

}  // namespace

TEST_F(FgnEndToEnd, EveryFiledFigureIsTheBookOrDeclaredFigureItsSheetShows)
{
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QHash<QString, TEntryCells> entries = ReadEntryCells();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                        SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
                    })});
        // Every book and declared cell the user fills, each with a figure of its own.
        int typed = 0;
        for (const TFiledForm& f : FiledForms) {
            SCOPED_TRACE(f.Code);
            const auto form = Description(QLatin1String(f.Code));
            ASSERT_TRUE(form);
            run.Drive({}, [&] { run.ClickPanelEntry(QString::fromUtf16(f.Group), QString::fromUtf16(f.Caption)); });
            TF1Book* book = run.Book();
            ASSERT_NE(book, nullptr);
            const int firstRow = form->Lines.first().Row;
            const QList<int> bookColumns = ColumnsHeaded(*book, Book, firstRow);
            const QList<int> declaredColumns = ColumnsHeaded(*book, Declared, firstRow);
            ASSERT_FALSE(declaredColumns.isEmpty());
            const TEntryCells& cells = entries.value(QLatin1String(f.Code));
            QStringList names(cells.Cells.cbegin(), cells.Cells.cend());
            std::sort(names.begin(), names.end());
            for (const QString& name : std::as_const(names)) {
                const auto cell = ParseCellName(name);
                const bool isBook = bookColumns.contains(cell->Col);
                if (cell->Row < firstRow || (!isBook && !declaredColumns.contains(cell->Col)))
                    continue;
                ++typed;
                const QString figure = cells.Rates.contains(name) ? QString::number(0.1 + (typed % 20) / 100.0, 'f', 2)
                                       : isBook                   ? QStringLiteral("%1.12").arg(100 * typed)
                                                                  : QStringLiteral("%1.34").arg(100 * typed + 50);
                EXPECT_TRUE(run.TypeIntoCell(cell->Row, cell->Col, figure)) << name.toStdString();
            }
        }
        PressOnGrid(run, "Ctrl+M", {ChooseFile(package)});
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);

        // Each filed figure against the sheet as it shows the form.
        const QStringList files = ZipEntries(package);
        for (const TFiledForm& f : FiledForms) {
            SCOPED_TRACE(f.Code);
            const auto form = Description(QLatin1String(f.Code));
            run.Drive({}, [&] { run.ClickPanelEntry(QString::fromUtf16(f.Group), QString::fromUtf16(f.Caption)); });
            const TF1Book* book = run.Book();
            const QStringList named = files.filter(QRegularExpression(QStringLiteral("^%1.*_V10\\.XML$").arg(QLatin1String(f.File))));
            if (named.size() != 1) {
                ADD_FAILURE() << "no single filed file in " << files.join(u',').toStdString();
                continue;
            }
            const int firstRow = form->Lines.first().Row;
            const QList<int> columns[] = {ColumnsHeaded(*book, Book, firstRow), ColumnsHeaded(*book, Declared, firstRow)};
            const auto lineOf = [&](const QString& xml) -> const TFormLine* {
                for (const TFormLine& line : form->Lines)
                    if (line.Xml == xml)
                        return &line;
                return nullptr;
            };
            int compared[2] = {0, 0}, differing = 0;
            QHash<QString, QString> labels;       // the SB_LM of each ITEM, by group and ITEM
            QHash<QString, QSet<QString>> seen;  // the elements of each ITEM so far
            for (const TLeaf& leaf : BodyLeaves(ZipEntry(package, named.first()))) {
                const QString at = leaf.Group + u'/' + QString::number(leaf.Item);
                if (leaf.Name == u"SB_LM") {
                    labels[at] = leaf.Text;
                    continue;
                }
                // A second element of a name in one ITEM is a fixed one of the format.
                if (seen[at].contains(leaf.Name))
                    continue;
                seen[at].insert(leaf.Name);
                // Which figure the element stands for, by its name or its ITEM's label, and of
                // which line.
                int kind = -1;  // 0 book, 1 declared
                int side = 0;   // the expense schedule's second set of columns
                const TFormLine* line = nullptr;
                const QString label = labels.value(at);
                if (!label.isEmpty()) {
                    kind = label.endsWith(Book) ? 0 : label.endsWith(QStringLiteral("企业") + Declared) ? 1 : -1;
                    side = label.startsWith(QStringLiteral("管理费用")) ? 1 : 0;
                    line = lineOf(leaf.Name);
                } else if (leaf.Item < 0 && lineOf(leaf.Name.endsWith(QStringLiteral("_ZZ")) ? leaf.Name.chopped(3) : leaf.Name)) {
                    kind = leaf.Name.endsWith(QStringLiteral("_ZZ")) ? 0 : 1;
                    line = lineOf(kind == 0 ? leaf.Name.chopped(3) : leaf.Name);
                } else {
                    static const QStringList bookNames = {"ZZJE", "ZJ_ZZJE", "TXJE_ZZ"};
                    static const QStringList declaredNames = {"QYYFSBJE", "ZJ_QYYFSBJE", "TXJE_YFSB", "YFSBJE"};
                    kind = bookNames.contains(leaf.Name) ? 0 : declaredNames.contains(leaf.Name) ? 1 : -1;
                    for (const TFormBody& body : form->Bodies)
                        if (body.Element == leaf.Group && kind >= 0)
                            line = form->Line(body.Lines.value(std::max(leaf.Item, 0)));
                }
                if (kind < 0)
                    continue;
                const QString where = at + u'/' + leaf.Name;
                ASSERT_NE(line, nullptr) << where.toStdString();
                ASSERT_GT(columns[kind].size(), side) << where.toStdString();
                const QString shown = book->DisplayTextRC(line->Row, columns[kind][side]);
                if (shown.trimmed() == u"-")
                    continue;  // a rate the consolidated return does not use
                EXPECT_EQ(leaf.Text, AsFiled(shown)) << where.toStdString() << ": line " << line->Number << ", shown in "
                                                     << CellName(line->Row, columns[kind][side]).toStdString();
                ++compared[kind];
                if (kind == 1 && !columns[0].isEmpty() && AsFiled(book->DisplayTextRC(line->Row, columns[0][side])) != leaf.Text)
                    ++differing;
            }
            EXPECT_GT(compared[0], 0) << "no book figure filed";
            EXPECT_GT(compared[1], 0) << "no declared figure filed";
            EXPECT_GT(differing, 0) << "no declared figure that differs from its book figure";
        }
        run.CloseTab();
    }), ExitNormal);
}
