// A parser plug-in for the registry's tests: two parsers that only answer their names.
#include "QvlObj.h"

namespace {
// Counts in the plug-in's own static data, so it also sees parsers that are deleted by the
// registry in another module.
int g_destroyed = 0;

class TNamedParser : public TQvInterfacedObject, public IQvParamParser {
public:
    explicit TNamedParser(const QString& name) : m_name(name) {}
    ~TNamedParser() override { ++g_destroyed; }
    QString GetName() override { return m_name; }
    QString GetEditorClassName() override { return QStringLiteral("QLineEdit"); }
    QString FormatValue(TParamItem*) override { return m_name; }
    std::int32_t Reserved1() override { return 0; }
    std::int32_t InitEditor(QWidget*) override { return 1; }
    std::int32_t Reserved2() override { return 1; }
    bool LoadEditor(QWidget*, TParamItem*) override { return true; }
    bool SaveEditor(QWidget*, TParamItem*) override { return true; }
    std::int32_t Reserved3(std::int32_t) override { return 0; }
    HRESULT Reserved4() override { return E_NOTIMPL; }

protected:
    // Answers the parser interface here and leaves other ids to the base class. The cast matters:
    // with two base classes the interface part can lie at another address than the object, and a
    // void pointer can no longer be adjusted.
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == IQvParamParser::IID)
            return static_cast<IQvParamParser*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    QString m_name;
};
}  // namespace

QV_EXPORT int QvlTestParsersDestroyed() { return g_destroyed; }

// The order fixes the indexes the tests use: INTEGER first, Custom second. The plug-in keeps no
// pointers, so the parsers are the registry's to free.
QV_EXPORT HRESULT QvlRegisterParamParser(IQvParamParsers* parsers)
{
    parsers->Register(new TNamedParser(QStringLiteral("INTEGER")));
    parsers->Register(new TNamedParser(QStringLiteral("Custom")));
    return S_OK;
}
