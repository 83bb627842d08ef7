// An edit mask on a line edit while the person types, for the edit mask control and a DataPane cell's
// editor alike: a numeric mask takes only digits within its places before and after the point (separators
// before it, a minus only when the mask starts with one); a string mask only what fits its positions, its
// literals standing in between. Private to the runtime.
#pragma once

#include <string>

class QLineEdit;

namespace vr::ui {

// Makes the edit follow the mask from now on; "", or a string mask without a position, lets it take any text.
// Giving the mask it follows already changes nothing (the caret stays where it is).
void followMask(QLineEdit& edit, const std::string& mask);

// What the person typed into the edit: its text, "" while the string mask it follows has all its positions
// empty and only its literals show.
std::string typedText(const QLineEdit& edit);

}  // namespace vr::ui
