// A 2008 annual return open in a test edit window: its schedules by code, the declaration's
// commands run with the cursor on a cell as the menus run them, its check messages, and the
// body elements of the filed message.
#pragma once

#include "DeclframeFixture.h"
#include "Ent2008Fixture.h"
#include "F1Book.h"
#include "LevyplanFiling.h"
#include "UnitFormReport.h"
#include "XmlUtils.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <ostream>
#include <libxml/tree.h>

struct TEnt2008Window : TEnt2008Declaration {
    TTestEditWindow* Window = nullptr;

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
    void OpenWindow()
    {
        Window = new TTestEditWindow(&Decl);
        Decl.EditWindow = Window;
        Kind->BuildWindowCommands(&Decl);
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
        Kind->GetAction(&Decl, command)->Execute();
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
    // Types a text into a cell and leaves it, as the edit window hands the edit over.
    void TypeInto(int row, int col, const QString& text)
    {
        Book().SetActiveCell(row, col);
        Kind->SelectionChanged(&Decl);
        QString entry = text;
        bool cancel = false;
        Kind->EndEdit(&Decl, entry, cancel);
        if (!cancel)
            Book().SetEntryRC(row, col, entry);
        Book().SetActiveCell(row + 1, col);
        Kind->SelectionChanged(&Decl);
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
