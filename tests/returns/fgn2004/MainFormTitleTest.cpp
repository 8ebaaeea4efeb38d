// The titles of the 2004 main forms as the user sees them: whole in the grid's title cell, which
// does not cut them off, and whole on the form printed with the print key.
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

TEST_F(FgnEndToEnd, TheMainFormsShowAndPrintTheirWholeTitle)
{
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
        run.NewTaxpayer(QStringLiteral("上海浦江精密机械有限公司"), QStringLiteral("310115600112233"), QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));  // both forms
        for (const auto& form : forms) {
            SCOPED_TRACE(form.Title.toStdString());
            run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), form.Entry); });
            const TF1Book* book = run.Book();
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(book->DisplayTextRC(1, 1), form.Title);
            const QStringList cut = CutTexts(*book).filter(QRegularExpression(QStringLiteral("^A1 ")));
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(form.Pdf)});
        }
        run.CloseTab();
    }), ExitNormal);
    for (const auto& form : forms) {
        // The title is the first line of the printed form, drawn whole.
        const QStringList lines = PdfText(form.Pdf).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << form.Pdf.toStdString();
        EXPECT_EQ(lines.first().trimmed(), form.Title);
        EXPECT_EQ(PrintedWhole(form.Pdf, form.Title), QString()) << form.Title.toStdString();
    }
}
