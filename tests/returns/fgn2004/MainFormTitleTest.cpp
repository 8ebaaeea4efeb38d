// The titles and headers of the 2004 main forms as the user sees them: whole in the grid, which
// does not cut them off, and whole on the form printed with the print key; and the rate cells of
// form B as merged as the form lays them out.
#include "FgnProgram.h"
#include "SheetLayout.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// What the first page of a printed PDF shows of `text`, as "" when it shows it whole: the word of
// its text layer, then the ink of the page as rendered under the whole of that word's box. (A text
// its cell cuts off keeps its glyphs in the text layer; only its ink ends at the cell.)
QString PrintedWhole(const QString& pdf, const QString& text)
{
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!words.waitForFinished(30000))
        return QStringLiteral("pdftotext did not finish");
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QRectF box;  // in points
    for (const auto& match : word.globalMatch(QString::fromUtf8(words.readAllStandardOutput())))
        if (match.captured(5) == text)
            box = QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                         QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
    if (box.isEmpty())
        return QStringLiteral("no word \"%1\" in the text layer").arg(text);

    constexpr int Dpi = 144;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                                   QStringLiteral("-singlefile"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    if (page.isNull())
        return QStringLiteral("pdftoppm made no page");
    // Ink across the word's band, looked for a glyph's width beyond either end of its box.
    const double scale = Dpi / 72.0, em = box.height();
    int left = page.width(), right = -1;
    for (int y = int(box.top() * scale); y <= int(box.bottom() * scale) && y < page.height(); ++y)
        for (int x = std::max(0, int((box.left() - em) * scale)); x <= int((box.right() + em) * scale) && x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The first and last glyphs may leave part of their width blank, never all of it.
    if (left > (box.left() + em) * scale || right < (box.right() - em) * scale)
        return QStringLiteral("ink from %1 to %2 pt under the word from %3 to %4 pt")
            .arg(left / scale).arg(right / scale).arg(box.left()).arg(box.right());
    return QString();
}

}  // namespace

// The title, the opening date (D8: a date, not "####") and the bank with its account (F9, a long
// name on a second line) whole on screen and on paper. A class-B return's rate cells (lines 8, 10,
// 13 and 15) each span the figure's two columns D:E.
TEST_F(FgnEndToEnd, TheMainFormsShowAndPrintTheirWholeTitleAndHeader)
{
    const QString bank = QStringLiteral("中国工商银行股份有限公司上海市张江高科技园区支行");
    const QString account = QStringLiteral("1001234567890123456");
    const QString opening = QStringLiteral("2001-06-01");
    const struct {
        QString Entry;  // the form's entry in the report panel
        QString Title;
        QString Pdf;
    } forms[] = {
        {QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）"), QStringLiteral("外商投资企业和外国企业所得税年度申报表（A类）"),
         FilePath(QStringLiteral("A.pdf"))},
        {QStringLiteral("B　　外商投资企业和外国企业所得税年度申报表（B类）"), QStringLiteral("外商投资企业和外国企业所得税年度申报表（B类）"),
         FilePath(QStringLiteral("B.pdf"))},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"),
                        {{"ZCLX", "310"}, {"SCJYRQ", opening}, {"KHYH", bank}, {"YHZH", account}});
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));  // both forms
        for (const auto& form : forms) {
            SCOPED_TRACE(form.Title.toStdString());
            run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), form.Entry); });
            const TF1Book* book = run.Book();
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(book->DisplayTextRC(1, 1), form.Title);
            EXPECT_EQ(book->DisplayTextRC(8, 4), opening);
            EXPECT_EQ(book->DisplayTextRC(9, 6), bank + u' ' + account);
            const QStringList cut = CutTexts(*book).filter(QRegularExpression(QStringLiteral("^(A1|D8|F9) ")));
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(form.Pdf)});
        }
        // Class B alone (properties, Ctrl+U): form B sets its rate cells' look.
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 1); })});
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), forms[1].Entry); });
        for (const int row : {18, 20, 23, 25}) {
            const std::optional<TF1RangeRef> merged = run.Book()->MergedRangeAt(row, 4);
            ASSERT_TRUE(merged.has_value()) << "row " << row;
            EXPECT_EQ(merged->EndCol, 5) << "row " << row;
        }
        run.CloseTab();
    }), ExitNormal);
    for (const auto& form : forms) {
        // The title is the first line of the printed form, drawn whole.
        const QStringList lines = PdfText(form.Pdf).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << form.Pdf.toStdString();
        EXPECT_EQ(lines.first().trimmed(), form.Title);
        for (const QString& text : {form.Title, opening, account})
            EXPECT_EQ(PrintedWhole(form.Pdf, text), QString()) << form.Title.toStdString() << ": " << text.toStdString();
    }
}
