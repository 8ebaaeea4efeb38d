// Printing from the book alone: paper codes, pagination, page drawing, PDF output, and the review
// images of the template viewer.
#include "F1Book.h"
#include "F1View.h"
#include "SheetPageSetup.h"
#include "SheetPrint.h"
#include "TestUtil.h"

#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The text of a PDF, one string per page.
QStringList PdfPages(const QString& pdf)
{
    QStringList pages = PdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// `rows` rows of three columns: "R001", the row number and a text.
void FillRows(TF1Book& book, int rows)
{
    book.BeginUpdate();
    for (int r = 1; r <= rows; ++r) {
        book.SetTextRC(r, 1, QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')));
        book.SetNumberRC(r, 2, r);
        book.SetTextRC(r, 3, QStringLiteral("第%1行").arg(r));
    }
    book.EndUpdate();
}

TEST(SheetPrint, PaperCodesMapToTheirPaperAndBack)
{
    const std::vector<std::pair<int, QPageSize::PageSizeId>> cases = {
        {1, QPageSize::Letter},   {5, QPageSize::Legal},      {8, QPageSize::A3},
        {9, QPageSize::A4},       {11, QPageSize::A5},        {13, QPageSize::JisB5},
        {20, QPageSize::Comm10E}, {27, QPageSize::DLE},       {37, QPageSize::EnvelopeMonarch},
        {39, QPageSize::FanFoldUS}, {0, QPageSize::A4},       {42, QPageSize::A4},
        {-3, QPageSize::A4},
    };
    for (const auto& [code, id] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PaperSizeOfCode(code).id(), id);
    }
    for (int code = 1; code <= 41; ++code) {
        SCOPED_TRACE(code);
        const int back = PaperCodeOfSize(PaperSizeOfCode(code));
        EXPECT_TRUE(back == code || PaperSizeOfCode(back).id() == PaperSizeOfCode(code).id());
    }
    EXPECT_EQ(PaperCodeOfSize(QPageSize(QSizeF(10, 10), QPageSize::Millimeter)), 0);
}

TEST(SheetPrint, ThreePageSheetPrintsToAThreePagePdfWithTheCellsInOrder)
{
    TF1Book book;
    FillRows(book, 120);
    TF1PageSetup setup;
    setup.Footer = QStringLiteral("&CPage &P of &N");
    book.SetPageSetup(setup);
    const TSheetPages pages(book);
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.PageRange(1).StartRow, 1);
    EXPECT_EQ(pages.PageRange(3).EndRow, 120);
    EXPECT_EQ(pages.PageRange(2).StartRow, pages.PageRange(1).EndRow + 1);

    const QString pdf = TestOutputPath(QStringLiteral("sheet-three-pages.pdf"));
    QFile::remove(pdf);
    QString error;
    ASSERT_TRUE(PrintToPdf(book, pdf, &error)) << error.toStdString();
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 3);
    int expected = 1;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString& text = texts[page - 1];
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(page)));
        int at = 0;
        for (int r = pages.PageRange(page).StartRow; r <= pages.PageRange(page).EndRow; ++r, ++expected) {
            EXPECT_EQ(r, expected);
            const int found = text.indexOf(QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')), at);
            ASSERT_GE(found, 0) << r;
            at = found;
            EXPECT_TRUE(text.contains(QStringLiteral("第%1行").arg(r)));
        }
    }
    EXPECT_EQ(expected, 121);
}

TEST(SheetPrint, CellsPrintWithTheirFormats)
{
    TF1Book book;
    book.SetMaxCol(2);
    struct TCase {
        int Row;
        const char* Format;
        double Value;
        const char16_t* Shown; // nullptr: nothing shows
    };
    const TCase cases[] = {
        {1, "yyyy年mm月dd日", 39813, u"2008年12月31日"},
        {2, "0.00%", 0.1234, u"12.34%"},
        {3, "#,##0.00", 12345.678, u"12,345.68"},
        {4, "#,##0.00", 0, nullptr},               // zero values hidden
        {5, "0.00", 1e30, u"###"},                  // too wide for its column: all #
    };
    book.SetShowZeroValues(false);
    book.SetColWidthTwips(1, 2400); // room for 2008年12月31日, not for the long number
    for (const TCase& c : cases) {
        TF1CellFormat format;
        format.SetNumberFormat(QString::fromUtf8(c.Format));
        book.SetSelection(c.Row, 1, c.Row, 1);
        book.SetCellFormat(format);
        book.SetNumberRC(c.Row, 1, c.Value);
        book.SetTextRC(c.Row, 2, QStringLiteral("L%1").arg(c.Row));
    }
    const QString pdf = TestOutputPath(QStringLiteral("sheet-formats.pdf"));
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList lines = PdfPages(pdf).value(0).split(u'\n', Qt::SkipEmptyParts);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        const QString label = QStringLiteral("L%1").arg(c.Row);
        QString line;
        for (const QString& l : lines)
            if (l.contains(label))
                line = l.simplified();
        ASSERT_FALSE(line.isEmpty());
        if (!c.Shown) {
            EXPECT_EQ(line, label);
            continue;
        }
        const QString shown = line.chopped(label.size()).trimmed();
        if (shown.startsWith(u'#')) {
            EXPECT_EQ(shown, QString(shown.size(), u'#'));
        }
        EXPECT_TRUE(shown.startsWith(QString::fromUtf16(c.Shown))) << line.toStdString();
    }
}

TEST(SheetPrint, PrintAreaScaleFitAndTitleRowsShapeThePages)
{
    TF1Book book;
    FillRows(book, 200);
    for (int c = 4; c <= 30; ++c)
        book.SetTextRC(1, c, QStringLiteral("C%1").arg(c));
    TF1PageSetup setup;
    const int plain = TSheetPages(book).Count();
    EXPECT_GT(plain, 4); // several pages down and across

    setup.FitWidth = 1;
    book.SetPageSetup(setup);
    TSheetPages fit(book);
    EXPECT_LT(fit.CellScale(), 1.0);
    for (int p = 1; p <= fit.Count(); ++p)
        EXPECT_EQ(fit.PageRange(p).StartCol, 1);
    EXPECT_EQ(fit.PageRange(1).EndCol, 30);

    setup = {};
    setup.Scale = 50;
    setup.TitleRowFirst = 1;
    setup.TitleRowLast = 2;
    setup.Landscape = true;
    book.SetPrintArea(QStringLiteral("$A$1:$C$200"));
    book.SetPageSetup(setup);
    TSheetPages titled(book);
    EXPECT_EQ(titled.Layout().orientation(), QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(titled.CellScale(), 0.5);
    ASSERT_GE(titled.Count(), 2);
    EXPECT_EQ(titled.TitleRange(1), TF1RangeRef{});
    EXPECT_EQ(titled.TitleRange(2), (TF1RangeRef{1, 1, 2, 3}));
    EXPECT_EQ(titled.PageRange(titled.Count()).EndRow, 200);
    EXPECT_EQ(titled.PageRange(1).EndCol, 3);

    book.SetPrintArea(QStringLiteral("$B$5:$C$6"));
    const QString pdf = TestOutputPath(QStringLiteral("sheet-print-area.pdf"));
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("第5行")));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("R005")));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("第7行")));

    // Printed headings: the column letters above, the row numbers before the cells.
    setup.PrintHeadings = true;
    book.SetPageSetup(setup);
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList lines = PdfPages(pdf).value(0).split(u'\n', Qt::SkipEmptyParts);
    const auto lineWith = [&](const QString& part) {
        for (const QString& line : lines)
            if (line.contains(part))
                return line.simplified();
        return QString();
    };
    EXPECT_TRUE(lineWith(QStringLiteral("第5行")).startsWith(QStringLiteral("5 5 第5行"))) << lineWith(QStringLiteral("第5行")).toStdString();
    EXPECT_EQ(lineWith(QStringLiteral("B ")), QStringLiteral("B C"));
    // The title rows come first, under the column letters.
    EXPECT_TRUE(lineWith(QStringLiteral("第1行")).startsWith(QStringLiteral("1 1 第1行")));
}

// A sheet fitted to a number of pages across prints on no more, whatever its column widths (the
// scale divides the room by the content, which a division may round just below the content)
// and with the printed headings, which every page repeats.
TEST(SheetPrint, FitToWidthPrintsOnTheFitPagesAcrossWithoutASpareColumn)
{
    // Column widths in twips, the last one grown a twip at a time: about one total in twenty
    // divides back to just below itself.
    const std::vector<std::vector<int>> layouts = {
        {1500, 1700, 1700, 5100, 1900, 1900, 2300},  // the annual deemed-profit form, 备注 last
        {900, 6500, 2300},
    };
    for (const bool headings : {false, true})
        for (const std::vector<int>& layout : layouts)
            for (int grow = 0; grow < 200; ++grow) {
                std::vector<int> widths = layout;
                widths.back() += grow;
                TF1Book book;
                FillRows(book, 3);
                for (int c = 1; c <= int(widths.size()); ++c)
                    book.SetColWidthTwips(c, widths[c - 1] * 2);  // wider than a page
                book.SetTextRC(1, int(widths.size()), QStringLiteral("备注"));
                TF1PageSetup setup;
                setup.FitWidth = 1;
                setup.PrintHeadings = headings;
                book.SetPageSetup(setup);
                const TSheetPages pages(book);
                for (int p = 1; p <= pages.Count(); ++p)
                    EXPECT_EQ(pages.PageRange(p).EndCol, int(widths.size()))
                        << "headings " << headings << ", last width " << widths.back() << ", page " << p;
            }

    // On paper: the remark column stands on the page of the others.
    TF1Book book;
    FillRows(book, 20);
    const int widths[] = {12, 14, 14, 44, 16, 16, 20};
    for (int c = 1; c <= 7; ++c)
        book.SetColWidth(c, widths[c - 1] * 256);
    book.SetTextRC(1, 7, QStringLiteral("备注"));
    TF1PageSetup setup;
    setup.FitWidth = 1;
    book.SetPageSetup(setup);
    const QString pdf = TestOutputPath(QStringLiteral("sheet-fit-width.pdf"));
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("备注")) && texts[0].contains(QStringLiteral("第20行")));
}

TEST(SheetPrint, PagesDrawIntoAnyPainterOnePageAtATime)
{
    TF1Book book;
    FillRows(book, 120);
    TF1CellFormat fill;
    fill.SetPatternStyle(F1PatternSolid);
    fill.SetPatternFG(QColor(Qt::blue));
    book.SetMaxCol(4);
    book.SetSelection(1, 4, 120, 4); // an empty column, filled
    book.SetCellFormat(fill);
    const double columnD = (book.ColWidthTwips(1) + book.ColWidthTwips(2) + book.ColWidthTwips(3)) / 1440.0;

    // A4 at 100 dots an inch; the page set-up's margins are 0.75 inch left and 1 inch top.
    const QSizeF a4 = PaperSizeOfCode(9).size(QPageSize::Inch);
    QImage page(int(a4.width() * 100), int(a4.height() * 100), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    EXPECT_EQ(PrintPreviewDCEx(book, painter, 1), 3);
    EXPECT_EQ(PrintPreviewDCEx(book, painter, 3), 1);
    EXPECT_EQ(PrintPreviewDCEx(book, painter, 4), 0);
    painter.end();
    const int left = int((0.75 + columnD) * 100);
    EXPECT_EQ(page.pixelColor(left + 3, 103), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(left + 3, 97), QColor(Qt::white)); // above the top margin
    EXPECT_EQ(page.pixelColor(left - 3, 103), QColor(Qt::white));

    QImage small(400, 600, QImage::Format_RGB32);
    small.fill(Qt::white);
    QPainter smallPainter(&small);
    PrintPreviewEx(book, smallPainter, 10, 20, 200, 300, 2);
    smallPainter.end();
    const double k = 200 / a4.width(); // dots an inch in the rectangle
    EXPECT_EQ(small.pixelColor(10 + int((0.75 + columnD) * k) + 2, 20 + int(1.2 * k)), QColor(Qt::blue));
    EXPECT_EQ(small.pixelColor(300, 500), QColor(Qt::white)); // outside the rectangle
}

// CJK fonts draw many ideographs with the glyph of a radical (人 and ⼈, 民 and ⺠): the PDF's
// text, copied or searched, gives the ideographs shown, in the simplified forms the cells hold.
TEST(SheetPrint, PdfTextGivesTheIdeographsShownNotRadicals)
{
    TF1Book book;
    const QString lines[] = {QStringLiteral("中华人民共和国企业所得税年度纳税申报表"), QStringLiteral("金额单位：人民币元"),
                             QStringLiteral("一二三 入 大 小 山 日 月 水 火 土 言 金 长 见 龟 齐 门 户 走 非")};
    book.SetColWidthTwips(1, 9000);
    for (int row = 1; row <= 3; ++row)
        book.SetTextRC(row, 1, lines[row - 1]);
    book.SetTextRC(4, 1, QStringLiteral("人民"));
    TF1CellFormat bold;
    bold.SetFontBold(true);
    book.SetSelection(4, 1, 4, 1);
    book.SetCellFormat(bold);
    const QString pdf = TestOutputPath(QStringLiteral("sheet-ideographs.pdf"));
    QFile::remove(pdf);
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    for (const QString& line : lines)
        EXPECT_TRUE(pages[0].contains(line)) << pages[0].toStdString();
    EXPECT_EQ(pages[0].count(QStringLiteral("人民")), 3);
    for (const char32_t c : pages[0].toUcs4())
        EXPECT_FALSE((c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF)) << std::hex << uint(c);
}

// The lines of text drawn in a rectangle of an image: runs of pixel rows that hold ink.
int InkLines(const QImage& image, const QRect& rect)
{
    int lines = 0;
    bool inLine = false;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        bool ink = false;
        for (int x = rect.left(); x <= rect.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    return lines;
}

// A caption in a cell that wraps breaks into the same lines on paper as on the screen: at the
// usual sizes of the forms, in columns a little wider and a little narrower than the caption.
TEST(SheetPrint, WrappedCaptionsBreakOnPaperAsOnTheScreen)
{
    TF1Book book;
    const QString tail = QStringLiteral("二三四五六七八九十");
    const QString heads = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥金木水火土日月星风云雷电山川河海江湖松竹梅兰春夏秋冬东南西北");
    const double sizes[] = {9, 10, 10.5, 11, 12, 14, 16};
    const int deltas[] = {-30, -10, -3, 0, 3, 10, 30}; // twips beside the caption's own width
    struct TCase {
        double Size;
        int Delta;
        QString Text;
    };
    std::vector<TCase> cases;
    book.SetRowHeight(1, 16 * 20 * 3);
    for (const double size : sizes) {
        for (const int delta : deltas) {
            const int col = int(cases.size()) + 1;
            cases.push_back({size, delta, heads[col - 1] + tail});
            TF1CellFormat format;
            format.SetWordWrap(true);
            format.SetFontSize(size);
            format.SetAlignVertical(F1VAlignTop);
            book.SetSelection(1, col, 1, col);
            book.SetCellFormat(format);
            book.SetTextRC(1, col, cases.back().Text);
            book.SetColWidthTwips(col, 60 + int(10 * size * 20) + delta);
        }
    }
    TF1View view(&book);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    book.SetShowSelections(F1Off);
    const QRect sheet = view.RangeToPixelsEx(1, 1, 1, int(cases.size()));
    view.resize(sheet.right() + 10, sheet.bottom() + 10);
    const QImage screen = view.grab().toImage();
    const QString pdf = TestOutputPath(QStringLiteral("sheet-wrapped-captions.pdf"));
    QFile::remove(pdf);
    ASSERT_TRUE(PrintToPdf(book, pdf));
    const QStringList printedLines = PdfText(pdf).split(u'\n');
    for (int col = 1; col <= int(cases.size()); ++col) {
        const TCase& c = cases[col - 1];
        SCOPED_TRACE(QStringLiteral("%1 pt, %2 twips").arg(c.Size).arg(c.Delta).toStdString());
        const QRect cell = view.RangeToPixelsEx(1, col, 1, col).adjusted(2, 2, -2, -2);
        const int onScreen = InkLines(screen, cell);
        const bool oneLineOnPaper = std::any_of(printedLines.begin(), printedLines.end(),
                                                [&](const QString& line) { return line.contains(c.Text); });
        ASSERT_GE(onScreen, 1);
        EXPECT_EQ(onScreen == 1, oneLineOnPaper) << onScreen << " lines on the screen";
    }
}

TEST(SheetPrint, UnwritablePdfAndCancelledDialogsReportFailure)
{
    TF1Book book;
    FillRows(book, 3);
    book.SetModified(false);
    QString error;
    EXPECT_FALSE(PrintToPdf(book, QStringLiteral("/nonexistent-folder/out.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/out.pdf")));

    const TF1PageSetup before = book.GetPageSetup();
    auto rejectDialog = [] {
        QTimer::singleShot(200, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
    };
    rejectDialog();
    EXPECT_FALSE(FilePageSetupDlg(book));
    EXPECT_EQ(book.GetPageSetup(), before);
    EXPECT_FALSE(book.Modified());
    rejectDialog();
    EXPECT_FALSE(FilePrint(book, true));

    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed; printing without a printer is not tried";
    // Without a printer a save dialog asks for a PDF file; cancelling it prints nothing, quietly.
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    rejectDialog();
    EXPECT_FALSE(FilePrint(book, false));
    EXPECT_TRUE(ShownMessages().isEmpty());
}

TEST(SheetPrint, PageSetupDialogWritesWhatTheUserChoseAndKeepsTheRest)
{
    TF1Book book;
    TF1PageSetup setup;
    setup.MarginLeft = 0.75; // 1.905 cm, shown rounded
    setup.Header = QStringLiteral("&C样表");
    book.SetPageSetup(setup);
    book.SetModified(false);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TSheetPageSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Landscape->setChecked(true);
        dialog->Paper->setCurrentIndex(dialog->Paper->findData(8));
        dialog->ByFit->setChecked(true);
        dialog->FitWidth->setValue(1);
        dialog->FitHeight->setValue(0);
        dialog->Margins[0]->setValue(2.54); // top
        dialog->TitleRows->setText(QStringLiteral("$1:$3"));
        dialog->accept();
    });
    ASSERT_TRUE(FilePageSetupDlg(book));
    const TF1PageSetup after = book.GetPageSetup();
    EXPECT_TRUE(after.Landscape);
    EXPECT_EQ(after.PaperSize, 8);
    EXPECT_EQ(after.FitWidth, 1);
    EXPECT_EQ(after.FitHeight, 0);
    EXPECT_DOUBLE_EQ(after.MarginTop, 1.0);
    EXPECT_DOUBLE_EQ(after.MarginLeft, 0.75); // untouched, not rounded through centimetres
    EXPECT_EQ(after.Header, setup.Header);
    EXPECT_EQ(after.TitleRowFirst, 1);
    EXPECT_EQ(after.TitleRowLast, 3);

    // Title rows that are not a row range and margins that leave no paper are refused with a
    // message; the dialog stays open.
    AutoAnswerMessages(QMessageBox::Ok);
    TSheetPageSetupDialog dialog(after);
    for (const auto& [rows, top] : std::vector<std::pair<QString, double>>{{QStringLiteral("A1:B2"), 2.54},
                                                                           {QStringLiteral("3:1"), 2.54},
                                                                           {QString(), 20.0}}) {
        SCOPED_TRACE(rows.toStdString());
        ClearShownMessages();
        dialog.TitleRows->setText(rows);
        dialog.Margins[0]->setValue(top);
        dialog.Margins[1]->setValue(top);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(ShownMessages().size(), 1);
    }
}

TEST(SheetViewer, RendersTheSampleTemplateToPngAndPdf)
{
    const QString templ = FixturePath(QStringLiteral("platform/sheet/fixtures/SAMPLE.json"));
    const QString png = TestOutputPath(QStringLiteral("sample-template.png"));
    const QString pdf = TestOutputPath(QStringLiteral("sample-template.pdf"));
    QFile::remove(png);
    QFile::remove(pdf);
    QProcess viewer;
    viewer.start(QStringLiteral(QV_SHEET_VIEWER), {templ, png, pdf});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();

    // The same geometry as a view of the template: locked cells of the grid are shaded with the
    // button face, entry cells keep their fill, the heading row its grey.
    TF1Book book;
    ASSERT_TRUE(book.ReadEx(templ));
    book.SetShowSelections(F1Off);
    TF1View view(&book);
    view.resize(2000, 2000);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    const QRect sheet = view.RangeToPixelsEx(1, 1, book.MaxRow(), book.MaxCol());
    EXPECT_EQ(image.size(), QSize(sheet.right() + 2, sheet.bottom() + 2));
    const QColor face = QApplication::palette().color(QPalette::Button);
    auto colorAt = [&](int row, int col) {
        return image.pixelColor(view.RangeToPixelsEx(row, col, row, col).topLeft() + QPoint(3, 3));
    };
    EXPECT_EQ(colorAt(4, 1), face);                 // line number, locked
    EXPECT_EQ(colorAt(6, 3), face);                 // formula, locked
    EXPECT_EQ(colorAt(4, 3), QColor(0xFF, 0xFF, 0xCC)); // entry cell
    EXPECT_EQ(colorAt(3, 2), QColor(0xC0, 0xC0, 0xC0)); // heading row
    EXPECT_EQ(colorAt(1, 3), QColor(Qt::white));    // the title has no grid

    const QStringList texts = PdfPages(pdf);
    ASSERT_EQ(texts.size(), 1);
    const QString& text = texts[0];
    for (const char16_t* caption : {u"企业所得税样表", u"本年金额", u"一、营业收入", u"1,000.00", u"第1"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(caption))) << QString::fromUtf16(caption).toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("企业所得税样表")), text.indexOf(QStringLiteral("一、营业收入")));
}

TEST(SheetViewer, BrokenTemplateIsReportedAndWritesNothing)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("BAD.json"));
    WriteWholeFile(templ, "{\"format\": 1, \"rows\": [");
    const QString png = dir.filePath(QStringLiteral("bad.png"));
    QProcess viewer;
    viewer.start(QStringLiteral(QV_SHEET_VIEWER), {templ, png});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    EXPECT_EQ(viewer.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(viewer.readAllStandardError()).contains(QStringLiteral("BAD.json")));
    EXPECT_FALSE(QFile::exists(png));
}

}  // namespace
