// The check messages of one report instance: errors, doubts and hints counted on the instance
// (and, where a message names another schedule, also on that one), and the operation tips that
// head the list. Amount texts read as the messages print them ("%.2n": 1,234.50).
#pragma once

#include "DeclareIntf.h"
#include "FormAmounts.h"

#include <QString>

class TReportChecks {
public:
    TReportChecks(TQvReportData* data, TReportExInfoList* messages) : m_data(data), m_messages(messages) {}

    bool Active() const { return m_messages != nullptr; }

    // A message counted on the instance (and on `alsoOn` when given, which then offers its
    // command too), appended to the list.
    void Error(const QString& text, TQvReportData* alsoOn = nullptr) { Add(QvMsgError, text, alsoOn); }
    void Doubt(const QString& text, TQvReportData* alsoOn = nullptr) { Add(QvMsgDoubt, text, alsoOn); }
    void Hint(const QString& text, TQvReportData* alsoOn = nullptr) { Add(QvMsgHint, text, alsoOn); }
    // An operation tip: counted nowhere, without commands; at the head of the list or appended.
    void Tip(const QString& text, bool atHead = true);

    // An amount as the messages print it, after rounding to whole cents.
    static QString Amount(TFormCurrency value) { return GroupedAmountText(value); }
    // -1, 0 or 1 comparing amounts with the tolerance of the checks (half a cent).
    static int Compare(TFormCurrency a, TFormCurrency b, TFormCurrency tolerance = 50);

private:
    void Add(std::uint8_t kind, const QString& text, TQvReportData* alsoOn);

    TQvReportData* m_data;
    TReportExInfoList* m_messages;
};
