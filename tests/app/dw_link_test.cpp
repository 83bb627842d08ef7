// The DataPane control u_dw reaching the real application manager: its required-value message goes
// through the manager's error service when that is on, and to the platform's box when it is off.
#include <gtest/gtest.h>

#include <fstream>

#include "app/n_cst_error.h"
#include "app_fixture.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/application.h"
#include "runtime/ui/ui_application.h"
#include "windows/w_main.h"

namespace {

// Only the name column carries edit.required=yes, so it is the one that zeb_validation reports
// when it has no value.
const char* kParts = R"SYN(release 5;
datapane(units=0 processing=1)
header(height=80) detail(height=76)
table(column=(type=long name=id dbname="parts.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="parts.name" update=yes)
 update="parts" updatewhere=0)
column(name=id band=detail x=9 y=4 width=160 height=64 tabsequence=10)
column(name=name band=detail x=178 y=4 width=500 height=64 tabsequence=20 edit.required=yes)
)SYN";

// Puts a u_dw on a w_main, with one row that breaks the required rule, and links manager and
// globals to the same application object.
class DwLink : public AppFixture {
protected:
    vr::Ref<w_main> window;
    vr::Ref<u_dw> dw;
    void SetUp() override
    {
        AppFixture::SetUp();
        vr::ensureUiApplication();
        vr::Ref<vr::Application> application = vr::create<vr::Application>();
        // This name, not the "Required Value" in the message file, is the title expected on the
        // service's box.
        application->DisplayName = "Vrelmont Utility";
        vr::globals().application = application;
        app->iapp_object = application;
        window = vr::create<w_main>();
        dw = window->addControl<u_dw>("dw_parts");
        std::string error;
        ASSERT_EQ(dw->Create(kParts, error), 1) << error;
        // The new row becomes row 1. Only its id is set; name is left without a value, which is
        // what makes validation fail.
        dw->InsertRow(0);
        dw->SetItem(1, "id", vr::Value(int32_t(7)));
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down the manager that its control reaches.
        vr::destroy(window);
        AppFixture::TearDown();
    }
};

// The same faulty row is validated twice, without and with the service. The result is -1 both
// times; only the wording of the message changes.
TEST_F(DwLink, RequiredValueMessageGoesThroughTheErrorServiceWhenItIsOn)
{
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(dw->zeb_validation(), -1);
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text, "Required value missing for name on row 1.  Please enter a value.");

    {
        std::ofstream out(path("messages.txt"));
        // Tab-separated fields, starting with the message's ID. The two %s are filled in order
        // with the column and the row, giving "column name of row 1".
        out << "zeb_requiredmissing\tRequired Value\tA value is required in column %s of row %s.\texclamation!\tok!\t1\t0\tn\tn\n";
    }
    // Turning the service on has to come first, because inv_error is used right after it.
    app->of_seterror(true);
    ASSERT_EQ(*app->inv_error->of_setpredefinedsource(path("messages.txt")), 1);
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(dw->zeb_validation(), -1);
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    // The list of shown boxes keeps growing, so the service's box is at index 1, after the plain
    // one.
    const vr::ModalRecord& box = vr::responder().shown()[1];
    EXPECT_EQ(box.title, "Vrelmont Utility");
    EXPECT_EQ(box.text, "A value is required in column name of row 1.");
    EXPECT_EQ(box.icon, vr::Icon::Exclamation);
}

}  // namespace
