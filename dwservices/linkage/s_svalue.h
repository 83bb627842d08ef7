// One text offered in a pick list (query mode's operators are a list of these); a plain value.
#pragma once

#include <string>

struct s_svalue {
    std::string s_value;

    bool operator==(const s_svalue&) const = default;
};
