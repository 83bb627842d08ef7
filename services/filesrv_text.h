// Small helpers the file and INI services share: the platform's blank trim, the string service's trims of
// blanks and non-printable characters and its backward search, and the numerical service's bit test.
#pragma once

#include <cstdint>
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
// Bit n (1 = lowest) of an attribute word, read as a 32-bit long.
bool bit(uint32_t word, uint16_t n);
std::string upper(std::string s);

}  // namespace filesrv
