// Defines the class of picture_button.h once: its name, factory and members.
#include "runtime/ui/picture_button.h"

VR_DEFINE(vr::PictureButton)
