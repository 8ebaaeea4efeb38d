// A return's restore of one declaration of the 2008 generation (the kinds' ImportFrom, which the
// restore command runs) against every relation between the taxpayer the backup was made for and
// the return's own: the same id, an id extended (15 to 17, 18 or 20 characters) either way round,
// in lower case, the unified code holding the old id, another taxpayer's sharing the first 15
// characters, two enterprises of other names, names the header cannot hold whole, and a backup of
// another year. The backup's taxpayer is known by the whole id its cover
// holds (the stream's header keeps 15 characters). The same enterprise is taken without a
// question and the return then carries its own taxpayer's id; another taxpayer's data, and another
// year's, are asked about, naming both: 否 leaves the return as it was, 是 takes them.
#pragma once

#include "CaseTally.h"
#include "FrameDeclare.h"
#include "QvTaxpayerId.h"
#include "TestUtil.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace RestoredTaxpayer {

// The ids of the table: a 15-character id, the same extended, and two unified codes that share
// their first 15 characters.
inline const QString Old = QStringLiteral("310115600112233");
inline QString Extended(int length)
{
    if (length == 18)
        return Old + QStringLiteral("01") + SocialCreditCheckCharacter(Old + QStringLiteral("01"));
    return length == 17 ? Old + QStringLiteral("01") : Old + QStringLiteral("00001");
}
inline QString Code(const QString& last2) { return QStringLiteral("91310115MA1H7AB") + last2 + SocialCreditCheckCharacter(QStringLiteral("91310115MA1H7AB") + last2); }
inline const QString Pujiang = QStringLiteral("上海浦江精工有限公司");
inline const QString Pudong = QStringLiteral("上海浦东机电有限公司");

struct TCase {
    QString What;
    QString BackupId, BackupName;  // the taxpayer the backup was made for
    QString OwnId, OwnName;        // the return's taxpayer
    bool Asks = false;             // another taxpayer's or another year's: taken only on 是
    int BackupYear = 0;            // another year's backup; 0: the return's year
};

inline QList<TCase> Cases()
{
    QList<TCase> cases{{QStringLiteral("the same id"), Old, Pujiang, Old, Pujiang}};
    for (const int length : {17, 18, 20}) {
        cases.append({QStringLiteral("the id extended to %1 characters since the backup").arg(length), Old, Pujiang,
                      Extended(length), Pujiang});
        cases.append({QStringLiteral("the id cut back from %1 characters since the backup").arg(length), Extended(length),
                      Pujiang, Old, Pujiang});
    }
    const QString code = Code(QStringLiteral("C1"));
    cases.append({QStringLiteral("the backup's id in lower case"), code.toLower(), Pujiang, code, Pujiang});
    cases.append({QStringLiteral("another taxpayer's id sharing 15 characters"), code, Pudong, Code(QStringLiteral("D2")),
                  Pujiang, true});
    cases.append({QStringLiteral("another id sharing 15 characters under the same name"), code, Pujiang,
                  Code(QStringLiteral("D2")), Pujiang, true});
    cases.append({QStringLiteral("two names, the backup's id the shorter"), Old, Pudong, Extended(17), Pujiang, true});
    cases.append({QStringLiteral("two names, the backup's id the longer"), Extended(18), Pudong, Old, Pujiang, true});
    cases.append({QStringLiteral("another year of the same taxpayer"), Old, Pujiang, Old, Pujiang, true, 1});
    // The taxpayer's own under names its header (48 GBK bytes) or cover cannot hold whole, and
    // under the unified code its old id became.
    const QString branch = QStringLiteral("上海浦江国际精密机械设备制造有限公司北京朝阳区分公司");
    cases.append({QStringLiteral("a name of 26 characters"), Old, branch, Old, branch});
    const QString spaced = QStringLiteral("上海浦江精工") + QChar(0x00A0) + QStringLiteral("有限公司");
    cases.append({QStringLiteral("a name with a no-break space"), Old, spaced, Old, spaced});
    const QString unified = QStringLiteral("91") + Old + SocialCreditCheckCharacter(QStringLiteral("91") + Old);
    cases.append({QStringLiteral("the old id become the unified code holding it since the backup"), Old, Pujiang, unified, Pujiang});
    return cases;
}

// A declaration of a kind of the generation for the table: its kind and record, its taxpayer
// (whose id and name `Make` gave it) and its stream as saved.
template <class TDeclaration>
using TMake = std::function<std::unique_ptr<TDeclaration>(int year, const QString& id, const QString& name)>;

// Runs the table, counted as `family`, for a kind whose declarations of `year` `make` makes. Each
// case is restored with both answers into a return holding another report date than the backup's.
template <class TDeclaration>
void ExpectTheTable(const QString& family, int year, const TMake<TDeclaration>& make)
{
    QTemporaryDir dir;
    TCaseTally tally(family);
    for (const TCase& c : Cases())
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes})
            tally.Check(c.What + (answer == QMessageBox::Yes ? QStringLiteral(", 是") : QStringLiteral(", 否")), [&] {
                const std::unique_ptr<TDeclaration> backup = make(c.BackupYear ? year + c.BackupYear : year, c.BackupId, c.BackupName);
                FrameHeaderOf(&backup->Decl)->ReportDate = 39901;
                const QString file = dir.filePath(QStringLiteral("备份.etf"));
                QString error;
                ASSERT_TRUE(backup->Kind->ExportTo(&backup->Decl, file, &error)) << error.toStdString();

                const std::unique_ptr<TDeclaration> own = make(year, c.OwnId, c.OwnName);
                FrameHeaderOf(&own->Decl)->ReportDate = 39900;
                const QByteArray before = own->Stream();
                ClearShownMessages();
                AutoAnswerMessages(answer);
                const bool restored = own->Kind->ImportFrom(&own->Decl, file, &error);
                StopAnsweringMessages();
                const QStringList questions = ShownMessagesWithKind().filter(QRegularExpression(QStringLiteral("^question: ")));
                if (!c.Asks) {
                    EXPECT_EQ(questions.join(u'\n').toStdString(), "") << "the same enterprise";
                } else {
                    ASSERT_EQ(questions.size(), 1) << questions.join(u'\n').toStdString();
                    const QStringList named = c.BackupYear
                        ? QStringList{QString::number(year), QString::number(year + c.BackupYear), c.OwnName}
                        : QStringList{NormalizedTaxpayerId(c.BackupId), c.OwnId, c.BackupName, c.OwnName};
                    for (const QString& text : named)
                        EXPECT_TRUE(questions.first().contains(text)) << "the question names " << text.toStdString() << ": "
                                                                      << questions.first().toStdString();
                }
                if (c.Asks && answer == QMessageBox::No) {
                    EXPECT_FALSE(restored);
                    EXPECT_EQ(own->Decl.Modified, 0);
                    EXPECT_EQ(own->Stream(), before) << "否 changes nothing";
                    return;
                }
                ASSERT_TRUE(restored) << error.toStdString();
                EXPECT_EQ(own->Decl.Modified, 1);
                EXPECT_EQ(FrameHeaderOf(&own->Decl)->ReportDate, 39901) << "the backup's data taken";
                EXPECT_EQ(FrameHeaderOf(&own->Decl)->TaxpayerId.toStdString(), c.OwnId.toStdString()) << "the return's own taxpayer's whole id";
                EXPECT_EQ(FrameHeaderOf(&own->Decl)->TaxpayerName.toStdString(), c.OwnName.toStdString());
            });
}

}  // namespace RestoredTaxpayer
