// An edit mask on a line edit while the person types, for the edit mask control and a DataPane cell's
// editor alike: a numeric mask takes only digits within its places before and after the point (separators
// before it, a minus only when the mask starts with one); a string mask only what fits its positions, its
// literals standing in between. Private to the runtime.
#pragma once

#include <string>

class QLineEdit;
class QString;

namespace vr::ui {

// Makes the edit follow the mask from now on, showing `text`, as a number's picture when `number` (a numeric
// mask where its holder keeps a number) and as a string mask else; "", or a string mask without a position,
// lets it take any text. Giving the mask it follows already and the text it shows changes nothing (the caret stays
// where it is). A string mask's position holds one character whatever it takes in the code: a mask with a ";",
// or a text with a character beyond the first plane of the code (an emoji), is followed through a validator
// instead of the widget's own mask language, which holds neither; so is an edit as soon as such a character
// is typed, pasted or sent by an input method.
void followMask(QLineEdit& edit, const std::string& mask, const QString& text, bool number);

// What the person typed into the edit: its text, "" while the string mask it follows has all its positions
// empty and only its literals show.
std::string typedText(const QLineEdit& edit);

}  // namespace vr::ui
