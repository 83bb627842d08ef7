// Pictures that size themselves to their image.
#include "runtime/ui/picture.h"

#include <QImageReader>
#include <QString>

#include "runtime/ui/units.h"

// Stores the picture name and the original-size flag as properties, and refits the control to the
// image when either setter runs with the flag on.
VR_DEFINE(vr::Picture)

namespace vr {

void Picture::setPictureName(std::string v)
{
    setProperty("picturename", std::move(v));
    if (originalSize()) fitToPicture();
}

void Picture::setOriginalSize(bool v)
{
    setProperty("originalsize", v);
    if (v) fitToPicture();
}

void Picture::fitToPicture()
{
    const std::string name = pictureName();
    if (name.empty()) return;
    QImageReader reader(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    const QSize size = reader.size();
    // An image whose size cannot be read leaves the control's width and height as they were.
    if (!size.isValid()) return;
    setWidth(PixelsToUnits(size.width(), UnitAxis::Horizontal));
    setHeight(PixelsToUnits(size.height(), UnitAxis::Vertical));
}

}  // namespace vr
