// The viewer of the event log: the events, newest first.
#pragma once

#include <QDialog>

class QTreeWidget;

class TLogViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewDialog(QWidget* parent = nullptr);

private:
    void Fill();

    QTreeWidget* m_list = nullptr;
};
