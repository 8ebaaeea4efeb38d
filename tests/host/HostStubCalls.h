// The calls that the test stand-ins of the service modules receive, recorded in one list that
// every copy of a stand-in module shares (a property of the application object).
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

inline constexpr char HostStubCallsProperty[] = "hostStubCalls";
// Whether the stand-in parameter editor confirms (a bool).
inline constexpr char HostStubEditorConfirmsProperty[] = "hostStubEditorConfirms";
// The answer of the stand-in user's Logon (an integer).
inline constexpr char HostStubLogonProperty[] = "hostStubLogon";

inline void RecordStubCall(const QString& call)
{
    QStringList calls = qApp->property(HostStubCallsProperty).toStringList();
    // A copy: the text of a literal would go when its module is unloaded.
    calls.append(QString(call.constData(), call.size()));
    qApp->setProperty(HostStubCallsProperty, calls);
}

inline QStringList StubCalls() { return qApp->property(HostStubCallsProperty).toStringList(); }
inline void ClearStubCalls() { qApp->setProperty(HostStubCallsProperty, QStringList()); }
