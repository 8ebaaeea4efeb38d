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
    // command too), appended to the list; the message, to offer more commands (null when the
    // checks are not active).
    TReportExInfo* Error(const QString& text, TQvReportData* alsoOn = nullptr) { return Add(QvMsgError, text, alsoOn); }
    TReportExInfo* Doubt(const QString& text, TQvReportData* alsoOn = nullptr) { return Add(QvMsgDoubt, text, alsoOn); }
    TReportExInfo* Hint(const QString& text, TQvReportData* alsoOn = nullptr) { return Add(QvMsgHint, text, alsoOn); }
    // A message counted on the instance that leads to `command` alone, not to the instance.
    TReportExInfo* Leading(std::uint8_t kind, const QString& text, IReportAction* command);
    // Adds a command the message offers (nothing for no message or no command).
    static void Offer(TReportExInfo* info, IReportAction* command);
    // An operation tip: counted nowhere, without commands; at the head of the list or appended.
    void Tip(const QString& text, bool atHead = true);

    // An amount as the messages print it, after rounding to whole cents.
    static QString Amount(TFormCurrency value) { return GroupedAmountText(value); }
    // -1, 0 or 1 comparing amounts with the tolerance of the checks (half a cent).
    static int Compare(TFormCurrency a, TFormCurrency b, TFormCurrency tolerance = 50);

private:
    TReportExInfo* Add(std::uint8_t kind, const QString& text, TQvReportData* alsoOn);

    TQvReportData* m_data;
    TReportExInfoList* m_messages;
};
