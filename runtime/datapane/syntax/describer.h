// Answers Describe requests against a definition: one or several blank-separated attribute paths and
// Evaluate('expr', row) calls, one answer per line.
#pragma once

#include <string>
#include <string_view>

namespace vr::dp {

class PaneModel;
class Evaluator;

class Describer {
public:
    Describer(const PaneModel& model, Evaluator* evaluator) : m_model(model), m_evaluator(evaluator) {}

    // "!" unknown object or attribute, "?" no value; several requests → answers joined by "\n".
    std::string describe(std::string_view request) const;
    // One attribute path ("DataPane.Objects", "name.x", "#2.dbname").
    std::string describePath(std::string_view path) const;

    // The Describe form of a stored value: an expression form "<default>\t<expr>" in double quotes (escaped
    // so that Modify takes it back verbatim), any other value as it is.
    static std::string describeForm(const Attribute& value);

private:
    std::string pane(const std::string& rest) const;
    std::string object(const std::string& name, const std::string& attr) const;
    std::string editStyle(int objectIndex, const std::string& attr) const;

    const PaneModel& m_model;
    Evaluator* m_evaluator;
};

// The lower-case edit style of a column object's attributes ("edit", "dddw", ...).
class AttributeList;
std::string editStyleOf(const AttributeList& attrs);

}  // namespace vr::dp
