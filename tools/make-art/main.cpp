// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the main window's pictures (icons and plates, no words) and writes
// them as PNG files:
//   make-art <output folder>
// gives <folder>/bitmaps/<id>.png and <folder>/icons/266-<size>.png.
//   make-art --app-icons <output folder>
// gives the desktop's icons of the program: <folder>/icon-<size>.png for
// 48, 128 and 256 pixels and <folder>/icon.svg. The files are committed; run
// this again after changing the artwork.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Normal is the resting picture. Hover adds a glow under the content and a slightly different
// bottom tint on plates.
enum class Look { Normal, Hover };

// The image is premultiplied ARGB cleared to fully transparent, so anything left unpainted stays
// see-through in the PNG.
QImage NewImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Box blur of every channel, three passes, which comes close to a Gaussian.
QImage Blurred(const QImage& source, int radius)
{
    // The blur works in premultiplied ARGB, so averaging the colour channels together with alpha
    // does not bleed dark colour out of transparent pixels into edges.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // This is one scratch line holding four ints per pixel (alpha, red, green, blue), long enough
    // for a full row or column. The copy is needed because pixels are overwritten while their
    // neighbours are still being averaged.
    std::vector<int> line(static_cast<std::size_t>(std::max(width, height)) * 4, 0);
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // Each pass blurs all columns (horizontal = 0) and then all rows (horizontal = 1).
            // Repeating a box blur three times gives the near-Gaussian falloff.
            const int lines = horizontal ? height : width;
            const int length = horizontal ? width : height;
            for (int l = 0; l < lines; ++l) {
                // Maps position i along line l to its pixel, so the same averaging code serves
                // both rows and columns.
                auto pixel = [&](int i) -> QRgb& {
                    const int x = horizontal ? i : l;
                    const int y = horizontal ? l : i;
                    return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
                };
                for (int i = 0; i < length; ++i) {
                    const QRgb p = pixel(i);
                    line[i * 4 + 0] = qAlpha(p);
                    line[i * 4 + 1] = qRed(p);
                    line[i * 4 + 2] = qGreen(p);
                    line[i * 4 + 3] = qBlue(p);
                }
                for (int i = 0; i < length; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    int count = 0;
                    // The window is clipped at the line's ends, and count holds how many pixels it
                    // really covered. With radius 2, pixel 0 averages pixels 0 to 2 (count 3),
                    // while an inner pixel averages five.
                    for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                        for (int c = 0; c < 4; ++c) {
                            sum[c] += line[k * 4 + c];
                        }
                        ++count;
                    }
                    // qRgba takes red, green, blue and then alpha, so sum[0] (alpha) goes last.
                    // The integer division truncates.
                    pixel(i) = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                }
            }
        }
    }
    return image;
}

// The glow of a hover picture: the content's shape in a warm light, blurred.
void DrawGlow(QPainter& painter, QSize size, const Drawing& content)
{
    // The shape goes on its own transparent image at the full picture size, so the glow lines up
    // with the content painted over it later.
    QImage shape = NewImage(size.width(), size.height());
    {
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        content(shapePainter);
        // SourceIn keeps only the alpha of what content drew and replaces its colour, turning the
        // content into a flat warm silhouette.
        shapePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shapePainter.fillRect(shape.rect(), QColor(255, 214, 60));
    }
    const QImage glow = Blurred(shape, 2);
    // A radius-2 blur leaves only a faint halo. Drawing it five times stacks the alpha so the glow
    // shows.
    for (int layer = 0; layer < 5; ++layer) {
        painter.drawImage(0, 0, glow);
    }
}

// A rounded blue plate with a glassy top half.
void DrawPlate(QPainter& painter, QSize plate, Look look, qreal radius)
{
    // The body is inset by 1.5 so the 1.2-pixel outline stays inside the image. A 110 x 46 plate
    // gives a 107 x 43 body starting at (1.5, 1.5).
    const QRectF body = QRectF(0, 0, plate.width(), plate.height()).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, QColor(252, 254, 255));
    // The stops at 0.48 and 0.52 make a sharp step at mid-height, the edge of the glass look.
    fill.setColorAt(0.48, QColor(222, 238, 253));
    fill.setColorAt(0.52, QColor(198, 224, 250));
    fill.setColorAt(1.0, look == Look::Hover ? QColor(150, 196, 244) : QColor(160, 200, 240));
    painter.setPen(QPen(QColor(58, 110, 170), 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, radius, radius);
    {
        // The shine covers the upper part of the body, 2 pixels inside it. For a 43-high body it
        // is 43 - 2 - 21.5 = 19.5 high.
        QRectF shine = body.adjusted(2, 2, -2, -body.height() / 2);
        QLinearGradient gloss(shine.topLeft(), shine.bottomLeft());
        gloss.setColorAt(0.0, QColor(255, 255, 255, 190));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gloss);
        // The corner radius shrinks by the same 2 pixels as the inset, so the shine's corners
        // follow the body's.
        painter.drawRoundedRect(shine, radius - 2, radius - 2);
    }
}

// Draws a film strip: a dark rounded body, four sprocket holes down each side and a blue frame
// between them. When withPlus is set, a green plus badge goes on the lower-right corner.
void DrawFilmIcon(QPainter& painter, const QRectF& box, bool withPlus)
{
    painter.setPen(QPen(QColor(30, 40, 60), 1.2));
    QLinearGradient body(box.topLeft(), box.bottomRight());
    body.setColorAt(0.0, QColor(70, 80, 100));
    body.setColorAt(1.0, QColor(20, 25, 40));
    painter.setBrush(body);
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 240, 240));
    // Hole size scales with the strip's width. A 32-wide box gives holes about 3.6 wide.
    const qreal hole = box.width() / 9;
    for (int i = 0; i < 4; ++i) {
        // The four holes are spread over the height less 3 pixels at each end. For a 26-high box
        // they start at top + 3, 8, 13 and 18.
        const qreal y = box.top() + 3 + i * (box.height() - 6) / 4;
        painter.drawRect(QRectF(box.left() + 2, y, hole, hole * 0.9));
        painter.drawRect(QRectF(box.right() - 2 - hole, y, hole, hole * 0.9));
    }
    // The frame sits 5 pixels inside the holes on each side and 4 pixels from the top and bottom.
    QRectF frame = box.adjusted(hole + 5, 4, -hole - 5, -4);
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0.0, QColor(110, 190, 255));
    sky.setColorAt(1.0, QColor(40, 120, 220));
    painter.setBrush(sky);
    painter.drawRect(frame);
    if (!withPlus) {
        return;
    }
    // A green plus: this button adds films.
    const QPointF c(box.right() - 2, box.bottom() - 2);
    // The badge is centred 2 pixels inside the bottom-right corner with radius 8, so most of it
    // hangs over the strip's edge.
    painter.setBrush(QColor(40, 170, 60));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(c, 8, 8);
    painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    painter.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

void DrawRedCross(QPainter& painter, QPointF centre, qreal radius)
{
    // The gradient's centre sits up and to the left of the ball and reaches 1.4 radii, giving a
    // lit upper left and a dark rim.
    QRadialGradient ball(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    ball.setColorAt(0.0, QColor(255, 140, 130));
    ball.setColorAt(0.6, QColor(220, 40, 35));
    ball.setColorAt(1.0, QColor(150, 15, 15));
    painter.setPen(QPen(QColor(120, 10, 10), 1));
    painter.setBrush(ball);
    painter.drawEllipse(centre, radius, radius);
    // Each arm reaches 0.45 of the radius along both axes. Radius 13 gives arms of about 5.9 drawn
    // with a stroke of about 4.2.
    const qreal arm = radius * 0.45;
    painter.setPen(QPen(Qt::white, radius * 0.32, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

void DrawDocuments(QPainter& painter, const QRectF& box)
{
    // Sheets are painted back to front. i = 2 is shifted 7 right and 7 up and tinted, and the
    // white front sheet (i = 0) sits on box itself and comes last, covering the others.
    for (int i = 2; i >= 0; --i) {
        const QRectF sheet = box.translated(i * 3.5, -i * 3.5);
        painter.setPen(QPen(QColor(90, 110, 140), 1));
        painter.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(225, 232, 242));
        painter.drawRect(sheet);
    }
    painter.setPen(QPen(QColor(150, 170, 200), 1));
    // Four text lines go on the front sheet, 4 pixels apart from top + 5. A 21-high box ends them
    // at top + 17.
    for (int l = 0; l < 4; ++l) {
        const qreal y = box.top() + 5 + l * 4;
        painter.drawLine(QPointF(box.left() + 3, y), QPointF(box.right() - 3, y));
    }
}

void DrawFolder(QPainter& painter, const QRectF& box)
{
    // This is the back panel with its tab. The top edge runs across 40% of the width at top + 2,
    // then slopes to top + 5 for the rest.
    QPainterPath back;
    back.moveTo(box.left(), box.top() + 2);
    back.lineTo(box.left() + box.width() * 0.4, box.top() + 2);
    back.lineTo(box.left() + box.width() * 0.5, box.top() + 5);
    back.lineTo(box.right(), box.top() + 5);
    back.lineTo(box.right(), box.bottom());
    back.lineTo(box.left(), box.bottom());
    back.closeSubpath();
    painter.setPen(QPen(QColor(170, 110, 10), 1));
    painter.setBrush(QColor(240, 180, 50));
    painter.drawPath(back);
    QLinearGradient front(box.topLeft(), box.bottomLeft());
    front.setColorAt(0.0, QColor(255, 230, 130));
    front.setColorAt(1.0, QColor(245, 190, 60));
    painter.setBrush(front);
    // The front flap starts 8 below the top and leans: its top reaches 1 pixel past the right edge
    // and its bottom stops 1 inside it.
    QPainterPath flap;
    flap.moveTo(box.left() + 3, box.top() + 8);
    flap.lineTo(box.right() + 1, box.top() + 8);
    flap.lineTo(box.right() - 1, box.bottom());
    flap.lineTo(box.left(), box.bottom());
    flap.closeSubpath();
    painter.drawPath(flap);
}

void DrawMagnifier(QPainter& painter, QPointF centre, qreal radius)
{
    painter.setPen(QPen(QColor(40, 60, 90), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(QColor(200, 230, 255, 200));
    painter.drawEllipse(centre, radius, radius);
    // The handle runs along the diagonal from 0.7 radius, about on the rim, to 1.7 radius, using
    // the round-capped pen set above.
    painter.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.7, radius * 1.7));
}

// One button picture: plate, then content. The plate fills the part of the
// picture that the button's template rectangle shows with the dialog font;
// the rest stays transparent, so a larger button shows no cut edge. The hover
// look has a glow under the content. No words: the buttons draw their
// captions from the language file (ui/mainwindow/MainWindowControls.h places them).
QImage ButtonPicture(QSize size, QSize plate, Look look, qreal radius, const Drawing& content)
{
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The order is plate first, then the glow, then the content on top. Any other order would hide
    // the glow or the content.
    DrawPlate(painter, plate, look, radius);
    if (look == Look::Hover) {
        // On hover the content is drawn twice: first as a silhouette inside DrawGlow, then over
        // it. So a Drawing must draw the same shape on every call and set its own pens and
        // brushes.
        DrawGlow(painter, size, content);
    }
    content(painter);
    return image;
}

// The circular Start button.
QImage StartPicture(Look look)
{
    // This is the button's fixed picture size. The centre at (45, 46.5) is the middle of the 90 x
    // 93 image.
    const QSize size(90, 93);
    QImage image = NewImage(size.width(), size.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(45, 46.5);
    // Soft shadow ring.
    QRadialGradient shadow(centre + QPointF(0, 2), 45);
    // Before its first stop the gradient keeps that stop's colour, so the disc is solid shadow out
    // to 0.85 of 45 pixels and fades only beyond that. The rim drawn next at radius 42 hides the
    // solid part; the disc sits 2 pixels lower, so the ring shows mostly below.
    shadow.setColorAt(0.85, QColor(0, 40, 90, 90));
    shadow.setColorAt(1.0, QColor(0, 40, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre + QPointF(0, 2), 45, 45);
    // Metal rim.
    QLinearGradient rim(0, 3, 0, 90);
    rim.setColorAt(0.0, QColor(250, 252, 255));
    rim.setColorAt(1.0, QColor(120, 150, 185));
    painter.setBrush(rim);
    painter.setPen(QPen(QColor(60, 90, 130), 1));
    // The rim has radius 42 and the face 36, leaving a 6-pixel metal ring.
    painter.drawEllipse(centre, 42, 42);
    // Green face.
    QRadialGradient face(centre - QPointF(10, 14), 48);
    face.setColorAt(0.0, QColor(150, 235, 120));
    face.setColorAt(0.55, QColor(50, 175, 55));
    face.setColorAt(1.0, QColor(15, 110, 30));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(10, 80, 20), 1));
    painter.drawEllipse(centre, 36, 36);
    {
        // The gloss ellipse spans y 13 to 43, and the gradient fades it to nothing by y 46.
        QLinearGradient gloss(0, 12, 0, 46);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gloss);
        painter.drawEllipse(QRectF(20, 13, 50, 30));
    }
    // The play triangle is kept as a Drawing so DrawGlow can paint the same shape.
    const Drawing content = [](QPainter& p) {
        QPainterPath play;
        play.moveTo(38, 22);
        play.lineTo(57, 34);
        play.lineTo(38, 46);
        play.closeSubpath();
        p.setPen(QPen(QColor(255, 255, 255), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(play);
    };
    if (look == Look::Hover) {
        DrawGlow(painter, size, content);
    }
    content(painter);
    return image;
}

// Header check box strip: empty, unchecked, checked; magenta is transparent.
QImage CheckBoxStrip()
{
    // RGB32 has no alpha channel, so magenta fills the strip and stands for transparency. The
    // strip is three 16 x 16 cells side by side.
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    // Cell 0 stays plain magenta as the empty state. Box 1 draws an unchecked frame at x 17, and
    // box 2 a checked one at x 33.
    for (int box = 1; box <= 2; ++box) {
        const QRect frame(box * 16 + 1, 1, 13, 13);
        QLinearGradient fill(frame.topLeft(), frame.bottomRight());
        fill.setColorAt(0.0, QColor(228, 232, 238));
        fill.setColorAt(1.0, QColor(255, 255, 255));
        painter.setPen(QColor(28, 81, 128));
        painter.setBrush(fill);
        // A stroked rectangle is one pen width larger than the rectangle, so the -1 keeps the
        // outline at 13 x 13.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        if (box == 2) {
            // Antialiasing is on only for the tick. The frames are drawn without it, so their
            // lines stay one pixel sharp.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(33, 161, 33), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(frame.left() + 3, frame.top() + 6.5);
            tick.lineTo(frame.left() + 5.5, frame.top() + 9);
            tick.lineTo(frame.left() + 10, frame.top() + 3.5);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    return image;
}

// Program icon: a film frame on a blue disc with a turning arrow, drawn on
// a 64 x 64 canvas so the same strokes make every PNG size and the SVG.
void DrawProgramIcon(QPainter& painter)
{
    // Everything is in 64-unit coordinates. Callers scale it for the PNGs, and the SVG uses the
    // same view box.
    QRadialGradient disc(QPointF(24, 20), 50);
    disc.setColorAt(0.0, QColor(120, 200, 255));
    disc.setColorAt(1.0, QColor(20, 90, 190));
    painter.setPen(QPen(QColor(10, 60, 140), 1.5));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(2, 2, 60, 60));
    DrawFilmIcon(painter, QRectF(16, 16, 32, 27), false);
    painter.setPen(QPen(QColor(255, 200, 40), 4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. The arc starts at 200 degrees and sweeps 120
    // counter-clockwise to 320, ending at the lower right where the arrow head sits.
    painter.drawArc(QRectF(10, 10, 44, 44), 200 * 16, 120 * 16);
    QPainterPath head;
    head.moveTo(56, 37);
    head.lineTo(44, 41);
    head.lineTo(53, 50);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 200, 40));
    painter.drawPath(head);
}

QImage ProgramIcon(int size)
{
    QImage image = NewImage(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales the 64-unit canvas to the image: size 256 gives a factor of 4, size 48 gives 0.75.
    painter.scale(size / 64.0, size / 64.0);
    DrawProgramIcon(painter);
    return image;
}

// Writes the same strokes as vector SVG. Returns false if painting on the file cannot begin or
// cannot finish.
bool SaveProgramIconSvg(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    // Size and view box are both 64, so the drawing's units map one-to-one onto the SVG's.
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Reelsmith"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    DrawProgramIcon(painter);
    // end() reports whether the SVG output was finished, and that becomes the result.
    return painter.end();
}

// hoverId and normalId pick the bitmap file names. size is the whole picture and plate is the part
// the plate covers, leaving a transparent margin. radius rounds the plate's corners.
struct ButtonArt {
    int hoverId;
    int normalId;
    QSize size;
    QSize plate;
    qreal radius;
    Drawing content;
};

std::vector<ButtonArt> Buttons()
{
    return {
        {336, 178, QSize(115, 52), QSize(110, 46), 8,
         [](QPainter& p) { DrawFilmIcon(p, QRectF(10, 9, 32, 26), true); }},
        {340, 331, QSize(115, 52), QSize(110, 46), 8, [](QPainter& p) { DrawRedCross(p, QPointF(24, 23), 13); }},
        {341, 214, QSize(115, 52), QSize(110, 46), 8,
         [](QPainter& p) {
             DrawDocuments(p, QRectF(8, 15, 18, 21));
             DrawRedCross(p, QPointF(27, 30), 8);
         }},
        {339, 268, QSize(96, 35), QSize(96, 29), 6,
         [](QPainter& p) {
             DrawFolder(p, QRectF(6, 6, 18, 15));
             DrawMagnifier(p, QPointF(20, 17), 4);
         }},
        // Browse is a caption alone.
        {337, 335, QSize(65, 35), QSize(65, 29), 6, [](QPainter&) {}},
    };
}

// Writes PNG whatever the name's suffix. On failure it reports to stderr and returns false, so the
// caller can carry on with the other files.
bool Save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Creates the GUI application object before any image is painted or saved.
    QGuiApplication application(argc, argv);
    // The icon form needs exactly the flag and a folder. Any other argument count falls to the
    // plain form's check below.
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--app-icons")) {
        const QDir out(QString::fromLocal8Bit(argv[2]));
        // mkpath(".") creates the output folder itself along with any missing parents.
        out.mkpath(QStringLiteral("."));
        bool ok = SaveProgramIconSvg(out.filePath(QStringLiteral("icon.svg")));
        for (int size : {48, 128, 256}) {
            // Save runs before && ok, so one failed file does not skip the rest, and ok stays
            // false once any write fails.
            ok = Save(ProgramIcon(size), out.filePath(QStringLiteral("icon-%1.png").arg(size))) && ok;
        }
        // Exits with 0 when every file was written and 1 when any failed; wrong usage exits with 2
        // below.
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        QTextStream(stderr) << "usage: make-art <output folder>\n       make-art --app-icons <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("bitmaps"));
    out.mkpath(QStringLiteral("icons"));
    // Maps an id to <folder>/bitmaps/<id>.png.
    const auto bitmap = [&out](int id) { return out.filePath(QStringLiteral("bitmaps/%1.png").arg(id)); };
    bool ok = true;
    // Each button yields two files, the normal and the hover picture, from the same content.
    for (const ButtonArt& art : Buttons()) {
        ok =
            Save(ButtonPicture(art.size, art.plate, Look::Normal, art.radius, art.content), bitmap(art.normalId)) && ok;
        ok = Save(ButtonPicture(art.size, art.plate, Look::Hover, art.radius, art.content), bitmap(art.hoverId)) && ok;
    }
    // The Start button and the check box strip are not plate buttons, so their ids are given here.
    ok = Save(StartPicture(Look::Normal), bitmap(295)) && ok;
    ok = Save(StartPicture(Look::Hover), bitmap(338)) && ok;
    ok = Save(CheckBoxStrip(), bitmap(292)) && ok;
    for (int size : {16, 32, 48, 256}) {
        ok = Save(ProgramIcon(size), out.filePath(QStringLiteral("icons/266-%1.png").arg(size))) && ok;
    }
    return ok ? 0 : 1;
}
