// Stock pictures: the names the toolkit's style has a picture for map to it; the others are drawn here on a
// 16-point grid (at twice the size, so that they stay sharp when scaled), as is the program's icon.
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

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(38, 96, 170);
const QColor kRed(196, 40, 40);

using Painter = std::function<void(QPainter&)>;

QIcon drawn(const Painter& paint)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(kInk, 1));
    paint(p);
    p.end();
    return QIcon(pm);
}

// A sheet of paper with a folded corner and text lines.
void page(QPainter& p, qreal x, qreal y, qreal w, qreal h, int lines = 3)
{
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
    for (int i = 0; i < lines; ++i) p.drawLine(QPointF(x + 2, y + 4 + i * 2.5), QPointF(x + w - 2, y + 4 + i * 2.5));
    p.setPen(QPen(kInk, 1));
}

void cut(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

void copy(QPainter& p)
{
    page(p, 1.5, 1.5, 9, 10);
    page(p, 5.5, 4.5, 9, 10);
}

void paste(QPainter& p)
{
    p.setBrush(QColor(176, 128, 72));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4, 1, 5, 3));
    page(p, 6.5, 6.5, 8, 8, 2);
}

void selectAll(QPainter& p)
{
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(4, 4 + i * 3, 8, 1.6));
}

void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    head << to << to - d * 3 + n * 2 << to - d * 3 - n * 2;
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
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 4.5 + i * 3.8), QPointF(5.5, 4.5 + i * 3.8));
        p.setPen(QPen(kBlue, 0.8));
        p.setBrush(QColor(225, 235, 250));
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

}  // namespace

QIcon stockIcon(const std::string& name)
{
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
    if (!QApplication::instance()) return {};
    static const std::map<std::string, QStyle::StandardPixmap> styled = {
        {"save!", QStyle::SP_DialogSaveButton}, {"exit!", QStyle::SP_DialogCloseButton},
        {"custom050!", QStyle::SP_FileIcon}, {"custom039!", QStyle::SP_DirOpenIcon},
        {"new!", QStyle::SP_FileIcon}, {"open!", QStyle::SP_DirOpenIcon},
        {"undo!", QStyle::SP_ArrowBack}, {"find!", QStyle::SP_FileDialogContentsView},
        {"vcrfirst!", QStyle::SP_MediaSkipBackward}, {"vcrprior!", QStyle::SP_MediaSeekBackward},
        {"vcrnext!", QStyle::SP_MediaSeekForward}, {"vcrlast!", QStyle::SP_MediaSkipForward},
        {"clear!", QStyle::SP_DialogResetButton}, {"properties!", QStyle::SP_FileDialogInfoView},
        {"scriptno!", QStyle::SP_DialogNoButton}, {"print!", QStyle::SP_DriveNetIcon},
        {"tile!", QStyle::SP_TitleBarNormalButton}, {"cascade!", QStyle::SP_TitleBarMaxButton},
    };
    static const std::map<std::string, Painter> painted = {
        {"cut!", cut}, {"copy!", copy}, {"paste!", paste}, {"selectall!", selectAll}, {"replace!", replace},
        {"saveas!", saveAs}, {"editdatafreeform!", freeform}, {"custom009!", deleteItem},
        {"horizontal!", tileHorizontal}, {"layer!", layer},
    };
    const std::string key = lowerName(name);
    if (auto it = styled.find(key); it != styled.end()) return QApplication::style()->standardIcon(it->second);
    // Drawn afresh each time (bars are built rarely): an icon kept in a static would outlive the toolkit.
    if (auto it = painted.find(key); it != painted.end()) return drawn(it->second);
    return {};
}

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
        p.drawPolyline(v);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace vr::ui
