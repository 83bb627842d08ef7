// Stock pictures: each name the program's menus give a toolbar button is drawn here on a 16-point grid, at the
// small and the large toolbar's sizes and twice the large one (for a screen of twice the density), so that a
// button shows its own picture, sharp at any size; so is the program's icon.
#include "runtime/ui/qt/stock_icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <cmath>
#include <functional>
#include <map>

#include "runtime/core/class_info.h"
#include "runtime/ui/qt/convert.h"

namespace vr::ui {

namespace {

// Colours are plain values, so these constants can be built before the application object exists;
// a pixmap could not.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(38, 96, 170);
const QColor kRed(196, 40, 40);

using Painter = std::function<void(QPainter&)>;

// Runs the same painter function once per size, each time on a new pixmap with a new QPainter, so
// nothing a picture sets carries over to the next size. A painter function must therefore draw the
// same thing on every call and can rely on starting with a one-unit ink pen and no brush.
QIcon drawn(const Painter& paint)
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        // A new pixmap's contents are undefined; without this fill the area around the picture
        // could show garbage.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit grid onto the pixmap. At size 64 the factor is 4, so x = 1.5 lands on
        // pixel 6 and a pen of width 1 becomes 4 pixels wide.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(kInk, 1));
        paint(p);
        // Painting has to finish before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// A sheet of paper with a folded corner and text lines.
void page(QPainter& p, qreal x, qreal y, qreal w, qreal h, int lines = 3)
{
    // The top right corner is cut off 3 units in each direction, so w and h must be larger than 3.
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3, y);
    path.lineTo(x + w, y + 3);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    // Lines start 4 units below the top and are 2.5 apart, and nothing clips them, so the count
    // must suit the height: with h = 10, three lines fall at y + 4, 6.5 and 9.
    for (int i = 0; i < lines; ++i) p.drawLine(QPointF(x + 2, y + 4 + i * 2.5), QPointF(x + w - 2, y + 4 + i * 2.5));
    // Callers get the ink pen back whatever pen they had before, and the brush stays paper white.
    // A picture that needs other colours after a page must set them again, as openFolder does.
    p.setPen(QPen(kInk, 1));
}

void cut(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    // The rings reach up to y = 9.5, just over the blade ends at y = 10, so the handles look
    // joined to the blades.
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

void copy(QPainter& p)
{
    page(p, 1.5, 1.5, 9, 10);
    // Drawn second, so its opaque paper covers the lower right part of the first sheet.
    page(p, 5.5, 4.5, 9, 10);
}

void paste(QPainter& p)
{
    p.setBrush(QColor(176, 128, 72));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4, 1, 5, 3));
    // Only two lines fit this sheet of height 8: they fall at y = 10.5 and 13, and a third at 15.5
    // would lie below its edge at 14.5.
    page(p, 6.5, 6.5, 8, 8, 2);
}

void selectAll(QPainter& p)
{
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Bars at y = 4, 7 and 10, each 1.6 high. Having no outline keeps the 1.4 gaps between them
    // open.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(4, 4 + i * 3, 8, 1.6));
}

void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // d is the unit direction and n its perpendicular; from and to must differ, or the length
    // divided by is zero. From (8, 8) to (15, 8), d is (1, 0) and n is (0, 1), which gives a head
    // with corners (15, 8), (12, 10) and (12, 6).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    head << to << to - d * 3 + n * 2 << to - d * 3 - n * 2;
    // The head takes the pen's colour, so a caller chooses the arrow's colour with the pen alone.
    // The brush stays changed afterwards.
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
}

void replace(QPainter& p)
{
    page(p, 1.5, 1.5, 8, 9);
    p.setBrush(QColor(255, 230, 120));
    p.drawRect(QRectF(8.5, 8.5, 6, 6));
    p.setPen(QPen(kBlue, 1.3));
    arrow(p, QPointF(4, 12.5), QPointF(7.5, 12.5));
    arrow(p, QPointF(11.5, 7), QPointF(11.5, 3));
}

void saveAs(QPainter& p)
{
    // A disk with a pencil across it.
    p.setBrush(kBlue);
    // Smaller than the disk in save, which leaves room for the pencil to stick out at the lower
    // right.
    p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 1.5, 7, 4));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4, 8, 6, 4.5));
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(240, 190, 60));
    QPolygonF pencil;
    pencil << QPointF(8, 15) << QPointF(8.8, 12.5) << QPointF(14, 7.3) << QPointF(15.7, 9) << QPointF(10.5, 14.2);
    p.drawPolygon(pencil);
}

void freeform(QPainter& p)
{
    // A form: labels with their fields.
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (int i = 0; i < 3; ++i) {
        // Set again in each pass, because the field below leaves the pen blue and the next label
        // would be drawn in it.
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 4.5 + i * 3.8), QPointF(5.5, 4.5 + i * 3.8));
        p.setPen(QPen(kBlue, 0.8));
        p.setBrush(QColor(225, 235, 250));
        // Fields start at y = 3, 6.8 and 10.6; the last ends at 13.4, inside the form's border at
        // 14.5.
        p.drawRect(QRectF(7, 3 + i * 3.8, 6, 2.8));
    }
}

void deleteItem(QPainter& p)
{
    p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// A window outline with a title strip.
void windowBox(QPainter& p, const QRectF& r)
{
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kBlue);
    // Painted after the box so that it covers the top 2 units. Both use the caller's current pen
    // for their outline, and the brush is left blue.
    p.drawRect(QRectF(r.x(), r.y(), r.width(), 2));
}

void tileHorizontal(QPainter& p)
{
    windowBox(p, QRectF(1.5, 1.5, 13, 6));
    windowBox(p, QRectF(1.5, 8.5, 13, 6));
}

void layer(QPainter& p)
{
    windowBox(p, QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    p.drawLine(QPointF(3, 6), QPointF(13, 6));
    p.drawLine(QPointF(3, 9), QPointF(13, 9));
    p.drawLine(QPointF(3, 12), QPointF(10, 12));
}

void tileVertical(QPainter& p)
{
    windowBox(p, QRectF(1.5, 1.5, 6, 13));
    windowBox(p, QRectF(8.5, 1.5, 6, 13));
}

void cascade(QPainter& p)
{
    // Drawn from back to front. Each window is 3 units lower than the one before, so the 2-unit
    // title strip of the one behind stays visible.
    windowBox(p, QRectF(1.5, 1.5, 9, 7));
    windowBox(p, QRectF(3.5, 4.5, 9, 7));
    windowBox(p, QRectF(5.5, 7.5, 9, 7));
}

const QColor kFolder(240, 196, 80);
const QColor kFolderEdge(150, 110, 30);

void closedFolder(QPainter& p)
{
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolder);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
}

void openFolder(QPainter& p)
{
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolder.darker(115));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(12.5, 5);
    back.lineTo(12.5, 7.5);
    // The path is left open: filling closes it with a slanting edge from (12.5, 7.5) to (1.5,
    // 13.5), which gets no outline, and the front flap drawn last covers that edge.
    p.drawPath(back);
    page(p, 3.5, 4.5, 8, 6, 1);
    // The page has just reset the pen to ink and the brush to paper, so the folder's colours are
    // set again for the front.
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolder);
    QPolygonF front;
    front << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5);
    p.drawPolygon(front);
}

// A blank sheet with a spark: something new.
void newSheet(QPainter& p)
{
    page(p, 2.5, 1.5, 10, 13, 0);
    p.setPen(QPen(QColor(230, 170, 20), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(11.5, 4);
    // Four strokes, 45 degrees apart, each run through the centre to both sides and so make eight
    // rays; half a turn is enough. For i = 1, d is about (1.84, 1.84).
    for (int i = 0; i < 4; ++i) {
        const qreal a = i * 3.14159265 / 4;
        const QPointF d(2.6 * std::cos(a), 2.6 * std::sin(a));
        p.drawLine(c - d, c + d);
    }
}

void save(QPainter& p)
{
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    p.drawLine(QPointF(5.5, 3.5), QPointF(10.5, 3.5));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setBrush(kBlue);
    p.drawRect(QRectF(9, 10.5, 1.5, 3));
}

void printer(QPainter& p)
{
    // the sheet going in, the printer's body with its light, the sheet coming out
    page(p, 4, 1, 8, 6, 0);
    // The body starts at y = 6 and hides the end of the sheet, which reaches y = 7, so the paper
    // seems to go in.
    p.setBrush(QColor(190, 190, 196));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 170, 70));
    p.drawEllipse(QPointF(12.3, 8), 0.9, 0.9);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    // Painted over the body from y = 10 and reaching below its edge at 12, so this sheet seems to
    // come out of it.
    p.drawRect(QRectF(4, 10, 8, 5));
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.drawLine(QPointF(5.5, 13.5), QPointF(9, 13.5));
}

void properties(QPainter& p)
{
    // a card of labelled values with a pointer to its information
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 12, 11));
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3.5, 5 + i * 2.6), QPointF(9, 5 + i * 2.6));
    p.setPen(QPen(kBlue, 1));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(11.5, 11.5), 3.2, 3.2);
    p.setPen(QPen(kPaper, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11), QPointF(11.5, 13.3));
    // The round cap turns this single point into a round dot as wide as the pen, above the stem of
    // the "i".
    p.drawPoint(QPointF(11.5, 9.5));
}

void exitDoor(QPainter& p)
{
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setBrush(QColor(230, 230, 230));
    QPolygonF opened;
    opened << QPointF(2.5, 1.5) << QPointF(6, 3) << QPointF(6, 15) << QPointF(2.5, 14.5);
    p.drawPolygon(opened);
    // The arrow takes its colour from the pen, so this has to come first.
    p.setPen(QPen(QColor(40, 140, 60), 1.6));
    arrow(p, QPointF(8, 8), QPointF(15, 8));
}

void undo(QPainter& p)
{
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(4, 6);
    // The curve starts inside the arrowhead drawn last, which hides its round end.
    curve.cubicTo(QPointF(9, 2.5), QPointF(15, 5), QPointF(13, 10.5));
    curve.cubicTo(QPointF(12, 13), QPointF(9, 14), QPointF(6.5, 13.5));
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPolygonF head;
    head << QPointF(1.5, 7.5) << QPointF(6.5, 3) << QPointF(7, 8.5);
    p.drawPolygon(head);
}

void clear(QPainter& p)
{
    // an eraser over a rubbed-out line
    p.setPen(QPen(QColor(120, 120, 120), 0.8, Qt::DashLine));
    p.drawLine(QPointF(1.5, 14), QPointF(14.5, 14));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(240, 140, 150));
    QPolygonF body;
    body << QPointF(6, 3) << QPointF(13.5, 3) << QPointF(10, 11) << QPointF(2.5, 11);
    p.drawPolygon(body);
    p.setBrush(kPaper);
    QPolygonF tip;
    // The upper corners lie about halfway down the body's slanting sides, so the white part
    // continues the same shape.
    tip << QPointF(4.2, 7) << QPointF(11.7, 7) << QPointF(10, 11) << QPointF(2.5, 11);
    p.drawPolygon(tip);
}

void find(QPainter& p)
{
    page(p, 1.5, 1.5, 9, 12, 4);
    p.setPen(QPen(kInk, 1.2));
    // Partly transparent, so the page's text lines show through the lens.
    p.setBrush(QColor(200, 225, 250, 200));
    p.drawEllipse(QPointF(9, 8.5), 3.5, 3.5);
    p.setPen(QPen(QColor(120, 80, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.6, 11.1), QPointF(14.5, 14));
}

// The row buttons: to the first row or the last (a bar before the triangle), one page before or after.
void rowStep(QPainter& p, bool forward, bool toEnd)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The two directions mirror each other about x = 8: a tip at 12.5 becomes 3.5, and a base at 5
    // becomes 11.
    const qreal tip = forward ? 12.5 : 3.5, base = forward ? 5 : 11;
    QPolygonF triangle;
    triangle << QPointF(tip, 8) << QPointF(base, 2.5) << QPointF(base, 13.5);
    p.drawPolygon(triangle);
    // The bar begins exactly at the triangle's tip, on the side it points to.
    if (toEnd) p.drawRect(forward ? QRectF(12.5, 2.5, 2, 11) : QRectF(1.5, 2.5, 2, 11));
}

}  // namespace

// The last character decides the route: a name ending in "!" is looked up among the painted
// pictures, anything else is treated as a picture file. Both tables are searched with the
// lower-cased name, so their keys must be lower case.
QIcon stockIcon(const std::string& name)
{
    // Must come before the test below, since back() on an empty string is undefined.
    if (name.empty()) return {};
    if (name.back() != '!') {
        // A file by that name wins; the pictures the platform itself provides by name (the message pictures)
        // stand in when there is none.
        if (QFileInfo::exists(qstr(name)) || !QApplication::instance()) return QIcon(qstr(name));
        static const std::map<std::string, QStyle::StandardPixmap> platform = {
            {"info.bmp", QStyle::SP_MessageBoxInformation}, {"stop.bmp", QStyle::SP_MessageBoxCritical},
            {"excl.bmp", QStyle::SP_MessageBoxWarning},     {"quest.bmp", QStyle::SP_MessageBoxQuestion},
        };
        if (auto it = platform.find(lowerName(name)); it != platform.end()) return QApplication::style()->standardIcon(it->second);
        return QIcon(qstr(name));
    }
    // Pixmaps cannot be made without an application object, so the caller gets a null icon until
    // there is one.
    if (!QApplication::instance()) return {};
    // Holds functions, not icons, so it may outlive the toolkit. A new picture needs a painter
    // function and a lower-case key with its "!"; several names may share one painter, as "new!"
    // and "scriptno!" do. The row buttons use lambdas because rowStep takes two flags.
    static const std::map<std::string, Painter> painted = {
        {"cut!", cut}, {"copy!", copy}, {"paste!", paste}, {"selectall!", selectAll}, {"replace!", replace},
        {"saveas!", saveAs}, {"editdatafreeform!", freeform}, {"custom009!", deleteItem},
        {"horizontal!", tileHorizontal}, {"layer!", layer}, {"tile!", tileVertical}, {"cascade!", cascade},
        {"scriptno!", newSheet}, {"new!", newSheet}, {"custom050!", openFolder}, {"open!", openFolder},
        {"custom039!", closedFolder}, {"save!", save}, {"print!", printer}, {"properties!", properties},
        {"exit!", exitDoor}, {"undo!", undo}, {"clear!", clear}, {"find!", find},
        {"vcrfirst!", [](QPainter& p) { rowStep(p, false, true); }}, {"vcrprior!", [](QPainter& p) { rowStep(p, false, false); }},
        {"vcrnext!", [](QPainter& p) { rowStep(p, true, false); }}, {"vcrlast!", [](QPainter& p) { rowStep(p, true, true); }},
    };
    const std::string key = lowerName(name);
    // Drawn afresh each time (bars are built rarely): an icon kept in a static would outlive the toolkit.
    if (auto it = painted.find(key); it != painted.end()) return drawn(it->second);
    return {};
}

// Needs the application object to exist, as it makes pixmaps without checking; ensureUiApplication
// calls it just after creating that object.
QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        // A blue tile with a white "V" over a lighter stripe: the program's mark.
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        p.setBrush(QColor(90, 150, 220));
        p.drawRect(QRectF(0.5, 10, 15, 2));
        p.setPen(QPen(kPaper, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF v;
        v << QPointF(4, 3.5) << QPointF(8, 12.5) << QPointF(12, 3.5);
        // A polyline stays open at the top; a polygon would join the two upper ends and turn the
        // letter into a triangle.
        p.drawPolyline(v);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace vr::ui
