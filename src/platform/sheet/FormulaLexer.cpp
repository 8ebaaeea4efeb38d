/*
 * Splits a formula into tokens in one pass from left to right, where the first character of each
 * token decides how the rest of it is read. FoldFullWidthOutsideTexts is a separate step that the
 * parser runs beforehand, since the scanner itself knows only ASCII signs and digits. A successful
 * scan closes with an End token, on which the parser relies to stop. The first fault ends the scan
 * with a message and no tokens.
 */
#include "FormulaLexer.h"

#include "SheetNumber.h"
#include "SheetTypes.h"
#include "SheetValue.h"

#include <limits>

namespace {

bool IsDigit(QChar c)
{
    // QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool IsNameChar(QChar c)
{
    // '$' belongs here so that "$A$1" stays one piece.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

// Reads a number at `i`: digits, an optional fraction and exponent.
qsizetype NumberEnd(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n && IsDigit(s[i]))
        ++i;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i;
    }
    // The exponent is taken only when a digit follows it: "1E+5" is read whole, while "2e" ends
    // after the 2 and leaves "e" to be scanned as a name.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// The error value whose text starts at `i`.
std::optional<TSheetError> ErrorAt(const QString& s, qsizetype i)
{
    std::optional<TSheetError> found;
    qsizetype length = 0;
    // Walks the enum by value, so an error outside the span from Null to NA would not be
    // recognised.
    for (int e = int(TSheetError::Null); e <= int(TSheetError::NA); ++e) {
        const QString text = SheetErrorText(TSheetError(e));
        if (text.size() > length && QStringView(s).mid(i).startsWith(text, Qt::CaseInsensitive)) {
            found = TSheetError(e);
            length = text.size();
        }
    }
    return found;
}

} // namespace

QString FoldFullWidthOutsideTexts(const QString& formula)
{
    QString folded = formula;
    // A text opened with a full-width quote closes with one.
    QChar opening;
    for (QChar& c : folded) {
        // `opening` is the quote that must close the current text, null outside texts. A doubled
        // quote closes the text and opens it again at once, so both halves are folded and the
        // scanner still sees a pair.
        if (!opening.isNull()) {
            if (c == opening) {
                c = u'"';
                opening = QChar();
            }
            continue;
        }
        // Tested before `c` is overwritten, because `opening` must keep the quote as typed.
        if (FoldFullWidthForm(c) == u'"')
            opening = c;
        c = FoldFullWidthForm(c);
    }
    return folded;
}

TScanResult ScanFormula(const QString& s)
{
    TScanResult result;
    auto& tokens = result.Tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto fail = [&](const QString& message, qsizetype pos) {
        result.Error = QStringLiteral("%1（第 %2 个字符）").arg(message).arg(pos + 1);
        tokens.clear();
        return result;
    };
    while (i < n) {
        const QChar c = s[i];
        TToken t;
        t.Pos = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A point starts a number only before a digit: ".5" is a number, a lone "." ends up as an
        // unknown character.
        if (IsDigit(c) || (c == u'.' && i + 1 < n && IsDigit(s[i + 1]))) {
            const qsizetype end = NumberEnd(s, i);
            t.Kind = TTokenKind::Number;
            t.Text = s.mid(i, end - i);
            const auto number = ParseNumberLiteral(QStringView(t.Text), &t.OutOfRange);
            t.Number = number ? *number : std::numeric_limits<double>::quiet_NaN();
            i = end;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            QString text;
            for (;;) {
                if (j >= n)
                    return fail(QStringLiteral("文本缺少结束的引号"), i);
                if (s[j] == u'"') {
                    // A doubled quote stands for one quote and does not end the text: "a""b" in
                    // quotes yields a"b. An unclosed text is reported at its opening quote.
                    if (j + 1 < n && s[j + 1] == u'"') {
                        text += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            t.Kind = TTokenKind::Text;
            t.Text = text;
            i = j + 1;
        } else if (c == u'#') {
            // The longest error value written here: "#N/A/2" is #N/A divided by 2.
            const auto error = ErrorAt(s, i);
            if (!error)
                return fail(QStringLiteral("未知的错误值"), i);
            t.Kind = TTokenKind::Error;
            t.Text = SheetErrorText(*error);
            // The match ignores case but not length, so the standard spelling's size is also the
            // length typed.
            i += t.Text.size();
        } else if (c.isLetter() || c == u'$' || c == u'_') {
            qsizetype j = i;
            while (j < n && IsNameChar(s[j]))
                ++j;
            t.Text = s.mid(i, j - i);
            // Looks past spaces for "(" without consuming them. Without this, a function whose
            // name also reads as a cell would become a CellRef.
            qsizetype k = j;
            while (k < n && s[k].isSpace())
                ++k;
            const bool call = k < n && s[k] == u'(';
            const QString upper = t.Text.toUpper();
            if (!call && ParseCellName(t.Text))
                t.Kind = TTokenKind::CellRef;
            else if (!call && (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")))
                t.Kind = TTokenKind::Logical;
            else
                t.Kind = TTokenKind::Name;
            i = j;
        } else if (c == u'(' || c == u')' || c == u',' || c == u':') {
            t.Kind = c == u'(' ? TTokenKind::LParen
                     : c == u')' ? TTokenKind::RParen
                     : c == u',' ? TTokenKind::Comma
                                 : TTokenKind::Colon;
            t.Text = c;
            ++i;
        } else if (QStringLiteral("+-*/^&=%").contains(c)) {
            t.Kind = TTokenKind::Operator;
            t.Text = c;
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.Kind = TTokenKind::Operator;
            t.Text = c;
            ++i;
            // "<>" and "<=" are one token each, but "><" gives two.
            if (i < n && (s[i] == u'=' || (c == u'<' && s[i] == u'>')))
                t.Text += s[i++];
        } else {
            return fail(QStringLiteral("无法识别的字符“%1”").arg(c), i);
        }
        tokens.push_back(t);
    }
    // The default kind is End. Its position lies just past the last character, where an incomplete
    // formula is reported.
    TToken end;
    end.Pos = n;
    tokens.push_back(end);
    return result;
}
