// The platform's text built-ins over byte strings: one byte is one character, positions are 1-based, a
// blank is code 32 only, and case mapping touches the ASCII letters only. Every function accepts any
// input (negative, zero or huge positions and lengths) and answers the documented value; NULL arguments
// give NULL through the Nullable overloads.
#pragma once

#include <string>

#include "runtime/builtins/null_lift.h"

namespace vr {

// Position of the first occurrence of `target` at or after `start`; 0 when there is none, when `start`
// lies below 1 or beyond the end, or when `target` is empty.
long Pos(const std::string& text, const std::string& target, long start = 1);

// The characters from `start` (to the end, or at most `length` of them). A start below 1 or a negative
// length gives ""; a start beyond the end gives "".
std::string Mid(const std::string& text, long start);
std::string Mid(const std::string& text, long start, long length);
std::string Left(const std::string& text, long n);
std::string Right(const std::string& text, long n);
long Len(const std::string& text);

std::string Upper(const std::string& text);
std::string Lower(const std::string& text);

std::string Trim(const std::string& text);
std::string LeftTrim(const std::string& text);
std::string RightTrim(const std::string& text);

// n blanks; "" for n below 1. Space and Fill raise the overflow run-time error for n beyond 2^30.
std::string Space(long n);
// `chars` repeated and cut to n characters; "" when `chars` is empty or n below 1.
std::string Fill(const std::string& chars, long n);
// `text` with n characters from `start` replaced by `replacement`. A start beyond the end appends; a
// start below 1 or a negative n gives "".
std::string Replace(const std::string& text, long start, long n, const std::string& replacement);

// The character of a code (its low 8 bits), and the code (0-255) of a text's first character (0 for "").
char Char(long code);
int Asc(const std::string& text);
int Asc(char c);

VR_LIFT_NULL(Pos)
VR_LIFT_NULL(Mid)
VR_LIFT_NULL(Left)
VR_LIFT_NULL(Right)
VR_LIFT_NULL(Len)
VR_LIFT_NULL(Upper)
VR_LIFT_NULL(Lower)
VR_LIFT_NULL(Trim)
VR_LIFT_NULL(LeftTrim)
VR_LIFT_NULL(RightTrim)
VR_LIFT_NULL(Space)
VR_LIFT_NULL(Fill)
VR_LIFT_NULL(Replace)
VR_LIFT_NULL(Char)
VR_LIFT_NULL(Asc)

}  // namespace vr
