// Command button defaults.
#include "runtime/ui/command_button.h"

// Starts a command button as neither default nor cancel, with a button-face back colour.
VR_DEFINE(vr::CommandButton)

namespace vr {

CommandButton::CommandButton()
{
    setClassDefault("default", false);
    setClassDefault("cancel", false);
    setClassDefault("backcolor", int32_t{80263581});
}

}  // namespace vr
