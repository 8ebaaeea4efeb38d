#include "HostTestUtil.h"

#include "FramerImpl.h"
#include "QvModules.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>

QStringList StubModuleNames() { return RequiredModuleNames() << QStringLiteral("actlog"); }

void AddStubModules(TTestProgramFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString target = folder.Path() + QStringLiteral("lib%1.so").arg(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhoststubs.so"), target))
            << target.toStdString();
    }
}

TQvFramer* NewStubFramer(TTestProgramFolder& folder)
{
    AddStubModules(folder, StubModuleNames());
    auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TQvUser);
    QString failure;
    EXPECT_TRUE(framer->BindModules(&failure)) << failure.toStdString();
    framer->CreateServices();
    return framer;
}

void AddProgram(TTestProgramFolder& folder)
{
    const QString target = folder.Path() + QStringLiteral("qvdeclare");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/qvdeclare"), target));
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

QWidget* NewLibraryWindow(TDeclareRec* decl)
{
    static HMODULE module = LoadModule(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhostwindow.so"));
    using TNewForm = QWidget* (*)(TDeclareRec*);
    auto newForm = ResolveFunction<TNewForm>(module, "QvlTestNewHostedForm");
    return newForm ? newForm(decl) : nullptr;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
