// The platform's file functions: open in line or stream mode, read, write, seek, close, length, exists and
// delete. Names are Windows-shaped or host paths (see drive_map.h). Files are numbered like the platform's
// file numbers; every failure is an answer, never an exception.
//
// A write open in replace mode writes into a temporary file beside the target, which FileClose renames over
// the target in one step: a failed write or a crash leaves the old contents whole.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/value.h"

namespace vr {

enum class FileMode { Line, Stream };
enum class FileAccess { Read, Write };
// Default: no lock for reads, locked against other writers for writes.
enum class FileLock { Default, Shared, LockRead, LockWrite, LockReadWrite };
enum class WriteMode { Append, Replace };

// What FileRead answers at the end of the file: distinct from -1 (error) and from every count.
inline constexpr long kFileEof = -100;
// The most bytes one stream-mode read delivers.
inline constexpr long kFilePieceSize = 32765;

// A file number >= 0, or -1 when the file cannot be opened (missing for reading, not creatable for
// writing, or locked by another open). Opening for writing creates a missing file.
int FileOpen(const std::string& name, FileMode mode = FileMode::Line, FileAccess access = FileAccess::Read,
             FileLock lock = FileLock::Default, WriteMode writeMode = WriteMode::Append);

// Line mode: the next line without its line end (CR LF or LF) into `text`, answering its length (0 for
// an empty line). Stream mode: up to 32,765 bytes, answering the count. kFileEof at the end; -1 on error.
long FileRead(int fileNumber, std::string& text);
long FileRead(int fileNumber, Blob& data);

// Stream mode writes the bytes as they are; line mode adds CR LF. The number of bytes of `text` written,
// or -1. There is no size limit.
long FileWrite(int fileNumber, const std::string& text);
long FileWrite(int fileNumber, const Blob& data);

enum class SeekOrigin { FromBeginning, FromCurrent, FromEnd };
// The new position, or -1.
int64_t FileSeek(int fileNumber, int64_t offset, SeekOrigin origin = SeekOrigin::FromBeginning);

// 1 closed; -1 for an unknown number or when the contents could not be stored (a replace-mode file then
// keeps its old contents).
int FileClose(int fileNumber);

// Size in bytes (64-bit); -1 when the file does not exist.
int64_t FileLength(const std::string& name);
// TRUE for an existing file that is not a directory; "" is missing.
bool FileExists(const std::string& name);
// Deletes one file (not a directory; a read-only file is refused, as on Windows). A symbolic link is
// removed itself, never its target.
bool FileDelete(const std::string& name);

// The platform's directory functions, over the operating-system layer.
bool DirectoryExists(const std::string& name);
// 1 created; -1 when it exists, its parent is missing or it cannot be made.
int CreateDirectory(const std::string& name);
// 1 removed; -1 when missing, not empty or not removable.
int RemoveDirectory(const std::string& name);
// 1 changed; -1 not.
int ChangeDirectory(const std::string& name);
// The full working directory, in Windows form inside a mapped drive.
std::string GetCurrentDirectory();

}  // namespace vr
