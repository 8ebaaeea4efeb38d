/*
 * Shows the event log in a dialog with a note on how long events are kept, a four-column list and
 * a close button. The constructor builds the widgets and then calls Fill once, so events logged
 * while the dialog is open do not appear.
 */
#include "LogViewDialog.h"

#include "LogBook.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TLogViewDialog::TLogViewDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogViewDialog"));
    setWindowTitle(QStringLiteral("操作日志"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("日志保留最近 %1 天的操作记录。").arg(LogDays()), this);
    layout->addWidget(note);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LogList"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("类别"), QStringLiteral("用户"),
                             QStringLiteral("事件")});
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The standard Close button has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    Fill();
    resize(680, 420);
}

void TLogViewDialog::Fill()
{
    const QList<TLogEntry> entries = ReadLog();
    QList<QTreeWidgetItem*> rows;
    // ReadLog gives the oldest event first; walking it backwards puts the newest on top.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        rows.append(new QTreeWidgetItem({entry->Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                         LogKindText(entry->Kind), entry->UserName,
                                         QString(entry->Text).replace(u'\n', u' ').replace(u'\t', u' ')}));
    }
    m_list->addTopLevelItems(rows);
    // The event column is left out, as the header stretches its last section over the remaining
    // width.
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
}
