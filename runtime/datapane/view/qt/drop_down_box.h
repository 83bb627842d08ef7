// The edit control of a drop-down cell: a combo box whose list can be replaced by a popup of our own (the
// child DataPane of a dddw column), so typing, the current text and the chosen value keep one path.
// Private to the runtime.
#pragma once

#include <functional>

#include <QComboBox>

namespace vr::dpview {

class DropDownBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Opens another popup in place of the combo box's list; answers false to fall back to the list.
    void setPopupOpener(std::function<bool()> opener) { m_opener = std::move(opener); }
    void showPopup() override;

private:
    std::function<bool()> m_opener;
};

}  // namespace vr::dpview
