// Printing from the edit window: the print preview and the print-all dialog. A print-all run
// goes to the library's printer, the current printer of the process, as one job; where no printer
// is installed, to a PDF file chosen for the run.
#pragma once

#include "DeclareIntf.h"

#include <QDialog>

class TF1Book;
class TexImageList;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

QPrinter& LibraryPrinter();

void ShowPrintPreview(TF1Book* book, TexImageList* images, QWidget* parent);
bool RunPrintAllDialog(TPrintItemList* items, QWidget* parent);

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    TfrmPrintPreview(TF1Book* book, TexImageList* images, QWidget* parent);
    ~TfrmPrintPreview() override;

    int PageCount() const;
    int CurrentPage() const;
    QString PageInfo() const;

private:
    void UpdatePageInfo();
    void AddPrinterEntries(QToolButton* button);
    void GoToPage(int page);
    void Zoom(int tag);

    TF1Book* m_book;
    QPrinter* m_printer;
    QPrintPreviewWidget* PrintPreview;
    QAction *actPrint, *actPriorPage, *actNextPage, *actInfo, *actClose;
    QList<QAction*> m_zoomActions;
    int m_page = 1;
};

class TfrmPrintAll : public QDialog {
    Q_OBJECT
public:
    TfrmPrintAll(TPrintItemList* items, QWidget* parent);
    ~TfrmPrintAll() override;

    // The print run: every checked report line with copies above 0, once per copy, in tree order.
    // The number of printed copies.
    int PrintRun();

    void done(int result) override;

private:
    enum TPrintState { NotStarted = 0, Queued = 1, Printing = 2, Done = 3 };
    void Fill(TPrintItemList* items);
    void ShowCopies(QTreeWidgetItem* node);
    void SetCopies(QTreeWidgetItem* node, int copies);
    void UpdateNode(QTreeWidgetItem* node);
    void PlaceCopyEdit();
    int PrintLine(QTreeWidgetItem* node, TF1Book& book, class QPainter& painter, bool& started);

    QTreeWidget* vtReports;
    QSpinBox* CopyEdit;
    QPushButton *btnOk, *btnCancel;
    bool m_printing = false;
    bool m_failed = false;  // the last run ended on an error
};
