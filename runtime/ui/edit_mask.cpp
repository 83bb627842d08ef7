// Numeric masks applied to program text.
#include "runtime/ui/edit_mask.h"

#include <algorithm>

#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"

namespace vr {

bool EditMask::numericMask() const
{
    const std::string m = mask();
    if (m.empty()) return false;
    return m.find_first_not_of("#0,.-") == std::string::npos && m.find('#') != std::string::npos;
}

void EditMask::propertyChanged(const std::string& lowerName)
{
    if (lowerName == "text" && numericMask()) {
        const std::string t = text();
        std::string kept;
        for (char c : t) {
            if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && kept.empty())) kept += c;
        }
        if (kept != t) storeFromPeer("text", kept);
    }
    EditControl::propertyChanged(lowerName);
}

}  // namespace vr
