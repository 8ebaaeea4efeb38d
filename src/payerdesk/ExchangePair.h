// The interchange pair: "Qvdata.xml" (GB2312) listing taxpayer kinds, taxpayers and their
// declarations with every table column, and "Qvdata.dat" holding the blob columns back to back.
// Backups write it into a work folder before zipping; restores read it from there, and other
// modules write it into a folder they hand to the restore.
#pragma once

#include "RegisterTables.h"
#include "XmlDoc.h"

#include <QFile>
#include <QList>
#include <QString>
#include <span>

inline constexpr char ExchangeXmlName[] = "Qvdata.xml";
inline constexpr char ExchangeDatName[] = "Qvdata.dat";

enum class TColumnKind { Text, Integer, DateTime, Blob };

struct TColumnSpec {
    const char* Name;
    TColumnKind Kind;
};

// The columns of QVT_NSR and QVT_SBB in table order: the only names a column element may have.
std::span<const TColumnSpec> TaxpayerColumns();
std::span<const TColumnSpec> DeclareColumns();
// Index of a column by its exact name; -1 when the table has no such column.
int ColumnIndex(std::span<const TColumnSpec> columns, const QString& name);

// One column element as read: its text, or for a blob column the place of its bytes in the .dat
// (already checked against the .dat's length).
struct TExchangeField {
    int Column = -1;
    QString Text;
    qint64 Data = 0;
    qint64 Size = 0;
};

// An NSR or SBB element: its Skip attribute and its known column elements in document order.
struct TExchangeRecord {
    int Skip = 0;
    QList<TExchangeField> Fields;

    // The last element of the column; null when there is none.
    const TExchangeField* Field(int column) const;
    // The text of the column's element; empty when there is none.
    QString Text(int column) const;
};

struct TExchangeTaxpayer : TExchangeRecord {
    QList<TExchangeRecord> Declarations;
};

struct TExchangeKind {
    QString Id;
    QString Name;
    QList<TExchangeTaxpayer> Taxpayers;
};

struct TExchangeData {
    QString Description;
    QList<TExchangeKind> Kinds;
};

// Column indexes used by name.
namespace ExchangeColumn {
inline constexpr int NID = 0, NSRSBH = 1, NSRMC = 2, NSRXZ = 3, NSRXX = 4;
inline constexpr int DID = 0, BID = 1, TPID = 2, ST = 9, CAPTION = 11, DS = 13;
}  // namespace ExchangeColumn

// True when the folder holds both files of the pair.
bool HasExchangePair(const QString& folder);

// Reads the pair of a folder. Element names that are not columns are passed over; a blob outside
// the .dat, a broken document, an encoding other than GB2312/GBK or a missing root make it fail
// with the reason in *error.
bool ReadExchangePair(const QString& folder, TExchangeData* data, QString* error);

// Writes a pair into a folder: elements and blobs are added in the order of the calls, and
// Finish saves the document.
class TExchangeWriter {
public:
    explicit TExchangeWriter(const QString& folder);
    // False (with the reason) when the .dat cannot be created.
    bool Open(QString* error);
    void SetDescription(const QString& text);
    TXmlNode AddKind(const QString& id, const QString& name);
    bool AddTaxpayer(TXmlNode kind, const TTaxpayerRow& row, TXmlNode* node);
    bool AddDeclaration(TXmlNode taxpayer, const TDeclareRow& row);
    bool Finish(QString* error);

private:
    bool AddBlob(TXmlNode parent, const char* name, const QByteArray& bytes);

    QString m_folder;
    TXmlDocument m_document;
    QFile m_dat;
};
