// A non-resident return open in a test edit window, over a store that keeps what is
// saved and gives it back on loading; and the details dialog answered with a region.
#pragma once

#include "DeclframeFixture.h"
#include "NonresDialogs.h"
#include "F1Book.h"
#include "NonresFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

// Keeps the last saved stream of its declaration and loads it back.
class TKeepingStore : public TTestTaxpayersBase {
public:
    Nonres::TLevyplanDecalre* Kind = nullptr;
    QByteArray Saved;
    int Saves = 0;
    bool Refuse = false;

    std::int32_t SaveDeclaration(TDeclareRec* decl) override
    {
        if (Refuse)
            return 1;
        Saved.clear();
        QBuffer buffer(&Saved);
        buffer.open(QIODevice::WriteOnly);
        Kind->SaveToStream(decl, &buffer);
        ++Saves;
        return 0;
    }
    std::int32_t LoadDeclarationData(TDeclareRec* decl) override
    {
        QByteArray bytes = Saved;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Kind->LoadFromStream(decl, &buffer);
        return 0;
    }
};

// Opens a test edit window on a declaration; its grid hands the edits to the declaration, as the
// edit window's handlers do.
inline TTestEditWindow* OpenTestWindow(TNonresDeclaration& d)
{
    auto* window = new TTestEditWindow(&d.Decl);
    d.Decl.EditWindow = window;
    QObject::connect(&window->Book, &TF1Book::OnStartEdit, &window->Book,
                     [&d](QString& text, bool& cancel) { d.Kind->StartEdit(&d.Decl, text, cancel); });
    QObject::connect(&window->Book, &TF1Book::OnEndEdit, &window->Book,
                     [&d](QString& text, bool& cancel) { d.Kind->EndEdit(&d.Decl, text, cancel); });
    d.Kind->BuildEditWindow(&d.Decl);
    return window;
}

// Types `text` into a cell of the report shown in the declaration's window as the grid takes it:
// the cell made current, the edit started (a cell that takes no typing refuses it), the text
// entered and the cell left downwards, which counts it. False when the cell refused the typing.
inline bool TypeIntoGrid(TNonresDeclaration& d, int row, int col, const QString& text)
{
    TF1Book& book = *d.Decl.EditWindow->GetReportBook();
    book.SetActiveCell(row, col);
    d.Kind->SelectionChanged(&d.Decl);
    if (!book.StartEdit(true))
        return false;
    book.SetEditText(text);
    const bool taken = book.EndEdit();
    if (!taken)
        book.CancelEdit();
    book.SetActiveCell(row + 1, col);
    d.Kind->SelectionChanged(&d.Decl);
    return taken;
}

struct TNonresWindow : TNonresDeclaration {
    TKeepingStore Keeping;
    TTestEditWindow* Window = nullptr;

    explicit TNonresWindow(const QString& collectType = QStringLiteral("A"), int status = QvStatusUndeclared, int rights = 4,
                           const Nonres::TNonresKindDef& def = Nonres::AnnualKind())
        : TNonresDeclaration(2009, QvStatusUndeclared, def)
    {
        Keeping.Kind = Kind;
        Framer.Taxpayers = &Keeping;
        Info()->CollectionType = collectType;
        Info()->InvestorArea = QStringLiteral("840");
        // The reports as a stored declaration brings them, then the status and rights.
        Kind->ApplyReportSet(&Decl);
        Decl.Flags = status;
        Info()->LockFlag = status == QvStatusConfirmed ? 0xFF : 0;
        Taxpayer.Rights = rights;
        Decl.Modified = 0;
    }
    void Open() { Window = OpenTestWindow(*this); }
    // Shows a report as its entry in the report panel does.
    void Show(const char* code) { Kind->ActivateReport(Data(code)); }
    bool Type(int row, int col, const QString& text) { return TypeIntoGrid(*this, row, col, text); }
    TReportAction* Action(int index) { return Kind->GetAction(&Decl, index); }
    TQvReportData* Data(const char* code) { return Kind->FindReportData(&Decl, Table().IdOf(QLatin1String(code))); }
    QString ActiveCode()
    {
        TQvReportData* active = Kind->GetActiveReportData(&Decl);
        return active ? Table().Code(Table().IndexOfId(active->Report->GetDataCode(active))) : QString();
    }
};

// Runs `prepare` on every modal dialog that opens while it lives, then accepts it (once).
class TDialogFiller {
public:
    explicit TDialogFiller(std::function<void(QDialog*)> prepare = {}) : m_prepare(std::move(prepare))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            Names.append(dialog->objectName());
            if (m_prepare)
                m_prepare(dialog);
            dialog->accept();
        });
        m_timer.start(10);
    }
    QStringList Names;

private:
    std::function<void(QDialog*)> m_prepare;
    QTimer m_timer;
    QPointer<QDialog> m_last;
};

// The details dialog given the region of a foreign investor.
inline void ChooseRegion(QDialog* dialog, const QString& region = QStringLiteral("840"))
{
    if (auto* details = qobject_cast<Nonres::TfrmDeclareDetail*>(dialog))
        details->edtAreaCode->setText(region + u'\t');
}
