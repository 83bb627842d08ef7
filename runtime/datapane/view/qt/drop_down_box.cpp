// The drop-down cell's combo box: its list or the popup it is given.
#include "runtime/datapane/view/qt/drop_down_box.h"

namespace vr::dpview {

void DropDownBox::showPopup()
{
    if (m_opener && m_opener()) return;
    QComboBox::showPopup();
}

}  // namespace vr::dpview
