// Period arithmetic of the prepayment returns: naming, comparing and ordering the periods of
// declarations, and the declaration state these returns keep.
//
// A declaration's period key (ST) is a day serial: for the prepayment returns the first day of
// the period's last month (a quarter ending in June has 1 June), for the withholding report the
// chosen day. The period kind is the kind's GetKind masked with 0x7F: 0 year, 1 half-year,
// 2 quarter, 3 month, 4 day.
#pragma once

#include "QvlIntf.h"

#include <QDate>
#include <QString>

namespace Levyplan {

int PeriodKindOf(IQvDeclare* kind);
QDate PeriodDate(std::int32_t period);

// "2008" (year), "2008-1" (half), "2008-2" (quarter), "2008-6" (month), "2008-5-31" (day);
// empty for another kind.
QString PeriodText(std::int32_t period, IQvDeclare* kind);
bool SamePeriod(std::int32_t a, std::int32_t b, IQvDeclare* kind);
bool IsFirstPeriodOfYear(const TDeclareRec* decl);
// True when `next` is the period right after `prev` in the same year (the following year for
// annual declarations), both of the same kind.
bool IsNextPeriod(const TDeclareRec* prev, const TDeclareRec* next);
// The first other declaration of the taxpayer of the same kind whose period is `period`.
TDeclareRec* FindDeclareOfPeriod(std::int32_t period, const TDeclareRec* decl);
// The taxpayer's declaration of the same kind with the greatest period key below decl's in the
// same year; null for the first period of a year or when there is none.
TDeclareRec* LatestEarlierDeclaration(const TDeclareRec* decl);

// Sets the status bits (1 being filled in, 2 declared, 3 confirmed); the times are the callers'.
void SetDeclareStatus(TDeclareRec* decl, int status);

}  // namespace Levyplan
