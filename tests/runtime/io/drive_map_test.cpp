// Mapping Windows-shaped names onto the host folders of the drive map.
#include "runtime/io/drive_map.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

using DriveMapTest = TempDrive;

// Checks that Windows-shaped names become host paths, and host paths become names again, through
// the one shared DriveMap. The fixture points drive c at a temporary folder, the tests create
// files there in mixed case, and a lookup in another case must answer the case found on disk. The
// last two tests call reload(), which replaces the fixture's drives with those from the
// environment, so each also puts the variables out of the way again.
TEST_F(DriveMapTest, MapsDriveLettersBothSeparatorsAndAnyCase)
{
    write("c/windows/WIN.INI", "x");
    write("c/Kelv/bf5i32/BF.INI", "y");
    auto& map = DriveMap::instance();
    EXPECT_EQ(map.toHost("c:\\windows\\win.ini"), path("c/windows/WIN.INI"));
    EXPECT_EQ(map.toHost("C:/WINDOWS/Win.Ini"), path("c/windows/WIN.INI"));
    EXPECT_EQ(map.toHost("c:\\KELV\\BF5I32\\bf.ini"), path("c/Kelv/bf5i32/BF.INI"));
    // Missing parts keep the case given; the existing prefix is still resolved.
    EXPECT_EQ(map.toHost("c:\\windows\\New\\a.txt"), path("c/windows/New/a.txt"));
    EXPECT_EQ(map.toHost("c:\\"), path("c"));
    // Without a drive letter the name is taken from the root of c, although the working folder,
    // work, lies outside c's folder.
    EXPECT_EQ(map.toHost("\\windows\\win.ini"), path("c/windows/WIN.INI"));
}

TEST_F(DriveMapTest, UnmappableNamesAnswerEmpty)
{
    auto& map = DriveMap::instance();
    EXPECT_EQ(map.toHost(""), "");
    EXPECT_EQ(map.toHost("\\\\server\\share\\f.doc"), "");
    EXPECT_EQ(map.toHost("q:\\x"), "");
    // The length is given because a string made from the bare literal would stop at the embedded
    // zero and be the mappable c:\a.
    EXPECT_EQ(map.toHost(std::string("c:\\a\0b", 7)), "");
}

TEST_F(DriveMapTest, RelativeAndHostPaths)
{
    write("work/Sub/File.txt", "x");
    auto& map = DriveMap::instance();
    // A relative name starts at the working directory, which the fixture has set to work.
    EXPECT_EQ(map.toHost("sub\\file.TXT"), path("work/Sub/File.txt"));
    // A host path is accepted as it is, but its parts are still matched without regard to case.
    EXPECT_EQ(map.toHost(path("work/SUB/file.txt")), path("work/Sub/File.txt"));
    EXPECT_EQ(map.toWindows(path("c/dir/f.txt")), "c:\\dir\\f.txt");
    EXPECT_EQ(map.toWindows(path("c")), "c:\\");
    // A path under no mapped folder comes back unchanged.
    EXPECT_EQ(map.toWindows("/elsewhere/f"), "/elsewhere/f");
}

TEST_F(DriveMapTest, ReadsTheEnvironmentVariable)
{
    ::setenv("VR_DRIVE_MAP", ("c=" + path("c") + "; D:=" + path("work") + ";bad;=x").c_str(), 1);
    // Only reload() needs the variable, so it is unset before the checks. The malformed entries
    // "bad" and "=x" must not keep c and D from being read.
    DriveMap::instance().reload();
    ::unsetenv("VR_DRIVE_MAP");
    EXPECT_EQ(DriveMap::instance().driveFolder('d'), path("work"));
    EXPECT_EQ(DriveMap::instance().driveFolder('C'), path("c"));
    EXPECT_EQ(DriveMap::instance().windowsDirectory(), path("c/windows"));
}

// A configuration file that cannot be read counts as none; reading it ends nothing.
TEST_F(DriveMapTest, AConfigurationThatCannotBeReadCountsAsNone)
{
    // Making a folder inside drives.conf turns drives.conf itself into a directory, which cannot
    // be read as a file, even by root.
    std::filesystem::create_directories(path("cfg/vrelmont/drives.conf/inside"));
    // The value is copied because the pointer from getenv may not outlive a later setenv. A
    // variable that was not set is kept as nullopt, so that it is unset again and not left empty.
    auto keep = [](const char* name) { const char* v = std::getenv(name); return v ? std::optional<std::string>(v) : std::nullopt; };
    const std::optional<std::string> config = keep("XDG_CONFIG_HOME"), data = keep("XDG_DATA_HOME"), map = keep("VR_DRIVE_MAP");
    ::setenv("XDG_CONFIG_HOME", path("cfg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    ::unsetenv("VR_DRIVE_MAP");
    DriveMap::instance().reload();
    // The answer is taken now and checked only after the environment is restored.
    const std::string c = DriveMap::instance().driveFolder('c');
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}, std::pair{"VR_DRIVE_MAP", map}})
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    EXPECT_EQ(c, path("data/vrelmont/drives/c"));
}

}  // namespace
}  // namespace vr::test
