// The parse tree of a DataPane expression, before names are bound to columns.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vr::dp {

struct Ast;
using AstPtr = std::unique_ptr<Ast>;

struct CaseArm {
    // Each test: an equality value, a range "a TO b", or "IS <op> value".
    struct Test {
        enum class Kind { Equal, Range, Is } kind = Kind::Equal;
        std::string op;  // for Is
        AstPtr a, b;
    };
    std::vector<Test> tests;
    AstPtr result;
};

struct Ast {
    enum class Kind { Number, String, Name, ColumnNumber, Unary, Binary, Call, Case };
    Kind kind = Kind::Number;
    std::string text;  // name, operator (lower case for and/or/not), string value
    double number = 0;
    std::vector<AstPtr> args;  // operands or call arguments
    // Aggregate scope ("all", "group", "page", ...; "" = all rows), the group level of "for group n", and
    // "distinct" with the expressions after it, which decide the rows that count (none: the values do).
    std::string scope;
    int level = 0;
    bool distinct = false;
    std::vector<AstPtr> distinctBy;
    // Case: args[0] is the subject, arms the WHEN parts, args[1] (optional) the ELSE value.
    std::vector<CaseArm> arms;
    size_t offset = 0;  // position in the text, for messages
};

}  // namespace vr::dp
