/*
 * Builds the list's state icons and some command icons from drawing functions laid out on a 16 x
 * 16 canvas. A VectorIconEngine owns one drawing and scales it to whatever rectangle Qt asks for,
 * so each size and device pixel ratio is painted afresh; for the disabled mode it paints into an
 * image first and turns it grey and faint. Each public icon function creates its QIcon once, in a
 * function-local static, and returns it by value. StateImageOf maps a state cell's value onto the
 * five StateImage values.
 */
#include "list/state_images.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>

namespace korv {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Paints a drawing made for a 16 x 16 canvas at any size, so nothing is scaled from
// a bitmap.
class VectorIconEngine : public QIconEngine {
public:
    explicit VectorIconEngine(Drawing drawing) : drawing_(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        if (mode == QIcon::Disabled) {
            // Grey and faint: a disabled command must not look like one that can be used.
            const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QImage image(rect.size() * scale, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            {
                QPainter onImage(&image);
                draw(onImage, QRect(QPoint(0, 0), rect.size() * scale));
            }
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Each pixel becomes a light grey at two fifths of its alpha: grey value 90
                    // gives 128 + 30 = 158 and alpha 255 gives 102, so every pixel lands between
                    // 128 and 213.
                    const int grey = 128 + qGray(line[x]) / 3;
                    line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
                }
            }
            painter->drawImage(rect, image);
            return;
        }
        draw(*painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The pixmap holds size * scale physical pixels, and its device pixel ratio lets painting
        // use the logical size, e.g. size 16 at scale 1.5 gives 24 pixels painted through a 16 x
        // 16 rect.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // A clone gets its own copy of the drawing function.
    QIconEngine* clone() const override { return new VectorIconEngine(drawing_); }

private:
    void draw(QPainter& painter, const QRect& rect) const {
        // save and restore keep the translation and scale from leaking into the caller's painter.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.topLeft());
        // Maps the 16 x 16 canvas onto rect, e.g. a 32 x 32 rect scales by 2, so the disc drawn
        // from 1.5 to 14.5 covers 3 to 29.
        painter.scale(rect.width() / 16.0, rect.height() / 16.0);
        drawing_(painter);
        painter.restore();
    }

    Drawing drawing_;
};

QPen whitePen(qreal width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void disc(QPainter& p, QColor fill) {
    // The outline is the fill darkened, so each disc keeps its own hue at the edge.
    p.setPen(QPen(fill.darker(140), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

// No domain state: a light ring with a dot, present but quiet.
void drawNoState(QPainter& p) {
    p.setPen(QPen(QColor(150, 150, 150), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

// Free: a green disc with a tick.
void drawFree(QPainter& p) {
    disc(p, QColor(46, 160, 67));
    p.setPen(whitePen(2.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(4.6, 8.4);
    tick.lineTo(7.0, 10.8);
    tick.lineTo(11.6, 5.4);
    p.drawPath(tick);
}

// Registered: a red disc with a bar, like a no-entry sign.
void drawRegistered(QPainter& p) {
    disc(p, QColor(207, 34, 46));
    p.setPen(whitePen(2.2));
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
}

// Expiring or expired: an amber triangle with an exclamation mark.
void drawExpiring(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15, 14.6);
    triangle.lineTo(1, 14.6);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(176, 110, 0), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 160, 0));
    p.drawPath(triangle);
    p.setPen(whitePen(1.9));
    p.drawLine(QPointF(8, 5.6), QPointF(8, 9.6));
    p.drawPoint(QPointF(8, 12.4));
}

// Unavailable: a dark grey square with a cross.
void drawUnavailable(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.setBrush(QColor(96, 96, 96));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    p.setPen(whitePen(2.0));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

// The program: a magnifier over a list of names.
void drawProgram(QPainter& p) {
    p.setPen(QPen(QColor(40, 70, 120), 0.8));
    p.setBrush(QColor(245, 247, 250));
    p.drawRoundedRect(QRectF(0.8, 0.8, 11.4, 13.4), 1.5, 1.5);
    p.setPen(QPen(QColor(120, 140, 170), 1.1, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {3.4, 5.8, 8.2})
        p.drawLine(QPointF(2.8, y), QPointF(9.6, y));
    p.setPen(QPen(QColor(40, 70, 120), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.0, 12.0), QPointF(15.0, 15.0));
    p.setPen(QPen(QColor(40, 70, 120), 1.5));
    p.setBrush(QColor(120, 200, 255, 190));
    p.drawEllipse(QRectF(6.2, 6.2, 6.6, 6.6));
}

// A new list: a white page with a green plus.
void drawNewList(QPainter& p) {
    p.setPen(QPen(QColor(40, 70, 120), 0.9));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(2.5, 0.8);
    page.lineTo(9.5, 0.8);
    page.lineTo(12.5, 3.8);
    page.lineTo(12.5, 15.2);
    page.lineTo(2.5, 15.2);
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(QPen(QColor(120, 140, 170), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {5.0, 7.5})
        p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    p.drawEllipse(QRectF(7.6, 7.6, 8.2, 8.2));
    p.setPen(whitePen(1.8));
    p.drawLine(QPointF(11.7, 9.6), QPointF(11.7, 13.8));
    p.drawLine(QPointF(9.6, 11.7), QPointF(13.8, 11.7));
}

// Pause: two blue bars.
void drawPause(QPainter& p) {
    p.setPen(QPen(QColor(20, 80, 170), 0.9));
    p.setBrush(QColor(40, 120, 220));
    p.drawRoundedRect(QRectF(3.0, 2.0, 3.8, 12.0), 1.0, 1.0);
    p.drawRoundedRect(QRectF(9.2, 2.0, 3.8, 12.0), 1.0, 1.0);
}

// Stop: a red square.
void drawStop(QPainter& p) {
    p.setPen(QPen(QColor(150, 20, 30), 0.9));
    p.setBrush(QColor(207, 34, 46));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11.0, 11.0), 1.8, 1.8);
}

QIcon vectorIcon(Drawing drawing) {
    // The QIcon takes ownership of the engine.
    return QIcon(new VectorIconEngine(std::move(drawing)));
}

} // namespace

StateImage StateImageOf(int state) {
    // The value is cut to a signed byte first, e.g. 259 reads as 3 and gives siFree, 255 reads as
    // -1; anything outside 0 to 7 gives siNoState.
    switch (int8_t(state)) {
    case 0:
    case 3:
        return siFree;
    case 1:
    case 2:
        return siRegistered;
    case 4:
    case 5:
    case 6:
        return siExpiring;
    case 7:
        return siUnavailable;
    default:
        return siNoState;
    }
}

QIcon StateIcon(StateImage image) {
    // Built on the first call only; the order must follow the StateImage numbers 0 to 4, since the
    // enum value indexes the array.
    static const std::array<QIcon, kStateImageCount> icons = {
        vectorIcon(drawNoState), vectorIcon(drawFree), vectorIcon(drawRegistered),
        vectorIcon(drawExpiring), vectorIcon(drawUnavailable)};
    return icons[size_t(image)];
}

QIcon ProgramIcon() {
    // The same once-only construction holds for each command icon below.
    static const QIcon icon = vectorIcon(drawProgram);
    return icon;
}

QIcon NewListIcon() {
    static const QIcon icon = vectorIcon(drawNewList);
    return icon;
}

QIcon PauseIcon() {
    static const QIcon icon = vectorIcon(drawPause);
    return icon;
}

QIcon StopIcon() {
    static const QIcon icon = vectorIcon(drawStop);
    return icon;
}

} // namespace korv
