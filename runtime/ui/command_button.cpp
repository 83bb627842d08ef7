// Command button defaults.
#include "runtime/ui/command_button.h"

namespace vr {

CommandButton::CommandButton()
{
    setClassDefault("default", false);
    setClassDefault("cancel", false);
    setClassDefault("backcolor", int32_t{80263581});
}

}  // namespace vr
