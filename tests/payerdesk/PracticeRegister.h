// The register of a tax agent's practice, for the benchmarks: taxpayers of kind "10" whose
// parameter sets are documents of the program's own parameter module with every parameter
// filled as an enterprise fills them (about 2.6 KB each), written straight into the tables.
#pragma once

#include "QvlIntf.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The identification number and the name of taxpayer `index`.
QString PracticeTaxpayerNumber(int index);
QString PracticeTaxpayerName(int index);

// Makes the parameter documents with the parameter and kind modules of a program folder.
class TPracticeParams {
public:
    explicit TPracticeParams(const QString& programFolder);
    ~TPracticeParams();
    TPracticeParams(const TPracticeParams&) = delete;
    TPracticeParams& operator=(const TPracticeParams&) = delete;

    // A new empty parameter set of the module (for a framer's NewParams).
    IQvParams* NewSet() const;
    // The document of taxpayer `index`.
    QByteArray Document(int index);

private:
    TQvlNewParams m_newParams = nullptr;
    IQvParams* m_set = nullptr;
};

// Inserts `count` taxpayers of kind "10" into QVT_NSR in one transaction; their NIDs in order.
QStringList WritePracticeTaxpayers(const QSqlDatabase& db, TPracticeParams& params, int count);
