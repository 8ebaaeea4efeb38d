/*
 * Checks that TQvIniFile changes only the lines it is asked to change and leaves other bytes
 * alone. Changes reach the disk with each call: the tests read the file, or open a second object
 * on it, while the first is still alive. Section and key names match without regard to case, and
 * values come back as written, quotes and commas included.
 */
#include "QvGbk.h"
#include "QvIniFile.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFile, ValuesStayExactlyAsWritten)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Qvdeclare.ini"));
    {
        TQvIniFile ini(name);
        // The file does not exist yet, so the default comes back.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 1), 1);
        ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 0));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("FCRate"), QStringLiteral("840"), QStringLiteral("6,8346")));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("FCRate"), QStringLiteral("978"), QStringLiteral("\"9.1\", 2")));
        // The lower-case name must find the existing [Settings] section; the key list below shows
        // both keys under one section.
        ASSERT_TRUE(ini.WriteString(QStringLiteral("settings"), QStringLiteral("LogDays"), QStringLiteral("30")));
    }
    TQvIniFile ini(name);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SETTINGS"), QStringLiteral("mdiforms"), 1), 0);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FCRate"), QStringLiteral("840"), QString()), QStringLiteral("6,8346"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FCRate"), QStringLiteral("978"), QString()), QStringLiteral("\"9.1\", 2"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Settings")), (QStringList{QStringLiteral("MdiForms"), QStringLiteral("LogDays")}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("FCRate")).size(), 2);
    EXPECT_TRUE(ini.DeleteKey(QStringLiteral("FCRate"), QStringLiteral("840")));
    EXPECT_EQ(TQvIniFile(name).ReadSection(QStringLiteral("FCRate")), QStringList{QStringLiteral("978")});
}

TEST(IniFile, ForeignContentIsKeptAndBadNumbersGiveTheDefault)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.ini"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; comment\r\n[Settings]\r\nMdiForms=two\r\nTransvert = 0x10 \r\n[Other]\r\nX=1\r\n");
    file.close();
    TQvIniFile ini(name);
    // "two" is no number, so the default 1 is returned. The next value loses its surrounding
    // spaces and is read as hexadecimal: 0x10 is 16.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("Transvert"), 1), 16);
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("LogDays"), 7));
    QFile again(name);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray content = again.readAll();
    // The new key goes after the last line of its section, before [Other], and the spaces around
    // "= 0x10" survive.
    EXPECT_EQ(content, "; comment\r\n[Settings]\r\nMdiForms=two\r\nTransvert = 0x10 \r\nLogDays=7\r\n[Other]\r\nX=1\r\n");
}

TEST(IniFile, LinesTheProgramDidNotChangeKeepTheirBytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Qvdeclare.ini"));
    // A GBK value written by another program, mixed line ends, a blank line at the end of a
    // section and a last line without its end.
    const QByteArray gbkLine = "Company=" + GbkEncode(QStringLiteral("北京某某公司"));
    // MdiForms=1 ends in a bare \n and is followed by an empty \r\n line; X=1 has no line end.
    const QByteArray before = "[Settings]\r\n" + gbkLine + "\r\nMdiForms=1\n\r\n[Other]\r\nX=1";
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();

    TQvIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("Company"), QString()), QStringLiteral("北京某某公司"));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 0));
    // Only the digit differs: the changed line keeps its bare \n, and the GBK bytes are not
    // converted.
    EXPECT_EQ(ReadWholeFile(name), "[Settings]\r\n" + gbkLine + "\r\nMdiForms=0\n\r\n[Other]\r\nX=1");
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Other"), QStringLiteral("名称"), QStringLiteral("甲")));
    ASSERT_TRUE(ini.DeleteKey(QStringLiteral("Settings"), QStringLiteral("MdiForms")));
    // X=1 gets the line end it lacked before the new key is appended. Deleting MdiForms removes
    // its line with the \n, and the blank line stays.
    EXPECT_EQ(ReadWholeFile(name), "[Settings]\r\n" + gbkLine + "\r\n\r\n[Other]\r\nX=1\r\n" + QByteArray("名称=甲\r\n"));
    // The file now holds a GBK line beside this newly written one, and the new name and value must
    // still read back correctly.
    EXPECT_EQ(TQvIniFile(name).ReadString(QStringLiteral("OTHER"), QStringLiteral("名称"), QString()), QStringLiteral("甲"));
}
