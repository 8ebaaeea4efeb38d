// A declaration kind of two reports for the edit window's tests, on the framework's test kind:
// it records what the window hands to it and offers a cell action and cell help.
#pragma once

#include "DeclframeFixture.h"
#include "SingleDeclare.h"
#include "TestFramer.h"
#include "TestTaxpayers.h"
#include "TestUtil.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

extern "C" {
std::int32_t InitDeclareEdit(QWidget* appHandle);
std::int32_t FreeDeclareEdit();
void NewDeclareEditWindow(TDeclareRec* decl, IDeclareEditWindow** window);
bool ShowPrintAllDialog(QList<TPrintItems*>* items);
}

// The second report: code A0102, with a date cell at D4.
class TSecondReport : public TTestReport<> {
public:
    explicit TSecondReport(IQvReports* reports) : TTestReport<>(reports)
    {
        SetCodeIndex(3);
    }
};

class TTwoReports : public TCustomReports {
public:
    explicit TTwoReports(IQvDeclare2* owner) : TCustomReports(owner) {}
    const TReportCodeTable* CodeTable() const override { return &TestCodeTable(); }
    std::int32_t LoadReports() override
    {
        TCustomReports::LoadReports();
        Items.append(new TTestReport<>(this));
        Items.append(new TSecondReport(this));
        return GetCount();
    }
};

// A taxpayer store that only counts the reloads of declaration data.
class TReloadCountingTaxpayers : public TTestTaxpayersBase {
public:
    QList<TDeclareRec*> Reloaded;
    std::int32_t LoadDeclarationData(TDeclareRec* decl) override
    {
        Reloaded.append(decl);
        return 0;
    }
};

class TTwoReportDeclare : public TTestDeclare {
public:
    TTwoReportDeclare()
    {
        Reports->Free();
        Reports = TCustomReports::Create<TTwoReports>(this);
        Framer.Taxpayers = &Taxpayers;
    }

    TTestFramer Framer;
    TReloadCountingTaxpayers Taxpayers;
    IQvFramer* GetFramer() override { return &Framer; }

    // What reached the declaration.
    QStringList EndEdits;
    QList<bool> EndEditCancels;
    int SelectionChanges = 0;
    bool SaveResult = true;
    int Saves = 0;
    QString CellHelp;                            // shown at every selection change
    TCustomReportAction* CellAction = nullptr;   // offered for every cell

    bool SaveDeclare(TDeclareRec*) override
    {
        ++Saves;
        return SaveResult;
    }
    void EndEdit(TDeclareRec* decl, QString& text, bool& cancel) override
    {
        EndEdits.append(text);
        EndEditCancels.append(cancel);
        if (!cancel)
            TTestDeclare::EndEdit(decl, text, cancel);
    }
    void SelectionChanged(TDeclareRec* decl) override
    {
        ++SelectionChanges;
        if (decl->EditWindow) {
            decl->EditWindow->GetCellActionItem()->Action = CellAction;
            decl->EditWindow->ShowCellInfo(CellHelp);
        }
    }
};

// The main window of the host as far as the hosted forms see it: it takes every form as a tab.
class TTestHost : public QMainWindow {
public:
    TTestHost()
    {
        setObjectName(QStringLiteral("QuivantFramer"));
        Tabs = new QTabWidget(this);
        setCentralWidget(Tabs);
        resize(1100, 760);
    }
    QTabWidget* Tabs;
    QList<QWidget*> Added;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QM_ADDSHEET) {
            auto* he = static_cast<TQvHostEvent*>(e);
            auto* sheet = new QWidget;
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            he->Form->setParent(sheet);
            he->Form->setWindowFlags(Qt::Widget);
            layout->addWidget(he->Form);
            Tabs->addTab(sheet, he->Form->windowTitle());
            Added.append(he->Form);
            he->Sheet = sheet;
            return true;
        }
        if (e->type() == QM_REMOVESHEET) {
            auto* he = static_cast<TQvHostEvent*>(e);
            for (int i = 0; i < Tabs->count(); ++i) {
                if (Tabs->widget(i)->isAncestorOf(he->Form)) {
                    QWidget* sheet = Tabs->widget(i);
                    Tabs->removeTab(i);
                    he->Form->setParent(nullptr);
                    sheet->deleteLater();
                    break;
                }
            }
            return true;
        }
        return QMainWindow::event(e);
    }
};

// A declaration of the two-report kind with one instance of each report, under a test host with
// the library initialised.
class TSheetdeskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReportTemplateFolder(FixturePath("sheetdesk/fixtures/templates"));
        InitDeclareEdit(&host);
        decl = std::make_unique<TTestDeclaration>(&kind);
        decl->Decl.Caption = QStringLiteral("测试企业 2008年度申报");
        first = kind.FindReport(TestReportId(2))->CreateReportData(&decl->Decl);
        second = kind.FindReport(TestReportId(3))->CreateReportData(&decl->Decl);
    }
    void TearDown() override
    {
        decl.reset();
        FreeDeclareEdit();
        SetReportTemplateFolder(QString());
    }

    TTestHost host;
    TTwoReportDeclare kind;
    std::unique_ptr<TTestDeclaration> decl;
    TQvReportData* first = nullptr;
    TQvReportData* second = nullptr;
};
