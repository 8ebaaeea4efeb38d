// Operating-system errors as exceptions, and the file name of a module.
#pragma once

#include "QvlIntf.h"

#include <QString>
#include <stdexcept>

// Carries the last error of the operating system (errno) with its text:
// Msg, two line breaks, the system's text, two line breaks and Extra (each part only when given).
class ELastOSError : public std::runtime_error {
public:
    explicit ELastOSError(const QString& msg = QString(), const QString& extra = QString());
    ELastOSError(int errorCode, const QString& msg, const QString& extra);
    int ErrorCode() const { return m_errorCode; }
    QString Message() const { return m_message; }

private:
    static QString Compose(int code, const QString& msg, const QString& extra);
    int m_errorCode;
    QString m_message;
};

// The full file name of a loaded module (empty when unknown).
QString ModuleFileNameOf(HMODULE module);
