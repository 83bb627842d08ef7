// One item of a list box as a value record: its index (from 1) and its text. Assignment copies both.
#pragma once

#include <cstdint>
#include <string>

class zeb_n_cst_itemattrib {
public:
    int16_t ii_index = 0;
    std::string is_itemtext;

    bool operator==(const zeb_n_cst_itemattrib&) const = default;
};

class zev_n_cst_itemattrib : public zeb_n_cst_itemattrib {};

class n_cst_itemattrib : public zev_n_cst_itemattrib {};
