// The picture button: a command button showing a picture.
#include "runtime/ui/picture_button.h"

VR_DEFINE(vr::PictureButton)
