// The platform's enumerations that services convert to and from text. They are distinct types so that
// overloads can tell them apart; values outside the listed ones stay representable (a stored 5 is a
// ToolbarAlignment all the same) because settings read back from files may hold anything.
#pragma once

#include <cstdint>

namespace vr {

enum class ToolbarAlignment : int16_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Floating = 4 };
enum class WindowState : int16_t { Normal = 0, Minimized = 1, Maximized = 2 };
enum class SqlPreviewType : int16_t { Select = 1, Insert = 2, Delete = 3, Update = 4 };
enum class Icon : int16_t { Information = 0, StopSign = 1, Exclamation = 2, Question = 3, None = 4 };
enum class Button : int16_t { OK = 0, OKCancel = 1, RetryCancel = 2, AbortRetryIgnore = 3, YesNo = 4, YesNoCancel = 5 };

}  // namespace vr
