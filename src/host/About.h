// The about dialog: the program's version entries and the loaded declaration kinds.
#pragma once

#include <QDialog>

class IQvFramer;
class QLabel;
class QTreeWidget;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(IQvFramer* framer, const QString& programFolder, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return m_version; }
    QTreeWidget* ProductList() const { return m_product; }
    QTreeWidget* KindList() const { return m_kinds; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_version;
    QTreeWidget* m_product;
    QTreeWidget* m_kinds;
};

// Shows the about dialog modally; the version entries come from the program folder's
// "update.xml".
void ShowAbout(IQvFramer* framer, QWidget* parent, const QString& programFolder);
void ShowAbout(IQvFramer* framer, QWidget* parent);
