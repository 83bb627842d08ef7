// Defines the class of rich_text_edit.h once: its name, factory and members.
#include "runtime/ui/rich_text_edit.h"

VR_DEFINE(vr::RichTextEdit)
