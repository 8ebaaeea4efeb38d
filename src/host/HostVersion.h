// The version entries of the program itself, shown by the about dialog and the splash.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

struct TProgramVersion {
    QString ProductName;
    QString ProductVersion;
    QString CompanyName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString OriginalFilename;
    QString Comments;
    QString SpecialBuild;
};

const TProgramVersion& ProgramVersion();
