// The pictures the platform names with "!" (toolbar buttons' stock pictures) and the program's own icon,
// so that no button is left blank and no window shows the toolkit's logo. Private to the runtime.
#pragma once

#include <QIcon>
#include <string>

namespace vr::ui {

// The icon of a stock picture name ("Cut!", case-insensitive) or of a picture file (the platform's own
// message pictures "Info.bmp", "Stop.bmp", "Excl.bmp" and "Quest.bmp" when no such file exists); null when
// unknown.
QIcon stockIcon(const std::string& name);
// The program's icon, shown by every window and sheet.
QIcon applicationIcon();

}  // namespace vr::ui
