// The pickers of the related-party tables: the relation types A .. H that bind a related party
// to the taxpayer, the transfer-pricing method of a transaction, and a related party chosen from
// the relations table. Each is a modal dialog whose OK needs a choice.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class TF1Book;
struct TQvReportData;

// The relation types: letter k (from "A") and its caption.
inline constexpr int RelationTypeCount = 8;
QString RelationTypeCaption(int k);
// The pricing methods 1 .. 6: the names the table commands show.
inline constexpr int PriceKindCount = 6;
QString PriceKindName(int kind);

// The letters of the ticked types in the order A .. H; empty when cancelled. `current` holds the
// letters ticked when the dialog opens (capitals only).
QString SelectRelationTypes(const QString& partyName, const QString& current);
// The chosen method 1 .. 6; 0 when cancelled. `current` 1 .. 6 is selected when it opens.
int SelectPriceKind(int current);

// A party of the relations table as the pickers and the tables use it.
struct TRelatedParty {
    QString Name;
    QString CountryCode;
};
// The chosen party among `parties`; none when cancelled. With no party at all the user is told
// to fill in the relations table first and nothing opens. The party named `currentName` is
// selected when the dialog opens.
std::optional<TRelatedParty> SelectRelEnterprise(const QList<TRelatedParty>& parties, const QString& currentName);
// Lets the user pick a party of the declaration's relations table for the row `row` of a table:
// true when one was picked, its name then in `nameColumn` and its country in `countryColumn`.
bool PickPartyInto(TQvReportData* data, TF1Book* book, int row, int nameColumn, int countryColumn);
