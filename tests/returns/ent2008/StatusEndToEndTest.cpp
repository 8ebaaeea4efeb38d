// The open 2008 annual return follows its status at once, through the real program: filed, it
// refuses typing; set back by 撤销申报 or in its properties, it takes typing without being closed
// and opened again.
#include "StatusWalk.h"
#include "TestUtil.h"

#include <QDate>

namespace {

class Ent2008StatusEndToEndTest : public TProgramTest {
protected:
    Ent2008StatusEndToEndTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008")}) {}
};

}  // namespace

TEST_F(Ent2008StatusEndToEndTest, TheOpenReturnTakesTypingAsSoonAsItIsSetBackAndRefusesItAsSoonAsItIsFiled)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税年度申报表〕"), {Accept(), Accept()}));
        const auto showMainForm = [&] {
            run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        };
        // Line 3 of the main form, 营业成本.
        ExpectTypingFollowsStatus(run, showMainForm, 8, 8, FilePath(QStringLiteral("filed.zip")));
    }), 0);
}
