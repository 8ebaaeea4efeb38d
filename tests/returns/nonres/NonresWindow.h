// A non-resident return open in a test edit window, over a store that keeps what is
// saved and gives it back on loading; and the details dialog answered with a region.
#pragma once

#include "DeclframeFixture.h"
#include "NonresDialogs.h"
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

struct TNonresWindow : TNonresDeclaration {
    TKeepingStore Keeping;
    TTestEditWindow* Window = nullptr;

    explicit TNonresWindow(const QString& collectType = QStringLiteral("A"), int status = QvStatusUndeclared, int rights = 4,
                           const Nonres::TNonresKindDef& def = Nonres::AnnualKind())
        : TNonresDeclaration(2009, QvStatusUndeclared, def)
    {
        Keeping.Kind = Kind;
        Framer.Taxpayers = &Keeping;
        Info()->CollectType = collectType;
        Info()->InvestArea = QStringLiteral("840");
        // The reports as a stored declaration brings them, then the status and rights.
        Kind->ApplyCollectType(&Decl);
        Decl.Flags = status;
        Info()->LockFlag = status == QvStatusConfirmed ? 0xFF : 0;
        Taxpayer.Rights = rights;
        Decl.Modified = 0;
    }
    void Open()
    {
        Window = new TTestEditWindow(&Decl);
        Decl.EditWindow = Window;
        Kind->BuildEditWindow(&Decl);
    }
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
