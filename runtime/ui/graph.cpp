// The graph control: kept with its Title; it draws an inert placeholder.
#include "runtime/ui/graph.h"

VR_DEFINE(vr::Graph)
