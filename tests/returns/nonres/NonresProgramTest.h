// The real program in-process over every real module and the given return plug-ins, with the
// cell help archive of the plug-in under test beside it (where it ships).
#pragma once

#include "ProgramRun.h"

#include <QProcess>
#include <algorithm>
#include <optional>

class TNonresProgramTest : public TProgramTest {
protected:
    TNonresProgramTest(QStringList returns, QString helpArchive)
        : TProgramTest(std::move(returns)), m_helpArchive(std::move(helpArchive))
    {
    }

    void SetUp() override
    {
        TProgramTest::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/") + m_helpArchive, folder.Path() + m_helpArchive));
    }

private:
    QString m_helpArchive;
};

// The columns of the grid, from A to the last one it uses, that no heading of the headings row
// `row` names (a merged heading names every column it covers).
inline QList<int> UnlabelledColumns(const TF1Book& book, int row)
{
    QList<int> columns;
    for (int col = 1; col <= book.MaxCol(); ++col) {
        const std::optional<TF1RangeRef> merged = book.MergedRangeAt(row, col);
        if (book.TextRC(merged ? merged->StartRow : row, merged ? merged->StartCol : col).trimmed().isEmpty())
            columns.append(col);
    }
    return columns;
}

// The columns among `columns` whose cell in `row` is boxed on every side, as it prints.
inline QList<int> BoxedColumns(const TF1Book& book, int row, const QList<int>& columns)
{
    QList<int> boxed;
    for (const int col : columns) {
        const auto& border = book.CellStyle(row, col).Border;
        if (std::all_of(border.begin(), border.end(), [](int style) { return style != F1BorderNone; }))
            boxed.append(col);
    }
    return boxed;
}

// Prints the shown report with the key to a PDF file.
inline void PrintShownReport(TProgramRun& run, const QString& pdf)
{
    run.FocusGrid();
    run.Drive({ChoosePdfPrinter(pdf)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+P"))); });
}

// Saves the open return with the key and files it into a ZIP package; it is declared then.
inline void SaveAndFile(TProgramRun& run, const QString& package)
{
    run.FocusGrid();
    run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
    run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
    EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
}
