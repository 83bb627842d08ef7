// The rich-text edit: kept as a plain multi-line text.
#include "runtime/ui/rich_text_edit.h"

VR_DEFINE(vr::RichTextEdit)
