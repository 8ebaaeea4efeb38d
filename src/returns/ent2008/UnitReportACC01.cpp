/*
 * Keeps the related parties' countries as codes and their relation types as letters, converting
 * both between storage, sheet, editing and XML. Relation text passes through
 * RelationLettersFromText on its way to storage or editing and through RelationDisplayText on its
 * way to the sheet. PartyCellBook decides for the editing methods whether the current cell is one
 * they handle. WriteXml adds the relation types beneath the elements of the inherited output, and
 * PartiesOf offers the named parties to the other reports of the same declaration.
 */
#include "UnitReportACC01.h"

#include "AreaEntry.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LevyplanReportSet.h"
#include "ReportActions.h"
#include "StandCodeItem.h"
#include "UnitCustomDeclare.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <libxml/tree.h>

namespace {

// Sheet columns of the name, the country and the relation types; the commands of the last two.
constexpr int NameColumn = 1;
constexpr int CountryColumn = 3;
constexpr int RelationColumn = 6;
constexpr int CmdPickCountry = 1;
constexpr int CmdPickRelations = 2;

// Form columns (from 0) of the name, the country and the relation types.
constexpr int NameField = 0;
constexpr int CountryField = 2;
constexpr int RelationField = 5;

bool HoldsLetter(const QString& text, int k)
{
    const QChar plain(u'A' + k);
    return text.contains(plain) || text.contains(plain.toLower()) || text.contains(QChar(u'Ａ' + k))
           || text.contains(QChar(u'ａ' + k));
}

}  // namespace

QString RelationLettersFromText(const QString& text)
{
    // The loop runs over the alphabet and not over the text, so the result is sorted and free of
    // repeats: "ca c" gives "AC".
    QString letters;
    for (int k = 0; k < RelationTypeCount; ++k)
        if (HoldsLetter(text, k))
            letters += QChar(u'A' + k);
    return letters;
}

QString RelationDisplayText(const QString& text)
{
    QString shown;
    // Each letter keeps its own position: "AC" becomes a full-width A, a space, a full-width C and
    // five more spaces. RelationLettersFromText reads that back as "AC".
    for (int k = 0; k < RelationTypeCount; ++k)
        shown += HoldsLetter(text, k) ? QChar(u'Ａ' + k) : QChar(u'　');
    return shown;
}

// Any report of the declaration may pass its own instance; the relations table is looked up from
// there. The list is empty when that table or its report is not found.
QList<TRelatedParty> TReportACC01::PartiesOf(TQvReportData* data)
{
    QList<TRelatedParty> parties;
    auto* caller = data ? dynamic_cast<TCustomReport*>(data->Report) : nullptr;
    TQvReportData* relations = caller ? caller->FindReportData(data, ReportIdOfCode(QStringLiteral("ACC01"))) : nullptr;
    auto* report = relations ? dynamic_cast<TReportACC01*>(relations->Report) : nullptr;
    if (!report)
        return parties;
    // Lines without a name are skipped, so a position in the result may differ from the line's
    // position in the table.
    for (const TFormListLine& line : *report->Lines(relations))
        if (!line.Texts.value(NameField).isEmpty())
            parties.append({line.Texts.value(NameField), line.Texts.value(CountryField)});
    return parties;
}

QString TReportACC01::ShownText(int column, const QString& stored) const
{
    if (column == CountryField)
        return stored.isEmpty() ? QString() : GetAreaCodeName(stored);
    if (column == RelationField)
        return RelationDisplayText(stored);
    return stored;
}

QString TReportACC01::StoredText(int column, const QString& shown) const
{
    // The reverse of ShownText: the name shown is trimmed and looked up to get the code to store.
    if (column == CountryField)
        return GetAreaNameCode(shown.trimmed());
    if (column == RelationField)
        return RelationLettersFromText(shown);
    return shown.trimmed();
}

QStringList TReportACC01::XmlTexts(int column, const QString& stored) const
{
    // The country gives two texts, name then code; the other columns give the stored text alone.
    if (column == CountryField)
        return {ShownText(column, stored), stored};
    return {stored};
}

TF1Book* TReportACC01::PartyCellBook(TQvReportData* data, int column) const
{
    TF1Book* book = WindowBook(data);
    return book && data->Active && book->Col() == column && SectionAt(data, book->Row()) >= 0 ? book : nullptr;
}

void TReportACC01::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // The inherited method runs first so that the conversion below works on the edit string it
    // leaves. EndEdit has the opposite order: it converts first and passes the finished text on.
    TFormReport::StartEdit(data, editString, cancel);
    // The user edits the letters of the relation types.
    if (PartyCellBook(data, RelationColumn))
        editString = RelationLettersFromText(editString);
}

void TReportACC01::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    if (PartyCellBook(data, RelationColumn))
        editString = RelationDisplayText(editString);
    else if (PartyCellBook(data, CountryColumn))
        editString = CheckedAreaEntry(editString, true);
    TFormReport::EndEdit(data, editString, cancel);
}

void TReportACC01::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    AddOwnAction(data, CmdPickCountry, QStringLiteral("区域"), QStringLiteral("选择相应的国家或地区"));
    AddOwnAction(data, CmdPickRelations, QStringLiteral("选取"), QStringLiteral("通过选取框来对关联关系进行选择"));
}

void TReportACC01::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    if (!sender || !sender->ReportData || IsReadOnly(sender->ReportData))
        return;
    TQvReportData* data = sender->ReportData;
    if (sender->ActionIndex == CmdPickCountry) {
        if (TF1Book* book = PartyCellBook(data, CountryColumn))
            PickAreaInto(book, book->Row(), CountryColumn, true);
    } else if (sender->ActionIndex == CmdPickRelations) {
        if (TF1Book* book = PartyCellBook(data, RelationColumn)) {
            const int row = book->Row();
            const QString letters = SelectRelationTypes(book->TextRC(row, NameColumn).trimmed(),
                                                        RelationLettersFromText(book->TextRC(row, RelationColumn)));
            // An empty answer from the picker leaves the cell as it was.
            if (!letters.isEmpty())
                book->SetTextRC(row, RelationColumn, RelationDisplayText(letters));
        }
    }
}

void TReportACC01::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    // There is no item to set when no window is open or the report is read-only.
    TActionItemRec* item = window && !IsReadOnly(data) ? window->GetCellActionItem() : nullptr;
    if (!item)
        return;
    if (PartyCellBook(data, CountryColumn))
        item->Action = GetAction(data, CmdPickCountry);
    else if (PartyCellBook(data, RelationColumn))
        item->Action = GetAction(data, CmdPickRelations);
}

std::int32_t TReportACC01::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved)
{
    // The inherited method has to run first, because the loop below walks the child elements
    // present under the node once it is done.
    const std::int32_t result = TFormReport::WriteXml(data, node, reserved);
    if (!node || !FormData(data))
        return result;
    // Each party's element, in order, takes one element per relation type that applies.
    const QList<TFormListLine>& lines = *Lines(data);
    // The index moves on only at element nodes, so text nodes between them do not shift the
    // pairing. It relies on the elements standing in the same order as the lines, with no other
    // element among them.
    int i = 0;
    for (xmlNode* party = node->children; party; party = party->next) {
        if (party->type != XML_ELEMENT_NODE || i >= lines.size())
            continue;
        const QString letters = lines[i++].Texts.value(RelationField);
        for (const QChar letter : letters) {
            // The new element goes beneath the party and not beside it, so the walk over the
            // siblings does not meet it.
            xmlNode* type = xmlNewChild(party, nullptr, reinterpret_cast<const xmlChar*>("glgxlx"), nullptr);
            // The code is the letter's place in the alphabet in two digits: A gives 01, C gives
            // 03, H gives 08. This relies on the stored text holding plain capitals, as StoredText
            // produces them.
            SetXmlChildText(type, "glgxlxDm", QString::asprintf("%.2d", letter.unicode() - u'A' + 1));
            SetXmlChildText(type, "glgxlxMc", QString());
        }
    }
    return result;
}
