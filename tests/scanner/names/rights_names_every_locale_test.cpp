// Names with letters beyond A to Z in the security tables, with the program's locale taken from its
// environment as it takes it when it starts: German with one byte a character (ISO-8859-1) and German in
// UTF-8. Names are lowered alike in both, every letter with a lower-case form: a user, a group and an
// application written in lower case as the tables want them are found whatever case the application passes,
// a name that holds a capital beyond A to Z finds nothing, and the scan records such a name lowered. What
// the rights close is seen by a click on the window's button.
#include <langinfo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/ui/ui_testing.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"

namespace scannertest::everylocale {
namespace {

const char* kLibrary = R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "W_Names", "ancestor": "window", "modified": "2024-01-02 03:04:05", "width": 1200, "height": 600,
    "controls": [ { "name": "cb_Del", "kind": "commandbutton", "text": "Delete", "x": 20, "y": 20, "width": 400, "height": 100 } ] }
] })J";

// The locales the program is started in, and the character set each gives it.
struct Locale {
    const char* name;
    const char* codeset;
};
const Locale kLocales[] = {{"de_DE.ISO-8859-1", "ISO-8859-1"}, {"de_DE.UTF-8", "UTF-8"}};

std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restoreEnv(const char* name, const std::optional<std::string>& value)
{
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

// The folder into which `locale` was made from the system's sources (localedef), for a machine that has not
// generated it (scripts/setup-deps.sh does); "" when it could not be made. Each is made once a run, in a
// folder the run removes.
std::string madeLocaleFolder(const Locale& locale)
{
    static std::map<std::string, std::string> made;
    if (auto it = made.find(locale.name); it != made.end()) return it->second;
    const fs::path dir = vr::dbtest::sqliteDir() / "locales";
    fs::create_directories(dir);
    std::vector<std::string> args{"localedef", "-i", "de_DE", "-f", locale.codeset, (dir / locale.name).string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = -1;
    const bool ok = ::posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) == 0 &&
                    ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return made[locale.name] = ok ? dir.string() : std::string();
}

// The process's locale as the program takes it at its start (take): LC_ALL in the environment, then
// setlocale(LC_ALL, ""). The environment and the locale before are put back at the end.
class ProcessLocale {
public:
    ProcessLocale() : m_lcAll(env("LC_ALL")), m_locPath(env("LOCPATH")), m_previous(std::setlocale(LC_ALL, nullptr)) {}
    void take(const Locale& locale)
    {
        if (locale_t probe = ::newlocale(LC_ALL_MASK, locale.name, nullptr)) {
            ::freelocale(probe);
        } else {
            const std::string folder = madeLocaleFolder(locale);
            ASSERT_FALSE(folder.empty()) << locale.name << " is missing and localedef could not make it: run scripts/setup-deps.sh";
            ::setenv("LOCPATH", folder.c_str(), 1);
        }
        ::setenv("LC_ALL", locale.name, 1);
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << locale.name;
        ASSERT_STREQ(::nl_langinfo(CODESET), locale.codeset);
    }
    ~ProcessLocale()
    {
        restoreEnv("LC_ALL", m_lcAll);
        restoreEnv("LOCPATH", m_locPath);
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

private:
    std::optional<std::string> m_lcAll, m_locPath;
    std::string m_previous;
};

enum State { Open, Disabled, Hidden };
const char* name(State s) { return s == Open ? "open" : s == Disabled ? "disabled" : "hidden"; }

class RightsNamesEveryLocale : public ClerkRightsTest {
protected:
    void SetUp() override
    {
        ClerkRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeFile(host("apps/names/names.bfl"), kLibrary);
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\names\\names.bfl"), 0);
    }
    // The fixture's rows and then `statements`, in place of what an earlier case wrote.
    void setRows(const std::vector<std::string>& statements)
    {
        for (const char* sql : {"DELETE FROM security_info", "DELETE FROM security_users WHERE name NOT IN ('ann', 'clerks')",
                                "DELETE FROM security_groupings WHERE NOT (group_name = 'clerks' AND user_name = 'ann')"})
            ASSERT_GE(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;  // 100: nothing to delete
        for (const std::string& sql : statements) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    }
    vr::Ref<vr::Window> openNames()
    {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("W_Names");
        EXPECT_TRUE(vr::IsValid(w));
        if (!vr::IsValid(w)) return w;
        EXPECT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        return w;
    }
    // The button as a person finds it: shown or not, and whether a click on it reaches its script.
    void expectButton(vr::Window& w, State want)
    {
        SCOPED_TRACE(std::string("cb_Del ") + name(want));
        vr::Ref<vr::Control> del = w.findControl("cb_Del");
        ASSERT_TRUE(del.isValid());
        int clicks = 0;
        vr::Handler counter;
        counter.name = "clicked";
        counter.fn = [&clicks](vr::Object&, std::vector<vr::Value>&) {
            ++clicks;
            return vr::Value(vr::defaultAnswer());
        };
        del->setScript(std::move(counter));
        EXPECT_EQ(del->visible(), want != Hidden);
        vr::uitest::click(*del);
        vr::uitest::settle();
        EXPECT_EQ(clicks, want == Open ? 1 : 0);
    }
};

std::string user(const std::string& name) { return "INSERT INTO security_users VALUES ('" + name + "', 'x', 1, 0)"; }
std::string group(const std::string& name) { return "INSERT INTO security_users VALUES ('" + name + "', 'x', 5, 1)"; }
std::string member(const std::string& group, const std::string& user)
{
    return "INSERT INTO security_groupings VALUES ('" + group + "', '" + user + "')";
}
std::string right(const std::string& who, const std::string& status)
{
    return "INSERT INTO security_info VALUES ('app', 'w_names', 'cb_del', '" + who + "', '" + status + "')";
}

// Each case's rows, the User ID and default group the application passes, what of_initsecurity answers and
// how the button is found, in each locale.
TEST_P(RightsNamesEveryLocale, UsersAndGroupsWithLettersBeyondAToZAreFoundAlikeInEveryLocale)
{
    const struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char *userId, *defaultGroup;
        int init;
        State want;
    } cases[] = {
        {"ann in the group größe", {group("größe"), member("größe", "ann"), right("größe", "I")}, "ann", "", 1, Hidden},
        {"the user josé", {user("josé"), member("clerks", "josé"), right("josé", "I")}, "josé", "", 1, Hidden},
        {"the User ID Ünal finds ünal", {user("ünal"), member("clerks", "ünal"), right("ünal", "D")}, "Ünal", "", 1, Disabled},
        {"the User ID ÉLODIE in no group, the default group GRÖẞE", {user("élodie"), member("größe", "zoë"), right("größe", "I")},
         "ÉLODIE", "GRÖẞE", 1, Hidden},
        {"ünal in the group Ärzte, written with its capital in both its tables",
         {user("ünal"), member("clerks", "ünal"), group("Ärzte"), member("Ärzte", "ünal"), right("Ärzte", "I"), right("ärzte", "I")},
         "ünal", "", 1, Open},
    };
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.name);
        ProcessLocale started;
        started.take(locale);
        if (HasFatalFailure()) return;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            setRows(c.rows);
            vr::Ref<vr::Window> w = openNames();
            ASSERT_TRUE(vr::IsValid(w));
            vr::Ref<u_security> sec = vr::create<u_security>();
            EXPECT_EQ(*sec->of_initsecurity(tr, "app", c.userId, c.defaultGroup), c.init);
            sec->of_setsecurity(w);
            vr::destroy(sec);
            vr::uitest::settle();
            if (c.want == Disabled && locale.codeset == std::string("ISO-8859-1")) {
                fs::create_directories(VR_SCREENSHOT_DIR);
                EXPECT_TRUE(vr::uitest::grabWindow(*w, std::string(VR_SCREENSHOT_DIR) + "/rights_names_single_byte_locale.png"));
            }
            expectButton(*w, c.want);
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
}

// An application named with letters beyond A to Z is recorded lowered by the scan, in security_apps and in
// each row of security_template; the rights of the rows copied from there close the button, found by the
// name as the application passes it.
TEST_P(RightsNamesEveryLocale, TheScanRecordsANameWithLettersBeyondAToZLowered)
{
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.name);
        ProcessLocale started;
        started.take(locale);
        if (HasFatalFailure()) return;
        // What the scan recorded in the locale before is gone.
        for (const char* sql : {"DELETE FROM security_template", "DELETE FROM security_apps WHERE application <> 'app'"})
            ASSERT_GE(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
        vr::Ref<vr::Window> w = openNames();
        ASSERT_TRUE(vr::IsValid(w));
        expectButton(*w, Open);
        vr::Ref<u_security> scanner = vr::create<u_security>();
        vr::Array<std::string> libs;
        libs[1] = "c:\\apps\\names\\names.bfl";
        ASSERT_EQ(*scanner->of_initscanprocess(tr, "Größe-Ämter", libs), 1) << scanner->lastScanProblem();
        ASSERT_EQ(*scanner->of_scanwindow(w), 1) << scanner->lastScanProblem();
        vr::destroy(scanner);
        EXPECT_EQ(rows("SELECT application FROM security_apps WHERE application <> 'app'"), std::vector<std::string>{"größe-ämter"});
        std::vector<std::string> keys = rows("SELECT application, \"window\", control FROM security_template");
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"größe-ämter|w_names|cb_del"}));
        setRows({"INSERT INTO security_info SELECT application, \"window\", control, 'clerks', 'I' FROM security_template"});
        vr::Ref<u_security> sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "GRÖßE-ÄMTER", "ann", ""), 1);
        EXPECT_TRUE(*sec->of_setsecurity(w));
        vr::destroy(sec);
        vr::uitest::settle();
        expectButton(*w, Hidden);
        vr::destroy(w);
        vr::uitest::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsNamesEveryLocale, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::everylocale
