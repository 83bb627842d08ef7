// The edit mask: an edit with a mask and an optional spin.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/edit_control.h"

namespace vr {

class EditMask : public EditControl {
    VR_CLASS_EX(EditMask, EditControl, "editmask", ::vr::ObjectKind::EditMask)
public:
    std::string mask() const { return textProp("mask"); }
    void setMask(std::string v) { setProperty("mask", std::move(v)); }
    bool spin() const { return boolProp("spin"); }
    void setSpin(bool v) { setProperty("spin", v); }
    double increment() const { return getProperty("increment").toDouble(); }
    std::string minMax() const { return textProp("minmax"); }
    // A numeric mask ("###", "###,###.00") keeps only the number's characters of a text set by program
    // ("100%" becomes "100").
    bool numericMask() const;

protected:
    void propertyChanged(const std::string& lowerName) override;
};

}  // namespace vr
