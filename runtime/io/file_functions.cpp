// Open-file table and the platform's file functions over POSIX descriptors.
#include "runtime/io/file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <random>

#include "runtime/io/drive_map.h"
#include "runtime/io/os_files.h"

namespace fs = std::filesystem;

namespace vr {

namespace {

// State behind one file number. It has no destructor that closes fd, so a descriptor stored in the
// table stays open until FileClose takes the entry out.
struct OpenFile {
    int fd = -1;
    FileMode mode = FileMode::Line;
    FileAccess access = FileAccess::Read;
    FileLock lock = FileLock::Shared;
    std::string target;  // host path of the file as named
    std::string temp;  // replace mode: the file being written
    // Set by a failed write and never cleared: FileClose then reports -1 and, in replace mode,
    // discards the new contents.
    bool failed = false;
    std::string buffer;  // line-mode read-ahead
    // Bytes of `buffer` before this position were delivered. Those after it were read from fd but
    // not yet handed out, so the descriptor's own offset runs ahead of the caller's position by
    // that many bytes.
    size_t bufferPos = 0;
    bool eof = false;
};

std::map<int, OpenFile>& table()
{
    static std::map<int, OpenFile> files;
    return files;
}

// Whether an open holding `lock` forbids another open with `access`.
bool excludes(FileLock lock, FileAccess access)
{
    switch (lock) {
    case FileLock::LockReadWrite: return true;
    case FileLock::LockRead: return access == FileAccess::Read;
    case FileLock::LockWrite: return access == FileAccess::Write;
    default: return false;
    }
}

// Another open of the same file in this process that the new one conflicts with.
bool lockConflict(const std::string& target, FileAccess access, FileLock lock)
{
    for (const auto& [n, f] : table()) {
        if (f.target != target) continue;
        // Checked both ways, as either open may forbid the other. With the default locks, two
        // writers of one file conflict, while a reader (Shared) and a writer (LockWrite) do not.
        if (excludes(f.lock, access) || excludes(lock, f.access)) return true;
    }
    return false;
}

// The lowest free number, so closed ones are reused: with 1 and 3 open the next is 2.
int nextNumber()
{
    int n = 1;
    while (table().count(n)) ++n;
    return n;
}

// write may take only part of the data, so it is repeated from where it stopped; a signal's
// interruption is not an error.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t w = ::write(fd, data, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

// The file to rewrite: the target of a symbolic link, so that the link survives the rename.
std::string realTarget(const std::string& host)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(host, ec))) {
        fs::path resolved = fs::canonical(host, ec);
        if (!ec) return resolved.string();
    }
    return host;
}

// The name lies in the target's own folder, since rename cannot move a file across file systems.
// "/srv/c/a.txt" gives "/srv/c/.a.txt.vrtmp" followed by a random number below 1000000000.
std::string tempNameFor(const std::string& target)
{
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path p(target);
    return (p.parent_path() / ("." + p.filename().string() + ".vrtmp" + std::to_string(rng() % 1000000000))).string();
}

// Repeats short reads until a piece of kFilePieceSize bytes is full or the file ends, so a shorter
// result means the end was reached. The end is reported as kFileEof only when nothing at all was
// read.
long readStream(OpenFile& f, std::string& out)
{
    out.assign(static_cast<size_t>(kFilePieceSize), '\0');
    size_t got = 0;
    while (got < out.size()) {
        ssize_t r = ::read(f.fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return -1;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    if (got == 0) return kFileEof;
    return static_cast<long>(got);
}

// Returns the line's length without its line end, so an empty line gives 0 and is distinct from
// kFileEof. For "ab\r\ncd" successive calls give 2, 2 and kFileEof.
long readLine(OpenFile& f, std::string& out)
{
    std::string line;
    for (;;) {
        if (f.bufferPos >= f.buffer.size()) {
            if (f.eof) break;
            f.buffer.assign(65536, '\0');
            f.bufferPos = 0;
            ssize_t r;
            do {
                r = ::read(f.fd, f.buffer.data(), f.buffer.size());
            } while (r < 0 && errno == EINTR);
            if (r < 0) {
                f.buffer.clear();
                return -1;
            }
            f.buffer.resize(static_cast<size_t>(r));
            if (r == 0) {
                // Remembered so that later calls do not read again; FileSeek clears it.
                f.eof = true;
                break;
            }
        }
        size_t nl = f.buffer.find('\n', f.bufferPos);
        if (nl == std::string::npos) {
            // The line goes on in the next block; what there is of it is kept and the buffer
            // refilled.
            line.append(f.buffer, f.bufferPos, std::string::npos);
            f.bufferPos = f.buffer.size();
            continue;
        }
        line.append(f.buffer, f.bufferPos, nl - f.bufferPos);
        f.bufferPos = nl + 1;
        // Tested on the joined line, not in the buffer, so that a "\r\n" split between two blocks
        // is still removed whole.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out = line;
        return static_cast<long>(out.size());
    }
    if (line.empty()) return kFileEof;
    // The last line has no line end.
    if (line.back() == '\r') line.pop_back();
    out = line;
    return static_cast<long>(out.size());
}

long writeBytes(int fileNumber, const std::string& bytes)
{
    auto it = table().find(fileNumber);
    if (it == table().end() || it->second.access != FileAccess::Write) return -1;
    OpenFile& f = it->second;
    std::string data = bytes;
    if (f.mode == FileMode::Line) data += "\r\n";
    if (!writeAll(f.fd, data.data(), data.size())) {
        f.failed = true;
        return -1;
    }
    // The line end added in line mode is not counted: "abc" writes 5 bytes and returns 3.
    return static_cast<long>(bytes.size());
}

}  // namespace

// Returns a file number for the other calls, or -1. The entry enters the table only after the
// descriptor is open, so a refused open leaves no number behind. Locks are kept in this process's
// table alone; no lock is taken on the file itself.
int FileOpen(const std::string& name, FileMode mode, FileAccess access, FileLock lock, WriteMode writeMode)
{
    std::string host = DriveMap::instance().toHost(name);
    if (host.empty()) return -1;
    if (lock == FileLock::Default) lock = access == FileAccess::Read ? FileLock::Shared : FileLock::LockWrite;
    std::error_code ec;
    if (fs::is_directory(host, ec)) return -1;
    OpenFile f;
    f.mode = mode;
    f.access = access;
    f.lock = lock;
    // A writer works on the link's target, as a rename onto the link's own name would replace the
    // link by a plain file.
    f.target = access == FileAccess::Write ? realTarget(host) : host;
    if (lockConflict(f.target, access, lock)) return -1;

    if (access == FileAccess::Read) {
        f.fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    } else if (writeMode == WriteMode::Append) {
        f.fd = ::open(f.target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    } else {
        // Replace mode: the old contents stay until FileClose puts the new ones in place.
        if ((osFileAttributes(f.target) & kAttrReadOnly) != 0 && FileExists(f.target)) return -1;
        f.temp = tempNameFor(f.target);
        // O_EXCL makes the open fail rather than write into a file that already has the temporary
        // name.
        f.fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        struct stat st;
        // The rename puts a new file in place of the old one, so the old one's permissions and
        // stored attributes are carried over first. Without an old file, the mode is 0666 less the
        // umask.
        if (f.fd >= 0 && ::stat(f.target.c_str(), &st) == 0) {
            ::fchmod(f.fd, st.st_mode & 07777);
            osCopyStoredAttributes(f.target, f.temp);
        }
    }
    if (f.fd < 0) return -1;
    int n = nextNumber();
    table()[n] = std::move(f);
    return n;
}

long FileRead(int fileNumber, std::string& text)
{
    auto it = table().find(fileNumber);
    if (it == table().end() || it->second.access != FileAccess::Read) return -1;
    OpenFile& f = it->second;
    std::string out;
    long r = f.mode == FileMode::Line ? readLine(f, out) : readStream(f, out);
    // On an error the caller's text keeps its former value.
    if (r >= 0) text = std::move(out);
    return r;
}

long FileRead(int fileNumber, Blob& data)
{
    auto it = table().find(fileNumber);
    if (it == table().end() || it->second.access != FileAccess::Read) return -1;
    std::string out;
    long r = readStream(it->second, out);
    if (r >= 0) data.bytes = std::move(out);
    return r;
}

long FileWrite(int fileNumber, const std::string& text) { return writeBytes(fileNumber, text); }
long FileWrite(int fileNumber, const Blob& data) { return writeBytes(fileNumber, data.bytes); }

int64_t FileSeek(int fileNumber, int64_t offset, SeekOrigin origin)
{
    auto it = table().find(fileNumber);
    if (it == table().end()) return -1;
    OpenFile& f = it->second;
    int whence = origin == SeekOrigin::FromBeginning ? SEEK_SET : origin == SeekOrigin::FromCurrent ? SEEK_CUR : SEEK_END;
    // The caller's position lies behind the descriptor's by the unread part of the buffer. With
    // 100 bytes read ahead and 10 delivered, a move by 0 becomes -90 and lands on 10.
    if (origin == SeekOrigin::FromCurrent && f.access == FileAccess::Read)
        offset -= static_cast<int64_t>(f.buffer.size() - f.bufferPos);
    off_t r = ::lseek(f.fd, static_cast<off_t>(offset), whence);
    if (r < 0) return -1;
    // Read-ahead belongs to the old position and is dropped. A failed seek returns before this, so
    // line reading goes on where it was.
    f.buffer.clear();
    f.bufferPos = 0;
    f.eof = false;
    return static_cast<int64_t>(r);
}

int FileClose(int fileNumber)
{
    auto it = table().find(fileNumber);
    if (it == table().end()) return -1;
    OpenFile f = std::move(it->second);
    // The number is given up first, so it is free again even when closing fails and returns -1.
    table().erase(it);
    bool ok = !f.failed;
    // Flushed before the rename, so that a crash cannot leave the file's name on contents that
    // never reached the disk.
    if (!f.temp.empty() && ok) ok = ::fsync(f.fd) == 0;
    if (::close(f.fd) != 0) ok = false;
    if (!f.temp.empty()) {
        if (ok) ok = ::rename(f.temp.c_str(), f.target.c_str()) == 0;
        // When any step failed the temporary file is removed, and the old contents remain under
        // the target's name.
        if (!ok) ::unlink(f.temp.c_str());
    }
    return ok ? 1 : -1;
}

// The size on disk in bytes: for a file being written in replace mode, that of the old contents
// until FileClose. Anything but a regular file gives -1.
int64_t FileLength(const std::string& name)
{
    std::string host = DriveMap::instance().toHost(name);
    if (host.empty()) return -1;
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) return -1;
    auto size = fs::file_size(host, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

bool FileExists(const std::string& name)
{
    std::string host = DriveMap::instance().toHost(name);
    if (host.empty()) return false;
    std::error_code ec;
    // Follows links, so a link to a missing file or to a folder does not count as an existing
    // file.
    auto st = fs::status(host, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool FileDelete(const std::string& name)
{
    std::string host = DriveMap::instance().toHost(name);
    if (host.empty()) return false;
    std::error_code ec;
    // Looks at the link itself, as unlink removes the link and not its target. A link can thus be
    // deleted even when its target is gone, and the read-only test below is left out for it.
    auto st = fs::symlink_status(host, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return false;
    if (!fs::is_symlink(st) && (osFileAttributes(host) & kAttrReadOnly) != 0) return false;
    for (const auto& [n, f] : table())
        if (f.target == host) return false;  // open here: Windows refuses too
    return ::unlink(host.c_str()) == 0;
}

bool DirectoryExists(const std::string& name)
{
    uint32_t a = osFileAttributes(name);
    // The invalid value is ruled out first, since it is no set of attribute bits and must not be
    // tested as one.
    return a != kInvalidAttributes && (a & kAttrDirectory) != 0;
}

int CreateDirectory(const std::string& name) { return osCreateDirectory(name) ? 1 : -1; }
int RemoveDirectory(const std::string& name) { return osRemoveDirectory(name) ? 1 : -1; }
int ChangeDirectory(const std::string& name) { return osSetCurrentDirectory(name) ? 1 : -1; }
std::string GetCurrentDirectory() { return osCurrentDirectory(); }

}  // namespace vr
