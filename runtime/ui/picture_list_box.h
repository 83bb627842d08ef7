// The picture list box: a list box with a picture list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/list_box.h"

namespace vr {

class PictureListBox : public ListBox {
    VR_CLASS_EX(PictureListBox, ListBox, "picturelistbox", ::vr::ObjectKind::PictureListBox)
public:
    int32_t AddPicture(const std::string& file);
    const std::vector<std::string>& pictures() const { return m_pictures; }

private:
    std::vector<std::string> m_pictures;
};

}  // namespace vr
