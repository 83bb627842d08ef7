// The rich-text edit: kept as a plain multi-line text.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/edit_control.h"

namespace vr {

class RichTextEdit : public EditControl {
    VR_CLASS_EX(RichTextEdit, EditControl, "richtextedit", ::vr::ObjectKind::RichTextEdit)
};

}  // namespace vr
