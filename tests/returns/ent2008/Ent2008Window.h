// A 2008 annual return open in a test edit window: its schedules by code, the declaration's
// commands run with the cursor on a cell as the menus run them, its check messages, and the
// body elements of the filed message.
#pragma once

#include "DeclframeFixture.h"
#include "Ent2008Fixture.h"
#include "F1Book.h"
#include "F1View.h"
#include "LevyplanFiling.h"
#include "LevyplanReportSet.h"
#include "UnitFormReport.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <libxml/tree.h>

struct TEnt2008Window : TEnt2008Declaration {
    TTestEditWindow* Window = nullptr;
    // The grid over the window's book, whose edits the declaration sees as the edit window
    // hands them over.
    std::unique_ptr<TF1View> View;

    // A return to load a stream into is opened once it is loaded; `prepare` changes the header
    // before the report set is applied.
    explicit TEnt2008Window(bool open = true, const std::function<void(TDeclareHeaderRec*)>& prepare = {})
    {
        if (prepare)
            prepare(Header());
        ApplyReportSet();
        if (open)
            OpenWindow();
    }
    ~TEnt2008Window() { View.reset(); }
    void OpenWindow()
    {
        Window = new TTestEditWindow(&Decl);
        Decl.EditWindow = Window;
        View = std::make_unique<TF1View>(&Window->Book);
        QObject::connect(&Window->Book, &TF1Book::OnStartEdit, View.get(),
                         [this](QString& text, bool& cancel) { Kind->StartEdit(&Decl, text, cancel); });
        QObject::connect(&Window->Book, &TF1Book::OnEndEdit, View.get(),
                         [this](QString& text, bool& cancel) { Kind->EndEdit(&Decl, text, cancel); });
        Kind->BuildEditWindow(&Decl);
    }
    TQvReportData* Data(const char* code) { return Kind->FindReportData(&Decl, ReportIdOfCode(QLatin1String(code))); }
    TFormReport* Report(const char* code) { return dynamic_cast<TFormReport*>(Data(code)->Report); }
    TF1Book& Book() { return Window->Book; }
    // Shows a schedule as its entry in the report panel does.
    void Show(const char* code) { Kind->ActivateReport(Data(code)); }
    // Runs a command of the declaration with the cursor on a cell, as its menu entry does.
    void Run(int command, int row, int col = 2)
    {
        Book().SetActiveCell(row, col);
        // The window brings the commands up to date for the new cell before any of them runs.
        Kind->SelectionChanged(&Decl);
        EXPECT_TRUE(Kind->GetAction(&Decl, command)->Execute()) << "command " << command << " is not enabled at " << row << "," << col;
    }
    // Starts editing a cell as a double-click does: the text the editor opens with, or none
    // when the edit is refused.
    std::optional<QString> StartEditing(int row, int col)
    {
        Book().SetActiveCell(row, col);
        Kind->SelectionChanged(&Decl);
        QString text = Book().TextRC(row, col);
        bool cancel = false;
        Kind->StartEdit(&Decl, text, cancel);
        return cancel ? std::nullopt : std::optional<QString>(text);
    }
    // Types a text into a cell as the user does: the cursor onto the cell, the first key begins
    // the grid's edit (which the declaration may refuse: a locked cell takes nothing), the rest
    // goes into the cell's editor and Enter ends the edit; an empty text is the Delete key. The
    // cursor then moves down. True when the cell took the text; an edit refused at its end is
    // left as Escape leaves it.
    bool TypeInto(int row, int col, const QString& text)
    {
        Book().SetActiveCell(row, col);
        Kind->SelectionChanged(&Decl);
        bool taken = false;
        if (text.isEmpty()) {
            const QString before = Book().EntryRC(row, col);
            Press(View.get(), Qt::Key_Delete);
            taken = before.isEmpty() || Book().EntryRC(row, col).isEmpty();
        } else {
            Press(View.get(), Qt::Key_unknown, text.left(1));
            if (Book().IsEditing()) {
                View->CellEditor()->insert(text.mid(1));
                Press(View->CellEditor(), Qt::Key_Return);
                taken = !Book().IsEditing();
                Book().CancelEdit();
            }
        }
        Book().SetActiveCell(row + 1, col);
        Kind->SelectionChanged(&Decl);
        return taken;
    }
    static void Press(QWidget* target, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    // The declaration checks without the operation hints.
    QStringList Errors()
    {
        TReportExInfoList messages;
        Kind->CheckDeclare(&Decl, &messages);
        QStringList texts;
        for (TReportExInfo* info : messages)
            if (info->Kind == QvMsgError)
                texts.append(info->Text);
        ClearReportExInfoList(&messages);
        return texts;
    }
    // The children of the body element of a schedule in the A-class message.
    QList<xmlNode*> BodyOf(const char* element, TXmlDocument& doc)
    {
        doc = BuildTaxMLDocument(&Decl, QStringLiteral("A0000"), false, QDateTime::currentDateTime(), nullptr);
        QList<xmlNode*> children;
        if (xmlNode* body = doc.IsNull() ? nullptr : FindXmlNode(doc.Root(), QLatin1String(element)))
            for (xmlNode* child = body->children; child; child = child->next)
                if (child->type == XML_ELEMENT_NODE)
                    children.append(child);
        return children;
    }
};

// The kinds of enterprise whose A-class schedules differ, with the entry cells a kind's schedules
// fill and lock.
struct TEnterpriseKind {
    const char* Name;
    std::uint8_t ACollectKind;
    QStringList Locked;
};
inline const QList<TEnterpriseKind>& EnterpriseKinds()
{
    static const QList<TEnterpriseKind> kinds = {
        {"general enterprise", 1, {}},
        {"financial enterprise", 2, {}},
        // A public institution's investment income is its income schedule's.
        {"public institution", 3, {QStringLiteral("A0000!H14")}},
    };
    return kinds;
}

// A return of both classes of a kind of enterprise with every report: consolidated, with the
// related-party report and the statements, and one of each ledger as the user adds them; its
// 120 employees kept with the header.
struct TEveryReportWindow : TEnt2008Window {
    explicit TEveryReportWindow(const TEnterpriseKind& kind)
        : TEnt2008Window(true, [&](TDeclareHeaderRec* h) {
              h->CollectionType = QStringLiteral("C");
              h->ACollectKind = kind.ACollectKind;
              h->Consolidation = 1;
              h->RelatedParty = 1;
              h->StatementsKind = 1;
              h->Employees = 120;
          })
    {
        for (int index = 0; index < LevyplanCodeTable().Count(); ++index)
            if (LevyplanReportDef(index).Presence == TReportPresence::Ledger)
                Add(LevyplanCodeTable().Code(index));
    }
};

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// The text of a child element; "(none)" when it is missing.
inline QString XmlLeaf(xmlNode* parent, const char* name)
{
    xmlNode* node = XmlChild(parent, name, false);
    if (!node)
        return QStringLiteral("(none)");
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}
