// Blob built-ins: blobs from text, joining, pieces and lengths. A blob is a counted byte sequence; its text
// form is its bytes unchanged.
#pragma once

#include <string>

#include "runtime/builtins/null_lift.h"
#include "runtime/core/value.h"

namespace vr {

Blob ToBlob(const std::string& text);
// Up to `length` bytes from the 1-based position `start` (to the end without a length); an empty blob
// for a start below 1 or beyond the end, or a negative length.
Blob BlobMid(const Blob& blob, long start);
Blob BlobMid(const Blob& blob, long start, long length);
long Len(const Blob& blob);

inline Blob operator+(const Blob& a, const Blob& b) { return Blob{a.bytes + b.bytes}; }
inline Blob& operator+=(Blob& a, const Blob& b)
{
    a.bytes += b.bytes;
    return a;
}

VR_LIFT_NULL(ToBlob)
VR_LIFT_NULL(BlobMid)

}  // namespace vr
