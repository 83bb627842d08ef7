// The file-backed registry: case-insensitive keys, deletion of whole keys, listings and the defaults.
#include "runtime/io/registry.h"

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

class RegistryTest : public TempDrive {
protected:
    void SetUp() override
    {
        TempDrive::SetUp();
        setRegistryFile(path("config/registry.json"));
    }
    void TearDown() override
    {
        setRegistryFile("");
        TempDrive::TearDown();
    }
};

TEST_F(RegistryTest, SetGetAndDelete)
{
    std::string v = "untouched";
    EXPECT_EQ(RegistryGet("hkey_current_user\\software\\app\\logon", "userid", v), -1);
    EXPECT_EQ(v, "untouched");
    EXPECT_EQ(RegistrySet("HKEY_CURRENT_USER\\Software\\App\\logon", "UserID", "dba"), 1);
    EXPECT_EQ(RegistryGet("hkey_current_user\\software\\app\\LOGON", "userid", v), 1);
    EXPECT_EQ(v, "dba");
    EXPECT_EQ(RegistrySet("", "userid", "x"), -1);

    RegistrySet("hkey_current_user\\software\\app\\w_main\\Preferences", "window.x", "10");
    Array<std::string> names;
    EXPECT_EQ(RegistryKeys("hkey_current_user\\software\\app", names), 1);
    EXPECT_EQ(names, (Array<std::string>{"logon", "w_main"}));
    EXPECT_EQ(RegistryValues("hkey_current_user\\software\\app\\logon", names), 1);
    EXPECT_EQ(names, (Array<std::string>{"UserID"}));
    EXPECT_EQ(RegistryKeys("hkey_current_user\\nothing", names), -1);

    EXPECT_EQ(RegistryDelete("hkey_current_user\\software\\app", ""), 1);
    EXPECT_EQ(RegistryGet("hkey_current_user\\software\\app\\w_main\\preferences", "window.x", v), -1);
    EXPECT_EQ(RegistryDelete("hkey_current_user\\software\\app", ""), -1);
}

TEST_F(RegistryTest, DesktopDefaultsUntilSet)
{
    std::string v;
    EXPECT_EQ(RegistryGet("hkey_current_user\\control panel\\colors", "buttonface", v), 1);
    EXPECT_EQ(v, "192 192 192");
    EXPECT_EQ(RegistryGet("hkey_current_user\\control panel\\desktop\\windowmetrics", "borderwidth", v), 1);
    EXPECT_EQ(v, "2");
    RegistrySet("hkey_current_user\\control panel\\colors", "ButtonFace", "1 2 3");
    EXPECT_EQ(RegistryGet("hkey_current_user\\control panel\\colors", "buttonface", v), 1);
    EXPECT_EQ(v, "1 2 3");
}

TEST_F(RegistryTest, AGarbledStoreReadsAsEmpty)
{
    write("config/registry.json", "{not json");
    std::string v;
    EXPECT_EQ(RegistryGet("hkey_current_user\\x", "y", v), -1);
    EXPECT_EQ(RegistrySet("hkey_current_user\\x", "y", "z"), 1);
    EXPECT_EQ(RegistryGet("hkey_current_user\\X", "Y", v), 1);
}

// A store that is there and cannot be read reads as empty and is never written over: a folder, or a file
// whose reading fails (this process's memory at address 0, which root cannot read either).
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNotWrittenOver)
{
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a failing read");
        std::filesystem::remove_all(path("config/registry.json"));
        std::filesystem::create_directories(path("config"));
        if (folder) std::filesystem::create_directories(path("config/registry.json/inside"));
        else std::filesystem::create_symlink("/proc/self/mem", path("config/registry.json"));
        std::string v;
        EXPECT_EQ(RegistryGet("hkey_current_user\\x", "y", v), -1);
        EXPECT_EQ(RegistrySet("hkey_current_user\\x", "y", "z"), -1);
        EXPECT_EQ(RegistryDelete("hkey_current_user\\x", ""), -1);
        EXPECT_EQ(std::filesystem::is_directory(path("config/registry.json/inside")), folder);
        EXPECT_EQ(std::filesystem::is_symlink(path("config/registry.json")), !folder);
    }
}

}  // namespace
}  // namespace vr::test
