// An enterprise information page that passes every check of the page: what a declaration of a
// taxpayer whose registration data are complete holds once its rates are set.
#pragma once

#include "QvDate.h"
#include "ReportEINFO.h"

#include <QDate>

inline void CompletePage(Fgn2004::TRepEINFOData& e)
{
    e.CollectionCode = QStringLiteral("31011560");
    e.EnterpriseName = QStringLiteral("上海浦江精密机械有限公司");
    e.Address = QStringLiteral("上海市浦东新区张江路100号");
    e.Phone = QStringLiteral("021-58881234");
    e.BankAccount = QStringLiteral("中国银行浦东支行 4567890123456789");
    e.LegalRep = QStringLiteral("王建国");
    e.LegalRepPhone = QStringLiteral("021-58881235");
    e.FinanceChief = QStringLiteral("李会计");
    e.FinanceChiefPhone = QStringLiteral("021-58881236");
    e.RegisterDate = DateToSerial(QDate(1998, 3, 1));
    e.OpeningDate = DateToSerial(QDate(1998, 6, 1));
    e.EconomicType = QStringLiteral("310");
    e.AreaCode = QStringLiteral("840");
    e.TradeCode = QStringLiteral("106920");
    e.Employees = 120;
    e.RateSet = true;
}
