/*
 * Works through the modified declarations one question at a time, saving or dropping the first one
 * left as each answer says. Run takes its list by value, so shortening it leaves the caller's list
 * alone, and it builds each question anew from what remains. Dialogs come in only through the two
 * callbacks, which the MessageBox functions supply.
 */
#include "CloseQuery.h"

#include "QvDialogs.h"

QString TCloseQuery::QuestionText(const QList<TDeclareRec*>& remaining)
{
    if (remaining.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("是否保存已修改的申报数据？"),
                      QStringLiteral("“") + remaining.first()->Caption + QStringLiteral("”")};
    if (remaining.size() > 1) {
        lines << QString() << QStringLiteral("其他已修改的申报：");
        // With A, B and C modified, the headline names A and this list reads "1. B" and "2. C".
        for (int i = 1; i < remaining.size(); ++i)
            lines << QStringLiteral("%1. %2").arg(i).arg(remaining[i]->Caption);
    }
    return lines.join(u'\n');
}

QMessageBox::StandardButtons TCloseQuery::ButtonsFor(int remaining)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (remaining > 1)
        buttons |= QMessageBox::NoToAll | QMessageBox::YesToAll;
    return buttons;
}

bool TCloseQuery::Run(QList<TDeclareRec*> modified, const TAsk& ask, const TSaveFailed& saveFailed)
{
    // A save that fails keeps the program open, so the user's edits are never lost silently.
    const auto save = [&](TDeclareRec* decl) {
        // A declaration without a kind object counts as a failed save too.
        if (decl->Declare && decl->Declare->SaveDeclare(decl))
            return true;
        if (saveFailed)
            saveFailed(decl);
        return false;
    };
    while (!modified.isEmpty()) {
        switch (ask(QuestionText(modified), ButtonsFor(int(modified.size())))) {
        case QMessageBox::Yes:
            if (!save(modified.first()))
                return false;
            modified.removeFirst();
            break;
        case QMessageBox::No:
            modified.removeFirst();
            break;
        case QMessageBox::NoToAll:
            modified.clear();
            break;
        case QMessageBox::YesToAll:
            while (!modified.isEmpty()) {
                if (!save(modified.first()))
                    return false;
                modified.removeFirst();
            }
            break;
        // Cancel and any other answer end the run; what earlier answers saved stays saved.
        default:
            return false;
        }
    }
    return true;
}

TCloseQuery::TAsk TCloseQuery::MessageBoxAsk(QWidget* parent)
{
    // The callback keeps the bare pointer, so parent must outlive it.
    return [parent](const QString& text, QMessageBox::StandardButtons buttons) {
        return AskQuestion(parent, text, buttons, QMessageBox::Yes);
    };
}

TCloseQuery::TSaveFailed TCloseQuery::MessageBoxSaveFailed(QWidget* parent, const QString& consequence)
{
    return [parent, consequence](TDeclareRec* decl) {
        // The consequence is appended after arg(), so a percent sign in it is not taken for a
        // placeholder.
        ShowErrorMessage(parent, QStringLiteral("申报数据“%1”没有保存成功, ").arg(decl->Caption) + consequence);
    };
}

QString TCloseQuery::ClosingNotDone() { return QStringLiteral("程序将不会退出。\n请检查后重新保存, 或在退出时选择不保存。"); }

QString TCloseQuery::BackupNotDone() { return QStringLiteral("没有进行备份。\n请检查后重新保存, 或在备份时选择不保存。"); }
