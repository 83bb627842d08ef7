// Conversions at the Qt boundary: byte strings are UTF-8 there; colour numbers become QColors (system
// colours through the palette, with a fixed fallback); fonts from face, size and weight. Private.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <string>

namespace vr::ui {

inline QString qstr(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string bytes(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Nothing for "transparent".
std::optional<QColor> qcolor(int64_t colorNumber);
QFont qfont(const std::string& face, int32_t textSize, int32_t weight, bool italic, bool underline);
// "&File\tCtrl+O" -> the caption part; the "&" access key kept.
QString menuCaption(const std::string& text);

}  // namespace vr::ui
