// One built-in DataPane object of the program: its name and its syntax text, generated at configure time
// from data/datapanes/*.dps (builtin_datapanes_text.cpp.in).
#pragma once

#include <cstddef>

namespace vr::data {

struct BuiltinDataPane {
    const char* name;
    const char* syntax;
};

extern const BuiltinDataPane kBuiltinDataPanes[];
extern const size_t kBuiltinDataPaneCount;

}  // namespace vr::data
