/*
 * Collects the parameter parsers that plug-in libraries offer and picks one for a parameter.
 * Construction scans the program folder and passes this object to each library's export, through
 * which parsers reach Register. The list owns what it holds: the destructor frees each parser.
 * FindParser compares names only, so a parser serves a data type by bearing that type's name.
 */
#include "parsehubImpl.h"

#include "QvConst.h"
#include "QvModules.h"
#include "QvParamValues.h"

TQvParamParsers::TQvParamParsers(IQvFramer* framer) : m_framer(framer) { Scan(); }

TQvParamParsers::~TQvParamParsers()
{
    for (IQvParamParser* parser : std::as_const(m_items))
        parser->Free();
    m_items.clear();
}

void* TQvParamParsers::FindInterface(const QUuid& iid)
{
    if (iid == IQvParamParsers::IID)
        return static_cast<IQvParamParsers*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

void TQvParamParsers::Scan()
{
    // Parser libraries stay loaded until the process ends; the others were unloaded by the scan.
    const QList<TQvFoundModule> found = ScanFolderForExport(AppPath(), "QvlRegisterParamParser");
    for (const TQvFoundModule& plugin : found) {
        auto registerParsers = reinterpret_cast<TQvlRegisterParamParser>(plugin.Export);
        // An exception costs only the rest of this library's parsers; those already registered
        // stay, and the scan goes on.
        try {
            registerParsers(this);
        } catch (...) {
            qWarning("parsehub: %s failed while registering its parsers", qPrintable(plugin.FileName));
        }
    }
}

IQvParamParser* TQvParamParsers::GetItem(std::int32_t index)
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

std::int32_t TQvParamParsers::Register(IQvParamParser* parser)
{
    // The result is the parser's index for GetItem, 0 for the first one; -1 tells that a null was
    // not stored.
    if (!parser)
        return -1;
    m_items.append(parser);
    return static_cast<std::int32_t>(m_items.size() - 1);
}

IQvParamParser* TQvParamParsers::FindParser(TParamItem* param)
{
    if (!param)
        return nullptr;
    // A parameter naming a parser gets that parser or none; otherwise its data type decides.
    const QString wanted = param->ParserName.isEmpty() ? ParamTypeName(param->DataType) : param->ParserName;
    // A data type for which ParamTypeName has no name ends here, before it could match a parser
    // with an empty name.
    if (wanted.isEmpty())
        return nullptr;
    // With two parsers of the same name, differing at most in case, the one registered first wins.
    for (IQvParamParser* parser : std::as_const(m_items)) {
        if (parser->GetName().compare(wanted, Qt::CaseInsensitive) == 0)
            return parser;
    }
    return nullptr;
}

QV_EXPORT HRESULT QvlGetParamParsers(IQvFramer* framer, IQvParamParsers** parsers)
{
    if (!parsers)
        return E_NOINTERFACE;
    *parsers = new TQvParamParsers(framer);
    return S_OK;
}
