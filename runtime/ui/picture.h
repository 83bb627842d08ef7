// The picture control: shows an image file, at its own size when OriginalSize is on.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class Picture : public Control {
    VR_CLASS_EX(Picture, Control, "picture", ::vr::ObjectKind::Picture)
public:
    Picture() { setClassDefault("picturename", std::string()); }
    std::string pictureName() const { return textProp("picturename"); }
    // With originalSize on, the control takes the picture's own size.
    void setPictureName(std::string v);
    bool originalSize() const { return boolProp("originalsize"); }
    void setOriginalSize(bool v);

private:
    void fitToPicture();
};

}  // namespace vr
