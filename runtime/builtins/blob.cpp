// Blob built-ins.
#include "runtime/builtins/blob.h"

#include "runtime/builtins/text.h"

namespace vr {

// Wraps text as bytes and cuts pieces with the text function Mid, whose position rules BlobMid
// therefore shares.
Blob ToBlob(const std::string& text) { return Blob{text}; }
Blob BlobMid(const Blob& blob, long start) { return Blob{Mid(blob.bytes, start)}; }
Blob BlobMid(const Blob& blob, long start, long length) { return Blob{Mid(blob.bytes, start, length)}; }
long Len(const Blob& blob) { return static_cast<long>(blob.bytes.size()); }

}  // namespace vr
