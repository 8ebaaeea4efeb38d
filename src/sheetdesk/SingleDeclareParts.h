// What the units of the edit window share besides the class itself.
#pragma once

#include "DeclareIntf.h"

#include <QLatin1StringView>

// The object name of the right-aligned spacer of a toolbar: items behind it sit at the right.
inline constexpr QLatin1StringView RightAlignSpacerName{"RightAlignSpacer"};

// Node data of the message tree.
inline constexpr int NodeActionRole = Qt::UserRole + 1;  // QPointer<QAction> held in a QVariant
inline constexpr int NodeExpandedRole = Qt::UserRole + 2;
inline constexpr int NodeReportActionRole = Qt::UserRole + 3;  // its IReportAction, valid while the QAction lives

// The report's first action with action index 0 (the one that shows the report); null when none.
inline IReportAction* ReportShowAction(TQvReportData* report)
{
    if (!report || !report->Report)
        return nullptr;
    return report->Report->GetAction(report, 0);
}
