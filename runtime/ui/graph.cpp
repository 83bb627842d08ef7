// Defines the class of graph.h once: its name, factory and members.
#include "runtime/ui/graph.h"

VR_DEFINE(vr::Graph)
