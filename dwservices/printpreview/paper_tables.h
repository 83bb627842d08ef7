// The page-setup dialog's default paper sizes and paper sources: the DataPane's codes for them (an entry's
// value is its position from 0) and the texts the dialog lists.
#pragma once

#include "dwcontrol/s_paperattrib.h"
#include "runtime/core/array.h"

namespace paper_tables {

// The 42 paper sizes, values 0 to 41.
vr::Array<s_paperattrib> defaultSizes();
// The 13 paper sources, values 0 to 12.
vr::Array<s_paperattrib> defaultSources();

}  // namespace paper_tables
