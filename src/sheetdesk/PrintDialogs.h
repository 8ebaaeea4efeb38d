// Printing from the edit window: the page set-up, the print preview and the print-all dialog.
// Every print run goes to the library's printer, the current printer of the process (the first
// one the system offers, or a PDF file when the system offers none and a file was named).
#pragma once

#include "DeclareIntf.h"

#include <QDialog>
#include <QPageSize>

class TF1Book;
class TexImageList;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

QPrinter& LibraryPrinter();
// The page size of a printer paper code (1 to 41); nothing for another code.
std::optional<QPageSize::PageSizeId> PageSizeOfPaperCode(int code);
// Sets the printer's paper and orientation from the book's page set-up.
void ApplyBookPageSetup(const TF1Book* book, QPrinter& printer);

void ShowPageSetupDialog(TF1Book* book, QWidget* parent);
// Prints the book on the library's printer; with showDialog the printer dialog comes first.
// False when nothing was printed.
bool PrintBook(TF1Book* book, bool showDialog, QWidget* parent);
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
    int PrintLine(QTreeWidgetItem* node, TF1Book& book, class QPainter& painter, bool& firstPage);

    QTreeWidget* vtReports;
    QSpinBox* CopyEdit;
    QPushButton *btnOk, *btnCancel;
    bool m_printing = false;
};
