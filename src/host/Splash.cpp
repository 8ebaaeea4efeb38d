/*
 * Paints a frameless start-up window with a picture and a version text over it. The constructor
 * settles both before anything is shown: the text starts from the program's own version, and the
 * update information of the program folder may replace it, extend it or swap the picture.
 * ShowCentred then places the window and fades it in.
 */
#include "Splash.h"

#include "HostVersion.h"
#include "UpdateInfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolTip>

TSplashForm::TSplashForm(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(QStringLiteral(":/pictures/SPLASH.svg")),
      m_version(new QLabel(this))
{
    setObjectName(QStringLiteral("SplashForm"));
    // Closing deletes the window, so it must be created with new and its pointer must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QToolTip::font());
    setFixedSize(500, 300);

    const TProgramVersion& version = ProgramVersion();
    QString label = version.FileVersion + QStringLiteral("  ") + version.SpecialBuild;
    const TUpdateInfo update = TUpdateInfo::Load(programFolder);
    if (update.Exists) {
        if (update.HasVer)
            label = QStringLiteral("版本：") + update.Ver;
        // Sp becomes a second line of the text only when no own picture loads.
        if (update.HasSp) {
            // An edition may bring its own picture.
            const QString picture = programFolder + QStringLiteral("resources");
            QPixmap own;
            if (QFile::exists(picture) && own.load(picture))
                m_picture = own;
            else
                label += u'\n' + update.Sp;
        }
    }
    QFont font = m_version->font();
    font.setPointSize(10);
    m_version->setFont(font);
    m_version->setText(label);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_version->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_version->setPalette(palette);
    // Right-aligned with its right edge where the picture leaves room for it.
    m_version->adjustSize();
    // The right edge lands at x = 484 whatever the text: a label 120 wide starts at 364.
    m_version->move(424 + 60 - m_version->width(), 47);
}

void TSplashForm::ShowCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Transparent before show, or the window would flash up before the fade begins.
    setWindowOpacity(0.0);
    show();
    raise();
    activateWindow();
    auto* blend = new QPropertyAnimation(this, "windowOpacity", this);
    blend->setDuration(600);
    blend->setStartValue(0.0);
    blend->setEndValue(1.0);
    blend->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSplashForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}
