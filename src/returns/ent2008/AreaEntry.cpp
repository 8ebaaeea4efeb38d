/*
 * Turns the text typed in a country or currency cell into the code to keep or the name to show,
 * and lets a country be picked straight into a cell. The functions that return a code ask the user
 * nothing, while the ones that return a name may ask and then open a list. Both try the text as a
 * name first and as a code second.
 */
#include "AreaEntry.h"

#include "F1Book.h"
#include "QvDialogs.h"
#include "StandCodeItem.h"
#include "UnitLevyplanConst.h"

#include <QApplication>

QString AreaCodeOfText(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QString code = GetAreaNameCode(typed);
    if (!code.isEmpty())
        return code;
    // A text that is no name counts as a code only if the table has a name for it.
    return GetAreaCodeName(typed).isEmpty() ? QString() : typed;
}

QString CheckedAreaEntry(const QString& typed, bool withChina)
{
    const QString text = typed.trimmed();
    // Emptying a cell passes here without a question.
    if (text.isEmpty() || !GetAreaNameCode(text).isEmpty())
        return text;
    const QString name = GetAreaCodeName(text);
    if (!name.isEmpty())
        return name;
    // Empty stands for declined and cancelled alike, so the wrong text does not survive.
    if (!AskYesNo(QApplication::activeWindow(), QString::fromUtf16(MsgBadAreaEntry)))
        return {};
    const QString code = SelectAreaCode(QApplication::activeWindow(), QString(), withChina);
    return code.isEmpty() ? QString() : GetAreaCodeName(code);
}

QString CurrencyCodeOfText(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QString code = GetWbNameCode(typed);
    if (!code.isEmpty())
        return code;
    return GetWbCodeName(typed).isEmpty() ? QString() : typed;
}

QString CheckedCurrencyEntry(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || !GetWbNameCode(text).isEmpty())
        return text;
    const QString name = GetWbCodeName(text);
    if (!name.isEmpty())
        return name;
    if (!AskYesNo(QApplication::activeWindow(), QString::fromUtf16(MsgBadCurrencyEntry)))
        return {};
    // Opens without a preselected code, as the typed text matched none.
    const QString code = SelectWbCode(QApplication::activeWindow(), QString());
    return code.isEmpty() ? QString() : GetWbCodeName(code);
}

bool PickAreaInto(TF1Book* book, int row, int column, bool withChina)
{
    const QString code = SelectAreaCode(QApplication::activeWindow(), AreaCodeOfText(book->TextRC(row, column)), withChina);
    // Cancelling leaves the cell's text as it was, even one that is no known country.
    if (code.isEmpty())
        return false;
    book->SetTextRC(row, column, GetAreaCodeName(code));
    return true;
}
