// The outside Ratebook module: the applicable-rate list and the reduction-situation list of the
// income tax of foreign-invested enterprises and foreign enterprises, each as "code=name"
// lines. The lists belong to the module; callers must not change or free them.
#pragma once

#include <QStringList>

using TGetRateCodeItems = const QStringList* (*)();
using TGetRatgCodeItems = const QStringList* (*)();

// Module name and exports.
inline constexpr char RateBookModule[] = "ratebook";
inline constexpr char RateCodeItemsExport[] = "GetRateCodeItems";
inline constexpr char RatgCodeItemsExport[] = "GetRatgCodeItems";
