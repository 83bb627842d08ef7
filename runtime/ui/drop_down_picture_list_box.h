// The drop-down picture list box: a drop-down list box with a picture list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/drop_down_list_box.h"

namespace vr {

class DropDownPictureListBox : public DropDownListBox {
    VR_CLASS_EX(DropDownPictureListBox, DropDownListBox, "dropdownpicturelistbox",
                ::vr::ObjectKind::DropDownPictureListBox)
public:
    int32_t AddPicture(const std::string& file);
    const std::vector<std::string>& pictures() const { return m_pictures; }

private:
    std::vector<std::string> m_pictures;
};

}  // namespace vr
