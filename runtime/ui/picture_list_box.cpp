// Picture list of the picture list box.
#include "runtime/ui/picture_list_box.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

VR_DEFINE(vr::PictureListBox)

namespace vr {

int32_t PictureListBox::AddPicture(const std::string& file)
{
    m_pictures.push_back(file);
    return static_cast<int32_t>(m_pictures.size());
}

}  // namespace vr
