/*
 * Turns an error number into an exception whose text sets the caller's message before the system's
 * description and the extra text after it.
 */
#include "exSystemSupport.h"

#include "QvModules.h"

#include <cerrno>
#include <cstring>

QString ELastOSError::Compose(int code, const QString& msg, const QString& extra)
{
    QString text;
    if (!msg.isEmpty())
        text = msg + QStringLiteral("\n\n");
    text += QString::fromLocal8Bit(std::strerror(code));
    if (!extra.isEmpty())
        text += QStringLiteral("\n\n") + extra;
    return text;
}

ELastOSError::ELastOSError(int errorCode, const QString& msg, const QString& extra)
    : std::runtime_error(Compose(errorCode, msg, extra).toStdString()),
      m_errorCode(errorCode),
      m_message(Compose(errorCode, msg, extra))
{
}

// errno is read after the arguments are built, so calls made since the failure may have altered
// it.
ELastOSError::ELastOSError(const QString& msg, const QString& extra)
    : ELastOSError(errno, msg, extra)
{
}

QString ModuleFileNameOf(HMODULE module) { return ModuleFileName(module); }
