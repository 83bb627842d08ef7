// The `dwo` argument of the DataPane events: the object of the definition an event is about (a column, a
// header text, a compute ...), with its name, band and type as the script reads them (dwo.Name, dwo.Band,
// dwo.Type). A click outside every object gets the DataPane's own object: name "datapane", type "datapane".
#pragma once

#include <string>

#include "runtime/core/object.h"

namespace vr {

class DwObject : public NonVisualObject {
    VR_CLASS_EX(DwObject, NonVisualObject, "dwobject", ::vr::ObjectKind::Inherit)
public:
    const std::string& Name() const { return m_name; }
    const std::string& Band() const { return m_band; }
    const std::string& Type() const { return m_type; }
    void set(std::string name, std::string band, std::string type)
    {
        m_name = std::move(name);
        m_band = std::move(band);
        m_type = std::move(type);
    }

private:
    std::string m_name;
    std::string m_band;
    std::string m_type;
};

}  // namespace vr
