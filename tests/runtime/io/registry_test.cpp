// The file-backed registry: case-insensitive keys, deletion of whole keys, listings, the defaults, and
// programs sharing one store.
#include "runtime/io/registry.h"

#include <sys/stat.h>

#include <functional>
#include <vector>

#include "runtime/io/whole_file.h"
#include "tests/runtime/io/child_program.h"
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
        setRegistryLockWait(kRegistryLockWait);
        TempDrive::TearDown();
    }
};

// The registry test's child program (child/registry_child.cpp) started with `args`.
class Child : public ChildProgram {
public:
    explicit Child(const std::vector<std::string>& args) : ChildProgram("VR_REGISTRY_CHILD", args) {}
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

// A key keeps the name it was first written with, whatever case later paths spell it in; only finding it
// ignores case. Listed in the order of the names' letters.
TEST_F(RegistryTest, KeysAreListedAsTheyWereWritten)
{
    const std::string app = "HKEY_CURRENT_USER\\Software\\App";
    for (const char* key : {"Preferences", "logon", "W_Main\\Toolbars", "ZOOM", "preferences\\Columns"})
        ASSERT_EQ(RegistrySet(app + "\\" + key, "x", "1"), 1) << key;
    struct Case {
        std::string key;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"hkey_current_user\\software", {"App"}},
        {app, {"logon", "Preferences", "W_Main", "ZOOM"}},
        {"hkey_current_user\\software\\app\\w_main", {"Toolbars"}},
        {app + "\\PREFERENCES", {"Columns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Array<std::string> names;
        EXPECT_EQ(RegistryKeys(c.key, names), 1);
        std::vector<std::string> listed;
        for (long i = 1; i <= names.upperBound(); ++i) listed.push_back(names.at(i));
        EXPECT_EQ(listed, c.names);
    }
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

// A store that is there and cannot be read reads as empty and is never written over: a folder, a file
// whose reading fails (this process's memory at address 0, which root cannot read either), or a file far
// larger than a store can be.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNotWrittenOver)
{
    const std::string store = path("config/registry.json");
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<bool()> kept;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(store + "/inside"); },
         [&] { return std::filesystem::is_directory(store + "/inside"); }},
        {"a failing read", [&] { std::filesystem::create_symlink("/proc/self/mem", store); },
         [&] { return std::filesystem::is_symlink(store); }},
        {"too large",
         [&] {
             write("config/registry.json", "{}");
             std::filesystem::resize_file(store, kMostWholeFileBytes + 1);
         },
         [&] { return std::filesystem::file_size(store) == kMostWholeFileBytes + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(store);
        std::filesystem::create_directories(path("config"));
        c.make();
        std::string v;
        EXPECT_EQ(RegistryGet("hkey_current_user\\x", "y", v), -1);
        EXPECT_EQ(RegistrySet("hkey_current_user\\x", "y", "z"), -1);
        EXPECT_EQ(RegistryDelete("hkey_current_user\\x", ""), -1);
        EXPECT_TRUE(c.kept());
    }
}

// No change makes the store larger than the reader takes: the whole store would be lost to every later read
// and write. The store stays byte for byte as it was, and its other values are still read and written; a
// store of exactly the most bytes is written and read back. (Large strings are compared with ==: a failure
// would print them.)
TEST_F(RegistryTest, AValueThatWouldMakeTheStoreTooLargeToReadIsRefused)
{
    const std::string store = path("config/registry.json");
    const std::string key = "hkey_current_user\\software\\app";
    ASSERT_EQ(RegistrySet(key, "keep", "1"), 1);
    ASSERT_EQ(RegistrySet(key, "big", ""), 1);
    const std::string before = read("config/registry.json");
    const std::size_t room = kMostWholeFileBytes - before.size();
    EXPECT_EQ(RegistrySet(key, "big", std::string(room + 1, 'x')), -1);
    EXPECT_TRUE(read("config/registry.json") == before);
    std::string v;
    EXPECT_EQ(RegistryGet(key, "keep", v), 1);
    EXPECT_TRUE(v == "1");
    EXPECT_EQ(RegistrySet(key, "keep", "2"), 1);

    const std::string most(room, 'x');
    EXPECT_EQ(RegistrySet(key, "big", most), 1);
    EXPECT_EQ(std::filesystem::file_size(store), kMostWholeFileBytes);
    EXPECT_EQ(RegistryGet(key, "big", v), 1);
    EXPECT_TRUE(v == most);
}

// Two programs sharing a store set 100 values each under one key, both starting once both are ready: every
// value either answered 1 is in the store. They name the store alike, or one by a link (in another folder)
// and one by its target, which the changes replace. They wait as long as the other's changes take: what is
// tested is that nothing is lost, not how fast.
TEST_F(RegistryTest, TwoProgramsSettingValuesAtOnceLoseNone)
{
    constexpr int kEach = 100;
    const std::string key = "hkey_current_user\\software\\app\\shared";
    const std::string wait = std::to_string(std::chrono::milliseconds(std::chrono::minutes(10)).count());
    ASSERT_EQ(RegistrySet(key, "first", "1"), 1);
    std::filesystem::create_directories(path("elsewhere"));
    std::filesystem::create_symlink(path("config/registry.json"), path("elsewhere/link.json"));
    const struct {
        const char* a;
        const char* b;
    } cases[] = {{"config/registry.json", "config/registry.json"}, {"elsewhere/link.json", "config/registry.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        ASSERT_EQ(RegistryDelete(key, ""), 1);
        Child a({path(c.a), "set", key, "a", std::to_string(kEach), wait});
        Child b({path(c.b), "set", key, "b", std::to_string(kEach), wait});
        setTogether(a, b, kEach);

        int kept = 0;
        for (const char* prefix : {"a", "b"}) {
            for (int i = 0; i < kEach; ++i) {
                std::string v;
                if (RegistryGet(key, prefix + std::to_string(i), v) == 1 && v == std::to_string(i)) ++kept;
            }
        }
        EXPECT_EQ(kept, 2 * kEach);
        EXPECT_TRUE(std::filesystem::is_symlink(path("elsewhere/link.json")));
    }
}

// While another program holds the store's lock past the wait, a change answers -1 and the store stays byte
// for byte as it was; reads go on. Once the lock is let go, the change is made.
TEST_F(RegistryTest, AChangeWhileAnotherProgramHoldsTheLockIsRefused)
{
    const std::string key = "hkey_current_user\\software\\app";
    ASSERT_EQ(RegistrySet(key, "keep", "1"), 1);
    const std::string before = read("config/registry.json");
    Child holder({path("config/registry.json"), "hold"});
    ASSERT_EQ(holder.line(), "held");
    setRegistryLockWait(std::chrono::milliseconds(50));
    EXPECT_EQ(RegistrySet(key, "new", "2"), -1);
    EXPECT_EQ(RegistryDelete(key, "keep"), -1);
    EXPECT_EQ(RegistryDelete(key, ""), -1);
    EXPECT_EQ(read("config/registry.json"), before);
    std::string v;
    EXPECT_EQ(RegistryGet(key, "keep", v), 1);
    EXPECT_EQ(v, "1");

    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(RegistrySet(key, "new", "2"), 1);
    EXPECT_EQ(RegistryGet(key, "new", v), 1);
    EXPECT_EQ(v, "2");
}

// A lock file that cannot be opened (a folder in its place) refuses every change: unlocked, a change could
// drop another program's. A pipe in its place is locked as a file is, without waiting for a writer.
TEST_F(RegistryTest, AStoreWhoseLockFileCannotBeOpenedIsNotChanged)
{
    const std::string key = "hkey_current_user\\software\\app";
    ASSERT_EQ(RegistrySet(key, "keep", "1"), 1);
    const std::string before = read("config/registry.json");
    ASSERT_TRUE(std::filesystem::remove(path("config/registry.json.lock")));
    std::filesystem::create_directories(path("config/registry.json.lock"));
    EXPECT_EQ(RegistrySet(key, "new", "2"), -1);
    EXPECT_EQ(RegistryDelete(key, "keep"), -1);
    EXPECT_EQ(read("config/registry.json"), before);

    std::filesystem::remove(path("config/registry.json.lock"));
    ASSERT_EQ(::mkfifo(path("config/registry.json.lock").c_str(), 0600), 0);
    EXPECT_EQ(RegistrySet(key, "new", "2"), 1);
}

}  // namespace
}  // namespace vr::test
