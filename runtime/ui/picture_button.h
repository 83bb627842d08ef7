// The picture button: a command button showing a picture.
#pragma once

#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/command_button.h"

namespace vr {

class PictureButton : public CommandButton {
    VR_CLASS_EX(PictureButton, CommandButton, "picturebutton", ::vr::ObjectKind::PictureButton)
public:
    PictureButton() { setClassDefault("picturename", std::string()); }
    std::string pictureName() const { return textProp("picturename"); }
    void setPictureName(std::string v) { setProperty("picturename", std::move(v)); }
};

}  // namespace vr
