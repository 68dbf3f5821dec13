// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "controls/ImageButton.h"
#include "platform/BitmapResources.h"
#include "tests/ui/TestApplication.h"

namespace {

// Whether the button shows the picture: every opaque pixel of the picture
// that the button covers is on screen as it is in the picture.
bool Shows(ImageButton& button, const QPixmap& picture)
{
    // Both images are brought to one format so that pixel values compare directly.
    const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    int compared = 0;
    // Only the overlap is compared. A 110x46 button against a 115x52 picture checks the top-left
    // 110x46 pixels.
    for (int y = 0; y < std::min(shown.height(), expected.height()); ++y) {
        for (int x = 0; x < std::min(shown.width(), expected.width()); ++x) {
            const QRgb want = expected.pixel(x, y);
            // Pixels that are not fully opaque blend with what lies behind them, so they are
            // skipped.
            if (qAlpha(want) != 255) {
                continue;
            }
            if (shown.pixel(x, y) != want) {
                return false;
            }
            ++compared;
        }
    }
    // If no opaque pixel was compared, the result is false, so an empty picture never counts as
    // shown.
    return compared > 0;
}

void MoveOver(ImageButton& button)
{
    const QPointF point(10, 10);
    // Builds a move at (10, 10) with its matching global point and sends it straight to the
    // button, without touching the real pointer.
    QMouseEvent move(QEvent::MouseMove, point, button.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
}

void Leave(ImageButton& button)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
}

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        button.setText(QStringLiteral("添加文件"));
        button.LoadStateBitmaps(336, 178, 178);
        button.resize(110, 46);
        button.show();
        // These are the same resources that LoadStateBitmaps received, kept for pixel comparison
        // in Shows.
        normal = LoadBitmapResource(178);
        hover = LoadBitmapResource(336);
    }

    QApplication& application = TestApplication();
    ImageButton button;
    QPixmap normal;
    QPixmap hover;
};

}  // namespace

TEST_F(ImageButtonTest, PicturesHaveTheirTableSizes)
{
    struct Size {
        int id;
        int width;
        int height;
    };
    // Each resource must load at the listed width and height; a failure reports its id.
    const Size sizes[] = {{336, 115, 52}, {178, 115, 52}, {340, 115, 52}, {331, 115, 52}, {341, 115, 52},
                          {214, 115, 52}, {338, 90, 93},  {295, 90, 93},  {339, 96, 35},  {268, 96, 35},
                          {337, 65, 35},  {335, 65, 35},  {292, 48, 16}};
    for (const Size& size : sizes) {
        EXPECT_EQ(LoadBitmapResource(size.id).size(), QSize(size.width, size.height)) << size.id;
    }
    EXPECT_FALSE(LoadIconResource(266).isNull());
}

TEST_F(ImageButtonTest, PictureFollowsPointerAndPress)
{
    ASSERT_FALSE(Shows(button, hover));
    EXPECT_TRUE(Shows(button, normal));

    MoveOver(button);
    // The move starts tracking at once, while hovering is only reported later.
    EXPECT_TRUE(button.IsTracking());
    EXPECT_FALSE(button.IsHovering());
    // The hover notice comes from a timer; a loaded machine may be slow to run it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.IsHovering(); }, 10000));
    EXPECT_TRUE(Shows(button, hover));

    // Held down: the pressed picture (here the normal one) over the hover one.
    button.setDown(true);
    EXPECT_TRUE(Shows(button, normal));
    button.setDown(false);
    EXPECT_TRUE(Shows(button, hover));

    Leave(button);
    EXPECT_FALSE(button.IsTracking());
    EXPECT_FALSE(button.IsHovering());
    EXPECT_TRUE(Shows(button, normal));
}

TEST_F(ImageButtonTest, MovesAfterHoverDoNotRearmTracking)
{
    MoveOver(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.IsHovering(); }, 10000));
    // A second move after hovering has begun keeps both flags set.
    MoveOver(button);
    EXPECT_TRUE(button.IsHovering());
    EXPECT_TRUE(button.IsTracking());
}

TEST_F(ImageButtonTest, DisabledButtonLooksNormalAndIgnoresClicks)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // An enabled click is counted once. After setEnabled(false) a second click leaves the count at
    // 1.
    EXPECT_EQ(clicks.count(), 1);
    button.setEnabled(false);
    EXPECT_TRUE(Shows(button, normal));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ImageButtonTest, MissingPicturesLeaveSlotsEmpty)
{
    // The ids have no resources, so the normal picture no longer shows: the old pictures are
    // replaced with empty ones.
    button.LoadStateBitmaps(1, 2, 3);
    EXPECT_FALSE(Shows(button, normal));
}

TEST_F(ImageButtonTest, CaptionIsDrawnInItsAreaAndShrinksToFit)
{
    // The caption area starts at x 48, is 58 wide and 46 high. It asks for 18 px text, plus a
    // shadow colour with alpha 170.
    const ButtonCaption caption{QRectF(48, 0, 58, 46), 18, QColor(20, 55, 105), QColor(255, 255, 255, 170)};
    const QImage bare = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    struct Case {
        const char* text;
        bool fullSize;
    };
    // "Add" and the two Chinese characters must keep 18 px, while "Add files" must come out
    // smaller.
    const Case cases[] = {{"Add", true}, {"添加", true}, {"Add files", false}};
    for (const Case& c : cases) {
        button.setText(QString::fromUtf8(c.text));
        button.SetCaption(caption);
        const QFont font = button.CaptionFont();
        EXPECT_EQ(font.pixelSize() == caption.pixelSize, c.fullSize) << c.text;
        // Whatever size is chosen, the text's advance must fit the area's 58 px width.
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(button.text()), caption.area.width()) << c.text;

        // Ink only inside the caption's area (and its shadow's pixel row).
        const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != bare.pixel(x, y)) {
                    // The area is extended one pixel downward to allow for the shadow row, and
                    // pixel centres (x + 0.5, y + 0.5) are tested against it.
                    ++(caption.area.adjusted(0, 0, 0, 1).contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
                }
            }
        }
        // More than 20 changed pixels inside the area shows that a caption was actually drawn.
        EXPECT_GT(inside, 20) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
    }
}

// With the keyboard focus the button draws a ring in the style's focus
// colour round its edge, over each of its looks; without it, the look is
// as before.
TEST(ImageButtonFocus, KeyboardFocusDrawsARingInEveryLook)
{
    TestApplication();
    QWidget window;
    ImageButton first(&window);
    ImageButton second(&window);
    for (ImageButton* button : {&first, &second}) {
        button->setText(QStringLiteral("Add"));
        button->LoadStateBitmaps(336, 178, 178);
        button->resize(110, 46);
    }
    second.move(0, 50);
    window.resize(120, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The first button holds the focus so that Tab can move it to the second.
    first.setFocus();
    const auto image = [&second] { return second.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QRgb ring = second.palette().color(QPalette::Active, QPalette::Highlight).rgb();

    struct Look {
        const char* name;
        bool hover;
        bool down;
    };
    const Look looks[] = {{"normal", false, false}, {"hover", true, false}, {"pressed", true, true}};
    for (const Look& look : looks) {
        if (look.hover) {
            MoveOver(second);
            ASSERT_TRUE(QTest::qWaitFor([&] { return second.IsHovering(); }, 10000)) << look.name;
        }
        second.setDown(look.down);
        const QImage unfocused = image();
        QTest::keyClick(&first, Qt::Key_Tab);
        ASSERT_TRUE(second.hasFocus()) << look.name;
        const QImage focused = image();
        EXPECT_NE(focused, unfocused) << look.name;
        // The ring runs three pixels in from each edge, on the picture's face.
        for (const QPoint edge : {QPoint(3, 23), QPoint(106, 23), QPoint(55, 3), QPoint(55, 42)}) {
            EXPECT_EQ(focused.pixel(edge), ring) << look.name << " " << edge.x() << "," << edge.y();
        }
        QTest::keyClick(&second, Qt::Key_Backtab);
        ASSERT_TRUE(first.hasFocus()) << look.name;
        // A button that loses the focus is let go of.
        second.setDown(look.down);
        EXPECT_EQ(image(), unfocused) << look.name;
        // Resets press and hover so the next look starts from the normal state.
        second.setDown(false);
        Leave(second);
    }
}
