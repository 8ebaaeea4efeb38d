/*
 * Reads the text description of a form, one directive per line, into a TFormDescription, and
 * answers questions about the finished description. TFormParser::Run splits each line into words
 * and hands them to Directive, which fills m_d at once or queues what refers to lines that may
 * come later. Finish then gives stored cells their places in the data block, checks lists, XML and
 * references, and puts the computed cells in order. The steps share m_d, m_lineNumber and
 * m_problem, and the first failure ends the parse. The lookups after the parser translate between
 * lines, columns, list sections and sheet rows, and ForView derives the audit layout as a copy.
 */
#include "FormDescription.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

// Column letters count in base 26 without a zero digit, so 1 is taken off before each division.
// For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A in front of it: "AB". A column of 0 or
// less gives an empty name.
QString SheetColumnName(int column)
{
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// Inverse of SheetColumnName, with 0 for what is no column name: an empty text, more than three
// characters, or anything but A to Z. "AB" gives 1 * 26 + 2 = 28, and the limit of three letters
// holds the result to 18278 at most ("ZZZ").
int SheetColumnOfName(const QString& name)
{
    if (name.isEmpty() || name.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : name) {
        if (c < u'A' || c > u'Z')
            return 0;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column;
}

namespace {

// A sheet cell name "C12" as (column, row); (0, 0) when it is not one.
std::pair<int, int> ParseCell(const QString& name)
{
    // The leading capitals are the column and the whole rest must be a positive number, so "C12"
    // gives (3, 12) while "12", "C" and "C0" give (0, 0). A bad row clears the column too, which
    // lets the callers test the column alone.
    int split = 0;
    while (split < name.size() && name.at(split).isUpper())
        ++split;
    bool ok = false;
    const int row = name.mid(split).toInt(&ok);
    const int column = SheetColumnOfName(name.left(split));
    if (!ok || row <= 0 || column <= 0)
        return {0, 0};
    return {column, row};
}

// The words of a description line: blanks separate them, "..." keeps a text together, '#'
// outside a text starts a comment.
QStringList Words(const QString& line, bool* ok)
{
    // Quotes are dropped and do not end a word, so label="a b" comes out as the single word
    // label=a b. There is no escape for a quote inside a text.
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : line) {
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            // Set before any character is read, so that "" yields an empty word. Without it an
            // empty caption would vanish and the words after it would move up one place, though
            // the directives read their arguments by position.
            inWord = true;
            continue;
        }
        // Inside a word the sign is an ordinary character; a comment needs a blank before it or
        // the start of the line.
        if (c == u'#' && !inWord)
            break;
        // A carriage return left over from splitting the text at line feeds counts as a blank
        // here, so outside a quoted text it does no harm.
        if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    // The end of the line closes a word that no blank follows. An open quote is the one failure:
    // the words are returned all the same, so the caller has to look at `ok` first.
    if (inWord)
        words.append(word);
    *ok = !quoted;
    return words;
}

// "1-25,27-37,39" as the numbers it names.
QList<int> NumberList(const QString& text, bool* ok)
{
    // The numbers come in the order written and repeats are kept: "1-3,5" gives 1, 2, 3, 5. On
    // success the list has at least one number and none below 1, which is why callers may take
    // first() and last() and use number - 1 as an index.
    QList<int> numbers;
    *ok = !text.isEmpty();
    for (const QString& part : text.split(u',')) {
        const QStringList ends = part.split(u'-');
        bool a = false;
        // True from the start because a single number has no second end to convert. An empty part,
        // as after a trailing comma, fails on the first end, and "3-" fails on the second.
        bool b = true;
        const int from = ends.value(0).toInt(&a);
        const int to = ends.size() == 2 ? ends.value(1).toInt(&b) : from;
        // One bad part rejects the whole list: a reversed range such as "5-3", a third end, or a
        // number below 1. The numbers gathered so far are dropped, so no caller works on half a
        // list.
        if (!a || !b || ends.size() > 2 || from <= 0 || to < from) {
            *ok = false;
            return {};
        }
        for (int n = from; n <= to; ++n)
            numbers.append(n);
    }
    return numbers;
}

}  // namespace

// A parser for one text. Its members gather across directives and are not reset, so each
// description needs a new object, as TFormDescription::Parse makes it. Most steps answer a bool:
// false stops the parse, and Run builds the message from m_problem and m_lineNumber.
class TFormParser {
public:
    // Two passes: the lines are read from top to bottom, then Finish resolves what could not be
    // judged while lines were still to come. A description is returned only when both succeed;
    // otherwise the result is empty and `error`, if given, holds the first problem found.
    std::optional<TFormDescription> Run(const QString& text, QString* error)
    {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            // Counted from 1 for the message. Queued directives copy this number, so that a
            // problem found later in Finish can still point to the line it comes from.
            m_lineNumber = i + 1;
            bool ok = false;
            const QStringList words = Words(lines[i], &ok);
            if (!ok)
                return Fail(error, QStringLiteral("引号没有成对"));
            if (words.isEmpty())
                continue;
            if (!Directive(words))
                return Fail(error, m_problem);
        }
        // At 0, Fail gives the message without a line. Finish sets the number again while it works
        // through queued directives and puts it back to 0 after them.
        m_lineNumber = 0;
        if (!Finish())
            return Fail(error, m_problem);
        return m_d;
    }

private:
    // `error` may be null when the caller wants only the outcome.
    std::optional<TFormDescription> Fail(QString* error, const QString& problem)
    {
        if (error)
            *error = m_lineNumber > 0 ? QStringLiteral("第 %1 行：%2").arg(m_lineNumber).arg(problem) : problem;
        return std::nullopt;
    }
    // Answering false lets a check read `condition || Problem(...)` or `return Problem(...)`. A
    // later call replaces the earlier text, so the message of the last one before the stop is
    // shown.
    bool Problem(const QString& text)
    {
        m_problem = text;
        return false;
    }
    // Bounds the arguments without the directive word itself: Count(w, 1, 2) accepts two or three
    // words. With `most` left at -1 there is no upper limit, as for directives that end in a row
    // of cell specs.
    bool Count(const QStringList& w, int least, int most = -1)
    {
        if (w.size() - 1 < least || (most >= 0 && w.size() - 1 > most))
            return Problem(QStringLiteral("“%1”的参数个数不对").arg(w[0]));
        return true;
    }
    // Answers 0 after noting the problem, so callers have to test for a result above 0 before they
    // use it.
    int Column(const QString& name)
    {
        const int column = SheetColumnOfName(name);
        if (column <= 0)
            Problem(QStringLiteral("“%1”不是列名").arg(name));
        return column;
    }
    // `value` is written even when the conversion fails (with 0), so a caller must not use it
    // after a false.
    bool Int(const QString& text, int* value)
    {
        bool ok = false;
        *value = text.toInt(&ok);
        return ok || Problem(QStringLiteral("“%1”不是整数").arg(text));
    }
    // The function holds this parser and looks the name up in m_d when it is called. It is
    // therefore good only while the parser lives, and it knows the columns described up to that
    // moment.
    TFormExpr::TColumnOf ColumnOf()
    {
        return [this](const QString& name) { return m_d.ColumnOf(name); };
    }

    // Picks the branch by the first word. Forms like (m_d.Code = w[1], true) put an assignment at
    // the end of an && chain, so it is reached only when the checks to its left have passed. A
    // single value given twice keeps the later one, while columns, texts, fields and tips are
    // appended.
    bool Directive(const QStringList& w)
    {
        const QString& key = w[0];
        if (key == u"form")
            return Count(w, 1, 1) && (m_d.Code = w[1], true);
        if (key == u"title")
            return Count(w, 1, 1) && (m_d.Title = w[1], true);
        if (key == u"subtitle")
            return Count(w, 1, 1) && (m_d.Subtitle = w[1], true);
        if (key == u"landscape")
            return Count(w, 0, 0) && (m_d.Landscape = true, true);
        if (key == u"frozen")
            return Count(w, 2, 2) && Int(w[1], &m_d.FrozenCols) && Int(w[2], &m_d.FrozenRows);
        if (key == u"widths")
            return Widths(w);
        if (key == u"height") {
            int row = 0;
            int points = 0;
            // Heights are kept by sheet row, and a second height for the same row replaces the
            // first. Both numbers are checked before the assignment, so no entry for row 0 can
            // arise.
            return Count(w, 2, 2) && Int(w[1], &row) && Int(w[2], &points)
                && ((row > 0 && points > 0) || Problem(QStringLiteral("行高须为正数"))) && (m_d.Heights[row] = points, true);
        }
        // The count is only kept here; Finish compares it with the lines actually described. That
        // catches a line left out at the end, which the numbering check in Line cannot see.
        if (key == u"lines")
            return Count(w, 3, 3) && w[2] == u"first" && Int(w[1], &m_lineCount) && Int(w[3], &m_d.FirstRow)
                && Lines();
        if (key == u"number")
            return Count(w, 1, 2) && (m_d.NumberColumn = Column(w[1])) > 0
                && (w.size() < 3 || (m_d.NumberHeading = w[2], true));
        if (key == u"section")
            return Count(w, 1, 1) && (m_d.SectionColumn = Column(w[1])) > 0;
        if (key == u"caption") {
            if (!Count(w, 1, 2))
                return false;
            // A range such as "B-D" gives the first and the last sheet column of the caption, and
            // a single name serves as both. A range running backwards is refused.
            const QStringList ends = w[1].split(u'-');
            m_d.CaptionColumn = Column(ends.first());
            m_d.CaptionLast = ends.size() > 1 ? Column(ends.last()) : m_d.CaptionColumn;
            if (w.size() == 3)
                m_d.CaptionHeading = w[2];
            return m_d.CaptionColumn > 0 && m_d.CaptionLast >= m_d.CaptionColumn;
        }
        if (key == u"headings") {
            // headings ROW [top TOP]
            if (!Count(w, 1, 3) || !Int(w[1], &m_d.HeadingRow))
                return false;
            // The short form, a heading of one row. The long form needs exactly four words and a
            // top row from 1 to the heading row, so "headings 6 top 4" is taken and "headings 6
            // top 7" is not.
            if (w.size() == 2)
                return true;
            if (w.size() != 4 || w[2] != u"top" || !Int(w[3], &m_d.HeadingTop) || m_d.HeadingTop <= 0
                || m_d.HeadingTop > m_d.HeadingRow)
                return Problem(QStringLiteral("“headings”的参数有误"));
            return true;
        }
        if (key == u"colnumbers")
            return Count(w, 1, 1) && Int(w[1], &m_d.NumbersRow);
        if (key == u"column")
            return NewColumn(w);
        if (key == u"block")
            return Count(w, 1, 1) && Int(w[1], &m_d.BlockSize);
        if (key == u"store")
            return Store(w);
        if (key == u"xml")
            return Count(w, 1, 2) && (m_d.XmlElement = w[1], m_d.XmlCell = w.value(2), true);
        if (key == u"xmlgroup")
            return XmlGroup(w);
        if (key == u"text")
            return Text(w);
        if (key == u"field")
            return Field(w);
        if (key == u"sectionlines")
            return Section(w);
        if (key == u"line")
            return Line(w);
        if (key == u"push")
            return Push(w);
        if (key == u"tip")
            return Count(w, 1, 1) && (m_d.Tips.append(w[1]), true);
        if (key == u"numbers")
            return Count(w, 1, 1) && (w[1] == u"double" || Problem(QStringLiteral("“numbers”后只能是 double")))
                && (m_d.Doubles = true, true);
        if (key == u"amounts")
            return Amounts(w);
        if (key == u"value")
            return NamedValue(w);
        // Queued, since the directive may name lines described further down. `hint` and `body`
        // wait for the same reason, and the words are stored without the directive word.
        if (key == u"remarks")
            return Count(w, 2, 5) && (m_remarks.append({w.mid(1), m_lineNumber}), true);
        if (key == u"since")
            return Since(w);
        if (key == u"hint")
            return Count(w, 2, 4) && (m_hints.append({w.mid(1), m_lineNumber}), true);
        if (key == u"body")
            return Count(w, 2) && (m_bodies.append({w.mid(1), m_lineNumber}), true);
        if (key == u"version")
            return Count(w, 2, 2) && Int(w[1], &m_d.FormVersion) && Int(w[2], &m_d.FormRevision);
        if (key == u"head")
            return Count(w, 1, 1) && ((w[1] == u"annual" || w[1] == u"schedule")
                                      || Problem(QStringLiteral("“head”后只能是 annual 或 schedule")))
                && (m_d.Head = w[1], true);
        // One or two kinds of voucher may follow. The word `none` has to stand alone, as it could
        // not hold together with a kind.
        if (key == u"voucher")
            return Count(w, 1, 2)
                && (w[1] != u"none" || w.size() == 2 || Problem(QStringLiteral("“voucher none”后不能再有凭证种类")))
                && (m_d.Vouchers = w.mid(1), true);
        if (key == u"list")
            return List(w);
        if (key == u"listsection")
            return ListSection(w);
        if (key == u"listrecord")
            return ListRecord(w);
        // A misspelled directive stops the parse instead of being skipped, so what it was to
        // describe cannot go missing without notice.
        return Problem(QStringLiteral("不认识的指令“%1”").arg(key));
    }

    bool Widths(const QStringList& w)
    {
        // "A-C:12.5" gives columns 1 to 3 the width 12.5, and a single name is a range of one.
        // Without a colon the missing second part is read as an empty text, which fails as a
        // number. A column named again takes the later width.
        for (int i = 1; i < w.size(); ++i) {
            const QStringList parts = w[i].split(u':');
            bool ok = false;
            const double width = parts.value(1).toDouble(&ok);
            const QStringList ends = parts.value(0).split(u'-');
            const int from = SheetColumnOfName(ends.first());
            const int to = SheetColumnOfName(ends.last());
            if (parts.size() != 2 || !ok || from <= 0 || to < from)
                return Problem(QStringLiteral("列宽“%1”有误").arg(w[i]));
            for (int c = from; c <= to; ++c)
                m_d.Widths[c] = width;
        }
        return true;
    }

    // Runs once both numbers of `lines` are read. The first row has to be positive because Finish
    // counts the sheet rows of unplaced lines from it.
    bool Lines()
    {
        if (m_lineCount <= 0 || m_d.FirstRow <= 0)
            return Problem(QStringLiteral("行数和首行须为正数"));
        return true;
    }

    bool NewColumn(const QStringList& w)
    {
        // column NAME COL "HEADING" [xml GROUP] [text] [label "LABEL"] [leaf NAME[,NAME]]
        if (!Count(w, 3))
            return false;
        TFormColumn column;
        // Only lower-case letters are accepted, so a name cannot collide with the marks used
        // around it elsewhere: the colon of a cell spec, the comma and '=' of lists, or the "-"
        // that stands for no column in `amounts`.
        column.Name = w[1];
        for (const QChar c : column.Name)
            if (!c.isLower())
                return Problem(QStringLiteral("栏名“%1”只能由小写字母组成").arg(column.Name));
        // ColumnOf answers the first match, so a second column of the same name could not be
        // reached by it.
        if (m_d.ColumnOf(column.Name) >= 0)
            return Problem(QStringLiteral("栏名“%1”重复").arg(column.Name));
        column.SheetColumn = Column(w[2]);
        column.Heading = w[3];
        for (int i = 4; i < w.size(); ++i) {
            // Options with a value need one more word. When such an option stands last, no branch
            // takes it and it ends as an error, instead of reading past the end of the words. The
            // options `text` and `auditonly` take no value.
            const bool valued = i + 1 < w.size();
            if (w[i] == u"text")
                column.Text = true;
            else if (w[i] == u"xml" && valued)
                column.XmlGroup = w[++i];
            else if (w[i] == u"label" && valued)
                column.Label = w[++i];
            else if (w[i] == u"leaf" && valued)
                column.Leaves = w[++i].split(u',');
            else if (w[i] == u"digits" && valued && Int(w[i + 1], &column.XmlDigits) && column.XmlDigits >= 0
                     && column.XmlDigits <= 8)
                ++i;
            else if (w[i] == u"span" && valued && Int(w[i + 1], &column.Span) && column.Span >= 1)
                ++i;
            else if (w[i] == u"audit" && valued && (column.AuditColumn = Column(w[i + 1])) > 0)
                ++i;
            else if (w[i] == u"auditspan" && valued && Int(w[i + 1], &column.AuditSpan) && column.AuditSpan >= 1)
                ++i;
            else if (w[i] == u"auditonly")
                column.AuditOnly = true;
            else if (w[i] == u"each" && valued)
                column.Each = w[++i];
            else
                return Problem(QStringLiteral("“column”的参数有误"));
        }
        // Checked after the options, when Column has already noted its problem for the name given.
        if (column.SheetColumn <= 0)
            return false;
        // A column of the audit view alone stands at its place there.
        if (column.AuditOnly) {
            if (column.AuditColumn > 0)
                return Problem(QStringLiteral("只在审核视图显示的栏只有一个位置"));
            // The place given moves to the audit side and the ordinary sheet column becomes 0,
            // which SheetColumnOf and CellAt take as not on the sheet. ForView(true) moves it back
            // to SheetColumn. A separate `audit` place would be a second answer to the same
            // question, hence the check above.
            column.AuditColumn = column.SheetColumn;
            column.SheetColumn = 0;
        }
        // Cells sizes the cells of a line by the columns known at that moment. A column added
        // afterwards would leave earlier lines one cell short, while much of the code indexes the
        // cells by column.
        if (!m_d.Lines.isEmpty())
            return Problem(QStringLiteral("栏须在行次之前说明"));
        m_d.Columns.append(column);
        return true;
    }

    // Notes a run of storage places for Finish to hand out; the block size and the lines need not
    // be known yet. The columns are looked up at once, so they have to be described before.
    bool Store(const QStringList& w)
    {
        // store currency|double|int32|word|byte|short|long OFFSET LINES [COLUMNS [bycolumn|byline]]
        if (!Count(w, 3, 5))
            return false;
        TFormStorage storage;
        if (w[1] == u"currency")
            storage = TFormStorage::Currency;
        else if (w[1] == u"double")
            storage = TFormStorage::Double;
        else if (w[1] == u"short")
            storage = TFormStorage::ShortText;
        else if (w[1] == u"long")
            storage = TFormStorage::LongText;
        else if (w[1] == u"int32")
            storage = TFormStorage::Int32;
        else if (w[1] == u"word")
            storage = TFormStorage::Word;
        else if (w[1] == u"byte")
            storage = TFormStorage::Byte;
        else
            return Problem(QStringLiteral("不认识的存储类型“%1”").arg(w[1]));
        int offset = 0;
        if (!Int(w[2], &offset))
            return false;
        bool ok = false;
        const QList<int> lines = NumberList(w[3], &ok);
        if (!ok)
            return Problem(QStringLiteral("行次“%1”有误").arg(w[3]));
        // Without a fifth word the run covers the columns described so far, in their order. The
        // order of the names matters, as the places are given out in it.
        QList<int> columns;
        if (w.size() > 4) {
            for (const QString& name : w[4].split(u',')) {
                const int column = m_d.ColumnOf(name);
                if (column < 0)
                    return Problem(QStringLiteral("没有名为“%1”的栏").arg(name));
                columns.append(column);
            }
        } else {
            for (int c = 0; c < m_d.Columns.size(); ++c)
                columns.append(c);
        }
        // Whether the run goes through the columns of one line before the next line, or through
        // the lines of one column before the next column. The second is the default.
        const bool byLine = w.size() > 5 && w[5] == u"byline";
        if (w.size() > 5 && !byLine && w[5] != u"bycolumn")
            return Problem(QStringLiteral("存储顺序只能是 bycolumn 或 byline"));
        m_stores.append({storage, offset, lines, columns, byLine, m_lineNumber});
        return true;
    }

    bool XmlGroup(const QStringList& w)
    {
        if (!Count(w, 2, 2))
            return false;
        bool ok = false;
        const QList<int> lines = NumberList(w[2], &ok);
        if (!ok)
            return Problem(QStringLiteral("行次“%1”有误").arg(w[2]));
        m_d.XmlGroups.append({w[1], lines.first(), lines.last()});
        return true;
    }

    bool Text(const QStringList& w)
    {
        // text CELL "TEXT" [span N] [rows N] [audit CELL] [auditspan N] [auditonly] [STYLE]
        if (!Count(w, 2, 11))
            return false;
        const auto [column, row] = ParseCell(w[1]);
        if (column <= 0)
            return Problem(QStringLiteral("“%1”不是单元格").arg(w[1]));
        // A text starts out as one cell in the style `label`, and the options that follow change
        // it.
        TFormText text{row, column, 1, 1, w[2], QStringLiteral("label")};
        for (int i = 3; i < w.size(); ++i) {
            if (w[i] == u"span" && i + 1 < w.size()) {
                if (!Int(w[++i], &text.Span) || text.Span < 1)
                    return Problem(QStringLiteral("跨列数须为正数"));
            } else if (w[i] == u"rows" && i + 1 < w.size()) {
                if (!Int(w[++i], &text.Rows) || text.Rows < 1)
                    return Problem(QStringLiteral("跨行数须为正数"));
            } else if (w[i] == u"audit" && i + 1 < w.size()) {
                // The audit place is a cell name of its own and may be in another row. ForView
                // looks at the column to tell whether there is such a place, which is why a name
                // that does not parse is refused here.
                std::tie(text.AuditColumn, text.AuditRow) = ParseCell(w[++i]);
                if (text.AuditColumn <= 0)
                    return Problem(QStringLiteral("“%1”不是单元格").arg(w[i]));
            } else if (w[i] == u"auditspan" && i + 1 < w.size()) {
                if (!Int(w[++i], &text.AuditSpan) || text.AuditSpan < 1)
                    return Problem(QStringLiteral("跨列数须为正数"));
            } else if (w[i] == u"auditonly") {
                text.AuditOnly = true;
            } else {
                // A word that is no option with its value names the style, and the last such word
                // counts.
                text.Style = w[i];
            }
        }
        m_d.Texts.append(text);
        return true;
    }

    bool Field(const QStringList& w)
    {
        if (!Count(w, 2, 4))
            return false;
        const auto [column, row] = ParseCell(w[1]);
        // The declaration's period, name, id and filling date; the enterprise page's collection
        // code, region class, post code, phone, address, opening date, economic type, industry,
        // first profit year and bank account.
        static const QStringList fields = {QStringLiteral("begin"),      QStringLiteral("end"),
                                           QStringLiteral("name"),       QStringLiteral("id"),
                                           QStringLiteral("date"),       QStringLiteral("collection"),
                                           QStringLiteral("region"),     QStringLiteral("postcode"),
                                           QStringLiteral("phone"),      QStringLiteral("address"),
                                           QStringLiteral("opening"),    QStringLiteral("economic"),
                                           QStringLiteral("trade"),      QStringLiteral("profityear"),
                                           QStringLiteral("bank")};
        // The list of sources is closed, so a mistyped name is reported here with its line instead
        // of leaving an unknown source in the description.
        if (column <= 0 || !fields.contains(w[2]))
            return Problem(QStringLiteral("“field”的参数有误"));
        TFormFieldCell field{row, column, 1, w[2]};
        if (w.size() == 5 && w[3] == u"span" && !Int(w[4], &field.Span))
            return false;
        m_d.Fields.append(field);
        return true;
    }

    bool Section(const QStringList& w)
    {
        if (!Count(w, 2, 2))
            return false;
        bool ok = false;
        const QList<int> lines = NumberList(w[1], &ok);
        if (!ok)
            return Problem(QStringLiteral("行次“%1”有误").arg(w[1]));
        m_d.Sections.append({lines.first(), lines.last(), w[2]});
        return true;
    }

    // ROLE[=VALUE][@FORMAT]: entry, fed, zero, stored=0.25, none, year-5, total, label=*, or
    // =FORMULA.
    bool CellSpec(QString spec, TFormCell* cell)
    {
        // The format is cut off first, at the last '@', so that the rest can be read without it:
        // "entry=0.25@percent" leaves the format percent and then "entry=0.25", role Entry with
        // the initial value 0.25. A spec that begins with '@' is not cut and fails below as an
        // unknown role.
        const qsizetype at = spec.lastIndexOf(u'@');
        if (at > 0) {
            cell->Format = spec.mid(at + 1);
            spec.truncate(at);
            if (cell->Format != u"date" && cell->Format != u"percent" && cell->Format != u"text")
                return Problem(QStringLiteral("不认识的格式“%1”").arg(cell->Format));
        }
        // Both kinds hold a formula but differ in role. Order and OrderSection take in only
        // Computed cells, so a `sheet=` cell gets no place in the computing order; in return its
        // formula may read cells outside the form's own.
        const bool sheet = spec.startsWith(QStringLiteral("sheet="));
        if (spec.startsWith(u'=') || sheet) {
            QString problem;
            cell->Role = sheet ? TFormRole::Sheet : TFormRole::Computed;
            cell->Formula = TFormExpr::Parse(spec.mid(sheet ? 6 : 1), ColumnOf(), &problem);
            if (!cell->Formula)
                return Problem(problem);
            if (!sheet && cell->Formula->ReadsOutsideCells())
                return Problem(QStringLiteral("只有“sheet=”的公式才能引用表外的单元格"));
            // A formula leaves here before the value after '=' could be taken for an initial
            // number.
            return true;
        }
        if (spec.startsWith(QStringLiteral("year"))) {
            cell->Role = TFormRole::Year;
            const QString offset = spec.mid(4);
            // Plain "year" means offset 0. Anything after the word needs a sign, so "year-5" gives
            // -5 and "year+1" gives 1, but "year5" is refused.
            bool ok = offset.isEmpty();
            if (!ok && (offset.startsWith(u'+') || offset.startsWith(u'-')))
                cell->YearOffset = offset.toInt(&ok);
            return ok || Problem(QStringLiteral("年度单元格“%1”有误，应如 year-5").arg(spec));
        }
        // The role ends at the first '=' and the rest is the value, so a label text may itself
        // contain that sign.
        const QString role = spec.section(u'=', 0, 0);
        const QString value = spec.contains(u'=') ? spec.section(u'=', 1) : QString();
        // Handled before the number conversion at the end, since the text of a label is kept as it
        // stands.
        if (role == u"label") {
            cell->Role = TFormRole::Label;
            cell->Label = value;
            return true;
        }
        if (role == u"entry")
            cell->Role = TFormRole::Entry;
        else if (role == u"fed")
            cell->Role = TFormRole::Fed;
        else if (role == u"zero")
            cell->Role = TFormRole::Zero;
        else if (role == u"stored")
            cell->Role = TFormRole::Stored;
        else if (role == u"total") {
            cell->Role = TFormRole::Total;
            bool ok = value.isEmpty();
            // "total" keeps the section the cell has by default, "total=2" names one, and a
            // negative or unreadable number is an error. Whether there is a list to total is
            // checked in Finish, as the list may be described later.
            if (!ok)
                cell->TotalSection = value.toInt(&ok);
            if (!ok || cell->TotalSection < 0)
                return Problem(QStringLiteral("合计“%1”有误，应如 total 或 total=2").arg(spec));
            return true;
        }
        else if (role == u"none")
            cell->Role = TFormRole::None;
        else
            return Problem(QStringLiteral("不认识的单元格说明“%1”").arg(spec));
        // For the roles that reach this point a value is the initial number, as in "stored=0.25".
        // Without one the cell keeps its default.
        if (!value.isEmpty()) {
            bool ok = false;
            cell->Initial = value.toDouble(&ok);
            if (!ok)
                return Problem(QStringLiteral("初值“%1”不是数字").arg(value));
        }
        return true;
    }

    // The cells of a line or a list section: SPECS up to the word `xml`, `xmlrow` or the end;
    // on a form of one column the name may be left out; a line (given `format`) may name its
    // format among them. Answers the index after them.
    int Cells(const QStringList& w, int from, QList<TFormCell>* cells, TFormFormat* format = nullptr)
    {
        // One cell for each column, so that the index of a cell is the index of its column. The
        // lookups, checks and computing orders all depend on this, and cells no spec names stay at
        // their defaults.
        cells->resize(m_d.Columns.size());
        const bool single = m_d.Columns.size() == 1;
        // On a form of amount columns a spec without a column name is that of every amount
        // column the line does not name; a column with a role of its own takes it where the
        // line does not name the column.
        QList<bool> named(m_d.Columns.size(), false);
        QString amounts;
        int i = from;
        // Stops at the XML words without consuming them, so the index returned is either that of
        // the word or the number of words. A failure answers -1, with the problem already noted.
        for (; i < w.size() && w[i] != u"xml" && w[i] != u"xmlrow"; ++i) {
            // Only a line passes `format`. For a list section the pointer is null and the word
            // goes on as an ordinary cell spec.
            if (format && w[i] == u"format") {
                if (++i >= w.size() || !LineFormat(w[i], format)) {
                    Problem(QStringLiteral("“format”后须是 money、ratio、integer 或 text"));
                    return -1;
                }
                continue;
            }
            int column = 0;
            QString spec = w[i];
            // A spec counts as nameless when it has no colon or begins with '=', since a colon
            // inside a formula does not mark a column name. It is kept until the loop ends,
            // because named columns may still follow it; a second one would be ambiguous.
            if (!single && !m_d.AmountColumns.isEmpty() && (!spec.contains(u':') || spec.startsWith(u'='))) {
                if (!amounts.isEmpty()) {
                    Problem(QStringLiteral("一行只能有一个不带栏名的单元格说明"));
                    return -1;
                }
                amounts = spec;
                continue;
            }
            // With a single column both "entry" and "b:entry" are accepted, and a leading '=' goes
            // straight to the formula. With several columns the name is required, and a colon in
            // first place counts as a missing name.
            if (!single || (spec.contains(u':') && !spec.startsWith(u'='))) {
                const qsizetype colon = spec.indexOf(u':');
                column = colon > 0 ? m_d.ColumnOf(spec.left(colon)) : -1;
                if (column < 0) {
                    Problem(QStringLiteral("单元格说明“%1”须以栏名开头，如“b:entry”").arg(spec));
                    return -1;
                }
                spec = spec.mid(colon + 1);
            }
            // Marked so that the loop at the end does not overwrite the cell with the shared spec
            // or the column's own one.
            named[column] = true;
            if (!CellSpec(spec, &(*cells)[column]))
                return -1;
        }
        for (int c = 0; c < cells->size(); ++c) {
            if (named[c])
                continue;
            // The first three amount columns are the figures; the fourth is the remark, a text,
            // which the shared spec must not reach. An absent figure is held as -1 and so matches
            // no column. The remaining columns take the role given with `each`, or keep the
            // default cell if there is none.
            const QString spec = !amounts.isEmpty() && m_d.AmountColumns.mid(0, 3).contains(c) ? amounts : m_d.Columns[c].Each;
            if (!spec.isEmpty() && !CellSpec(spec, &(*cells)[c]))
                return -1;
        }
        return i;
    }

    // "b,c=leaf,d": columns of the body, each with the leaf name it takes on this line.
    bool XmlColumns(const QString& text, TFormLine* line)
    {
        // In "b,c=leaf" column b is written without a leaf name of its own and c under the name
        // leaf. The order of the items is kept in XmlColumns.
        for (const QString& item : text.split(u',')) {
            const int column = m_d.ColumnOf(item.section(u'=', 0, 0));
            if (column < 0)
                return Problem(QStringLiteral("没有名为“%1”的栏").arg(item.section(u'=', 0, 0)));
            line->XmlColumns.append(column);
            if (item.contains(u'='))
                line->XmlLeaves.insert(column, item.section(u'=', 1));
        }
        return true;
    }

    // Reads a line from left to right by a moving index: number and caption, then an optional row,
    // then an optional shift, then the cells, and last the XML part. The optional parts are
    // recognized only in this order.
    bool Line(const QStringList& w)
    {
        // line N "CAPTION" [row R] SPECS... [format FORMAT] [xml NAME [COLUMNS] [string] | xmlrow NAME [COLUMNS]]
        if (!Count(w, 2))
            return false;
        if (m_d.Columns.isEmpty())
            return Problem(QStringLiteral("行次之前须说明栏"));
        TFormLine line;
        if (!Int(w[1], &line.Number))
            return false;
        // Numbers run from 1 without gaps, so that line n stands at Lines[n - 1].
        // TFormDescription::Line and the placing of stores index by this rule.
        if (line.Number != m_d.Lines.size() + 1)
            return Problem(QStringLiteral("行次须从 1 起依次说明，这里应是第 %1 行").arg(m_d.Lines.size() + 1));
        line.Caption = w[2];
        int i = 3;
        if (i + 1 < w.size() && w[i] == u"row") {
            if (!Int(w[i + 1], &line.Row) || line.Row <= 0)
                return Problem(QStringLiteral("行号须为正数"));
            // Marks a row given by the description itself. A line without one keeps row 0 until
            // Finish counts it from the first row.
            line.Placed = true;
            i += 2;
        }
        // shift N [M]: the line's cells stand N columns right of their columns (M in the audit view)
        if (i + 1 < w.size() && w[i] == u"shift") {
            if (!Int(w[i + 1], &line.Shift) || line.Shift < 0)
                return Problem(QStringLiteral("右移的列数须为非负整数"));
            i += 2;
            bool ok = false;
            // The second number is optional, so the next word is tried as one: in "shift 1 2" it
            // is the audit shift, in "shift 1 entry" it belongs to the cells and stays unread.
            if (i < w.size() && (line.AuditShift = w[i].toInt(&ok), ok)) {
                if (line.AuditShift < 0)
                    return Problem(QStringLiteral("右移的列数须为非负整数"));
                ++i;
            } else {
                // The failed conversion has left 0 in the field, which would mean an audit shift
                // of no columns. The -1 tells ForView to keep the ordinary shift.
                line.AuditShift = -1;
            }
        }
        i = Cells(w, i, &line.Cells, &line.Format);
        if (i < 0)
            return false;
        if (i < w.size()) {
            line.XmlRow = w[i] == u"xmlrow";
            QStringList xml = w.mid(i + 1);
            // The word counts as a flag only behind an element name, so an element that is itself
            // called string can still be written alone.
            if (xml.size() > 1 && xml.last() == u"string") {
                line.XmlString = true;
                xml.removeLast();
            }
            if (xml.isEmpty() || xml.size() > 2)
                return Problem(QStringLiteral("“%1”后须有元素名").arg(w[i]));
            line.Xml = xml[0];
            if (xml.size() == 2) {
                if (!XmlColumns(xml[1], &line))
                    return false;
            } else {
                // Without a column list the cells with something to write are taken, in column
                // order: those that are neither empty nor a label.
                for (int c = 0; c < line.Cells.size(); ++c)
                    if (line.Cells[c].Role != TFormRole::None && line.Cells[c].Role != TFormRole::Label)
                        line.XmlColumns.append(c);
            }
        }
        m_formulaLines.insert(line.Number, m_lineNumber);
        m_d.Lines.append(line);
        return true;
    }

    bool List(const QStringList& w)
    {
        // list NAME [first ROW] [at OFFSET] [lead byte|word] [end VALUE] [number COL] [caption COL]
        //      [key NAME] [spare N] [outside refuse|clamp|ignore] [rowtip own]
        if (!Count(w, 1))
            return false;
        if (m_d.Columns.isEmpty())
            return Problem(QStringLiteral("列表之前须说明栏"));
        TFormList list;
        list.Name = w[1];
        // Options come in pairs of key and value, in any order, hence the step of two. A key
        // without its value is refused before w[i + 1] is read.
        for (int i = 2; i < w.size(); i += 2) {
            if (i + 1 >= w.size())
                return Problem(QStringLiteral("“%1”后须有值").arg(w[i]));
            const QString& key = w[i];
            const QString& value = w[i + 1];
            bool ok = true;
            if (key == u"first")
                ok = Int(value, &list.FirstRow) && list.FirstRow > 0;
            else if (key == u"at")
                ok = Int(value, &list.StreamOffset) && list.StreamOffset >= 0;
            else if (key == u"lead")
                ok = (value == u"byte" || value == u"word") && (list.LeadBytes = value == u"word" ? 2 : 1, true);
            else if (key == u"end")
                ok = Int(value, &list.End) && list.End >= 0;
            else if (key == u"number")
                ok = (list.NumberColumn = Column(value)) > 0;
            else if (key == u"caption")
                ok = (list.CaptionColumn = Column(value)) > 0;
            else if (key == u"key")
                ok = (list.KeyColumn = m_d.ColumnOf(value)) >= 0;
            else if (key == u"spare")
                ok = Int(value, &list.Spare) && list.Spare >= 0;
            else if (key == u"outside")
                ok = value == u"refuse" || value == u"clamp" || value == u"ignore";
            else if (key == u"rowtip")
                ok = value == u"own" && (list.OwnRowTip = true);
            else
                return Problem(QStringLiteral("不认识的列表参数“%1”").arg(key));
            // The value has been checked just above. A wrong word also ends up as Refuse here, but
            // `ok` is then false and the list is not added.
            if (key == u"outside")
                list.Outside = value == u"clamp"    ? TFormListOutside::Clamp
                               : value == u"ignore" ? TFormListOutside::Ignore
                                                    : TFormListOutside::Refuse;
            if (!ok)
                return Problem(QStringLiteral("列表参数“%1 %2”有误").arg(key, value));
        }
        m_d.Lists.append(list);
        // Kept in step with m_d.Lists, one entry per list, so that CheckLists can name the line of
        // the list it complains about.
        m_listLines.append(m_lineNumber);
        return true;
    }

    // Adds a section to the list described last; a section before the first `list` has nothing to
    // belong to.
    bool ListSection(const QStringList& w)
    {
        // listsection KIND "CAPTION" rows N [heading N] [xml ELEMENT] SPECS...
        if (m_d.Lists.isEmpty())
            return Problem(QStringLiteral("“listsection”须在“list”之后"));
        if (!Count(w, 4) || w[3] != u"rows")
            return Problem(QStringLiteral("应为 listsection 种类 \"名称\" rows 行数 ..."));
        TFormListSection section;
        section.Caption = w[2];
        if (!Int(w[1], &section.Kind) || !Int(w[4], &section.Rows))
            return false;
        // Kind 0 leads the lines of a list that ends with another value.
        if (section.Kind < 0 || (section.Kind == 0 && m_d.Lists.last().End == 0) || section.Rows < 2)
            return Problem(QStringLiteral("种类须为正数，行数至少为 2"));
        int i = 5;
        if (i + 1 < w.size() && w[i] == u"heading") {
            if (!Int(w[i + 1], &section.HeadingRows) || section.HeadingRows < 0)
                return false;
            // SectionFirstRow starts the first section at the list's first row and adds heading
            // rows only for the sections after it. A heading given here for the first one would
            // shift nothing.
            if (m_d.Lists.last().Sections.isEmpty() && section.HeadingRows > 0)
                return Problem(QStringLiteral("第一段的标题行在列表之前，不属于列表"));
            i += 2;
        }
        if (i + 1 < w.size() && w[i] == u"xml") {
            section.Xml = w[i + 1];
            i += 2;
        }
        // No format is passed, so a section cannot set a number format for its whole row as a line
        // does.
        i = Cells(w, i, &section.Cells);
        if (i < 0)
            return false;
        // The element of a section is named before its cells. An XML word met after them ends up
        // here as misplaced.
        if (i < w.size())
            return Problem(QStringLiteral("列表的行次说明中“%1”的位置不对").arg(w[i]));
        m_d.Lists.last().Sections.append(section);
        return true;
    }

    bool ListRecord(const QStringList& w)
    {
        // listrecord NAME[:currency|double|byte|fixedN|short|long|flagsN] ...
        if (m_d.Lists.isEmpty())
            return Problem(QStringLiteral("“listrecord”须在“list”之后"));
        if (!Count(w, 1))
            return false;
        // Several `listrecord` lines may follow one list: each adds its fields to the last list,
        // in the order written.
        TFormList& list = m_d.Lists.last();
        for (int i = 1; i < w.size(); ++i) {
            TFormListField field;
            field.Column = m_d.ColumnOf(w[i].section(u':', 0, 0));
            if (field.Column < 0)
                return Problem(QStringLiteral("没有名为“%1”的栏").arg(w[i].section(u':', 0, 0)));
            const QString type = w[i].section(u':', 1);
            const bool text = m_d.Columns[field.Column].Text;
            // Without a type the column decides: a text column is kept as a long text, a number
            // column as a currency amount.
            if (type.isEmpty())
                field.Type = text ? TFormFieldType::LongText : TFormFieldType::Currency;
            else if (type == u"currency")
                field.Type = TFormFieldType::Currency;
            else if (type == u"double")
                field.Type = TFormFieldType::Double;
            else if (type == u"short")
                field.Type = TFormFieldType::ShortText;
            else if (type == u"long")
                field.Type = TFormFieldType::LongText;
            else if (type == u"byte")
                field.Type = TFormFieldType::Byte;
            else if (type.startsWith(QStringLiteral("fixed"))) {
                field.Type = TFormFieldType::FixedText;
                bool ok = false;
                // The number follows the five letters of the word, as in "fixed20", width 20. The
                // limit is 255 for fixed texts and 26 for flags.
                field.Width = type.mid(5).toInt(&ok);
                if (!ok || field.Width <= 0 || field.Width > 255)
                    return Problem(QStringLiteral("定长文字的宽度须为 1 到 255：“%1”").arg(w[i]));
            } else if (type.startsWith(QStringLiteral("flags"))) {
                field.Type = TFormFieldType::Flags;
                bool ok = false;
                field.Width = type.mid(5).toInt(&ok);
                if (!ok || field.Width <= 0 || field.Width > 26)
                    return Problem(QStringLiteral("字母标志的个数须为 1 到 26：“%1”").arg(w[i]));
            } else
                return Problem(QStringLiteral("不认识的字段类型“%1”").arg(type));
            const bool textField = field.Type == TFormFieldType::FixedText || field.Type == TFormFieldType::ShortText
                                   || field.Type == TFormFieldType::LongText || field.Type == TFormFieldType::Flags;
            // A byte may keep the number a text column shows as a word ("是" kept as 1).
            if (textField != text && field.Type != TFormFieldType::Byte)
                return Problem(QStringLiteral("“%1”栏的字段类型与栏不符").arg(m_d.Columns[field.Column].Name));
            // A column is kept in one field of the line at most, so its stored value has a single
            // source.
            for (const TFormListField& other : std::as_const(list.Fields))
                if (other.Column == field.Column)
                    return Problem(QStringLiteral("“%1”栏重复存储").arg(m_d.Columns[field.Column].Name));
            list.Fields.append(field);
        }
        return true;
    }

    // The position of a word gives its meaning: AmountColumns holds the three figures at 0 to 2
    // and the remark at 3. Cells reads this list for its nameless specs, so it has to be known
    // before the first line.
    bool Amounts(const QStringList& w)
    {
        // amounts BOOK|- DECLARED PROVISIONAL [REMARK]
        if (!Count(w, 3, 4))
            return false;
        if (!m_d.Lines.isEmpty())
            return Problem(QStringLiteral("“amounts”须在行次之前说明"));
        for (int i = 1; i < w.size(); ++i) {
            if (w[i] == u"-" && i < 4) {  // a form without this figure
                // A placeholder, so that the figures after a missing one keep their positions. It
                // is no valid column index, and code that takes an entry as an index has to test
                // for it. The remark has no such placeholder; it is simply left out.
                m_d.AmountColumns.append(-1);
                continue;
            }
            const int column = m_d.ColumnOf(w[i]);
            if (column < 0)
                return Problem(QStringLiteral("没有名为“%1”的栏").arg(w[i]));
            if (m_d.Columns[column].Text != (i == 4))
                return Problem(QStringLiteral("“amounts”的金额栏须是数值栏，备注栏须是文字栏"));
            m_d.AmountColumns.append(column);
        }
        return true;
    }

    // Answers nothing for an unknown name and leaves the message to the caller.
    static std::optional<TFormStorage> StorageOf(const QString& name)
    {
        static const QHash<QString, TFormStorage> storages = {
            {QStringLiteral("currency"), TFormStorage::Currency}, {QStringLiteral("double"), TFormStorage::Double},
            {QStringLiteral("short"), TFormStorage::ShortText},   {QStringLiteral("long"), TFormStorage::LongText},
            {QStringLiteral("int32"), TFormStorage::Int32},       {QStringLiteral("word"), TFormStorage::Word},
            {QStringLiteral("byte"), TFormStorage::Byte}};
        const auto it = storages.constFind(name);
        return it == storages.cend() ? std::nullopt : std::optional<TFormStorage>(*it);
    }

    bool NamedValue(const QStringList& w)
    {
        // value NAME CELL|- double|currency|int32|word|byte OFFSET entry|stored|fed[=V][@FORMAT]
        if (!Count(w, 5, 5))
            return false;
        TFormNamedValue value;
        value.Name = w[1];
        // Values are found by name and the first match is answered, so a second of the same name
        // could not be read.
        if (m_d.NamedValue(value.Name))
            return Problem(QStringLiteral("值“%1”重复").arg(value.Name));
        // With "-" the value lives in the block without a cell on the sheet, and its row stays
        // unset. The format check below depends on that.
        if (w[2] != u"-") {
            const auto [column, row] = ParseCell(w[2]);
            if (column <= 0)
                return Problem(QStringLiteral("“%1”不是单元格").arg(w[2]));
            value.Row = row;
            value.Column = column;
        }
        const auto storage = StorageOf(w[3]);
        // Texts take no bytes of the block, whereas a named value is placed at a byte offset and
        // checked for overlap there by Finish.
        if (!storage || *storage == TFormStorage::ShortText || *storage == TFormStorage::LongText)
            return Problem(QStringLiteral("值的存储类型须是 double、currency、int32、word 或 byte"));
        value.Cell.Storage = *storage;
        if (!Int(w[4], &value.Cell.Offset) || value.Cell.Offset < 0)
            return Problem(QStringLiteral("值的存储位置须为非负整数"));
        // The general reader accepts more roles than a value may have, such as year or a formula,
        // so the role is narrowed down right after it.
        if (!CellSpec(w[5], &value.Cell))
            return false;
        const TFormRole role = value.Cell.Role;
        if (role != TFormRole::Entry && role != TFormRole::Stored && role != TFormRole::Fed)
            return Problem(QStringLiteral("值只能是 entry、stored 或 fed"));
        const bool amount = *storage == TFormStorage::Double || *storage == TFormStorage::Currency;
        // A whole number shown on the sheet could be a date or a plain count, so the description
        // has to say which. Amounts and doubles, and values without a cell, need no format.
        if (value.Row > 0 && !amount && value.Cell.Format.isEmpty())
            return Problem(QStringLiteral("显示的整数值须说明格式，如 entry@date"));
        m_d.Values.append(value);
        return true;
    }

    bool Since(const QStringList& w)
    {
        // since VERSION OFFSET: the bytes from OFFSET on are streamed from data version VERSION on
        if (!Count(w, 2, 2))
            return false;
        bool ok = false;
        // Base 0 lets the version be written in C style, so "16" and "0x10" are the same. Version
        // 0 is refused because VersionOfOffset answers 0 for bytes that stand before every gate.
        const std::uint32_t version = w[1].toUInt(&ok, 0);
        int offset = 0;
        if (!ok || version == 0)
            return Problem(QStringLiteral("数据版本“%1”有误").arg(w[1]));
        if (!Int(w[2], &offset) || offset < 0)
            return false;
        // Both numbers have to rise strictly from gate to gate. VersionOfOffset goes through the
        // gates in order and keeps the last one that fits, which is right only for a sorted list.
        if (!m_d.VersionGates.isEmpty()
            && (offset <= m_d.VersionGates.last().Offset || version <= m_d.VersionGates.last().Version))
            return Problem(QStringLiteral("“since”须按位置和版本依次增加"));
        m_d.VersionGates.append({offset, version});
        return true;
    }

    // Leaves `format` untouched when the name is unknown.
    static bool LineFormat(const QString& name, TFormFormat* format)
    {
        static const QHash<QString, TFormFormat> formats = {{QStringLiteral("money"), TFormFormat::Money},
                                                            {QStringLiteral("ratio"), TFormFormat::Ratio},
                                                            {QStringLiteral("integer"), TFormFormat::Integer},
                                                            {QStringLiteral("text"), TFormFormat::Text}};
        const auto it = formats.constFind(name);
        if (it == formats.cend())
            return false;
        *format = *it;
        return true;
    }

    // The formula is parsed at once and so can name only columns described above. Which cells it
    // reads is checked in CheckReferences, after the last line is known.
    bool Push(const QStringList& w)
    {
        // push CODE COL ROW =EXPR [at LINE]
        if (!Count(w, 4, 6))
            return false;
        TFormPush push;
        push.Target = w[1];
        if (!Int(w[2], &push.Col) || !Int(w[3], &push.Row))
            return false;
        if (!w[4].startsWith(u'='))
            return Problem(QStringLiteral("推送的数值须以“=”开头"));
        QString problem;
        push.Value = TFormExpr::Parse(w[4].mid(1), ColumnOf(), &problem);
        if (!push.Value)
            return Problem(problem);
        if (push.Value->ReadsOutsideCells())
            return Problem(QStringLiteral("推送的数值不能引用表外的单元格"));
        // The line the formula is taken to stand on when its references are resolved; `at` moves
        // it to another line.
        push.FromLine = 1;
        if (w.size() == 7 && w[5] == u"at" && !Int(w[6], &push.FromLine))
            return false;
        m_pushLines.append(m_lineNumber);
        m_d.Pushes.append(push);
        return true;
    }

    // The order of the steps matters. Lines get their rows first, then stores and named values
    // take their bytes, then remarks take their indexes, and only after that can a cell without a
    // place be called an error. The remaining checks work on cells and lists that are complete.
    bool Finish()
    {
        if (m_d.Code.isEmpty())
            return Problem(QStringLiteral("缺少“form”"));
        if (m_d.Lines.size() != m_lineCount)
            return Problem(QStringLiteral("说明了 %1 行，“lines”却是 %2 行").arg(m_d.Lines.size()).arg(m_lineCount));
        for (TFormLine& line : m_d.Lines)
            if (line.Row == 0)
                line.Row = m_d.FirstRow + line.Number - 1;
        // Every stored cell gets its place in the block, and no two places overlap. A text
        // takes no bytes of the block: it stands in the stream at its offset.
        QList<bool> used(m_d.BlockSize, false);
        for (const TStore& store : std::as_const(m_stores)) {
            m_lineNumber = store.DescriptionLine;
            const bool text = store.Storage == TFormStorage::ShortText || store.Storage == TFormStorage::LongText;
            // Texts have size 0, so the cells of a text run all get the run's own offset, and the
            // loop over bytes below marks nothing for them.
            const int size = FormStorageSize(store.Storage);
            int index = 0;
            // Gives the next place of the run to one cell. False ends the parse, and true also
            // stands for a slot passed over.
            const auto place = [&](int lineNumber, int column) {
                // Only the upper end needs a test, as NumberList lets no number below 1 through.
                TFormLine* line = lineNumber <= m_d.Lines.size() ? &m_d.Lines[lineNumber - 1] : nullptr;
                if (!line)
                    return Problem(QStringLiteral("没有第 %1 行").arg(lineNumber));
                TFormCell& cell = line->Cells[column];
                // The index moves on before the role is looked at, so a slot whose cell is empty
                // or a label still takes up its bytes. In a run of 8-byte amounts from 0 whose
                // second cell is empty, the third stands at 16, not at 8.
                const int offset = store.Offset + index++ * size;
                if (cell.Role == TFormRole::None || cell.Role == TFormRole::Label)
                    return true;  // a slot the form does not show (kept as it is)
                // A cell's offset is negative until it has a place, so a value of 0 or more shows
                // that an earlier run, or this one, already holds the cell.
                if (cell.Offset >= 0)
                    return Problem(QStringLiteral("第 %1 行“%2”栏的存储位置重复").arg(lineNumber).arg(m_d.Columns[column].Name));
                if (text != m_d.Columns[column].Text)
                    return Problem(QStringLiteral("第 %1 行“%2”栏的存储类型与栏不符").arg(lineNumber).arg(m_d.Columns[column].Name));
                if (offset < 0 || offset + size > m_d.BlockSize)
                    return Problem(QStringLiteral("存储位置 %1 超出了 %2 字节的数据块").arg(offset).arg(m_d.BlockSize));
                // Each byte of the block may belong to one cell or value. An overlap would let a
                // change to one cell alter another.
                for (int b = offset; b < offset + size; ++b) {
                    if (used[b])
                        return Problem(QStringLiteral("存储位置 %1 与其他单元格重叠").arg(offset));
                    used[b] = true;
                }
                cell.Storage = store.Storage;
                cell.Offset = offset;
                return true;
            };
            // Two lines and columns a, b as amounts from offset 0: by line a1 = 0, b1 = 8, a2 =
            // 16, b2 = 24; by column a1 = 0, a2 = 8, b1 = 16, b2 = 24.
            if (store.ByLine) {
                for (int line : store.Lines)
                    for (int column : store.Columns)
                        if (!place(line, column))
                            return false;
            } else {
                for (int column : store.Columns)
                    for (int line : store.Lines)
                        if (!place(line, column))
                            return false;
            }
        }
        // Named values share the byte map with the cells, so they may neither overlap a cell nor
        // each other. Their offsets are known not to be negative from NamedValue.
        for (const TFormNamedValue& value : std::as_const(m_d.Values)) {
            const int size = FormStorageSize(value.Cell.Storage);
            const int offset = value.Cell.Offset;
            if (offset + size > m_d.BlockSize)
                return Problem(QStringLiteral("值“%1”的存储位置超出了 %2 字节的数据块").arg(value.Name).arg(m_d.BlockSize));
            for (int b = offset; b < offset + size; ++b) {
                if (used[b])
                    return Problem(QStringLiteral("值“%1”的存储位置与其他单元格重叠").arg(value.Name));
                used[b] = true;
            }
        }
        m_lineNumber = 0;
        // Has to come before the check for missing places: a remark text gets its index here, in
        // the same field as an offset, and would be reported as unstored otherwise.
        if (!Remarks())
            return false;
        // Cells that hold what was entered or handed in need a place; what is computed, always
        // zero, a year, a total or a label need none.
        for (const TFormLine& line : std::as_const(m_d.Lines))
            for (int c = 0; c < line.Cells.size(); ++c) {
                const TFormCell& cell = line.Cells[c];
                const bool holds = cell.Role == TFormRole::Entry || cell.Role == TFormRole::Fed
                                   || cell.Role == TFormRole::Stored;
                if (holds && cell.Offset < 0)
                    return Problem(QStringLiteral("第 %1 行“%2”栏没有存储位置").arg(line.Number).arg(m_d.Columns[c].Name));
                // A total adds up the lines of the list shown on the sheet, so a list that is only
                // stored does not serve.
                if (cell.Role == TFormRole::Total && !m_d.ShownList())
                    return Problem(QStringLiteral("第 %1 行的合计栏没有可合计的列表").arg(line.Number));
                if (m_d.Columns[c].Text && cell.Role != TFormRole::None && cell.Role != TFormRole::Entry
                    && cell.Role != TFormRole::Label)
                    return Problem(QStringLiteral("第 %1 行“%2”栏是文字栏，只能填写").arg(line.Number).arg(m_d.Columns[c].Name));
            }
        // CheckReferences comes before Order because Order passes over a reference to a cell that
        // is not there, so that mistake has to be caught first. Bodies and hints come last and
        // only read lines, lists and values. The first failure skips the rest.
        return CheckLists() && CheckXml() && CheckReferences() && Order() && Bodies() && Hints();
    }

    // The texts of the remark list: remarks COLUMN INDEX [LINES] [at OFFSET]
    bool Remarks()
    {
        // One set for all `remarks` directives, so indexes are unique over the whole form and not
        // just within one column.
        QSet<int> indexes;
        for (const TPending& pending : std::as_const(m_remarks)) {
            m_lineNumber = pending.Line;
            const QStringList& w = pending.Words;
            const int column = m_d.ColumnOf(w[0]);
            int first = 0;
            if (column < 0 || !m_d.Columns[column].Text)
                return Problem(QStringLiteral("“remarks”须是文字栏：“%1”").arg(w[0]));
            if (!Int(w[1], &first) || first < 0)
                return false;
            int i = 2;
            QList<int> lines;
            // Without line numbers the directive covers the lines whose cell in this column is not
            // empty. If one of them cannot be filled in, the check below reports it.
            if (i < w.size() && w[i] != u"at") {
                bool ok = false;
                lines = NumberList(w[i++], &ok);
                if (!ok)
                    return Problem(QStringLiteral("行次“%1”有误").arg(w[i - 1]));
            } else {
                for (const TFormLine& line : std::as_const(m_d.Lines))
                    if (line.Cells[column].Role != TFormRole::None)
                        lines.append(line.Number);
            }
            if (i + 1 < w.size() && w[i] == u"at") {
                // An offset equal to the block size is allowed and puts the list right behind the
                // block.
                if (!Int(w[i + 1], &m_d.RemarkListOffset) || m_d.RemarkListOffset < 0 || m_d.RemarkListOffset > m_d.BlockSize)
                    return Problem(QStringLiteral("备注表的位置有误"));
                i += 2;
            }
            if (i != w.size())
                return Problem(QStringLiteral("“remarks”的参数有误"));
            for (int k = 0; k < lines.size(); ++k) {
                TFormCell* cell = lines[k] <= m_d.Lines.size() ? &m_d.Lines[lines[k] - 1].Cells[column] : nullptr;
                // The cell has to be one the user fills in and must have no place yet, neither
                // from a text run nor from an earlier remark.
                if (!cell || cell->Role != TFormRole::Entry || cell->Offset >= 0)
                    return Problem(QStringLiteral("第 %1 行“%2”栏不是可填写且未存储的文字").arg(lines[k]).arg(w[0]));
                const int index = first + k;
                if (index > 0xFFFE || indexes.contains(index))
                    return Problem(QStringLiteral("备注的序号 %1 重复或超出范围").arg(index));
                indexes.insert(index);
                cell->Storage = TFormStorage::Remark;
                // For this storage the offset is the index in the remark list, not a byte
                // position. Code that walks the block by offset has to leave such cells out;
                // FormStorageSize gives 0 for them.
                cell->Offset = index;
                m_d.RemarkCells.append({lines[k], column});
            }
        }
        m_lineNumber = 0;
        return true;
    }

    // A leaf NAME[/AUDITNAME]=SOURCE of a body.
    bool BodyLeaf(const QString& text, TFormBodyLeaf* leaf)
    {
        // "NAME/AUDITNAME=b" gives both names and column b as the source. Without a slash the
        // audit name stays empty.
        const QString names = text.section(u'=', 0, 0);
        leaf->Source = text.section(u'=', 1);
        leaf->Name = names.section(u'/', 0, 0);
        leaf->AuditName = names.section(u'/', 1);
        if (leaf->Name.isEmpty() || !text.contains(u'='))
            return Problem(QStringLiteral("报文元素“%1”应如 NAME=b、NAME/AUDITNAME=filed 或 NAME=fixed:0.0").arg(text));
        if (leaf->Source.startsWith(QStringLiteral("fixed:"))) {
            leaf->Fixed = leaf->Source.mid(6);
            // Shortened to the bare word, with the text kept in Fixed, so that Bodies can tell
            // fixed leaves by a plain comparison.
            leaf->Source = QStringLiteral("fixed");
            return true;
        }
        if (leaf->Source != u"label" && leaf->Source != u"filed") {
            leaf->Column = m_d.ColumnOf(leaf->Source);
            if (leaf->Column < 0)
                return Problem(QStringLiteral("报文元素“%1”的来源“%2”不是栏名、label 或 filed").arg(leaf->Name, leaf->Source));
            // A leaf is read either from a column, with its index in Column and an empty source,
            // or from the source word. Clearing the word keeps the two cases apart.
            leaf->Source.clear();
        }
        return true;
    }

    // A set of a Columns body: set LABEL BOOK DECLARED PROVISIONAL REMARK, the words from `i`.
    bool ColumnSet(const QStringList& w, int i, TFormBody* body)
    {
        // The word `set` stands at i and needs five words after it, so i + 5 must still be a valid
        // index. The caller then moves on by the same five.
        if (i + 5 >= w.size())
            return Problem(QStringLiteral("应为 set 标签 账载栏 申报栏 暂核栏 备注栏"));
        TFormColumnSet set{w[i + 1], {}};
        for (int k = 0; k < 4; ++k) {
            const int column = m_d.ColumnOf(w[i + 2 + k]);
            if (column < 0)
                return Problem(QStringLiteral("没有名为“%1”的栏").arg(w[i + 2 + k]));
            // The fourth column of a set is the remark and has to be a text; the three before it
            // have to be numbers. Unlike `amounts`, a set accepts no "-" for a missing figure.
            if (m_d.Columns[column].Text != (k == 3))
                return Problem(QStringLiteral("“set”的金额栏须是数值栏，备注栏须是文字栏"));
            set.Columns.append(column);
        }
        body->Sets.append(set);
        return true;
    }

    // body flat|columns|items|item|list ELEMENT ...
    bool Bodies()
    {
        for (const TPending& pending : std::as_const(m_bodies)) {
            m_lineNumber = pending.Line;
            const QStringList& w = pending.Words;
            TFormBody body;
            static const QHash<QString, TFormBody::TShape> shapes = {
                {QStringLiteral("flat"), TFormBody::TShape::Flat},   {QStringLiteral("columns"), TFormBody::TShape::Columns},
                {QStringLiteral("items"), TFormBody::TShape::Items}, {QStringLiteral("item"), TFormBody::TShape::Item},
                {QStringLiteral("list"), TFormBody::TShape::List}};
            if (!shapes.contains(w[0]) || w.size() < 2)
                return Problem(QStringLiteral("“body”后须是 flat、columns、items、item 或 list 及元素名"));
            body.Shape = shapes.value(w[0]);
            body.Element = w[1];
            int i = 2;
            // These two shapes take their figures from the amount columns, so all four, including
            // the remark, have to be described.
            const bool amounts = body.Shape == TFormBody::TShape::Flat || body.Shape == TFormBody::TShape::Columns;
            if (amounts && m_d.AmountColumns.size() < 4)
                return Problem(QStringLiteral("这种报文须先说明“amounts”的四栏"));
            if (body.Shape == TFormBody::TShape::List) {
                for (int l = 0; l < m_d.Lists.size(); ++l)
                    if (i < w.size() && m_d.Lists[l].Name == w[i])
                        body.List = l;
                if (body.List < 0)
                    return Problem(QStringLiteral("没有名为“%1”的列表").arg(w.value(i)));
                // Line numbers are optional and are told from leaves by the missing '='. For a
                // list body the word at this place is the name of the list instead.
                ++i;
            } else if (i < w.size() && !w[i].contains(u'=') && w[i] != u"set") {
                bool ok = false;
                body.Lines = NumberList(w[i++], &ok);
                if (!ok || body.Lines.last() > m_d.Lines.size())
                    return Problem(QStringLiteral("行次“%1”有误").arg(w[i - 1]));
            }
            for (; i < w.size(); ++i) {
                if (body.Shape == TFormBody::TShape::Columns && w[i] == u"set") {
                    if (!ColumnSet(w, i, &body))
                        return false;
                    // Passes the label and the four columns; the loop's own step passes the word
                    // `set`.
                    i += 5;
                    continue;
                }
                TFormBodyLeaf leaf;
                if (!BodyLeaf(w[i], &leaf))
                    return false;
                body.Leaves.append(leaf);
            }
            const bool wantsLines = body.Shape == TFormBody::TShape::Items || body.Shape == TFormBody::TShape::Item;
            if (wantsLines && (body.Lines.isEmpty() || body.Leaves.isEmpty()))
                return Problem(QStringLiteral("“body %1”须有行次和元素").arg(w[0]));
            if (body.Shape == TFormBody::TShape::Item && body.Lines.size() != 1)
                return Problem(QStringLiteral("“body item”只写一行"));
            // A Columns body adds fixed leaves to its ITEMs at most.
            const bool fixedOnly = std::all_of(body.Leaves.cbegin(), body.Leaves.cend(),
                                               [](const TFormBodyLeaf& leaf) { return leaf.Source == u"fixed"; });
            // Flat and Columns bodies take their elements from the lines' own XML parts, so leaves
            // given here would compete with them. Fixed leaves on a Columns body are the one
            // exception.
            if (amounts && !body.Leaves.isEmpty() && !(body.Shape == TFormBody::TShape::Columns && fixedOnly))
                return Problem(QStringLiteral("“body %1”的元素由各行的 xml 给出").arg(w[0]));
            m_d.Bodies.append(body);
        }
        m_lineNumber = 0;
        return true;
    }

    // hint LINE[.COL]|VALUE "TEXT" [laws KEYS]
    bool Hints()
    {
        for (const TPending& pending : std::as_const(m_hints)) {
            m_lineNumber = pending.Line;
            const QStringList& w = pending.Words;
            TFormHint hint;
            hint.Text = w[1];
            if (w.size() == 4 && w[2] == u"laws")
                hint.Laws = w[3];
            else if (w.size() != 2)
                return Problem(QStringLiteral("应为 hint 行次 \"说明\" [laws 条款]"));
            bool ok = false;
            hint.Line = w[0].section(u'.', 0, 0).toInt(&ok);
            if (ok) {
                if (!m_d.Line(hint.Line))
                    return Problem(QStringLiteral("没有第 %1 行").arg(hint.Line));
                if (w[0].contains(u'.') && (hint.Column = m_d.ColumnOf(w[0].section(u'.', 1))) < 0)
                    return Problem(QStringLiteral("没有名为“%1”的栏").arg(w[0].section(u'.', 1)));
            } else if (m_d.NamedValue(w[0])) {
                hint.Line = 0;
                hint.Value = w[0];
            } else {
                return Problem(QStringLiteral("“%1”不是行次，也不是值").arg(w[0]));
            }
            m_d.Hints.append(hint);
        }
        m_lineNumber = 0;
        return true;
    }

    // Checks each list on its own and the lists against the lines. It also fills the computing
    // order of the sections, so it does more than check.
    bool CheckLists()
    {
        int shown = 0;
        for (int l = 0; l < m_d.Lists.size(); ++l) {
            m_lineNumber = m_listLines[l];
            TFormList& list = m_d.Lists[l];
            // A first row of 0 means a list that is stored but not shown. Shown lists need
            // sections and the others must have none.
            if (list.FirstRow > 0 && list.Sections.isEmpty())
                return Problem(QStringLiteral("显示的列表须有行次说明（listsection）"));
            // The end value has to fit the lead of a line: below 256 for one byte, below 65536 for
            // two.
            if (list.End >= (1 << (8 * list.LeadBytes)))
                return Problem(QStringLiteral("列表的结束值 %1 超出范围").arg(list.End));
            if (list.FirstRow == 0 && !list.Sections.isEmpty())
                return Problem(QStringLiteral("有行次说明的列表须说明首行（first）"));
            if (list.FirstRow > 0 && ++shown > 1)
                return Problem(QStringLiteral("一张表只能显示一个列表"));
            if (list.Fields.isEmpty())
                return Problem(QStringLiteral("列表须说明存储的字段（listrecord）"));
            if (list.StreamOffset > m_d.BlockSize)
                return Problem(QStringLiteral("列表的位置 %1 超出了 %2 字节的数据块").arg(list.StreamOffset).arg(m_d.BlockSize));
            QSet<int> kinds;
            for (const TFormListSection& section : std::as_const(list.Sections)) {
                // The kind is what SectionOfKind finds a line's section by, so it has to be
                // unique, fit the lead bytes and differ from the end value, which could otherwise
                // not be told from a line.
                if (kinds.contains(section.Kind) || section.Kind >= (1 << (8 * list.LeadBytes)) || section.Kind == list.End)
                    return Problem(QStringLiteral("列表的种类 %1 重复或超出范围").arg(section.Kind));
                kinds.insert(section.Kind);
                for (int c = 0; c < section.Cells.size(); ++c) {
                    const TFormCell& cell = section.Cells[c];
                    const QString name = m_d.Columns[c].Name;
                    switch (cell.Role) {
                    case TFormRole::Entry:
                    case TFormRole::Stored:
                        // What the user enters, and what a section stores, needs a field in the
                        // list's record. Computed cells may do without one.
                        if (!list.IsStored(c))
                            return Problem(QStringLiteral("列表“%1”栏没有存储的字段").arg(name));
                        break;
                    case TFormRole::Computed:
                        // A list row computes from its own row.
                        for (const int line : {1, 2})
                            for (const TFormCellRef& input : cell.Formula->Inputs({line, c})) {
                                const TFormCell* read = section.Cells.size() > input.Column ? &section.Cells[input.Column] : nullptr;
                                if (input.Line != line || !read || read->Role == TFormRole::None
                                    || read->Role == TFormRole::Label || m_d.Columns[input.Column].Text)
                                    return Problem(QStringLiteral("列表“%1”栏的公式只能引用本行有数值的栏").arg(name));
                            }
                        break;
                    case TFormRole::None:
                    case TFormRole::Label:
                        break;
                    default:
                        // The roles of a single place on the form, such as a year, a total or a
                        // fed value, have no meaning in a row that can occur many times.
                        return Problem(QStringLiteral("列表“%1”栏只能是 entry、stored、label、none 或公式").arg(name));
                    }
                    if (m_d.Columns[c].Text && cell.Role != TFormRole::Entry && cell.Role != TFormRole::None
                        && cell.Role != TFormRole::Label)
                        return Problem(QStringLiteral("列表“%1”栏是文字栏，只能填写").arg(name));
                }
            }
            // Runs after the sections are checked, because it uses the inputs of the formulas as
            // column indexes without testing them again.
            for (TFormListSection& section : list.Sections)
                if (!OrderSection(section))
                    return false;
            if (list.KeyColumn >= 0)
                for (const TFormListSection& section : std::as_const(list.Sections))
                    if (section.Cells[list.KeyColumn].Role != TFormRole::Entry)
                        return Problem(QStringLiteral("列表的关键栏须在每一部分都可填写"));
            // A line of the form may stand on a heading row between two sections, but not on a row
            // of a section, where list lines are shown.
            if (list.FirstRow > 0)
                for (const TFormLine& line : std::as_const(m_d.Lines))
                    if (list.IsSectionRow(line.Row))
                        return Problem(QStringLiteral("第 %1 行与列表的行重叠").arg(line.Number));
        }
        m_lineNumber = 0;
        return true;
    }

    // The computed columns of a list row in the order they can be computed; a cycle is an error.
    bool OrderSection(TFormListSection& section)
    {
        // The mark 1 means on the current path and 2 means finished. Meeting a 1 again means that
        // the formula leads back to itself, while a 2 is just a column read by several formulas.
        QList<int> state(section.Cells.size(), 0);  // 1 visiting, 2 done
        std::function<bool(int)> visit = [&](int column) {
            const TFormCell& cell = section.Cells[column];
            if (cell.Role != TFormRole::Computed || state[column] == 2)
                return true;
            if (state[column] == 1)
                return Problem(QStringLiteral("列表“%1”栏的公式循环引用了自身").arg(m_d.Columns[column].Name));
            state[column] = 1;
            for (const TFormCellRef& input : cell.Formula->Inputs({1, column}))
                if (!visit(input.Column))
                    return false;
            state[column] = 2;
            // Appended after its inputs, so computing from front to back finds each input ready.
            // If c reads b and b reads a stored a, the order is b, c.
            section.ComputeOrder.append(column);
            return true;
        };
        for (int c = 0; c < section.Cells.size(); ++c)
            if (!visit(c))
                return false;
        return true;
    }

    // What the generic filler of a base cell fills is amounts: years, texts and lists are
    // written by the report, which needs a body without base cell.
    bool CheckXml()
    {
        // A form without XML, or one whose report writes it, has nothing to check here.
        if (m_d.XmlElement.isEmpty() || m_d.WritesOwnXml())
            return true;
        if (!m_d.Lists.isEmpty())
            return Problem(QStringLiteral("有列表的表须由报表写出 XML（xml 不带基准单元格）"));
        for (const TFormLine& line : std::as_const(m_d.Lines))
            for (int c : line.XmlColumns)
                if (line.Cells[c].Role == TFormRole::Year || m_d.Columns[c].Text || line.XmlRow)
                    return Problem(QStringLiteral("第 %1 行的 XML 须由报表写出（xml 不带基准单元格）").arg(line.Number));
        return true;
    }

    // Looks at every formula, of computed and of sheet cells alike, and at the values pushed to
    // other forms. An input must be an existing cell that holds a number: neither empty, nor a
    // label, nor in a text column.
    bool CheckReferences()
    {
        const auto check = [this](const TFormExpr& expr, const TFormCellRef& at, const QString& where) {
            for (const TFormCellRef& input : expr.Inputs(at)) {
                const TFormCell* cell = m_d.Cell(input);
                if (!cell || cell->Role == TFormRole::None || cell->Role == TFormRole::Label
                    || m_d.Columns[input.Column].Text)
                    return Problem(QStringLiteral("%1的公式“%2”引用了不存在的单元格（第 %3 行“%4”栏）")
                                       .arg(where, expr.Text())
                                       .arg(input.Line)
                                       .arg(m_d.Columns.value(input.Column).Name));
            }
            return true;
        };
        for (const TFormLine& line : std::as_const(m_d.Lines))
            for (int c = 0; c < line.Cells.size(); ++c)
                if (line.Cells[c].Formula && !check(*line.Cells[c].Formula, {line.Number, c},
                                                    QStringLiteral("第 %1 行").arg(line.Number)))
                    return false;
        // A pushed value has no cell of its own, so its references are resolved from its line and
        // column 0.
        for (const TFormPush& push : std::as_const(m_d.Pushes))
            if (!check(*push.Value, {push.FromLine, 0}, QStringLiteral("推送到 %1 ").arg(push.Target)))
                return false;
        return true;
    }

    // Depth-first order of the computed cells; a cycle is an error.
    bool Order()
    {
        QHash<quint64, int> state;  // 1 visiting, 2 done
        // Line in the upper 32 bits and column in the lower, so two cells cannot share a key.
        const auto key = [](const TFormCellRef& r) { return (quint64(quint32(r.Line)) << 32) | quint32(r.Column); };
        std::function<bool(const TFormCellRef&)> visit = [&](const TFormCellRef& ref) {
            const TFormCell* cell = m_d.Cell(ref);
            // Entered, stored and other cells that are not computed have their value already and
            // end the search.
            if (!cell || cell->Role != TFormRole::Computed)
                return true;
            const int seen = state.value(key(ref));
            if (seen == 2)
                return true;
            if (seen == 1)
                return Problem(QStringLiteral("第 %1 行的公式循环引用了自身").arg(ref.Line));
            state.insert(key(ref), 1);
            for (const TFormCellRef& input : cell->Formula->Inputs(ref))
                if (!visit(input))
                    return false;
            state.insert(key(ref), 2);
            m_d.m_order.append(ref);
            return true;
        };
        for (const TFormLine& line : std::as_const(m_d.Lines))
            for (int c = 0; c < line.Cells.size(); ++c)
                if (!visit({line.Number, c}))
                    return false;
        return true;
    }

    // A `store` directive as it was read, with columns already resolved to indexes and the lines
    // still unchecked.
    struct TStore {
        TFormStorage Storage;
        int Offset;
        QList<int> Lines;
        QList<int> Columns;
        bool ByLine;
        int DescriptionLine;
    };

    // A directive resolved once the lines are known, with its line in the description.
    struct TPending {
        // The arguments alone, so Words[0] is the first one and not the directive.
        QStringList Words;
        int Line;
    };

    TFormDescription m_d;
    QList<TStore> m_stores;
    QList<TPending> m_remarks;
    QList<TPending> m_bodies;
    QList<TPending> m_hints;
    QHash<int, int> m_formulaLines;
    QList<int> m_pushLines;
    QList<int> m_listLines;
    // What `lines` announced. It stays 0 without that directive, and Finish then refuses any line
    // described.
    int m_lineCount = 0;
    int m_lineNumber = 0;
    QString m_problem;
};

std::optional<TFormDescription> TFormDescription::Parse(const QString& text, QString* error)
{
    return TFormParser().Run(text, error);
}

int TFormList::TemplateRows() const
{
    int rows = 0;
    for (const TFormListSection& section : Sections)
        rows += section.HeadingRows + section.Rows;
    return rows;
}

// First sheet row of section s, with the sections above taking the rows they show. `s` has to be a
// valid index, since the heading rows of the next section are read at each step. With first row
// 10, 3 rows in the first section and a heading of 1 for the second, the second starts at 14; if
// the first shows 5 rows, at 16.
int TFormList::SectionFirstRow(int s, const QList<int>& shownRows) const
{
    int row = FirstRow;
    for (int t = 0; t < s && t < Sections.size(); ++t)
        row += shownRows.value(t, Sections[t].Rows) + Sections[t + 1].HeadingRows;
    return row;
}

// How far a template row moves down because sections above it show more rows than the template
// has. Rows inside a section do not count its own extra rows. In a list from row 10 with a first
// section of 3 rows showing 5, rows from 13 on move by 2. A section showing fewer rows makes the
// result smaller.
int TFormList::AddedRowsAbove(int templateRow, const QList<int>& shownRows) const
{
    int added = 0;
    for (int s = 0; s < Sections.size(); ++s)
        if (templateRow >= SectionFirstRow(s) + Sections[s].Rows)
            added += shownRows.value(s, Sections[s].Rows) - Sections[s].Rows;
    return added;
}

// Works on template rows and leaves heading rows out.
bool TFormList::IsSectionRow(int templateRow) const
{
    for (int s = 0; s < Sections.size(); ++s)
        if (templateRow >= SectionFirstRow(s) && templateRow < SectionFirstRow(s) + Sections[s].Rows)
            return true;
    return false;
}

// Sections without an entry in `shownRows` count with their template rows and so add nothing.
int TFormList::AddedRows(const QList<int>& shownRows) const
{
    int added = 0;
    for (int s = 0; s < Sections.size(); ++s)
        added += shownRows.value(s, Sections[s].Rows) - Sections[s].Rows;
    return added;
}

// With a single section every line belongs to it, whatever its kind. With several, a kind none of
// them has gives -1, as does a list without sections, and callers have to test for that.
int TFormList::SectionOfKind(int kind) const
{
    if (Sections.size() == 1)
        return 0;
    for (int s = 0; s < Sections.size(); ++s)
        if (Sections[s].Kind == kind)
            return s;
    return -1;
}

bool TFormList::IsStored(int column) const
{
    return std::any_of(Fields.cbegin(), Fields.cend(), [column](const TFormListField& f) { return f.Column == column; });
}

// For a number that is no line of the form the row is counted on from the first row as if lines
// followed each other; callers that need a real line should ask Line first.
int TFormDescription::SheetRow(int line) const
{
    const TFormLine* l = Line(line);
    return l ? l->Row : FirstRow + line - 1;
}

// CheckLists allows one shown list at most, so the first found is the one. The pointer leads into
// Lists and lasts only as long as that list is unchanged.
const TFormList* TFormDescription::ShownList() const
{
    for (const TFormList& list : Lists)
        if (list.FirstRow > 0)
            return &list;
    return nullptr;
}

int FormStorageSize(TFormStorage storage)
{
    switch (storage) {
    case TFormStorage::Int32:
        return 4;
    case TFormStorage::Word:
        return 2;
    case TFormStorage::Byte:
        return 1;
    case TFormStorage::None:
    case TFormStorage::ShortText:  // a text stands in the stream, not in the block
    case TFormStorage::LongText:
    case TFormStorage::Remark:     // in the remark list
        return 0;
    // Currency amounts and doubles.
    default:
        return 8;
    }
}

// The cell's own `text` comes first, then the format of the line, then what the storage suggests.
// A double is shown as a ratio unless the whole form keeps its amounts in doubles. A cell that
// does not exist is answered as money.
TFormFormat TFormDescription::CellFormat(const TFormCellRef& ref) const
{
    const TFormLine* line = Line(ref.Line);
    const TFormCell* cell = Cell(ref);
    if (!line || !cell)
        return TFormFormat::Money;
    if (cell->Format == u"text")
        return TFormFormat::Text;
    if (line->Format != TFormFormat::ByStorage)
        return line->Format;
    switch (cell->Storage) {
    case TFormStorage::Double:
        return Doubles ? TFormFormat::Money : TFormFormat::Ratio;
    case TFormStorage::Int32:
    case TFormStorage::Word:
    case TFormStorage::Byte:
        return TFormFormat::Integer;
    default:
        return TFormFormat::Money;
    }
}

// The caller gets a pointer into Lines or null, which makes this the range check for the other
// lookups.
const TFormLine* TFormDescription::Line(int number) const
{
    return number >= 1 && number <= Lines.size() ? &Lines[number - 1] : nullptr;
}

const TFormCell* TFormDescription::Cell(const TFormCellRef& ref) const
{
    const TFormLine* line = Line(ref.Line);
    return line && ref.Column >= 0 && ref.Column < line->Cells.size() ? &line->Cells[ref.Column] : nullptr;
}

int TFormDescription::ColumnOf(const QString& name) const
{
    for (int c = 0; c < Columns.size(); ++c)
        if (Columns[c].Name == name)
            return c;
    return -1;
}

// Adds the line's shift to the column's place. The answer is 0 for a column that has no place on
// the ordinary sheet or does not exist, and such a column is not shifted.
int TFormDescription::SheetColumnOf(const TFormCellRef& ref) const
{
    const int column = Columns.value(ref.Column).SheetColumn;
    const TFormLine* line = Line(ref.Line);
    return column > 0 ? column + (line ? line->Shift : 0) : 0;
}

// A column at sheet column 3 on a line with shift 1 and row 12 gives "D12".
QString TFormDescription::CellName(const TFormCellRef& ref) const
{
    return SheetColumnName(SheetColumnOf(ref)) + QString::number(SheetRow(ref.Line));
}

// Reverse of CellName. The search goes on after a row without a match, because several lines may
// stand on the same sheet row with different cells. Empty cells are passed over, and a place
// without a cell gives a default reference.
TFormCellRef TFormDescription::CellAt(int sheetColumn, int sheetRow) const
{
    for (const TFormLine& line : Lines) {
        if (line.Row != sheetRow)
            continue;
        for (int c = 0; c < Columns.size(); ++c)
            if (Columns[c].SheetColumn > 0 && SheetColumnOf({line.Number, c}) == sheetColumn
                && line.Cells[c].Role != TFormRole::None)
                return {line.Number, c};
    }
    return {};
}

bool TFormDescription::HasAuditView() const
{
    return std::any_of(Columns.cbegin(), Columns.cend(), [](const TFormColumn& c) { return c.AuditColumn > 0; });
}

TFormDescription TFormDescription::ForView(bool audit) const
{
    // A copy, so the description itself keeps both layouts. In the ordinary view it is returned
    // unchanged, with the audit marks still set, and whoever draws it has to leave out the columns
    // and texts meant for the audit view alone.
    TFormDescription view = *this;
    if (!audit)
        return view;
    for (int c = 0; c < view.Columns.size(); ++c) {
        TFormColumn& column = view.Columns[c];
        // The tax authority's figures are shown, never typed.
        if (column.AuditOnly)
            for (TFormLine& line : view.Lines)
                if (line.Cells[c].Role == TFormRole::Entry)
                    line.Cells[c].Role = TFormRole::Fed;
        if (column.AuditColumn > 0)
            column.SheetColumn = column.AuditColumn;
        if (column.AuditSpan > 0)
            column.Span = column.AuditSpan;
        // Once applied, the audit places are cleared, so the view reads like an ordinary
        // description and HasAuditView answers false for it.
        column.AuditColumn = 0;
        column.AuditSpan = 0;
        column.AuditOnly = false;
    }
    // A negative audit shift means that the line has none of its own and keeps the ordinary one; 0
    // is a real value and takes the shift away.
    for (TFormLine& line : view.Lines)
        if (line.AuditShift >= 0)
            line.Shift = line.AuditShift;
    for (TFormText& text : view.Texts) {
        // A text without an audit place keeps its row and column, but may still have a span of its
        // own below.
        if (text.AuditColumn > 0) {
            text.Row = text.AuditRow;
            text.Column = text.AuditColumn;
        }
        if (text.AuditSpan > 0)
            text.Span = text.AuditSpan;
        text.AuditOnly = false;
        text.AuditColumn = text.AuditRow = text.AuditSpan = 0;
    }
    return view;
}

const TFormNamedValue* TFormDescription::NamedValue(const QString& name) const
{
    for (const TFormNamedValue& value : Values)
        if (value.Name == name)
            return &value;
    return nullptr;
}

// Keeps the last gate that the offset has reached. With gates at 100 for version 3 and at 200 for
// version 5, offset 99 gives 0, 150 gives 3 and 200 gives 5.
std::uint32_t TFormDescription::VersionOfOffset(int offset) const
{
    std::uint32_t version = 0;
    for (const TFormVersionGate& gate : VersionGates)
        if (offset >= gate.Offset)
            version = gate.Version;
    return version;
}

// Turns a column number counted from 1 into an index. On a form of one column any number means
// that column; otherwise a number out of range gives -1.
int TFormDescription::ColumnOfIndex(int col) const
{
    if (Columns.size() == 1)
        return 0;
    return col >= 1 && col <= Columns.size() ? col - 1 : -1;
}
