// What the data layer needs to know of one table column: its name, type and width, and the display side
// (format, edit style, code table, drop-down columns) that display text and LookUpDisplay read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/datapane/expr/expr_types.h"

namespace vr::dp {

enum class ColumnKind { Char, Long, Number, Real, Decimal, Date, DateTime, Time, Timestamp, ULong, Integer };

struct CodeEntry {
    std::string display;
    std::string data;
};

struct ColumnSpec {
    std::string name;
    ColumnKind kind = ColumnKind::Char;
    int width = 0;  // char(n); 0 = unlimited
    std::string dbName;
    std::string initial;  // initial value text; "today" = the current date and time
    std::string format;  // display format
    std::string editMask;
    std::string editStyle;  // "edit", "editmask", "ddlb", "dddw", "checkbox", "radiobuttons"
    std::vector<CodeEntry> codeTable;
    std::string checkOn, checkOff;
    std::string dddwDataColumn, dddwDisplayColumn;
    bool required = false;
    bool nilIsNull = false;
    bool update = true;
    bool key = false;
};

// The expression type a column reads as.
XType columnXType(ColumnKind kind);
// Lower-case type text as the syntax writes it ("char(20)", "long" ...).
std::string columnKindText(ColumnKind kind, int width);

}  // namespace vr::dp
