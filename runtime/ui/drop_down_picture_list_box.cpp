// Picture list of the drop-down picture list box.
#include "runtime/ui/drop_down_picture_list_box.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

VR_DEFINE(vr::DropDownPictureListBox)

namespace vr {

int32_t DropDownPictureListBox::AddPicture(const std::string& file)
{
    m_pictures.push_back(file);
    return static_cast<int32_t>(m_pictures.size());
}

}  // namespace vr
