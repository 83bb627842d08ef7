// Small text helpers the file and INI services share: the platform's blank trim, the trims of blanks and
// non-printable characters, and the backward search.
#pragma once

#include <string>

namespace filesrv {

// Removes leading and trailing blanks (code 32 only).
std::string trimBlanks(const std::string& s);
// Removes leading (and, for trimNonPrint, trailing) characters outside codes 33-126.
std::string leftTrimNonPrint(const std::string& s);
std::string trimNonPrint(const std::string& s);
// 1-based position of the last occurrence of `target`; 0 when none or `target` is empty.
size_t lastPos(const std::string& text, const std::string& target);
std::string lower(std::string s);
std::string upper(std::string s);

}  // namespace filesrv
