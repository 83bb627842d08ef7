// The 16-bit file support library and the 16-bit kernel calls that the 16-bit file service declares,
// answered over the same portable operating-system layer: 0 is success unless a function says otherwise,
// drive numbers count from a = 1 (GetDiskSpace) or a = 0 (GetDriveType), dates and times travel as DOS
// date and time words. Names may be long; figures that DOS held in 16 bits are 64-bit here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/io/os_files.h"

namespace vr::legacy {

int DirectoryCreate(const std::string& name);
bool DirectoryExists(const std::string& name);
int DirectoryRemove(const std::string& name);
// `drive` is the letter the path starts with or a blank; `name` is the whole path.
int ChangeDirectory(char drive, const std::string& name);
std::string CurrentDirectory();
int RenameFile(const std::string& oldName, const std::string& newName);
int GetFileAttr(const std::string& name, uint16_t& attrib);
int SetFileAttr(const std::string& name, uint16_t attrib);
// Last-write date as "m/d/yyyy" and time as "hh:mm:ss" (local time).
int GetFileDateTime(const std::string& name, std::string& date, std::string& time);
int SetFileDateTime(const std::string& name, uint16_t dosDate, uint16_t dosTime);

// The find buffer: the entry found, and the search state the library keeps in it.
struct FindBuffer {
    uint8_t attrib = 0;
    uint16_t wrtime = 0;
    uint16_t wrdate = 0;
    uint64_t size = 0;
    std::string name;
    std::vector<FindEntry> pending;
    size_t next = 0;
};
// Hidden, system and directory entries are found only when the mask holds their bit (the DOS rule).
int FindFirst(const std::string& spec, uint16_t mask, FindBuffer& buffer);
int FindNext(FindBuffer& buffer);
int FindClose(FindBuffer& buffer);

// "m/d/yyyy" and "hh:mm:ss" of DOS words (month or day 0 gives an unreadable date text).
bool ConvDate(uint16_t dosDate, std::string& text);
bool ConvTime(uint16_t dosTime, std::string& text);

struct DiskFree {
    uint64_t totalClusters = 0;
    uint64_t availClusters = 0;
    uint64_t sectorsPerCluster = 0;
    uint64_t bytesPerSector = 0;
};
// >= 0 done, negative when the drive cannot be read.
int GetDiskSpace(int drive, DiskFree& diskFree);
// 0 unknown, 1 no root, 3 fixed.
unsigned GetDriveType(int drive);

// DOS words of a local date and time, and back; words outside 1980-2107 are 0.
uint16_t dosDateWord(int year, int month, int day);
uint16_t dosTimeWord(int hour, int minute, int second);

}  // namespace vr::legacy
