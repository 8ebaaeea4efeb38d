/*
 * Checks the event protocol between a TQvForm and the window that hosts it as a tab. TFakeHost
 * takes the framer's object name, answers the add-sheet event with a new tab page and records what
 * it receives; TTestForm is the smallest form that attaches. The host must exist before the form
 * is constructed, because a form made without one stays on its own even when a host appears later.
 */
#include "QvForms.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A host window as the main window answers the protocol: a tab per form.
class TFakeHost : public QWidget {
public:
    TFakeHost()
    {
        setObjectName(QLatin1String(QvFramerObjectName));
        tabs = new QTabWidget(this);
        // Takes index 0, so the hosted form's tab is index 1 and the count goes from 1 to 2.
        tabs->addTab(new QWidget, QStringLiteral("纳税人管理"));
    }
    QTabWidget* tabs;
    QList<QEvent::Type> received;
    QList<QWidget*> captionSheets;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QM_ADDSHEET || e->type() == QM_REMOVESHEET || e->type() == QM_SHEETCAPTION) {
            received.append(e->type());
            // The cast is valid only because the type was checked first; other events go to
            // QWidget.
            auto* host = static_cast<TQvHostEvent*>(e);
            if (e->type() == QM_ADDSHEET) {
                auto* sheet = new QWidget;
                auto* layout = new QVBoxLayout(sheet);
                host->Form->setParent(sheet);
                layout->addWidget(host->Form);
                tabs->addTab(sheet, host->Form->windowTitle());
                // The answer travels back in the event object, so the form has its sheet as soon
                // as the constructor returns, before events are processed.
                host->Sheet = sheet;
            } else if (e->type() == QM_SHEETCAPTION) {
                captionSheets.append(host->Sheet);
            }
            return true;
        }
        return QWidget::event(e);
    }
};

class TTestForm : public TQvForm {
public:
    TTestForm()
    {
        setWindowTitle(QStringLiteral("申报表"));
        AfterConstruction();
    }
};

}  // namespace

TEST(HostedForm, AttachesToTheFramerAndReportsCaptionChangesOnce)
{
    TFakeHost host;
    auto* form = new TTestForm;
    ASSERT_NE(form->HostSheet(), nullptr);
    EXPECT_EQ(host.received, QList<QEvent::Type>{QM_ADDSHEET});
    EXPECT_EQ(host.tabs->count(), 2);
    EXPECT_TRUE(form->statusBar()->isHidden());

    form->setWindowTitle(QStringLiteral("A类申报表"));
    // Lets a queued caption event arrive before the events are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.received, (QList<QEvent::Type>{QM_ADDSHEET, QM_SHEETCAPTION}));
    ASSERT_EQ(host.captionSheets.size(), 1);
    EXPECT_EQ(host.captionSheets[0], form->HostSheet());

    // Visibility and bringing to front follow the tab.
    form->show();
    EXPECT_EQ(host.tabs->currentWidget(), form->HostSheet());
    // Moves away from the form's tab first, or BringToFront would have nothing to change.
    host.tabs->setCurrentIndex(0);
    form->BringToFront();
    EXPECT_EQ(host.tabs->currentWidget(), form->HostSheet());
    form->hide();
    // Hiding the form hides its tab but does not remove it, so index 1 stays valid for the icon
    // check.
    EXPECT_FALSE(host.tabs->isTabVisible(1)) << host.tabs->indexOf(form->HostSheet()) << form->isHidden();

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    form->setWindowIcon(QIcon(pixmap));
    EXPECT_FALSE(host.tabs->tabIcon(1).isNull());

    // A form of the program itself never asks for its tab to be removed.
    delete form;
    EXPECT_FALSE(host.received.contains(QM_REMOVESHEET));
}

TEST(HostedForm, WithoutAHostNothingIsSent)
{
    TTestForm form;
    EXPECT_EQ(form.HostSheet(), nullptr);
    form.setWindowTitle(QStringLiteral("其他"));
    QCoreApplication::processEvents();
    // A host that appears later hears nothing of this form.
    TFakeHost host;
    // Changing the title and showing the form could each reveal a late attachment; the host must
    // still have only its first tab.
    form.setWindowTitle(QStringLiteral("再次"));
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.received.isEmpty());
    EXPECT_EQ(host.tabs->count(), 1);
}
