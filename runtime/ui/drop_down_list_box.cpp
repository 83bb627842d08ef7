// The drop-down list's edit field.
#include "runtime/ui/drop_down_list_box.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

namespace vr {

void DropDownListBox::userEdited(std::string text)
{
    storeFromPeer("text", std::move(text));
    TriggerEvent("cbneditchange");
}

}  // namespace vr
