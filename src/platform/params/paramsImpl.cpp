/*
 * Holds parameters in an ordered list and moves them to and from XML. Definitions come in through
 * Define and values through LoadFromStream, in either order: a value loaded first becomes an item
 * of its own, which Define later completes. Both look a name up with FindItem before adding, which
 * keeps names unique. Each item is allocated separately, so a TParamItem pointer survives growth
 * of the list and ends with Reset.
 */
#include "paramsImpl.h"

#include "QvDialogs.h"
#include "QvParamValues.h"
#include "QvXmlText.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString RootName = QStringLiteral("Params");
const QString TypeAttribute = QStringLiteral("Type");
// Marks an element holding the parameter's default rather than a value of its own.
const QString DefaultAttribute = QStringLiteral("Default");

bool IsParamName(const QString& name)
{
    // Names become element names in SaveToStream, hence the narrow pattern: "ZCLX" passes, "1A"
    // and an empty name do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return pattern.match(name).hasMatch();
}

// The value of an element's text for a data type; a text that does not fit the type is
// kept as text, so nothing written by another program is lost.
QVariant ValueOfText(const QString& text, int dataType)
{
    bool ok = false;
    const QVariant value = ParamValueFromText(text, dataType, &ok);
    return ok ? value : QVariant(text);
}

// One parsed element, held back until the whole document has proved readable, so that an error
// near its end cannot leave the set half changed.
struct TReadParam {
    QString Name;
    int DataType = 0;  // 0: the element names no type
    bool IsDefault = false;
    QString Text;
};

}  // namespace

void* TQvParams::FindInterface(const QUuid& iid)
{
    if (iid == IQvParams::IID)
        return static_cast<IQvParams*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

bool TQvParams::LoadFromStream(QIODevice* stream)
{
    if (!stream)
        return false;
    const QByteArray document = stream->readAll();
    QList<TReadParam> read;
    // A blank stream counts as a document without parameters: it succeeds and clears the values.
    if (!document.trimmed().isEmpty()) {
        QXmlStreamReader xml(document);
        if (xml.readNextStartElement()) {
            if (xml.name() != RootName) {
                xml.raiseError(QStringLiteral("根元素不是 Params"));
            } else {
                while (xml.readNextStartElement()) {
                    TReadParam param;
                    param.Name = xml.name().toString();
                    const QXmlStreamAttributes attributes = xml.attributes();
                    if (attributes.hasAttribute(TypeAttribute)) {
                        param.DataType = ParamTypeOfName(attributes.value(TypeAttribute).toString());
                        // The raised error ends the loop at its next test, and the list read so
                        // far is dropped.
                        if (!param.DataType)
                            xml.raiseError(QStringLiteral("参数 %1 的类型无效").arg(param.Name));
                    }
                    param.IsDefault = attributes.value(DefaultAttribute) == u"1";
                    param.Text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    read.append(param);
                }
            }
        }
        if (!xml.hasError()) {
            // Reading on past the root's end tag finds errors there too, such as stray text after
            // it.
            while (!xml.atEnd())
                xml.readNext();
        }
        if (xml.hasError()) {
            ShowWarningMessage(nullptr, QStringLiteral("纳税人参数数据已损坏，无法读取。\n%1（第 %2 行）")
                                            .arg(xml.errorString())
                                            .arg(xml.lineNumber()));
            return false;
        }
    }

    // The stream replaces every value of the set; definitions stay.
    for (const auto& item : m_items)
        item->Value = QVariant();
    for (const TReadParam& param : std::as_const(read)) {
        TParamItem* item = FindItem(param.Name);
        if (!item) {
            auto added = std::make_unique<TParamItem>();
            added->Name = param.Name;
            added->DataType = param.DataType ? param.DataType : QvParamString;
            item = added.get();
            m_items.push_back(std::move(added));
        }
        // A known item's own type wins over the document's Type, which counts only for names added
        // here. If a name occurs twice, the later element overwrites the earlier one, unless one
        // is marked as default: then each fills its own field.
        const QVariant value = ValueOfText(param.Text, item->DataType);
        if (param.IsDefault)
            item->Default = value;
        else
            item->Value = value;
    }
    return true;
}

bool TQvParams::SaveToStream(QIODevice* stream)
{
    if (!stream)
        return false;
    QXmlStreamWriter xml(stream);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(RootName);
    for (const auto& item : m_items) {
        // An item without its own value is written with the Default mark, so that loading puts it
        // back into Default, not Value. If there is no effective value either, the item is
        // skipped.
        const bool isDefault = !item->Value.isValid();
        const QVariant value = ParamEffectiveValue(*item);
        if (!value.isValid())
            continue;
        xml.writeStartElement(item->Name);
        // Strings go without a Type because loading takes an untyped new name as a string.
        if (item->DataType != QvParamString && !ParamTypeName(item->DataType).isEmpty())
            xml.writeAttribute(TypeAttribute, ParamTypeName(item->DataType));
        if (isDefault)
            xml.writeAttribute(DefaultAttribute, QStringLiteral("1"));
        xml.writeCharacters(XmlSafeText(ParamValueText(value, item->DataType)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError();
}

void TQvParams::Reset()
{
    // Definitions go as well as values, unlike in LoadFromStream, so the set must be defined anew.
    m_items.clear();
    m_readOnly = false;
}

QString TQvParams::GetValueText(const QString& name)
{
    const TParamItem* item = FindItem(name);
    return item ? ParamValueText(ParamEffectiveValue(*item), item->DataType) : QString();
}

TParamItem* TQvParams::GetItem(std::int32_t index)
{
    return index >= 0 && index < GetCount() ? m_items[index].get() : nullptr;
}

TParamItem* TQvParams::FindItem(const QString& name)
{
    for (const auto& item : m_items) {
        if (item->Name == name)
            return item.get();
    }
    return nullptr;
}

TParamItem* TQvParams::Define(const TParamItem& definition)
{
    if (!IsParamName(definition.Name))
        return nullptr;
    TParamItem* item = FindItem(definition.Name);
    if (!item) {
        // A new item goes to the end and takes the definition's Value too; a known one keeps its
        // place and its own value.
        m_items.push_back(std::make_unique<TParamItem>(definition));
        return m_items.back().get();
    }
    // The definition changes; the value stays, read again as the defined type when it was
    // kept as text.
    const QVariant value = item->Value;
    *item = definition;
    item->Value = value;
    // Only text is converted: "25" loaded untyped is read again once its name is defined as an
    // integer, while a value of another type stays unchanged.
    if (value.typeId() == QMetaType::QString && item->DataType != QvParamString)
        item->Value = ValueOfText(value.toString(), item->DataType);
    return item;
}

QV_EXPORT HRESULT QvlNewParams(IQvParams** params)
{
    // The new set is empty and writable.
    if (!params)
        return E_NOINTERFACE;
    *params = new TQvParams();
    return S_OK;
}
