// Draws every picture the program shows, at the pixel size it is shown in,
// in the program's dark style, and writes them into the directory given as
// the only argument. Run through build.sh.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Fixed palette shared by every drawing routine below, so all images use the same dark style; Dark
// also fills the car background and the unticked check box.
const QColor Dark(50, 55, 63);
const QColor Light(220, 220, 220);
const QColor Body(66, 73, 84);
const QColor Glass(36, 40, 47);
const QColor Accent(79, 148, 205);
const QColor AccentLight(176, 226, 255);
const QColor Orange(255, 127, 39);
const QColor Warn(235, 72, 40);

// Output directory taken from the command line; save() prefixes every file name with it and a
// slash.
QString outDir;
// Set by save() on any write error; later images are still drawn, and main turns this into exit
// code 1.
bool failed = false;

// One 32-bit image in an icon file. Written here rather than by Qt's icon
// writer, whose output varies from run to run in its padding bytes.
bool writeIco(const QString &path, const QImage &image)
{
    // Rows are read below as QRgb values, so the image is first brought to plain
    // (non-premultiplied) 32-bit ARGB whatever format it arrived in.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // Bytes per row of the 1-bit transparency mask, rounded up to a multiple of four; for the
    // 20-pixel logo (20 + 31) / 32 = 1, giving 4 bytes per row.
    const int maskStride = ((w + 31) / 32) * 4;
    // Size of the image data: 40-byte bitmap header, four bytes per pixel, then the mask; for a 20
    // x 20 image that is 40 + 1600 + 80 = 1720.
    const quint32 bitmapBytes = 40 + w * h * 4 + maskStride * h;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // The 6-byte directory header and the 16-byte entry that follows add up to the data offset of
    // 22 written two lines below.
    out << quint16(0) << quint16(1) << quint16(1);                  // icon file, one image
    out << quint8(w) << quint8(h) << quint8(0) << quint8(0);        // size, no palette
    out << quint16(1) << quint16(32) << bitmapBytes << quint32(22); // planes, depth, bytes, offset
    // Bitmap header: its height is doubled because an icon bitmap holds the colour rows and the
    // mask rows one after the other; compression and resolution fields stay zero.
    out << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Rows go bottom-up, and each pixel is written in blue, green, red, alpha order.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
                << quint8(qAlpha(line[x]));
    }
    // The mask also runs bottom-up, with the most significant bit holding the leftmost pixel; a
    // bit is set only where alpha is exactly zero, so partly transparent edge pixels stay
    // unmasked.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(mask.constData(), mask.size());
    }
    // Success requires both a clean stream and a successful flush, so a failed disk write is
    // reported by save().
    return out.status() == QDataStream::Ok && file.flush();
}

// Draws into a transparent image of the given size and writes it either as an icon through
// writeIco or through QImageWriter; with the default empty format, QImageWriter chooses the format
// from the file suffix.
void save(const QString &name, int w, int h, const std::function<void(QPainter &)> &draw,
          const QByteArray &format = QByteArray())
{
    // Starting fully transparent means anything a drawing routine leaves unpainted stays
    // see-through in the written file.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        // The painter lives in its own block so painting has ended before the image is handed to a
        // writer.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    if (format == "ico") {
        if (!writeIco(outDir + "/" + name, img)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            failed = true;
        }
        return;
    }
    QImageWriter writer(outDir + "/" + name, format);
    if (!writer.write(img)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(name), qPrintable(writer.errorString()));
        failed = true;
    }
}

// Round caps and joins are used for every outline so short strokes and path corners look soft at
// small sizes.
QPen pen(const QColor &c, qreal width)
{
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// ---------------------------------------------------------------------------
// The car, seen from above, front at the top. The eight speaker places are
// hinted by grilles: tweeters at the mirrors, mids in the front doors,
// mid-basses in the rear doors, two subwoofers in the boot.

void speakerGrille(QPainter &p, QPointF c, qreal r)
{
    // Three layers: a filled outer ring, a thin unfilled middle ring and a small filled hub; the
    // brush is cleared before the middle ring so it does not cover the outer fill.
    p.setPen(pen(Light, 2));
    p.setBrush(Glass);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(150, 155, 165), 1.5));
    p.drawEllipse(c, r * 0.62, r * 0.62);
    p.setBrush(QColor(150, 155, 165));
    p.drawEllipse(c, r * 0.22, r * 0.22);
}

// Shapes are painted in order and each covers the ones before, so moving a block changes what
// shows on top.
void drawCar(QPainter &p)
{
    // Coordinates are in pixels of the 572 x 1280 image that main saves; left-side shapes are
    // drawn once and mirrored around x = W / 2.
    const qreal W = 572, H = 1280;
    p.fillRect(QRectF(0, 0, W, H), Dark);

    // Wheels first, so the body covers their inner halves.
    p.setPen(pen(QColor(140, 145, 155), 2));
    p.setBrush(QColor(24, 26, 30));
    // The right wheel starts at W - 78 = 494 so its 48-pixel width ends at 542, mirroring the left
    // wheel's 30 to 78.
    for (qreal y : {215.0, 1005.0}) {
        p.drawRoundedRect(QRectF(30, y, 48, 150), 14, 14);
        p.drawRoundedRect(QRectF(W - 78, y, 48, 150), 14, 14);
    }

    // Mirrors.
    p.setPen(pen(Light, 2.5));
    p.setBrush(Body);
    QPainterPath mirrorL;
    mirrorL.moveTo(66, 410);
    mirrorL.cubicTo(30, 405, 18, 420, 20, 440);
    mirrorL.cubicTo(24, 455, 50, 455, 68, 448);
    p.drawPath(mirrorL);
    // Maps x to W - x, so the left mirror's start point (66, 410) becomes (506, 410); the same
    // transform mirrors the lights and bonnet creases.
    QTransform flip(-1, 0, 0, 1, W, 0);
    p.drawPath(flip.map(mirrorL));

    // Body outline.
    QPainterPath body;
    // The outline runs clockwise from the middle of the nose, and each right-hand control point is
    // W minus its left-hand partner, keeping the body symmetric.
    body.moveTo(W / 2, 22);
    body.cubicTo(150, 22, 78, 40, 66, 130);
    body.cubicTo(56, 230, 60, 380, 62, 640);
    body.cubicTo(62, 900, 58, 1080, 70, 1180);
    body.cubicTo(80, 1245, 170, 1258, W / 2, 1258);
    body.cubicTo(W - 170, 1258, W - 80, 1245, W - 70, 1180);
    body.cubicTo(W - 58, 1080, W - 62, 900, W - 62, 640);
    body.cubicTo(W - 60, 380, W - 56, 230, W - 66, 130);
    body.cubicTo(W - 78, 40, W - 150, 22, W / 2, 22);
    p.setPen(pen(Light, 4));
    p.setBrush(Body);
    p.drawPath(body);

    // Headlights and tail lights.
    p.setPen(pen(Light, 2));
    p.setBrush(QColor(205, 215, 230, 180));
    QPainterPath head;
    head.moveTo(92, 96);
    head.cubicTo(110, 60, 150, 46, 190, 42);
    head.lineTo(180, 70);
    head.cubicTo(150, 76, 118, 92, 100, 112);
    head.closeSubpath();
    p.drawPath(head);
    p.drawPath(flip.map(head));
    p.setBrush(QColor(200, 60, 60, 200));
    QPainterPath tail;
    tail.moveTo(88, 1190);
    tail.cubicTo(96, 1222, 130, 1238, 178, 1242);
    tail.lineTo(176, 1222);
    tail.cubicTo(140, 1216, 110, 1206, 96, 1180);
    tail.closeSubpath();
    p.drawPath(tail);
    p.drawPath(flip.map(tail));

    // Bonnet creases.
    p.setPen(pen(QColor(120, 126, 138), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath crease;
    crease.moveTo(190, 70);
    crease.cubicTo(180, 180, 178, 260, 185, 360);
    p.drawPath(crease);
    p.drawPath(flip.map(crease));

    // Windscreen.
    p.setPen(pen(Light, 3));
    p.setBrush(Glass);
    QPainterPath screen;
    screen.moveTo(112, 520);
    screen.cubicTo(118, 470, 128, 420, 140, 390);
    screen.cubicTo(230, 370, W - 230, 370, W - 140, 390);
    screen.cubicTo(W - 128, 420, W - 118, 470, W - 112, 520);
    screen.cubicTo(W - 220, 505, 220, 505, 112, 520);
    p.drawPath(screen);

    // Roof with the cabin seen through it: dashboard, seats, rear bench.
    p.setPen(pen(Light, 3));
    p.setBrush(QColor(58, 64, 74));
    // The roof spans x 112 to 460, matching where the windscreen path ends and the rear window
    // starts at y 520 and 920.
    p.drawRoundedRect(QRectF(112, 520, W - 224, 400), 18, 18);
    p.setPen(pen(QColor(150, 155, 165), 2));
    p.setBrush(QColor(78, 85, 97));
    p.drawRoundedRect(QRectF(124, 535, W - 248, 34), 10, 10); // dashboard
    // The second seat starts at W - 260 = 312 and ends at 432 = W - 140, mirroring the first seat.
    for (qreal x : {140.0, W - 140.0 - 120}) {
        p.drawRoundedRect(QRectF(x, 600, 120, 140), 26, 26);    // seat cushion
        p.drawRoundedRect(QRectF(x + 8, 720, 104, 34), 12, 12); // backrest
    }
    p.drawRoundedRect(QRectF(140, 800, W - 280, 100), 26, 26); // rear bench
    p.drawLine(QPointF(W / 2, 812), QPointF(W / 2, 888));
    // Steering wheel on the left seat.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Light, 3));
    p.drawEllipse(QPointF(200, 590), 34, 14);

    // Rear window and boot lid.
    p.setPen(pen(Light, 3));
    p.setBrush(Glass);
    QPainterPath rear;
    rear.moveTo(112, 920);
    rear.cubicTo(220, 935, W - 220, 935, W - 112, 920);
    rear.cubicTo(W - 118, 960, W - 128, 1000, W - 140, 1030);
    rear.cubicTo(W - 230, 1046, 230, 1046, 140, 1030);
    rear.cubicTo(128, 1000, 118, 960, 112, 920);
    p.drawPath(rear);
    p.setPen(pen(QColor(120, 126, 138), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(150, 1060), QPointF(W - 150, 1060));

    // Door seams.
    p.setPen(pen(QColor(120, 126, 138), 2));
    // Short seam stubs on both sides at the same heights; the right ones run from W - 64 inward.
    for (qreal y : {470.0, 720.0, 930.0}) {
        p.drawLine(QPointF(64, y), QPointF(108, y));
        p.drawLine(QPointF(W - 64, y), QPointF(W - 108, y));
    }

    // Speaker places: tweeters, front doors, rear doors, boot.
    speakerGrille(p, QPointF(92, 455), 11);
    speakerGrille(p, QPointF(W - 92, 455), 11);
    speakerGrille(p, QPointF(88, 600), 18);
    speakerGrille(p, QPointF(W - 88, 600), 18);
    speakerGrille(p, QPointF(88, 830), 22);
    speakerGrille(p, QPointF(W - 88, 830), 22);
    speakerGrille(p, QPointF(W / 2 - 70, 1150), 40);
    speakerGrille(p, QPointF(W / 2 + 70, 1150), 40);
}

// ---------------------------------------------------------------------------
// Small symbols.

// A loudspeaker: magnet box and cone, drawn in a 30 x 30 square.
QPainterPath speakerShape(qreal s)
{
    // Every coordinate is multiplied by s, so s = 1 fills the 30 x 30 square and drawMute shrinks
    // it with 0.95.
    QPainterPath path;
    path.moveTo(4 * s, 11 * s);
    path.lineTo(9 * s, 11 * s);
    path.lineTo(16 * s, 5 * s);
    path.lineTo(16 * s, 25 * s);
    path.lineTo(9 * s, 19 * s);
    path.lineTo(4 * s, 19 * s);
    path.closeSubpath();
    return path;
}

// Concentric arcs around (16, 15) times s, the point where the cone's front edge is centred, each
// scaled with s like the pen width.
void waves(QPainter &p, qreal s, const QColor &c, int count)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(c, 2 * s));
    for (int i = 0; i < count; ++i) {
        // Radii grow by 4.5 per arc: with s = 1 the first arc has radius 5 and the second 9.5.
        const qreal r = (5 + 4.5 * i) * s;
        // Qt arcs take sixteenths of a degree; starting at -45 degrees and spanning 90 draws the
        // arc facing right, away from the cone.
        p.drawArc(QRectF(16 * s - r, 15 * s - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void drawSound(QPainter &p, bool selected)
{
    // The selected state adds a faint orange halo behind the symbol before the speaker and waves
    // are painted over it.
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 127, 39, 70));
        p.drawEllipse(QRectF(0.5, 0.5, 29, 29));
    }
    const QColor c = selected ? Orange : Light;
    p.setPen(pen(c, 1.5));
    p.setBrush(selected ? QColor(255, 170, 110) : QColor(120, 126, 138));
    p.drawPath(speakerShape(1));
    waves(p, 1, c, 2);
}

// The round-cornered plate under the channel strip's phase and mute symbols.
void plate(QPainter &p, const QColor &fill, const QColor &border)
{
    // A 1.5-wide pen on a rectangle inset by 1.5 keeps the whole border inside the 30 x 30 image.
    p.setPen(pen(border, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, 27, 27), 5, 5);
}

void drawMute(QPainter &p, bool muted)
{
    plate(p, Dark, muted ? Warn : Light);
    // Shifts the slightly shrunk speaker one pixel right so it sits in the plate.
    QTransform t;
    t.translate(1, 0);
    p.setPen(pen(Light, 1.5));
    p.setBrush(QColor(150, 155, 165));
    p.drawPath(t.map(speakerShape(0.95)));
    // A muted plate gets a red border and a red cross where the waves would be; otherwise light
    // blue waves are drawn.
    if (muted) {
        p.setPen(pen(Warn, 2.2));
        p.drawLine(QPointF(19, 11), QPointF(26, 19));
        p.drawLine(QPointF(26, 11), QPointF(19, 19));
    } else {
        // save and restore keep the half-pixel shift local to the waves.
        p.save();
        p.translate(0.5, 0);
        waves(p, 0.95, AccentLight, 2);
        p.restore();
    }
}

// The polarity symbol: a circle crossed by a slash.
void drawPhase(QPainter &p, bool inverted)
{
    // Inverting swaps plate fill and ink colours; main saves the inverted form as phase1.png and
    // the normal one as phase2.png.
    const QColor fill = inverted ? Dark : Light;
    const QColor ink = inverted ? Light : Dark;
    plate(p, fill, inverted ? AccentLight : QColor(150, 155, 165));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(ink, 2.2));
    p.drawEllipse(QPointF(15, 15), 7, 7);
    p.drawLine(QPointF(8.5, 23.5), QPointF(21.5, 6.5));
}

void drawCheck(QPainter &p, bool ticked)
{
    // A ticked box is filled with the accent colour and gets a white tick; an unticked one is only
    // outlined on the dark fill.
    p.setPen(pen(ticked ? AccentLight : Light, 1.5));
    p.setBrush(ticked ? Accent : Dark);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
    if (ticked) {
        p.setPen(pen(Qt::white, 2.2));
        QPainterPath tick;
        tick.moveTo(5.8, 10.2);
        tick.lineTo(8.8, 13.4);
        tick.lineTo(14.4, 6.6);
        p.drawPath(tick);
    }
}

enum RouteState { RouteOff, RouteHover, RouteOn };

void drawRoute(QPainter &p, RouteState state)
{
    // The 20-pixel box is centred in the 41 x 41 image, from 10.5 to 30.5 on both axes.
    const QRectF box(10.5, 10.5, 20, 20);
    switch (state) {
    case RouteOff:
        p.setPen(pen(QColor(140, 146, 158), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 4, 4);
        break;
    case RouteHover:
        p.setPen(pen(AccentLight, 2));
        p.setBrush(QColor(176, 226, 255, 50));
        p.drawRoundedRect(box, 4, 4);
        break;
    case RouteOn: {
        p.setPen(pen(AccentLight, 1.5));
        p.setBrush(Accent);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(pen(Qt::white, 2.6));
        QPainterPath tick;
        tick.moveTo(14.5, 20.5);
        tick.lineTo(18.8, 25);
        tick.lineTo(26.5, 15.5);
        p.drawPath(tick);
        break;
    }
    }
}

enum WindowGlyph { GlyphMin, GlyphMax, GlyphClose };

void drawWindowButton(QPainter &p, WindowGlyph glyph, bool hover)
{
    // Only the hover state paints a background, red for the close button and grey-blue for the
    // others; the glyph turns white on it.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(glyph == GlyphClose ? QColor(210, 50, 45) : QColor(92, 102, 126));
        p.drawRoundedRect(QRectF(0, 0, 20, 20), 3, 3);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(hover ? Qt::white : Light, 1.6));
    switch (glyph) {
    case GlyphMin:
        p.drawLine(QPointF(5, 13.5), QPointF(15, 13.5));
        break;
    case GlyphMax:
        p.drawRect(QRectF(5.5, 5.5, 9, 9));
        // The extra line one pixel under the square's top edge thickens it like a window title
        // bar.
        p.drawLine(QPointF(5.5, 6.5), QPointF(14.5, 6.5));
        break;
    case GlyphClose:
        p.drawLine(QPointF(5.5, 5.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 5.5), QPointF(5.5, 14.5));
        break;
    }
}

// The logo: a response curve over three level bars on a round plate.
void drawLogo(QPainter &p)
{
    // Drawn for the 20 x 20 icon file: a light-rimmed plate, three light bars rising from y 16 and
    // an orange curve over them.
    p.setPen(pen(AccentLight, 1));
    p.setBrush(QColor(49, 49, 117));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Light);
    p.drawRect(QRectF(4, 11, 2.5, 5));
    p.drawRect(QRectF(8.75, 8, 2.5, 8));
    p.drawRect(QRectF(13.5, 12, 2.5, 4));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Orange, 1.4));
    QPainterPath curve;
    curve.moveTo(3, 9);
    curve.cubicTo(7, 3, 12, 3, 17, 8);
    p.drawPath(curve);
}

// A warning sign: rounded triangle with an exclamation mark.
void drawError(QPainter &p)
{
    QPainterPath tri;
    tri.moveTo(20.5, 4);
    tri.lineTo(38, 35.5);
    tri.lineTo(3, 35.5);
    tri.closeSubpath();
    // Vertical gradient from orange at the apex to red at the base, matching the triangle's height
    // of 4 to 36.
    QLinearGradient g(0, 4, 0, 36);
    g.setColorAt(0, QColor(255, 150, 60));
    g.setColorAt(1, QColor(225, 55, 35));
    p.setPen(pen(QColor(180, 40, 25), 3));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(18.6, 13);
    bar.lineTo(22.4, 13);
    bar.lineTo(21.5, 26);
    bar.lineTo(19.5, 26);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(20.5, 30.3), 2.1, 2.1);
}

// A small processor box with its output sockets and a status light.
void drawDevices(QPainter &p)
{
    p.setPen(pen(QColor(30, 34, 40), 2));
    // The box is lit from above: the gradient runs from a lighter grey at its top edge to Dark at
    // its bottom.
    QLinearGradient g(0, 10, 0, 32);
    g.setColorAt(0, QColor(88, 96, 110));
    g.setColorAt(1, Dark);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 11, 35, 20), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Light);
    // Two rows of four sockets 5.5 pixels apart, at x 9, 14.5, 20 and 25.5.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(9 + i * 5.5, 24.5), 1.9, 1.9);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(9 + i * 5.5, 17.5), 1.9, 1.9);
    p.setBrush(QColor(80, 220, 110));
    p.drawEllipse(QPointF(33, 16.5), 1.8, 1.8);
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(30.5, 21.5, 5, 5), 1, 1);
    p.setPen(pen(QColor(30, 34, 40), 2));
    p.drawLine(QPointF(8, 31), QPointF(8, 35));
    p.drawLine(QPointF(33, 31), QPointF(33, 35));
}

// A folder.
void drawFile(QPainter &p)
{
    p.setPen(pen(QColor(200, 150, 40), 1.2));
    p.setBrush(QColor(230, 180, 70));
    QPainterPath back;
    back.moveTo(2.5, 6);
    back.lineTo(9.5, 6);
    back.lineTo(11.5, 8.5);
    back.lineTo(22.5, 8.5);
    back.lineTo(22.5, 20.5);
    back.lineTo(2.5, 20.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 210, 110));
    QPainterPath front;
    front.moveTo(4.5, 11.5);
    front.lineTo(24, 11.5);
    front.lineTo(22.5, 20.5);
    front.lineTo(2.5, 20.5);
    front.closeSubpath();
    p.drawPath(front);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The count is checked after the application object is built, since QGuiApplication removes
    // the options it recognises from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawimages OUTPUT_DIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // Creates the directory and any missing parents; a directory that cannot be made shows up as
    // write errors from save().
    QDir().mkpath(outDir);

    // Each image is saved at the exact size the program shows it, under the file name it loads.
    save("CAR.png", 572, 1280, drawCar);
    save("sound.png", 30, 30, [](QPainter &p) { drawSound(p, false); });
    save("sound_fous.png", 30, 30, [](QPainter &p) { drawSound(p, true); });
    save("mute1.png", 30, 30, [](QPainter &p) { drawMute(p, false); });
    save("mute2.png", 30, 30, [](QPainter &p) { drawMute(p, true); });
    save("phase1.png", 30, 30, [](QPainter &p) { drawPhase(p, true); });
    save("phase2.png", 30, 30, [](QPainter &p) { drawPhase(p, false); });
    save("select.png", 20, 20, [](QPainter &p) { drawCheck(p, true); });
    save("unselect.png", 20, 20, [](QPainter &p) { drawCheck(p, false); });
    save("Route_Select.png", 41, 41, [](QPainter &p) { drawRoute(p, RouteOn); });
    save("Route_Unselect.png", 41, 41, [](QPainter &p) { drawRoute(p, RouteOff); });
    save("Route_Hover.png", 41, 41, [](QPainter &p) { drawRoute(p, RouteHover); });
    save("Min.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphMin, false); });
    save("Min_hover.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphMin, true); });
    save("Max.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphMax, false); });
    save("Max_hover.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphMax, true); });
    save("close.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphClose, false); });
    save("close_hover.png", 20, 20, [](QPainter &p) { drawWindowButton(p, GlyphClose, true); });
    // The logo is the only image written through writeIco; all others go through QImageWriter as
    // PNG.
    save("logo.ico", 20, 20, drawLogo, "ico");
    save("error1.png", 41, 41, drawError);
    save("devices1.png", 41, 41, drawDevices);
    save("file.png", 25, 25, drawFile);
    // Zero only if every image was written; usage errors return 2 earlier.
    return failed ? 1 : 0;
}
