/*
 * Checks the life of a TexImageList: it refuses icons until Initialize, numbers them from 0, and
 * draws disabled items from a companion list while one is linked. The drawing checks paint plain
 * coloured icons and compare a single pixel.
 */
#include "exImageList.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
QIcon Filled(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
// Draws on a white 16 by 16 image and returns a middle pixel, so white means that nothing was
// drawn.
QRgb Drawn(const TexImageList& list, int index, bool enabled)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list.Draw(&painter, index, 0, 0, enabled);
    // Painting must be finished before the image is read.
    painter.end();
    return image.pixel(8, 8);
}
}  // namespace

TEST(ImageList, MustBeInitialisedBeforeIcons)
{
    TexImageList list(QStringLiteral("ilSmall"));
    try {
        list.AddIcon(Filled(Qt::red));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ilSmall: TexImageList has not been Initialized.");
    }
    list.Initialize();
    EXPECT_EQ(list.AddResourceIcon(QStringLiteral("NO_SUCH_ICON")), -1);
    // The failed resource icon took no place, so the first real one gets index 0.
    EXPECT_EQ(list.AddIcon(Filled(Qt::red)), 0);
}

TEST(ImageList, DisabledItemsDrawFromTheCompanionList)
{
    TexImageList list(QStringLiteral("Images"));
    list.Initialize();
    list.AddIcon(Filled(Qt::red));
    EXPECT_EQ(Drawn(list, 0, false), QColor(Qt::red).rgb());  // no companion: the normal image

    auto grey = std::make_unique<TexImageList>(QStringLiteral("Grey"));
    grey->Initialize();
    grey->AddIcon(Filled(Qt::gray));
    list.SetDisabledImages(grey.get());
    EXPECT_EQ(Drawn(list, 0, true), QColor(Qt::red).rgb());
    EXPECT_EQ(Drawn(list, 0, false), QColor(Qt::gray).rgb());
    EXPECT_EQ(Drawn(list, 5, true), QColor(Qt::white).rgb());  // out of range draws nothing

    grey.reset();  // destroying the companion clears the link
    EXPECT_EQ(list.DisabledImages(), nullptr);
    EXPECT_EQ(Drawn(list, 0, false), QColor(Qt::red).rgb());
}
