// The notes strip at the bottom of the taxpayer manager: one-line notes posted by the note
// providers of the program folder; a note can be a link whose click runs its provider's action.
#pragma once

#include "QvlObj.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TNotesView;

class TQvNotes : public TQvInterfacedObject, public IQvNotes {
public:
    // Line height of a note that gives none.
    static constexpr int DefaultNoteHeight = 24;
    // Notes that enlarge the panel at most.
    static constexpr int FittedNotes = 5;

    // Draws in `tree`; the providers are looked for in `programFolder` when it is not empty.
    TQvNotes(IQvFramer* framer, QTreeWidget* tree, const QString& programFolder);
    ~TQvNotes() override;

    // The height that the notes shown need: 2 plus the heights of the first five.
    int FittedHeight() const;
    // Called after every add, remove and update with the fitted height.
    void SetRefitHandler(std::function<void(int)> handler) { m_refit = std::move(handler); }
    TNoteItem* NoteAt(int index) const;
    const QList<IQvNoteProvider*>& Providers() const { return m_providers; }

    // IQvNotes
    IQvFramer* GetFramer() override { return m_framer; }
    std::int32_t GetCount() override;
    std::int32_t Reserved() override { return 0; }
    std::int32_t AddNote(TNoteItem* note) override;
    std::int32_t RemoveNote(TNoteItem* note) override;
    std::int32_t UpdateNote(TNoteItem* note) override;
    std::int32_t RegisterProvider(IQvNoteProvider* provider) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    QTreeWidgetItem* ItemOf(TNoteItem* note) const;
    void Refit();

    IQvFramer* m_framer;
    QPointer<QTreeWidget> m_tree;
    TNotesView* m_view;
    QList<IQvNoteProvider*> m_providers;
    std::function<void(int)> m_refit;
};
