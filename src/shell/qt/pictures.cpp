#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace tarvel {

namespace {

// Paints a drawing made for a grid of `units` × `units` into a transparent
// pixmap of size × size pixels.
QPixmap Draw(int size, double units, const std::function<void(QPainter&)>& drawing)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / units, size / units);
    drawing(painter);
    return pixmap;
}

void DrawComputer(QPainter& p)
{
    const QColor outline(40, 40, 40);
    p.setPen(QPen(outline, 1));
    // monitor with its screen
    p.setBrush(QColor(192, 192, 192));
    p.drawRoundedRect(QRectF(3, 2, 22, 18), 2, 2);
    p.setBrush(QColor(0, 64, 128));
    p.drawRect(QRectF(6, 5, 16, 12));
    // stand
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(11, 20, 6, 3));
    // keyboard with two rows of keys
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(1.5, 24, 27, 6.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 96));
    for (int key = 0; key < 6; ++key) {
        p.drawRect(QRectF(3.5 + key * 4, 25.5, 2.5, 1.5));
        p.drawRect(QRectF(5.5 + key * 4, 28, 2.5, 1.5));
    }
}

void DrawLightning(QPainter& p)
{
    const QPolygonF bolt({{21, 0.5}, {10, 16}, {16.5, 16}, {11, 31.5}, {29, 11}, {21.5, 11}, {27.5, 0.5}});
    p.setPen(QPen(QColor(96, 48, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 220, 0));
    p.drawPolygon(bolt);
}

// A magnifying glass over the screen's upper right, its handle down to the
// right.
void DrawMagnifier(QPainter& p)
{
    p.setPen(QPen(QColor(96, 48, 0), 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 18), QPointF(29.5, 23.5));
    p.setPen(QPen(QColor(40, 40, 40), 2.2));
    p.setBrush(QColor(210, 235, 255, 200));
    p.drawEllipse(QPointF(19, 12), 8, 8);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 7, 10, 10), 100 * 16, 70 * 16);
}

void DrawTick(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{2.5, 8.5}, {6, 12.5}, {13.5, 3.5}}));
}

}  // namespace

QPixmap ProgramIconPixmap(int size, ProgramPicture picture)
{
    return Draw(size, 32, [picture](QPainter& p) {
        DrawComputer(p);
        if (picture == ProgramPicture::Check)
            DrawMagnifier(p);
        else
            DrawLightning(p);
    });
}

QIcon ProgramIcon(ProgramPicture picture)
{
    QIcon icon;
    icon.addPixmap(ProgramIconPixmap(32, picture));
    icon.addPixmap(ProgramIconPixmap(16, picture));
    return icon;
}

QIcon TickGlyph(int size)
{
    QIcon icon;
    icon.addPixmap(Draw(size, 16, [](QPainter& p) { DrawTick(p, QColor(0, 128, 0)); }), QIcon::Normal);
    // the disabled picture: grey, embossed on a white shadow
    icon.addPixmap(Draw(size, 16,
                        [](QPainter& p) {
                            p.save();
                            p.translate(1, 1);
                            DrawTick(p, Qt::white);
                            p.restore();
                            DrawTick(p, QColor(128, 128, 128));
                        }),
                   QIcon::Disabled);
    return icon;
}

QIcon CrossGlyph(int size)
{
    return QIcon(Draw(size, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }));
}

QIcon OpenFolderGlyph(int size)
{
    return QIcon(Draw(size, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(96, 72, 0), 0.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // back of the folder with its tab
        p.setBrush(QColor(200, 160, 0));
        p.drawPolygon(QPolygonF({{1, 3}, {5.5, 3}, {7, 4.5}, {13, 4.5}, {13, 13}, {1, 13}}));
        // the open front, tilted forward
        p.setBrush(QColor(255, 224, 96));
        p.drawPolygon(QPolygonF({{3.5, 7}, {15.5, 7}, {13, 13}, {1, 13}}));
    }));
}

}  // namespace tarvel
