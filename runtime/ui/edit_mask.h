// The edit mask: an edit whose text follows a mask, with an optional spin. Numeric masks ("###",
// "##0.00#", "###,###.00") show a number in the mask's format; string masks ("!!!-###", "@@@-@@@") place
// characters at the mask's positions and keep its other characters as they stand.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/edit_control.h"

namespace vr {

class EditMask : public EditControl {
    VR_CLASS_EX(EditMask, EditControl, "editmask", ::vr::ObjectKind::EditMask)
public:
    EditMask();

    std::string mask() const { return textProp("mask"); }
    void setMask(std::string v) { setProperty("mask", std::move(v)); }
    bool spin() const { return boolProp("spin"); }
    void setSpin(bool v) { setProperty("spin", v); }
    double increment() const { return getProperty("increment").toDouble(); }
    void setIncrement(double v) { setProperty("increment", v); }
    // "min~max"; either side may be empty ("0~": no maximum).
    std::string minMax() const { return textProp("minmax"); }
    void setMinMax(std::string v) { setProperty("minmax", std::move(v)); }

    // The mask's language is the one a DataPane cell's editor follows too (runtime/builtins/edit_mask_text.h).
    bool numericMask() const;
    // A text as the mask shows it ("100%" under "###" gives "100", "abcdef" under "@@@-@@@" "abc-def").
    std::string maskedText(const std::string& text) const;

protected:
    void propertyChanged(const std::string& lowerName) override;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user pressed the spin's up (steps > 0) or down. The number moves by Increment
    // within MinMax and is shown under the mask; this counts as the user's edit.
    void userSpun(int32_t steps);
    // Leaving shows the typed number under the mask before modified is raised.
    void userLeft() override;
};

}  // namespace vr
