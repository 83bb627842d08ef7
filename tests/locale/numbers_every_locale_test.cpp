// The numbers a person meets, with the program's locale taken from its environment as it takes it when it
// starts: the C locale, and German in UTF-8, whose decimal mark is a comma. Numbers are read and written the
// C locale's way in both: a page number in a footer, a mask's figures typed and spun, a filter's and a find's
// literal, an expression's literal, the status bar's memory figure and a report's computed field.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <Qt>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/filter/filter_values.h"
#include "dwservices/find/n_cst_dwsrv_find.h"
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "runtime/builtins/convert.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace localetest {

// A find service with one change: the using-declaration makes of_buildcolumnnames public, because
// findRequest has to call it from outside the class. It overrides nothing, so what the find case
// sees is the behaviour of n_cst_dwsrv_find itself.
class find_probe : public n_cst_dwsrv_find {
    VR_CLASS(find_probe, n_cst_dwsrv_find)
public:
    using zeb_n_cst_dwsrv_find::of_buildcolumnnames;
};

}  // namespace localetest

VR_DEFINE(localetest::find_probe)

namespace localetest {

namespace {

namespace fs = std::filesystem;

// Pixels; rate shows through a numeric mask with three places at most, amount spins by half a unit.
const char* kPane = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24) detail(height=24)
footer(height=24) summary(height=0)
table(column=(type=char(20) name=item dbname="item") column=(type=long name=qty dbname="qty")
 column=(type=number name=price dbname="price") column=(type=number name=rate dbname="rate")
 column=(type=number name=amount dbname="amount"))
text(name=item_t band=header text="Item" x=2 y=2 width=100 height=20)
column(name=item band=detail x=2 y=2 width=100 height=20 tabsequence=10)
column(name=qty band=detail x=106 y=2 width=50 height=20 tabsequence=20)
column(name=price band=detail x=160 y=2 width=60 height=20 tabsequence=30)
column(name=rate band=detail x=224 y=2 width=80 height=20 tabsequence=40 editmask.mask="##0.00#")
column(name=amount band=detail x=308 y=2 width=100 height=20 tabsequence=50 editmask.mask="###.00" editmask.spin=yes editmask.spinincr=0.5)
compute(name=page_c band=footer expression="'Page ' + String(Page()) + ' of ' + String(PageCount())" x=2 y=2 width=300 height=20)
)dp";
// These repeat the header and detail heights written in kPane. clickCell works out where a row
// lies from them, so a height changed in one place must be changed in the other, or clicks land in
// the wrong row.
constexpr int kHeader = 24, kDetail = 24;

// The pane's text gives its places in pixels, while Resize and click are handed units. The
// conversion differs by axis, so the caller says which one a length runs along.
int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

// Copies the value at once, because the pointer getenv returns may not outlive a later setenv. An
// unset variable gives nullopt and an empty one gives "", a difference restoreEnv relies on.
std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A variable that was unset before is removed again, not left behind as an empty string.
void restoreEnv(const char* name, const std::optional<std::string>& value)
{
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

// A folder into which de_DE.UTF-8 was made from the system's sources, for a machine that has not generated
// it (scripts/setup-deps.sh does); "" when it could not be made. Removed at the end of the run.
std::string madeGermanLocale()
{
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // path is static and built before the exit handler is registered, so it is still alive when
    // that handler runs: exit undoes the two in reverse order.
    static const fs::path dir = fs::temp_directory_path() / ("vr_locale_numbers_" + std::to_string(::getpid()));
    // Runs once per process, and its answer is kept either way: after a failure later calls return
    // "" without trying again.
    static const std::string made = [] {
        fs::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            // The error_code form reports a failed removal instead of throwing; an exception
            // leaving an exit handler would end the process through terminate.
            fs::remove_all(dir, ec);
        });
        // The output folder carries the locale's own name, since that is what the C library looks
        // for under LOCPATH. The first argument is the program's name, as argv[0].
        std::vector<std::string> args{"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()};
        std::vector<char*> argv;
        // The pointers lead into the strings held by args, so args must not grow or change after
        // this loop. The spawn call also needs the list to end in a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        int status = -1;
        // Counts as made only if the program started, was waited for, ended by itself and returned
        // 0; the first step that fails skips the rest.
        const bool ok = ::posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) == 0 &&
                        ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ok ? dir.string() : std::string();
    }();
    return made;
}

// Each test gets an open window with one u_dw holding two rows, all built under the locale named
// by the parameter. SetUp changes state of the whole process (environment, locale, gnv_app,
// scripted responder), so TearDown has to put the environment, the locale and gnv_app back for the
// tests that follow.
class NumbersEveryLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().setScripted(true);
        vr::globals().gnv_app = vr::create<vr::NonVisualObject>();  // the report service's factory needs one
        // With a null second argument setlocale only asks for the current name. The string it
        // returns may be overwritten by the next setlocale call, hence the copy.
        m_previous = std::setlocale(LC_ALL, nullptr);
        // The locale as the program takes it at its start: LC_ALL in the environment, then setlocale("").
        if (locale_t probe = ::newlocale(LC_ALL_MASK, GetParam(), nullptr)) {
            ::freelocale(probe);
        } else {
            // Reached only when newlocale cannot load the locale. LOCPATH is then pointed at the
            // folder made here; with the locale installed it stays as it was.
            const std::string folder = madeGermanLocale();
            ASSERT_FALSE(folder.empty()) << GetParam() << " is missing and localedef could not make it: run scripts/setup-deps.sh";
            ::setenv("LOCPATH", folder.c_str(), 1);
        }
        ::setenv("LC_ALL", GetParam(), 1);
        // Comes before the window and the pane are created, so parsing the pane's text and
        // importing its rows already happen under the tested locale. A null answer means the
        // locale could not be loaded.
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << GetParam();

        window = vr::create<vr::Window>();
        window->setTitle(std::string("Numbers"));
        window->Resize(units(480, true), units(200, false));
        dw = window->addControl<u_dw>("dw_1");
        dw->Resize(units(440, true), units(kHeader + 3 * kDetail + 24, false));
        std::string error;
        ASSERT_EQ(dw->Create(kPane, error), 1) << error;
        // The later cases count on these rows: Anchor has qty 3, price 2.5, no rate and amount
        // 37.5; Bolt has qty 12, price 1.25 and neither rate nor amount. The answer is the number
        // of rows taken in.
        ASSERT_EQ(dw->ImportString("Anchor\t3\t2.5\t\t37.5\nBolt\t12\t1.25\t\t\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        // Done after every test, since the find case sets the override and does not take it back
        // itself.
        vr::ClassRegistry::instance().clearOverride("n_cst_dwsrv_find");
        vr::uitest::endWindowsTest();
        if (vr::globals().gnv_app.isValid()) vr::destroy(vr::globals().gnv_app);
        vr::globals().gnv_app = {};
        restoreEnv("LC_ALL", m_lcAll);
        restoreEnv("LOCPATH", m_locPath);
        // Uses the saved name and not "", so the locale goes back to what the process ran with
        // even if the environment names another.
        std::setlocale(LC_ALL, m_previous.c_str());
    }

    // Aims at the middle of the row's height, with x in the pane's pixels: row 1 is 24 + 0 + 12 =
    // 36 pixels down, row 2 is 60. Holds only while the pane is not scrolled.
    bool clickCell(int row, int x)
    {
        return vr::uitest::click(*dw, units(x, true), units(kHeader + (row - 1) * kDetail + kDetail / 2, false));
    }
    // The text as displayed, where item() gives the value as stored; the mask case compares the
    // two.
    std::string drawn(int row, const char* column)
    {
        const vr::dp::PaneData& data = dw->pane().data();
        return data.displayText(row, data.columnNumber(column));
    }
    std::string item(int row, const char* column) { return dw->GetItemString(row, column).valueOr("(null)"); }

    // A find request as the find dialog sends it, on one column.
    vr::Ref<n_cst_findattrib> findRequest(vr::Ref<find_probe> find, const std::string& column,
                                          const std::string& text, const std::string& with)
    {
        // Must come before the request copies inv_findattrib below, because the column is then
        // looked up in the copy's is_lookdata.
        find->of_buildcolumnnames(true);
        vr::Ref<n_cst_findattrib> r = vr::create<n_cst_findattrib>();
        *r = find->inv_findattrib;
        r->ipo_requestor = find;
        r->is_find = text;
        r->is_replacewith = with;
        r->is_direction = std::string("Down");
        r->ib_matchcase = false;
        // Stays 0 when no entry matches the column. The index is a position in is_lookdata,
        // counted from 1, and not the pane's column number.
        r->ii_lookindex = int16_t(0);
        const vr::Array<vr::types::String>& look = r->is_lookdata;
        for (long i = 1; i <= look.upperBound(); ++i)
            if (!look[i].isNull() && *look[i] == column) r->ii_lookindex = int16_t(i);
        return r;
    }

    // Read when the fixture is constructed, which is before SetUp changes either variable.
    std::optional<std::string> m_lcAll = env("LC_ALL"), m_locPath = env("LOCPATH");
    std::string m_previous;
    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
};

// The cases run in order on one window and share its data: the find case turns Bolt's price from
// 1.25 into 3.75, so the cases that need 1.25 stand before it. A step that fails returns a text in
// brackets, which then shows up as the mismatch.
TEST_P(NumbersEveryLocale, NumbersAreReadAndWrittenTheCLocalesWay)
{
    const struct {
        const char* what;
        std::function<std::string()> seen;
        const char* expected;
    } table[] = {
        {"the page number in the footer", [&] { return dw->Describe("Evaluate('page_c', 1)"); }, "Page 1 of 1"},
        {"an expression's literals", [&] { return dw->Describe("Evaluate('price * 1.5 + 0.25', 1)"); }, "4"},
        {"an expression's fraction", [&] { return dw->Describe("Evaluate('price / 4', 2)"); }, "0.3125"},
        {"a mask's figures typed",
         [&] {
             // x 264 lies in the rate column (224 to 304). The letter x is refused and the mask
             // has room for three places, so the 8 is dropped and not rounded in: 2.567, not
             // 2.568.
             if (!clickCell(1, 264) || !vr::uitest::typeText(*dw, "2x.5678")) return std::string("(no typing)");
             const std::string shown = vr::uitest::shownText(*dw);
             if (!vr::uitest::pressKey(*dw, Qt::Key_Return)) return std::string("(no Enter)");
             return shown + " / " + item(1, "rate") + " / " + drawn(1, "rate");
         },
         "2.567 / 2.567 / 2.567"},
        {"a mask's spin",
         [&] {
             // x 358 lies in the amount column. Each Up adds the pane's spinincr of 0.5 to the
             // 37.5 there: the mask shows 38.00, then 38.50, while the stored item reads 38.5.
             if (!clickCell(1, 358) || !vr::uitest::pressKey(*dw, Qt::Key_Up)) return std::string("(no spin)");
             const std::string once = vr::uitest::shownText(*dw);
             if (!vr::uitest::pressKey(*dw, Qt::Key_Up)) return std::string("(no spin)");
             const std::string twice = vr::uitest::shownText(*dw);
             if (!vr::uitest::pressKey(*dw, Qt::Key_Return)) return std::string("(no Enter)");
             return once + " / " + twice + " / " + item(1, "amount");
         },
         "38.00 / 38.50 / 38.5"},
        {"a filter's literal",
         [&] {
             const auto literal = filtervalues::literal("number", "1.25");
             if (!literal) return std::string("(refused)");
             dw->SetFilter("price = " + *literal);
             dw->Filter();
             const std::string kept = *literal + " keeps " + std::to_string(dw->RowCount());
             // Takes the filter off again, because the find and report cases need both rows.
             dw->SetFilter("");
             dw->Filter();
             return kept;
         },
         "1.25 keeps 1"},
        {"a find's literal and its replacement",
         [&] {
             // Set before of_setfind, so that the service it creates is the probe and the cast
             // below succeeds.
             vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_find", "find_probe");
             if (*dw->of_setfind(true) != 1) return std::string("(no find service)");
             vr::Ref<find_probe> find = dw->inv_find.as<find_probe>();
             dw->ScrollToRow(1);
             dw->SetColumn("price");
             auto request = findRequest(find, "price", "1.25", "3.75");
             const int32_t found = *find->zeb_findnext(request);
             if (found < 1) return std::string("(not found)");
             const std::string replaced = std::to_string(*find->zeb_replace(request));
             return item(found, "item") + " / " + replaced + " / " + item(found, "price");
         },
         "Bolt / 0 / 3.75"},
        {"the status bar's memory figure", [] { return "Mem: " + vr::String(1572864.0 / 1048576.0, std::string("###.0")) + " MB"; },
         "Mem: 1.5 MB"},
        {"a report's computed field",
         [&] {
             if (*dw->of_setreport(true) != 1) return std::string("(no report service)");
             auto rs = dw->inv_report.as<n_cst_dwsrv_report>();
             // Added at once: the answer is "" or what went wrong.
             const std::string answer = *rs->of_addcompute(std::string("qty * 0.5"), std::string("detail"),
                                                           int16_t{420}, int16_t{2});
             if (!answer.empty()) return "(" + answer + ")";
             // Looks the row up by its item text, so the case does not depend on row order. qty *
             // 0.5 gives 12 * 0.5 = 6 for Bolt and 3 * 0.5 = 1.5 for Anchor.
             const auto of = [&](const char* item) {
                 const int32_t row = dw->Find(std::string("item = '") + item + "'", 1, dw->RowCount());
                 return dw->Describe("Evaluate('add_obj_1', " + std::to_string(row) + ")");
             };
             return of("Bolt") + " / " + of("Anchor");
         },
         "6 / 1.5"},
    };
    // EXPECT and not ASSERT, so one wrong case does not hide the ones after it.
    for (const auto& row : table) EXPECT_EQ(row.seen(), row.expected) << row.what << " in " << GetParam();
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/locale_numbers_" +
                                                    (GetParam()[0] == 'C' ? "c" : "german") + ".png"));
    // The message calls front() on the list, which is sound because it is evaluated only when the
    // check fails, that is, when the list has an entry.
    EXPECT_EQ(vr::responder().shown().size(), 0u) << vr::responder().shown().front().text;
}

// Test names may hold only letters, digits and underscores, so the locale's name with its dot and
// hyphen cannot serve as one.
INSTANTIATE_TEST_SUITE_P(Locales, NumbersEveryLocale, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

}  // namespace
}  // namespace localetest
