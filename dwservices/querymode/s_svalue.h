// One value of a pick list handed to the list-selection dialog as data: the operator list's rows.
#pragma once

#include <vector>

#include "dwservices/selection/selection_row.h"
#include "runtime/core/object.h"

class s_svalue : public vr::NonVisualObject, public selection_row {
    VR_CLASS(s_svalue, vr::NonVisualObject)
public:
    String s_value = std::string();
    std::vector<vr::Value> selectionValues() const override { return {s_value.isNull() ? vr::Value() : vr::Value(*s_value)}; }
};
