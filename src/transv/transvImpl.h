// The legacy data notes provider: about a second after start it looks, away from the GUI thread,
// for the data files of the previous version of the 2004 foreign-invested enterprise return and
// posts a note; a click has the 2004 return convert them into an interchange pair in a private
// folder, lets the user choose in TTransvForm what to import and hands the folder to the host's
// restore.
#pragma once

#include "QvlObj.h"

#include <QFutureWatcher>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>

class TTransverter : public TQvInterfacedObject, public IQvNoteProvider {
public:
    // The delay of the check after start.
    static constexpr int CheckDelayMs = 1000;

    explicit TTransverter(IQvNotes* notes);
    ~TTransverter() override;

    // IQvNoteProvider
    IQvNotes* GetNotes() override { return m_notes; }
    std::int32_t Notify(std::int32_t code) override;
    std::int32_t Click(TNoteItem* note) override;
    std::int32_t GetNoteWidth(TNoteItem*) override { return 0; }
    std::int32_t PaintNote(QPainter*, const QRect&, TNoteItem*) override { return 0; }

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    void CheckLegacyEtf();
    void SearchFinished();
    void Import(IQvFramer* framer, IQvDeclare* kind);

    IQvNotes* m_notes;
    std::unique_ptr<TNoteItem> m_note;
    QTimer m_timer;
    std::atomic_bool m_cancel = false;
    QFutureWatcher<QStringList> m_search;
    QStringList m_files;
    bool m_importing = false;
};
