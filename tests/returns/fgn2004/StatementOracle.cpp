// Runs the statement import over the workbooks of the export layouts table, as the user runs it,
// and prints what each workbook left in a return for the table's classifiers:
//
//   fgn2004_statement_oracle inputs.txt > program.out
//
// Each line of inputs.txt is "YEAR CURRENT MODE PATH". A new return of YEAR is made for each
// workbook; the statement whose form number is CURRENT reads the workbook (ReadExcelFile, Ctrl+T
// without the file dialog), its question answered 是 for MODE "all" and 否 for "only". The record:
//
//   FILE <path>
//   IMPORTED <the statements the closing message names as imported, comma separated>
//   MESSAGE <the closing message, its line breaks as |>
//   DETAILS <the text behind its 〔显示详细信息〕 button, the same>
//   ST <form number> <lines> <amounts> <mask>   for every statement of the return, then
//   V <its amounts, line after line>            (mask: F for a total its template computes, . else)
//   END
//
// A workbook that cannot be read at all gives "REFUSEDREAD <message>" in place of IMPORTED ..
// V. A line that names a statement the return does not have gives FILE without END.
#include "FgnFixture.h"
#include "StatementForms.h"
#include "TestUtil.h"
#include "UnitReportF0000.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>

using namespace Fgn2004;
using StatementTables::StatementFormOf;
using StatementTables::TStatementForm;

namespace {

const QString ImportedHeading = QStringLiteral("成功导入以下报表数据");
const QString UnreadablePrefix = QStringLiteral("这个 Excel 文件不能读入：");

void Print(const QString& line) { std::fputs((line + u'\n').toUtf8().constData(), stdout); }

QString OneLine(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(u'\n', u'|').replace(u'\r', u'|');
}

// The statements a closing message names as imported: the lines under its first heading.
QStringList ImportedIn(const QString& message)
{
    QStringList lines = message.section(QStringLiteral("\r\n\r\n"), 0, 0).split(QStringLiteral("\r\n"));
    if (lines.value(0) != ImportedHeading)
        return {};
    lines.removeFirst();
    return lines;
}

// The statements of a return in the order of their form numbers, as its report list shows them.
TReportDataList StatementsOf(TDeclareRec* decl)
{
    TReportDataList statements;
    for (TQvReportData* data : std::as_const(*decl->ReportDataList))
        if (IsStatementId(data->Report->GetCode()))
            statements.append(data);
    std::stable_sort(statements.begin(), statements.end(),
                     [](const TQvReportData* a, const TQvReportData* b) { return a->Report->GetCode() < b->Report->GetCode(); });
    return statements;
}

QString NumberOf(const TQvReportData* statement) { return static_cast<const TReportAF000*>(statement->Report)->FormNumber(); }

// Imports one workbook into a new return and prints its record; false where the return has no
// statement of that number.
bool RunWorkbook(int year, const QString& current, bool all, const QString& path, std::map<QString, TStatementForm>& forms)
{
    Print(QStringLiteral("FILE ") + path);
    // Out before the import, so that a workbook that ends the program is named.
    std::fflush(stdout);
    TFgnTest t;
    TDeclareRec* decl = t.NewDecl(year);
    const TReportDataList statements = StatementsOf(decl);
    const auto found = std::find_if(statements.cbegin(), statements.cend(), [&](const TQvReportData* s) { return NumberOf(s) == current; });
    if (found == statements.cend())
        return false;
    TQvReportData* shown = *found;
    AutoAnswerMessages(all ? QMessageBox::Yes : QMessageBox::No);
    ClearShownMessages();
    static_cast<TReportAF000*>(shown->Report)->ReadExcelFile(path, shown);
    // The question, then the closing message.
    const QStringList kinds = ShownMessagesWithKind();
    if (kinds.size() != 2)
        std::fprintf(stderr, "%s: %lld message boxes\n", qPrintable(path), static_cast<long long>(kinds.size()));
    const QString message = ShownMessages().value(kinds.size() - 1);
    const QString details = ShownMessageDetails().value(kinds.size() - 1);
    if (message.startsWith(UnreadablePrefix)) {
        Print(QStringLiteral("REFUSEDREAD ") + OneLine(message));
        Print(QStringLiteral("END"));
        return true;
    }
    const bool success = kinds.value(kinds.size() - 1).startsWith(QStringLiteral("info: "));
    Print(QStringLiteral("IMPORTED ") + (success ? ImportedIn(message).join(u',') : QString()));
    Print(QStringLiteral("MESSAGE ") + OneLine(message));
    Print(QStringLiteral("DETAILS ") + OneLine(details));
    for (TQvReportData* statement : statements) {
        const QString code = ReportCode(ReportIndexOfId(statement->Report->GetDataCode(statement)));
        auto form = forms.find(code);
        if (form == forms.end())
            form = forms.emplace(code, StatementFormOf(statement)).first;
        const int rows = form->second.Shape.Rows;
        const int cols = form->second.Shape.Cols;
        QString mask, values;
        for (int line = 1; line <= rows; ++line)
            for (int k = 0; k < cols; ++k) {
                mask += form->second.Totals.contains({line, k}) ? u'F' : u'.';
                values += QStringLiteral(" ") + QString::number(statement->Report->GetFloat(statement, k, line), 'f', 6);
            }
        Print(QStringLiteral("ST %1 %2 %3 %4").arg(NumberOf(statement)).arg(rows).arg(cols).arg(mask));
        Print(QStringLiteral("V") + values);
        // The amounts the statement measures otherwise than in money (M), which a sheet's unit of
        // money leaves as written: the table's classifiers pass the line over, the script's summary
        // reads it.
        QString measured;
        for (int line = 1; line <= rows; ++line)
            for (int k = 0; k < cols; ++k)
                measured += form->second.Shape.Money(line, k) ? u'.' : u'M';
        if (measured.contains(u'M'))
            Print(QStringLiteral("MEASURED %1 %2").arg(NumberOf(statement), measured));
    }
    Print(QStringLiteral("END"));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietOffscreenWarnings();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s inputs.txt > program.out\n", argv[0]);
        return 2;
    }
    QFile inputs(QString::fromLocal8Bit(argv[1]));
    if (!inputs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(inputs.errorString()));
        return 2;
    }
    std::map<QString, TStatementForm> forms;  // by report code: what each statement's template says
    QElapsedTimer clock;
    clock.start();
    int workbooks = 0, failed = 0;
    QTextStream lines(&inputs);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ');
        const QString path = line.section(u' ', 3);
        const int year = fields.value(0).toInt();
        const QString mode = fields.value(2);
        if (fields.size() < 4 || year == 0 || (mode != QStringLiteral("all") && mode != QStringLiteral("only"))) {
            std::fprintf(stderr, "not a line of YEAR CURRENT MODE PATH: %s\n", qPrintable(line));
            ++failed;
            continue;
        }
        ++workbooks;
        if (!RunWorkbook(year, fields[1], mode == QStringLiteral("all"), path, forms)) {
            std::fprintf(stderr, "%s: a return of %d has no statement %s\n", qPrintable(path), year, qPrintable(fields[1]));
            ++failed;
        }
    }
    std::fprintf(stderr, "%d workbooks in %.1f s\n", workbooks, double(clock.elapsed()) / 1000);
    return failed ? 1 : 0;
}
