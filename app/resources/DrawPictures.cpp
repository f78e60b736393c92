// Draws the program's pictures: the main window's background and icon and the two contact
// pictures. Run by scripts/draw-pictures; the pictures it writes are committed, so a build
// needs only them. Usage: draw-pictures <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK SC");

// Sizes are in pixels rather than points, so the text keeps its proportion to the drawing whatever
// the screen resolution.
QFont SansFont(int pixelSize, int weight = QFont::Normal) {
    QFont font(kSans);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// A pale sky behind the controls, with a faint price chart: dark texts stay readable on it.
QImage Background() {
    // A new QImage holds undefined pixels; the gradient fill below covers the whole area before
    // anything else is drawn.
    QImage image(860, 680, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 860, 680);
    sky.setColorAt(0, QColor(0xF4, 0xF8, 0xFD));
    sky.setColorAt(1, QColor(0xDC, 0xE7, 0xF4));
    painter.fillRect(image.rect(), sky);
    painter.setPen(QPen(QColor(0xD8, 0xE3, 0xF0), 1));
    // Steps of 43 and 34 divide 860 and 680 into 20 by 20 cells.
    for (int x = 0; x <= 860; x += 43) painter.drawLine(x, 0, x, 680);
    for (int y = 0; y <= 680; y += 34) painter.drawLine(0, y, 860, y);
    // Candles along a gentle wave.
    for (int i = 0; i < 38; ++i) {
        // The 38 candles stand 22 pixels apart, from x = 20 to x = 834.
        const double x = 20 + i * 22.0;
        // y grows downwards, so subtracting lifts the candle: the wave swings by 90 and the drift
        // adds 3 pixels a step. Candle 0 is centred at 430, candle 37 at about 238.
        const double mid = 430 - 90 * std::sin(i / 5.0) - i * 3.0;
        const bool up = std::sin(i * 1.7) > -0.2;
        // This is half the body's height, between 18 and 32. Candle 0 has 32, so its body spans y
        // 398 to 462 and its wick, 12 longer at each end, 386 to 474.
        const double body = 18 + 14 * std::fabs(std::cos(i * 0.9));
        const QColor colour = up ? QColor(0xF2, 0xD8, 0xDC) : QColor(0xD6, 0xEA, 0xDF);
        painter.setPen(QPen(colour.darker(104), 1.5));
        painter.drawLine(QPointF(x, mid - body - 12), QPointF(x, mid + body + 12));
        painter.fillRect(QRectF(x - 6, mid - body, 12, 2 * body), colour);
    }
    QPainterPath trend;
    for (int i = 0; i < 38; ++i) {
        // The same formula as x and mid above; change both together, or the line leaves the
        // candles' centres.
        const QPointF point(20 + i * 22.0, 430 - 90 * std::sin(i / 5.0) - i * 3.0);
        // A fresh path starts at (0, 0), so a lineTo here would draw a stroke from the image's
        // corner.
        if (i == 0) {
            trend.moveTo(point);
        } else {
            trend.lineTo(point);
        }
    }
    painter.setPen(QPen(QColor(0xC2, 0xD3, 0xE8), 2.5));
    painter.drawPath(trend);
    painter.setPen(QColor(0xCF, 0xDC, 0xEC));
    painter.setFont(SansFont(96, QFont::Bold));
    painter.drawText(QRect(0, 500, 840, 160), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral(u"AI衡星"));
    return image;
}

// A gold star on deep blue, with the character 衡.
QImage Icon() {
    QImage image(128, 128, QImage::Format_ARGB32);
    // Clears the undefined pixels and leaves the area outside the rounded square see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient blue(0, 0, 128, 128);
    blue.setColorAt(0, QColor(0x1E, 0x4F, 0x9A));
    blue.setColorAt(1, QColor(0x0B, 0x23, 0x4A));
    // The missing outline holds for the star too, until a pen is set for the character.
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 50 (tips) and 21 (notches). The
    // start at -90 degrees puts the first tip at the top, (64, 18); the next corner is a notch
    // near (76, 51). The lower tips reach only about y = 108, so a centre at y = 68 makes the star
    // look centred in 128 pixels.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 50 : 21;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(64 + radius * std::cos(angle), 68 + radius * std::sin(angle));
        if (i == 0) {
            star.moveTo(point);
        } else {
            star.lineTo(point);
        }
    }
    // Adds the tenth edge, from the last notch back to the first tip.
    star.closeSubpath();
    QRadialGradient gold(64, 60, 56);
    gold.setColorAt(0, QColor(0xFF, 0xE5, 0x8A));
    gold.setColorAt(1, QColor(0xE0, 0xA1, 0x1B));
    painter.setBrush(gold);
    painter.drawPath(star);
    // Text is drawn with the pen, so under the NoPen set earlier the character would not appear.
    painter.setPen(QColor(0x0B, 0x23, 0x4A));
    painter.setFont(SansFont(34, QFont::Black));
    painter.drawText(QRect(0, 44, 128, 50), Qt::AlignCenter, QStringLiteral(u"衡"));
    return image;
}

// A contact picture. The window shows it squeezed into a 297 x 797 box of which only a part
// lies inside the window, so the drawing is laid out in the box's units, inside the part that
// both contact windows show.
QImage ContactPicture(const QString& title) {
    QImage image(590, 1280, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient paper(0, 0, 0, 1280);
    paper.setColorAt(0, QColor(0xEA, 0xF2, 0xFC));
    paper.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(image.rect(), paper);
    // From here on coordinates are box units: (297, 797) lands on (590, 1280). The factors differ,
    // about 1.99 across and 1.61 down, so shapes look stretched in the file and regain their
    // proportions in the box. The background fill uses image pixels and must stay before this
    // line.
    painter.scale(590.0 / 297.0, 1280.0 / 797.0);

    painter.fillRect(QRectF(0, 220, 297, 40), QColor(0x1E, 0x4F, 0x9A));
    painter.setPen(Qt::white);
    painter.setFont(SansFont(20, QFont::Bold));
    painter.drawText(QRectF(0, 220, 297, 40), Qt::AlignCenter, title);

    const QRectF frame(70, 282, 160, 160);
    painter.setPen(QPen(QColor(0x1E, 0x4F, 0x9A), 2, Qt::DashLine));
    painter.setBrush(QColor(0xF7, 0xFA, 0xFF));
    painter.drawRoundedRect(frame, 10, 10);
    painter.setPen(QColor(0x1E, 0x4F, 0x9A));
    painter.setFont(SansFont(17, QFont::Bold));
    painter.drawText(frame, Qt::AlignCenter, QStringLiteral(u"联系方式\n由经销商设置"));

    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.setFont(SansFont(14));
    painter.drawText(QRectF(10, 456, 277, 60), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral(u"客服联系方式由经销商设置，\n请向您的经销商索取。"));
    painter.setPen(QColor(0x88, 0x88, 0x88));
    painter.setFont(SansFont(12));
    painter.drawText(QRectF(10, 530, 277, 30), Qt::AlignCenter,
                     QStringLiteral(u"AI衡星，只为交易而生"));
    return image;
}

// The null format lets Qt choose it from the name's extension; a quality of -1 means Qt's default.
bool Save(const QImage& image, const QDir& folder, const QString& name, int quality) {
    const QString path = folder.filePath(name);
    if (image.save(path, nullptr, quality)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed;
    // "offscreen" lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Counted after the application is constructed, because Qt removes the options it recognises
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The && chain stops at the first picture that can't be written: later ones are not drawn,
    // while those already saved stay in the folder.
    const bool saved = Save(Background(), folder, QStringLiteral("Background.jpg"), 85) &&
                       Save(Icon(), folder, QStringLiteral("Icon.png"), -1) &&
                       Save(ContactPicture(QStringLiteral(u"客服QQ")), folder,
                            QStringLiteral("ContactQq.jpg"), 85) &&
                       Save(ContactPicture(QStringLiteral(u"客服微信")), folder,
                            QStringLiteral("ContactWeChat.jpg"), 85);
    return saved ? 0 : 1;
}
