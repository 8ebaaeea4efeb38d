// The frame shared by the pickers: the painted background, the library's images, and the OK
// and cancel buttons at their fixed places near the bottom right corner.
#pragma once

#include <QDialog>
#include <QIcon>

class QPushButton;
class QTreeWidget;
class QLabel;
class QVBoxLayout;
class TexImageList;

// Indexes of the images "I10000" to "I10007".
enum class TPickerImage {
    Leaf,
    SelectedLeaf,
    ClosedBranch,
    SelectedBranch,
    CountryRow,
    SelectedCountryRow,
    OkButton,
    CancelButton,
};

class TCodePickerDialog : public QDialog {
    Q_OBJECT
public:
    TCodePickerDialog(QWidget* parent, const QString& caption);

protected:
    // The layout above the buttons, for the picker's own controls.
    QVBoxLayout* Body() const { return m_body; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // An icon drawn with `normal`, and with `selected` while its item is selected.
    QIcon ItemIcon(TPickerImage normal, TPickerImage selected) const;
    // A report-style list (rows of columns, single selection, read-only) with these headers.
    QTreeWidget* NewReportList(QWidget* parent, const QString& objectName, const QStringList& headers);
    // A red hint line in the screen's hint font.
    QLabel* NewHintLabel(const QString& text, const QString& objectName);

    // Brings the preselected item into the middle of its list once the list has its size.
    virtual void ShowCurrentItem() {}

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TexImageList* m_images;
    QVBoxLayout* m_body;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Shows the wait cursor for its lifetime.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
