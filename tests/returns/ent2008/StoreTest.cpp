// Saving, discarding, closing and reopening through a store that keeps the data stream in memory.
#include "Ent2008Fixture.h"
#include "TestFramer.h"
#include "TestTaxpayers.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace {

// The store's part that a declaration kind uses: the data stream of each declaration.
class TMemoryStore : public TTestTaxpayersBase {
public:
    QHash<TDeclareRec*, QByteArray> Stored;
    int Saves = 0;
    bool Refuse = false;  // a database that cannot be written (full disk, read-only file)

    std::int32_t LoadDeclarationData(TDeclareRec* decl) override
    {
        QByteArray bytes = Stored.value(decl);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        decl->Declare->LoadFromStream(decl, &buffer);
        return 0;
    }
    std::int32_t SaveDeclaration(TDeclareRec* decl) override
    {
        if (Refuse)
            return 1;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        decl->Declare->SaveToStream(decl, &buffer);
        Stored[decl] = bytes;
        ++Saves;
        return 0;
    }
};

struct TStoredDeclaration {
    TMemoryStore Store;
    TTestFramer Framer;
    TTestDeclares Declares{&Framer};
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    TLevyplanDecalre* Kind = new TLevyplanDecalre(&Declares);
    TDeclareHeaderRec* Header() const { return HeaderOf(&Decl); }

    TStoredDeclaration()
    {
        Framer.Taxpayers = &Store;
        Taxpayer.NSRSBH = QStringLiteral("110101234567890");
        Taxpayer.Rights = 4;
        Decl.Declare = Kind;
        Decl.Taxpayer = &Taxpayer;
        Decl.SB = DateToSerial(QDate(2008, 1, 1));
        Decl.SE = DateToSerial(QDate(2008, 12, 31));
        Decl.ST = static_cast<std::int32_t>(Decl.SE) & 0xFFFF;
        Decl.Flags = QvStatusUndeclared;
        Kind->AllocDeclareData(&Decl);
        HeaderOf(&Decl)->TaxpayerId = Taxpayer.NSRSBH;
        HeaderOf(&Decl)->ACollectKind = 1;
        Kind->ApplyReportSet(&Decl);
    }
    ~TStoredDeclaration()
    {
        Kind->CloseDeclare(&Decl);
        Kind->Free();
    }
};

}  // namespace

TEST(Ent2008Store, SaveCloseReopenAndDiscard)
{
    TStoredDeclaration s;
    s.Header()->ReportDate = 39900;  // the cover's filling date
    s.Decl.Modified = 1;
    ASSERT_TRUE(s.Kind->SaveDeclare(&s.Decl));
    EXPECT_EQ(s.Decl.Modified, 0);
    const QStringList codes = [&] {
        QStringList list;
        for (TQvReportData* data : *s.Decl.ReportDataList)
            list.append(data->Name);
        return list;
    }();

    s.Kind->CloseDeclare(&s.Decl);
    EXPECT_EQ(s.Decl.PluginData, nullptr);
    ASSERT_TRUE(s.Kind->EnsureDeclareData(&s.Decl, true));
    EXPECT_EQ(s.Header()->ReportDate, 39900);
    EXPECT_EQ(s.Decl.ReportDataList->size(), codes.size());

    s.Header()->ReportDate = 40000;
    AutoAnswerMessages(QMessageBox::Cancel);
    s.Kind->DiscardChanges(&s.Decl);
    EXPECT_EQ(s.Header()->ReportDate, 40000);
    AutoAnswerMessages(QMessageBox::Ok);
    s.Kind->DiscardChanges(&s.Decl);
    EXPECT_EQ(s.Header()->ReportDate, 39900);

    // A reader without write rights saves nothing.
    s.Taxpayer.Rights = 1;
    const int saves = s.Store.Saves;
    EXPECT_FALSE(s.Kind->SaveDeclare(&s.Decl));
    EXPECT_EQ(s.Store.Saves, saves);
}

TEST(Ent2008Store, StatusFollowsDeclareAndConfirmAndIsStored)
{
    TStoredDeclaration s;
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(s.Kind->DeclareTo(&s.Decl, dir.filePath(QStringLiteral("p.zip")), false, &error)) << error.toStdString();
    EXPECT_EQ(GetDeclareStatus(&s.Decl), QvStatusDeclared);
    EXPECT_EQ(s.Store.Saves, 1);
    AutoAnswerMessages(QMessageBox::Yes);
    EXPECT_EQ(s.Kind->ConfirmDeclare(&s.Decl), 0);
    EXPECT_EQ(GetDeclareStatus(&s.Decl), QvStatusConfirmed);
    EXPECT_EQ(s.Store.Saves, 2);
    // The stored stream carries the lock of a confirmed return.
    EXPECT_EQ(static_cast<std::uint8_t>(s.Store.Stored.value(&s.Decl).at(15)), 0xFF);
    EXPECT_EQ(s.Kind->Declare(&s.Decl), 1) << "a confirmed return is not filed again";
}

TEST(Ent2008Store, ARefusedSaveKeepsTheChangesAndSaysSo)
{
    TStoredDeclaration s;
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Yes);
    s.Store.Refuse = true;

    // Save: the changes stay marked, the answer is no, and the user reads why.
    s.Decl.Modified = 1;
    EXPECT_FALSE(s.Kind->SaveDeclare(&s.Decl));
    EXPECT_EQ(s.Decl.Modified, 1);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("申报数据没有保存")));

    // Filing: the package is written, but the status the store refused stays as it was.
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(s.Kind->DeclareTo(&s.Decl, dir.filePath(QStringLiteral("p.zip")), false, &error));
    EXPECT_EQ(GetDeclareStatus(&s.Decl), QvStatusUndeclared);
    EXPECT_TRUE(error.contains(QStringLiteral("申报状态未能记录"))) << error.toStdString();

    // Status commands: confirming a declared return that cannot be stored leaves it declared.
    s.Store.Refuse = false;
    ASSERT_TRUE(s.Kind->DeclareTo(&s.Decl, dir.filePath(QStringLiteral("p.zip")), false, &error));
    s.Store.Refuse = true;
    ClearShownMessages();
    EXPECT_EQ(s.Kind->ConfirmDeclare(&s.Decl), 1);
    EXPECT_EQ(GetDeclareStatus(&s.Decl), QvStatusDeclared);
    EXPECT_EQ(HeaderOf(&s.Decl)->LockFlag, 0);
    ASSERT_EQ(ShownMessages().size(), 2);  // the question, then why nothing changed
    EXPECT_TRUE(ShownMessages().last().contains(QStringLiteral("申报状态没有改变")));
}
