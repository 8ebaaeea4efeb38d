// The import of a restore: taxpayers and declarations of the interchange pair go into the
// register and into the store's loaded records, one taxpayer at a time and each as one unit.
#pragma once

#include "ExchangePair.h"

#include <QSet>
#include <functional>

class IQvDeclare;
class IQvDeclares;
class TQvTaxpayers;
struct TTaxpayerRec;

// The colour of a log line.
enum class TLogTone { Heading, Created, Overwritten, Skipped, Error, Replaced };

struct TRestoreOptions {
    // Existing taxpayers (those the one rule of QvTaxpayerId.h finds, or the same NID) and
    // declarations are left as they are.
    bool SkipExists = true;
    bool OnlyTaxpayers = false;  // no declaration is imported
    // A taxpayer left as it is (SkipExists) whose id in the register is the beginning of the whole
    // id of the pair still takes the whole id, in the NSRSBH column and its parameters (the
    // previous version's import, whose files carry the whole id).
    bool CompleteIds = false;
};

// What takes part: the taxpayers (checked or partly checked) and the declarations (checked).
struct TRestoreSelection {
    QList<const TExchangeTaxpayer*> Taxpayers;
    QSet<const TExchangeRecord*> Declarations;
};

// The registered declaration kind of an SBB element's BID; null when there is none.
IQvDeclare* DeclarationKindOf(IQvDeclares* declares, const TExchangeRecord& declaration);

// The selection a pair asks for itself: every declaration unless its Skip is non-zero; a
// taxpayer whose Skip is above 0 with none of its declarations; a taxpayer with no declaration
// left is not taken.
TRestoreSelection DefaultSelection(const TExchangeData& data);

// Each taxpayer of the pair goes to the register's taxpayer that the one rule of QvTaxpayerId.h
// finds (FindRegisteredTaxpayer), else to the one of its NID, else it is created. A taxpayer found
// is written from the pair only without SkipExists (with CompleteIds its id is made whole all the
// same), and keeps the whole id: the register's where it extends the pair's, else the pair's.
// Every return of a taxpayer written or kept that is held in memory then takes the taxpayer from
// the register, as after an edit of the taxpayer. The user is asked (`ask`, 否 when none is given)
// where the rule leaves it to the user (names that differ, an id of another taxpayer than the
// name's), and before the pair is taken for a taxpayer of the same NID whose id and name the rule
// does not find the same, whatever SkipExists says; on 否 the pair's taxpayer and its declarations
// are left out, which the log says. Taxpayers of one pair are other taxpayers to each other: one
// this restore created is never asked about for another of the same pair.
class TRestoreImport {
public:
    using TLog = std::function<void(TLogTone tone, const QString& text)>;
    using TProgress = std::function<void(int done, int total)>;
    using TAsk = std::function<bool(const QString& question)>;

    TRestoreImport(TQvTaxpayers* store, QString datFile, TRestoreOptions options, TLog log,
                   TProgress progress = {}, TAsk ask = {});
    // False when the .dat cannot be opened (nothing is imported then).
    bool Run(const TRestoreSelection& selection);

private:
    struct TPlannedDeclaration;
    class TPlacing;
    void ImportTaxpayer(const TExchangeTaxpayer& element, const TRestoreSelection& selection);
    // The column values of an element; false with the reason in *error when a value is unusable.
    bool ColumnValues(const TExchangeRecord& element, std::span<const TColumnSpec> columns,
                      QList<std::pair<const char*, QVariant>>* values, QString* error);
    void RefreshTaxpayer(TTaxpayerRec* taxpayer);
    // The whole id a taxpayer left as it is takes from the pair's `nsrsbh` (CompleteIds): the one
    // KeptTaxpayerId keeps where it is another of the enterprise than the register's; else empty.
    QString CompletedId(const QString& nsrsbh, const TTaxpayerRec& taxpayer) const;
    // The parameter document with the id `id` in place of the one it holds.
    QByteArray ParamsWithId(const QByteArray& document, const QString& id) const;
    void RefreshDeclarations(TTaxpayerRec* taxpayer, const QList<TPlannedDeclaration>& planned);
    // Each declaration of the taxpayer whose data are held in memory takes the taxpayer's id and
    // basic information from the register (its kind's TaxpayerChanged).
    static void GiveTaxpayerToDeclarations(TTaxpayerRec* taxpayer);
    // A declaration that moved to `taxpayer` leaves the list of its former taxpayer.
    void LeaveFormerTaxpayer(TTaxpayerRec* taxpayer, const TPlannedDeclaration& plan);

    TQvTaxpayers* m_store;
    QFile m_dat;
    TRestoreOptions m_options;
    TLog m_log;
    TProgress m_progress;
    TAsk m_ask;
    QSet<QString> m_created;  // the NIDs of the taxpayers this restore created
};
