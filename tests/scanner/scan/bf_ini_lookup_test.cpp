// The platform INI lookup through win.ini: the keys present, missing or empty, the completion of a
// directory, the error box and the file dialog (chosen, cancelled, a file of another name), and a file
// without "appname".
#include "runtime/io/drive_map.h"
#include "runtime/io/profile.h"
#include "runtime/ui/modal_responder.h"
#include "scanner/bf_ini_lookup.h"
#include "tests/scanner/scanner_fixture.h"

namespace scannertest {
namespace {

// Maps drives c and d to folders under a scratch root, so the DOS paths in the cases reach files
// written here, and scripts the answers to boxes and file dialogs so that no test waits for a
// person.
class BfIniLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before each test, since a win.ini left by an earlier one would decide the next
        // lookup.
        root = vr::dbtest::sqliteDir() / "bfini";
        fs::remove_all(root);
        vr::DriveMap::instance().setDrives({{'c', (root / "c").string()}, {'d', (root / "d").string()}});
        writeFile(root / "c/tools/BF.INI", "[application]\nappname=x\n");
        // A directory named bf.ini beside the file BF.INI, which needs a host file system that
        // tells case apart. It shows that only the upper-case ending is taken as the file name:
        // C:\TOOLS\bf.ini is completed to C:\TOOLS\bf.ini\BF.INI.
        writeFile(root / "c/tools/bf.ini/BF.INI", "[application]\nappname=x\n");
        writeFile(root / "d/dev/BF.INI", "[application]\nappname=x\n");
        // The lookup ends here when win.ini has no InitPath050 at all.
        writeFile(root / "c/kelv/bf5i32/BF.INI", "[application]\nappname=x\n");
        writeFile(root / "c/empty/BF.INI", "[application]\nappname=not_found\n");
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& f) { ADD_FAILURE() << f; });
    }
    // The responder outlives the fixture, so scripting is switched off again for the tests that
    // follow.
    void TearDown() override { vr::responder().setScripted(false); }
    void winIni(const std::string& body) { writeFile(root / "c/windows/win.ini", "[brindleforge]\n" + body); }
    std::string readWinIni() { return readFile(root / "c/windows/win.ini"); }
    fs::path root;
};

TEST_F(BfIniLookupTest, WinIniKeysGiveTheFileWithoutAsking)
{
    struct Case {
        const char* body;
        const char* found;
    } cases[] = {
        {"InitPath050=C:\\TOOLS\\\n", "C:\\TOOLS\\BF.INI"},
        {"InitPath050=C:\\TOOLS\n", "C:\\TOOLS\\BF.INI"},
        {"InitPath050=C:\\TOOLS\\BF.INI\n", "C:\\TOOLS\\BF.INI"},
        {"InitPath050=C:\\TOOLS\\bf.ini\n", "C:\\TOOLS\\bf.ini\\BF.INI"},
        {"InitPath050=BF.INI\nInitPath=d:\\dev\n", "d:\\dev\\BF.INI"},
        {"InitPath=d:\\dev\n", "c:\\kelv\\bf5i32\\BF.INI"},  // InitPath is read only after a bare "BF.INI"
        {"InitPath050=c:\\empty\n", ""},                       // appname=not_found counts as not found
        {"InitPath050=c:\\nowhere\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        winIni(c.body);
        EXPECT_EQ(scanner::getBfIniFile(), c.found);
    }
    // Holds for the two empty results as well: a directory that is named but yields no usable file
    // gives "" without a box.
    EXPECT_TRUE(vr::responder().shown().empty());
}

TEST_F(BfIniLookupTest, NoNameAsksAndRemembersTheChosenDirectory)
{
    winIni("InitPath050=BF.INI\nInitPath=BF.INI\n");
    // Both answers are queued before the call, because the lookup asks for them while it runs.
    vr::responder().answerMessageBox(1);
    vr::responder().answerFile("d:\\dev\\BF.INI");
    EXPECT_EQ(scanner::getBfIniFile(), "d:\\dev\\BF.INI");
    // Stops the test here if fewer were shown, as the lines below index both entries.
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    EXPECT_EQ(vr::responder().shown()[0].title, "BF.INI error");
    EXPECT_EQ(vr::responder().shown()[0].text,
              "The utility was unable to determine the specific pathname to BF.INI.\nThis is required by this utility.");
    EXPECT_EQ(vr::responder().shown()[1].title, "Specify the Location of BF.INI");
    // The directory is stored without the file name or a closing backslash; the next lookup
    // completes it.
    EXPECT_EQ(vr::ProfileString("c:\\windows\\win.ini", "brindleforge", "InitPath050", "?"), "d:\\dev");
    // The next start finds it without asking.
    EXPECT_EQ(scanner::getBfIniFile(), "d:\\dev\\BF.INI");
    // The list grows from the reset in SetUp, so a count still at 2 means the second lookup showed
    // nothing.
    EXPECT_EQ(vr::responder().shown().size(), 2u);
}

TEST_F(BfIniLookupTest, CancelledOrOtherFileWritesNothingToWinIni)
{
    winIni("InitPath050=BF.INI\nInitPath=BF.INI\n");
    vr::responder().answerMessageBox(1);
    vr::responder().cancelFile();
    EXPECT_EQ(scanner::getBfIniFile(), "");
    // The cancelled lookup left both keys at BF.INI, so this one asks again and needs its own
    // answers.
    vr::responder().answerMessageBox(1);
    vr::responder().answerFile("d:\\dev\\other.ini");
    EXPECT_EQ(scanner::getBfIniFile(), "");
    EXPECT_EQ(vr::ProfileString("c:\\windows\\win.ini", "brindleforge", "InitPath050", "?"), "BF.INI");
}

}  // namespace
}  // namespace scannertest
