// Colour, font and caption conversions at the Qt boundary.
#include "runtime/ui/qt/convert.h"

#include <QApplication>
#include <QPalette>

#include "runtime/ui/colors.h"

namespace vr::ui {

std::optional<QColor> qcolor(int64_t n)
{
    const ColorRole role = colorRole(n);
    if (role == ColorRole::Transparent) return std::nullopt;
    if (role != ColorRole::None && QApplication::instance()) {
        const QPalette pal = QApplication::palette();
        switch (role) {
        case ColorRole::WindowBackground: return pal.color(QPalette::Window);
        case ColorRole::ButtonFace: return pal.color(QPalette::Button);
        case ColorRole::PaneBackground: return pal.color(QPalette::Window);
        case ColorRole::WindowText: return pal.color(QPalette::WindowText);
        case ColorRole::EditBackground: return pal.color(QPalette::Base);
        case ColorRole::ListText: return pal.color(QPalette::Text);
        case ColorRole::MdiBackground: return pal.color(QPalette::Dark);
        default: break;
        }
    }
    auto rgb = colorFallback(n);
    if (!rgb) return std::nullopt;
    return QColor(rgb->r, rgb->g, rgb->b);
}

QFont qfont(const std::string& face, int32_t textSize, int32_t weight, bool italic, bool underline)
{
    // The old bitmap faces are not on modern hosts: a sans face of about their width at the same point size
    // stands in (windows laid out for them keep their labels whole), else the system UI font.
    QFont f = QApplication::instance() ? QApplication::font() : QFont();
    if (face.empty() || face == "MS Sans Serif" || face == "System") f.setFamilies({QStringLiteral("Liberation Sans"), f.family()});
    else f.setFamily(qstr(face));
    const int points = textSize < 0 ? -textSize : (textSize > 0 ? textSize * 72 / 96 : 8);
    if (points > 0) f.setPointSize(points);
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QString menuCaption(const std::string& text)
{
    QString s = qstr(text);
    const qsizetype tab = s.indexOf('\t');
    if (tab >= 0) s = s.left(tab);
    return s;
}

}  // namespace vr::ui
