/*
 * Drives the actlog module through its two exported functions, LogEvent and LogView, and checks
 * the results in the log file and in the viewer's rows. The fixture deletes the log and settings
 * files before it loads the module, so a test starts without the events or settings of an earlier
 * one. Events go in as GBK, while the file is read back as UTF-8 lines of time, kind, user and
 * text parted by tabs.
 */
#include "QvConst.h"
#include "QvGbk.h"
#include "QvIniFile.h"
#include "QvModules.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ActlogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(LogFile());
        QFile::remove(SettingsFileName());
        m_module = LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QStringLiteral("actlog")));
        ASSERT_NE(m_module, nullptr);
        m_logEvent = ResolveFunction<TLogEvent>(m_module, "LogEvent");
        m_logView = ResolveFunction<TLogView>(m_module, "LogView");
        ASSERT_TRUE(m_logEvent && m_logView);
    }
    void TearDown() override { UnloadModule(m_module); }
    static QString LogFile() { return DataPath() + QStringLiteral("Qvdeclare.log"); }
    void Log(int kind, const QString& user, const QString& text)
    {
        // Both encoded temporaries live until the end of this statement, so the pointers are valid
        // during the call and no longer.
        m_logEvent(kind, GbkEncode(user).constData(), GbkEncode(text).constData());
    }
    static QStringList Lines()
    {
        return QString::fromUtf8(ReadWholeFile(LogFile())).split(u'\n', Qt::SkipEmptyParts);
    }
    // Lists what the viewer shows, newest first, and closes it.
    QStringList View()
    {
        QStringList shown;
        // LogView blocks in the dialog's modal loop, so the timer is armed before the call. It
        // fires inside that loop, while the captured locals are still alive.
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // A viewer without LogList gives an empty result but is still closed, so the test
            // fails on its comparison instead of hanging.
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("LogList"));
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                shown << list->topLevelItem(i)->text(1) + u'|' + list->topLevelItem(i)->text(2) + u'|'
                             + list->topLevelItem(i)->text(3);
            dialog->grab().save(TestOutputPath(QStringLiteral("actlog-view.png")));
            dialog->reject();
        });
        m_logView(&m_framer);
        return shown;
    }

    HMODULE m_module = nullptr;
    TLogEvent m_logEvent = nullptr;
    TLogView m_logView = nullptr;
    TTestFramer m_framer;
};

QByteArray OldLine(int daysAgo, const char* text)
{
    return QDateTime::currentDateTime().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
        + "\t0\tSA\t" + text + "\n";
}

}  // namespace

TEST_F(ActlogTest, KeepsTheHostsEventsAndShowsThemNewestFirst)
{
    Log(0, QString(), QStringLiteral("成功登录"));
    Log(0, QStringLiteral("张三"), QStringLiteral("修改纳税人基本信息: 甲\t公司\n第二行 \\ 完"));
    Log(2, QStringLiteral("张三"), QStringLiteral("退出系统"));
    m_logEvent(0, nullptr, nullptr);  // an empty event is not kept
    m_logEvent(0, "SA", "");
    // Stops the test on a wrong count, because the next check indexes the second line.
    ASSERT_EQ(Lines().size(), 3);
    EXPECT_TRUE(Lines()[1].endsWith(QStringLiteral("\t0\t张三\t修改纳税人基本信息: 甲\\t公司\\n第二行 \\\\ 完")));

    EXPECT_EQ(View(), QStringList({"错误|张三|退出系统", "信息|张三|修改纳税人基本信息: 甲 公司 第二行 \\ 完",
                                   "信息||成功登录"}));
}

TEST_F(ActlogTest, EventsOlderThanTheSettingAreRemoved)
{
    // With 5 the events 3 and 0 days old stay; with 60 just the one 70 days old goes. A missing
    // setting, 0 and text that is no number all keep 10, 3 and 0, so the default limit lies
    // between 10 and 30 days.
    const struct {
        const char* logDays;  // empty: no setting
        int kept;             // of the events 70, 30, 10, 3 and 0 days old
    } cases[] = {{"", 3}, {"5", 2}, {"60", 4}, {"0", 3}, {"abc", 3}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.logDays);
        // The module stays loaded through all cases, so the counts hold only if it reads LogDays
        // afresh and not once at load.
        QFile::remove(SettingsFileName());
        if (*test.logDays)
            TQvIniFile(SettingsFileName()).WriteString(QStringLiteral("Settings"), QStringLiteral("LogDays"),
                                                       QLatin1String(test.logDays));
        WriteWholeFile(LogFile(), OldLine(70, "a") + OldLine(30, "b") + "damaged line\n" + OldLine(10, "c")
                                      + OldLine(3, "d"));
        Log(0, QStringLiteral("SA"), QStringLiteral("成功登录"));
        const QStringList lines = Lines();
        // The line that is no event is kept, whatever its age.
        EXPECT_EQ(lines.size(), test.kept + 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("damaged line")));
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("成功登录")));
    }
}
