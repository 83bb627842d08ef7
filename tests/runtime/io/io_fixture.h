// A temporary folder mapped as drive c (with c:\windows) and made the working directory for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/io/drive_map.h"

namespace vr::test {

// Gives each test a new folder tree under /tmp, maps it as drive c and works inside it, then
// removes it. The working directory and the drive map belong to the whole process, so TearDown
// must put both back, and a derived fixture with its own TearDown has to call this one. The
// helpers take host-style names relative to m_root, such as "c/a.txt".
class TempDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/vr-io-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        std::filesystem::create_directories(m_root + "/c/windows");
        std::filesystem::create_directories(m_root + "/work");
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_root + "/work");
        DriveMap::instance().setDrives({{'c', m_root + "/c"}});
        DriveMap::instance().setWindowsDirectory("");
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldCwd);
        std::error_code ec;
        // A test may have taken rights away, which would stop the removal. The root comes first
        // because the walk below does not visit it.
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ec);
        // A folder gets its rights back before the iterator steps into it. Links are passed over,
        // since changing their permissions would change the target, perhaps outside the tree.
        for (auto& e : std::filesystem::recursive_directory_iterator(m_root, ec))
            if (!e.is_symlink()) std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                                              std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_root, ec);
        DriveMap::instance().reload();
    }
    std::string path(const std::string& rel) const { return m_root + "/" + rel; }
    void write(const std::string& rel, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel) const
    {
        // A missing file reads as "", the same as an empty one.
        std::ifstream in(path(rel), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_root;
    std::filesystem::path m_oldCwd;
};

}  // namespace vr::test
