// A notes provider for the taxpayer manager's tests: registers itself (twice, recording the
// second answer), posts the notes the test asks for as links and records clicks and the
// closing notification.
#include "HostStubCalls.h"
#include "ManagerTestKinds.h"
#include "QvlObj.h"

#include <memory>
#include <vector>

namespace {

class TTestNoteProvider : public TQvInterfacedObject, public IQvNoteProvider {
public:
    explicit TTestNoteProvider(IQvNotes* notes) : m_notes(notes) {}

    void Post(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto note = std::make_unique<TNoteItem>();
            note->Provider = this;
            note->Kind = 2;
            note->Link = 1;
            note->Text = i == 0 ? QStringLiteral("发现老版本的ETF数据文件(3个), 单击此处自动导入这些数据...")
                                : QStringLiteral("提示 %1").arg(i + 1);
            m_notes->AddNote(note.get());
            m_items.push_back(std::move(note));
        }
    }

    IQvNotes* GetNotes() override { return m_notes; }
    std::int32_t Notify(std::int32_t code) override
    {
        RecordStubCall(QStringLiteral("Note.Notify %1").arg(code));
        if (code == 2)
            delete this;
        return 0;
    }
    std::int32_t Click(TNoteItem* note) override
    {
        RecordStubCall(QStringLiteral("Note.Click ") + note->Text);
        return 0;
    }
    std::int32_t GetNoteWidth(TNoteItem*) override { return 0; }
    std::int32_t PaintNote(QPainter*, const QRect&, TNoteItem*) override { return 0; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvNoteProvider::IID)
            return static_cast<IQvNoteProvider*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    IQvNotes* m_notes;
    std::vector<std::unique_ptr<TNoteItem>> m_items;
};

}  // namespace

QV_EXPORT HRESULT QvlGetNotes(IQvNotes* notes)
{
    auto* provider = new TTestNoteProvider(notes);
    RecordStubCall(QStringLiteral("Note.Register %1").arg(notes->RegisterProvider(provider)));
    RecordStubCall(QStringLiteral("Note.Register %1").arg(notes->RegisterProvider(provider)));
    const QVariant count = qApp->property(ManagerNoteCountProperty);
    provider->Post(count.isValid() ? count.toInt() : 1);
    return S_OK;
}
