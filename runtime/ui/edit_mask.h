// The edit mask: an edit whose text follows a mask, with an optional spin. Numeric masks ("###",
// "##0.00#", "###,###.00") show a number in the mask's format; string masks ("!!!-###", "@@@-@@@") place
// characters at the mask's positions and keep its other characters as they stand.
#pragma once

#include <cstdint>
#include <optional>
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

    // Only "#", "0", "," and "." (and a leading "-"), with at least one "#".
    bool numericMask() const;
    // A text as the mask shows it. Numeric masks keep the number of the text ("100%" gives "100", 1.5 under
    // "##0.00#" gives "1.50"; a text without digits stays empty). String masks take the text's characters
    // in order for the mask's positions, skipping those a position does not accept; a text that fills no
    // position stays empty.
    std::string maskedText(const std::string& text) const;
    // A string mask's characters that are not positions (the "-" of "@@@-@@@").
    std::string maskLiterals() const;
    // Position kinds of a string mask: '#' digit, 'a' letter or digit, 'x' any, '!' any upper-cased,
    // '^' any lower-cased; nullopt for a literal. "@" and "X"/"A" are positions too.
    static std::optional<char> positionKind(char maskChar);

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
