// The plug-in's only export: reads the definitions file beside the library and registers the
// monthly and quarterly prepayment returns and the withholding report.
#include "LevyplanImpl.h"
#include "QvConst.h"
#include "QvDialogs.h"

QV_EXPORT HRESULT QvlGetDeclare(IQvDeclares* declares)
{
    if (!declares)
        return 0;
    QString error;
    std::shared_ptr<const Levyplan::TDefinitions> definitions =
        Levyplan::TDefinitions::Load(AppPath() + QStringLiteral("Levyplan.xml"), &error);
    if (!definitions) {
        IQvFramer* framer = declares->GetFramer();
        ShowWarningMessage(framer ? framer->GetAppHandle() : nullptr,
                           error + QStringLiteral("\r\n\r\n企业所得税月报、企业所得税季报和扣缴所得税报告表暂时无法使用。"));
        return 0;
    }
    declares->Register(new Levyplan::TCustomDeclare(declares, 3001, QStringLiteral("企业所得税月报"), 3, definitions));
    declares->Register(new Levyplan::TCustomDeclare(declares, 3002, QStringLiteral("企业所得税季报"), 2, definitions));
    declares->Register(new Levyplan::TCustomDeclare(declares, 3101, QStringLiteral("扣缴所得税报告表"), 4, definitions));
    return 0;
}
