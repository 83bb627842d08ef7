// The edit mask's masks and spin, kept in the object so that its text follows the mask whether or not it
// is shown.
#include "runtime/ui/edit_mask.h"

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/ui/qt/peer.h"

// Keeps the text property in its masked form by rewriting it whenever text or mask is set, when
// the user spins, and when the user leaves. The rewrites use storeFromPeer, which does not call
// propertyChanged again.
VR_DEFINE(vr::EditMask)

namespace vr {

EditMask::EditMask()
{
    setClassDefault("increment", 1.0);
}

bool EditMask::numericMask() const { return editmask::fitsANumber(mask()); }

std::string EditMask::maskedText(const std::string& text) const { return editmask::shown(mask(), text); }

void EditMask::userSpun(int32_t steps)
{
    if (!numericMask() || displayOnly() || steps == 0) return;
    const std::string shown = editmask::spun(mask(), text(), steps, increment(), minMax());
    userEdited(shown, static_cast<int32_t>(shown.size()) + 1, 0);
    // userEdited does not update the widget, because typing starts there; a spun value is computed
    // here and has to be pushed.
    if (peer()) peer()->sync("text");
}

void EditMask::userLeft()
{
    const std::string shown = maskedText(text());
    if (shown != text()) {
        // Bypassing propertyChanged keeps the changed flag, so the base userLeft below can still
        // raise modified.
        storeFromPeer("text", shown);
        SelectText(static_cast<int32_t>(shown.size()) + 1, 0);
        if (peer()) peer()->sync("text");
    }
    EditControl::userLeft();
}

void EditMask::propertyChanged(const std::string& lowerName)
{
    if (lowerName == "text" || lowerName == "mask") {
        const std::string t = text();
        const std::string shown = maskedText(t);
        if (shown != t) storeFromPeer("text", shown);
        // setProperty syncs only the property that was set, so a new mask must push the
        // reformatted text itself.
        if (lowerName == "mask" && peer()) peer()->sync("text");
    }
    EditControl::propertyChanged(lowerName);
}

}  // namespace vr
