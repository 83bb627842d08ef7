// The graph control: kept with its Title; it draws an inert placeholder.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class Graph : public Control {
    VR_CLASS_EX(Graph, Control, "graph", ::vr::ObjectKind::Graph)
public:
    Graph() { setClassDefault("title", std::string()); }
    std::string title() const { return textProp("title"); }
    void setTitle(std::string v) { setProperty("title", std::move(v)); }
};

}  // namespace vr
