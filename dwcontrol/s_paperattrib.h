// One entry of the page-setup dialog's paper-size or paper-source list: the code and the text shown.
#pragma once

#include <cstdint>
#include <string>

struct s_paperattrib {
    int16_t i_val = 0;
    std::string s_type;

    bool operator==(const s_paperattrib&) const = default;
};
