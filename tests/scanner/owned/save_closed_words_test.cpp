// What a save and a close say where the rights refuse them: the window that may not save is named where it is
// another window showing the rows, and the plain words stay where it is this very window; in the words of a
// message box, and in those of the application's error service and its shipped messages. Each case on both
// databases, the database read by a second connection.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "app/n_cst_error.h"
#include "runtime/core/globals.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {
namespace {

using SaveClosedWords = RightsSharedRows;

// The staff sheet ("Staff") and the copy ("Staff Copy") share the rows; 8888 is typed over Tate in the staff
// sheet; then the rights close the save of the copy, of the staff sheet, or of both. Ctrl+S on the staff
// sheet, or its close box answered Y, writes nothing and says why: naming the copy where only the copy may
// not save, in the plain words where the staff sheet may not. With the error service on, its messages say
// it (the name given as their parameter).
TEST_P(SaveClosedWords, TheWordsNameTheWindowThatMayNotSave)
{
    enum class Closed { Copy, Sheet, Both };
    const char* const closedNames[] = {"the copy's save closed", "the sheet's save closed", "both saves closed"};
    const struct {
        Closed closed;
        bool ctrlS;  // else the close box
        bool errorService;
        const char* words;
    } cases[] = {
        {Closed::Copy, true, false,
         "You may not save changes in this window because the window \"Staff Copy\", which shows these rows, may not save changes."},
        {Closed::Copy, false, false,
         "You may not save changes in this window because the window \"Staff Copy\", which shows these rows, may not save changes."
         "\r\n\r\nClose without saving changes?"},
        {Closed::Copy, true, true,
         "You may not save the changes in this window because the window \"Staff Copy\", which shows these rows, may not save "
         "changes."},
        {Closed::Copy, false, true,
         "You may not save the changes in this window because the window \"Staff Copy\", which shows these rows, may not save "
         "changes.\r\n\r\nClose the window without saving them?"},
        {Closed::Sheet, false, false, "You may not save changes in this window.\r\n\r\nClose without saving changes?"},
        {Closed::Both, false, false, "You may not save changes in this window.\r\n\r\nClose without saving changes?"},
        {Closed::Both, false, true, "You may not save the changes in this window.\r\n\r\nClose the window without saving them?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(closedNames[static_cast<int>(k.closed)]) + (k.ctrlS ? ", Ctrl+S" : ", the close box") +
                     (k.errorService ? ", the error service on" : ""));
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        vr::Ref<n_cst_appmanager> app = vr::globals().gnv_app.as<n_cst_appmanager>();
        ASSERT_TRUE(app.isValid());
        if (k.errorService) {
            ASSERT_EQ(*app->of_seterror(true), 1);
            const char* src = std::getenv("VR_SOURCE_DIR");
            ASSERT_EQ(*app->inv_error->of_setpredefinedsource(std::string(src ? src : ".") + "/app/resources/messages.txt"), 1);
        }
        openSharingSheets(*this, false, true);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*sheet, kRow2Y, "8888");
        ASSERT_FALSE(HasFatalFailure());
        if (k.closed != Closed::Copy) closeOn(Closure::SaveD, sheet);
        if (k.closed != Closed::Sheet) closeOn(Closure::SaveD, copy);
        ASSERT_FALSE(HasFatalFailure());
        activate(*sheet);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> seen = k.ctrlS ? saveByKeys(*sheet) : closeByBox(*sheet, Qt::Key_Y);
        EXPECT_EQ(seen, std::vector<std::string>{k.words});
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        closeAll();
        if (k.errorService) {
            EXPECT_EQ(*app->of_seterror(false), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveClosedWords, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows
