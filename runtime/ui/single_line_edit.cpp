// Single-line edit defaults.
#include "runtime/ui/single_line_edit.h"

#include <algorithm>

#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"

// Defines the single-line edit, whose constructor makes autohscroll true by class default.
VR_DEFINE(vr::SingleLineEdit)

namespace vr {

SingleLineEdit::SingleLineEdit()
{
    setClassDefault("autohscroll", true);
}

}  // namespace vr
