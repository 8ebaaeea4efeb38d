/*
 * Supplies one shared, read-only record of product texts, built on the first call and kept until
 * exit. The initialisers follow TProgramVersion's field order, so both change together.
 */
#include "HostVersion.h"

const TProgramVersion& ProgramVersion()
{
    static const TProgramVersion version{
        QStringLiteral("Pellago·企业版"),
        QStringLiteral(QV_PROGRAM_VERSION),
        QStringLiteral("Korvansoft"),
        QStringLiteral("Copyright © Korvansoft"),
        QStringLiteral("Pellago"),
        QStringLiteral("企业所得税申报系统"),
        QStringLiteral(QV_PROGRAM_VERSION),
        QStringLiteral("Qvdeclare"),
        QStringLiteral("qvdeclare"),
        QStringLiteral("企业所得税纳税申报的填写、审核、打印和电子申报"),
        QStringLiteral("Linux"),
    };
    return version;
}
