// How the program's heap behaves, set once where the runtime starts.
#pragma once

namespace vr {

// Large blocks (a column of a million rows, a filter's row list) come from the heap and what is freed stays
// there for the next operation, instead of each large block being mapped fresh from the system and
// faulted in page by page, then handed back when freed. Safe to call more than once.
void configureAllocator();

}  // namespace vr
