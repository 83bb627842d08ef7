// The platform's enumerations that services convert, store or pass on. They are distinct types so that
// overloads can tell them apart; values outside the listed ones stay representable (a stored 5 is a
// ToolbarAlignment all the same) because settings read back from files may hold anything. Services that
// write an enumeration into DataPane syntax or settings use its number.
//
// Enumerations kept beside the objects that use them: the window type and sheet arrangement
// (runtime/ui/window.h), the DataPane buffer (runtime/datapane), the SQL preview function and statement
// type of the engine's sqlpreview event (runtime/db), the object type of TypeOf (runtime/core/object_kind.h)
// and the pointer (runtime/core/event_loop.h).
#pragma once

#include <cstdint>

namespace vr {

enum class ToolbarAlignment : int16_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Floating = 4 };
enum class WindowState : int16_t { Normal = 0, Minimized = 1, Maximized = 2 };
enum class SqlPreviewType : int16_t { Select = 1, Insert = 2, Delete = 3, Update = 4 };
enum class Icon : int16_t { Information = 0, StopSign = 1, Exclamation = 2, Question = 3, None = 4 };
enum class Button : int16_t { OK = 0, OKCancel = 1, RetryCancel = 2, AbortRetryIgnore = 3, YesNo = 4, YesNoCancel = 5 };

// Horizontal alignment as columns and list-view columns number it (Describe ".alignment"). The report
// service reads the number its own way: 0 left, 1 centre, any other value right.
enum class Alignment : int16_t { Left = 0, Right = 1, Center = 2, Justify = 3 };
// Vertical alignment of text; the first value (0) is the one a variable never assigned holds.
enum class VTextAlign : int16_t { Any = 0, Top = 1, Middle = 2, Bottom = 3 };
// Border codes of the DataPane syntax ("0".."6") and of controls' BorderStyle.
enum class Border : int16_t { None = 0, ShadowBox = 1, Box = 2, Resize = 3, Underline = 4, Lowered = 5, Raised = 6 };
// Windows character-set numbers.
enum class FontCharSet : int16_t { Ansi = 0, Default = 1, Symbol = 2, ShiftJis = 128, Oem = 255 };
enum class FontFamily : int16_t { AnyFont = 0, Roman = 1, Swiss = 2, Modern = 3, Script = 4, Decorative = 5 };
enum class FontPitch : int16_t { Default = 0, Fixed = 1, Variable = 2 };
enum class LineStyle : int16_t { Continuous = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Transparent = 5 };
// Sort direction of list views; 0 is the type's default, unsorted.
enum class GrSortType : int16_t { Unsorted = 0, Ascending = 1, Descending = 2 };
// Display of a list view.
enum class ListViewView : int16_t { LargeIcon = 0, Report = 1, SmallIcon = 2, List = 3 };
enum class DragMode : int16_t { Begin = 0, Cancel = 1, End = 2 };
// Virtual-key codes of KeyDown; every other code is representable as well.
enum class KeyCode : int16_t { Back = 8, Shift = 16, Control = 17, Delete = 46 };
// Menu item attributes the framework only stores.
enum class MergeOption : int16_t { File = 0, Window = 2 };
enum class MenuItemType : int16_t { Normal = 0, Exit = 1, About = 2 };

}  // namespace vr
