/*
 * Builds the check messages and adds them to the caller's list. That list is also the switch:
 * while it is null, the routines that make messages return before anything is built or counted.
 */
#include "ReportChecks.h"

#include "ReportActions.h"
#include "UnitLevyplanCommon.h"

TReportExInfo* TReportChecks::Add(std::uint8_t kind, const QString& text, TQvReportData* alsoOn)
{
    if (!m_messages)
        return nullptr;
    TReportExInfo* info = NewReportExInfo(m_data, kind, text);
    // Naming the instance itself as the other one must not count the message on it twice.
    if (alsoOn && alsoOn != m_data) {
        AddReportMessage(alsoOn, kind, text);
        if (alsoOn->Report)
            if (IReportAction* show = alsoOn->Report->GetAction(alsoOn, 0))
                info->Actions.append(show);
    }
    m_messages->append(info);
    return info;
}

TReportExInfo* TReportChecks::Leading(std::uint8_t kind, const QString& text, IReportAction* command)
{
    if (!m_messages)
        return nullptr;
    // Built without an instance, the message does not lead to the report, so counting it there
    // takes the separate call below.
    TReportExInfo* info = NewReportExInfo(nullptr, kind, text);
    AddReportMessage(m_data, kind, text);
    Offer(info, command);
    m_messages->append(info);
    return info;
}

void TReportChecks::Offer(TReportExInfo* info, IReportAction* command)
{
    if (info && command)
        info->Actions.append(command);
}

void TReportChecks::Tip(const QString& text, bool atHead)
{
    if (!m_messages)
        return;
    TReportExInfo* info = NewReportExInfo(nullptr, QvMsgOperationHint, text);
    if (atHead)
        m_messages->prepend(info);
    else
        m_messages->append(info);
}

int TReportChecks::Compare(TFormCurrency a, TFormCurrency b, TFormCurrency tolerance)
{
    // With the default tolerance of 50, 10000 against 10050 gives 0 and against 10051 gives -1.
    if (a < b && b - a > tolerance)
        return -1;
    if (a > b && a - b > tolerance)
        return 1;
    return 0;
}
