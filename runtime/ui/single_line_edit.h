// The single-line edit (password style included).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/edit_control.h"

namespace vr {

class SingleLineEdit : public EditControl {
    VR_CLASS_EX(SingleLineEdit, EditControl, "singlelineedit", ::vr::ObjectKind::SingleLineEdit)
public:
    SingleLineEdit();
};

}  // namespace vr
