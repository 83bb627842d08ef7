// A window whose rights could not be read takes no gesture but its closing: clicks, double-clicks and right
// clicks on its own background run none of its scripts, whether the rights failed as the user was
// identified or as the window's rows were read. Each road is taken first with rights that can be read.
#include <string>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/ui/ui_testing.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "windows/w_main.h"

namespace scannertest::unreadable {

// The framework's main window with the master menu, recording the mouse events of its own background.
class w_background : public w_main {
    VR_CLASS(w_background, w_main)
public:
    std::vector<std::string> seen;
    int32_t clicked(uint32_t, int16_t, int16_t)
    {
        seen.push_back("clicked");
        return 0;
    }
    VR_EVENT(clicked)
    int32_t doubleclicked(uint32_t, int16_t, int16_t)
    {
        seen.push_back("doubleclicked");
        return 0;
    }
    VR_EVENT(doubleclicked)
    int32_t rbuttondown(uint32_t, int16_t, int16_t)
    {
        seen.push_back("rbuttondown");
        return 0;
    }
    VR_EVENT(rbuttondown)
    int32_t rbuttonup(uint32_t, int16_t, int16_t)
    {
        seen.push_back("rbuttonup");
        return 0;
    }
    VR_EVENT(rbuttonup)

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Background"));
        setWidth(1800);
        setHeight(900);
        setMenuName("m_master");
    }
};

namespace {

// A point of the window's background, clear of its toolbar.
constexpr int32_t kX = 900, kY = 600;

class RightsUnreadableWindow : public ClerkRightsTest {
protected:
    // The clerks may not use New in the window: rights that can be read find a row.
    std::vector<std::string> clerkRights() const override
    {
        return {"INSERT INTO security_info VALUES ('app', 'w_background', 'm_new', 'clerks', 'D')"};
    }
    // Click, double-click and right click on the window's background: what ran.
    static std::vector<std::string> gestures(w_background& w)
    {
        w.seen.clear();
        vr::uitest::click(w, kX, kY);
        vr::uitest::settle();
        vr::uitest::doubleClick(w, kX, kY);
        vr::uitest::settle();
        vr::uitest::rightClick(w, kX, kY);
        vr::uitest::settle();
        return w.seen;
    }
};

// Ann's rights read, or not read, and set on the open window; its background then takes the person's clicks
// only when they could be read. Rights read afresh open it again, and the title-bar close ends it.
TEST_P(RightsUnreadableWindow, ItsBackgroundTakesNoClickAndItStillCloses)
{
    const std::vector<std::string> reached = {"clicked", "clicked", "doubleclicked", "clicked", "rbuttondown", "rbuttonup"};
    const struct {
        const char* what;
        const char* awayAtInit;  // the table away while the user is identified, "" for none
        const char* awayAtSet;   // ... while the window's rows are read
    } cases[] = {
        {"readable rights", "", ""},
        {"the memberships unreadable (-6)", "security_groupings", ""},
        {"the window's rows unreadable", "", "security_info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vr::Ref<w_background> w = vr::create<w_background>();
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        EXPECT_EQ(gestures(*w), reached) << "before any rights";

        const bool unreadable = *c.awayAtInit || *c.awayAtSet;
        // Ann's rights read afresh and set on the window, with the case's table away or none.
        auto applyRights = [&](bool tableAway) {
            const std::string atInit = tableAway ? c.awayAtInit : "", atSet = tableAway ? c.awayAtSet : "";
            setAnnsRights(w, atInit, atSet, atInit.empty() && atSet.empty());
        };
        applyRights(true);
        ASSERT_TRUE(vr::IsValid(w));
        EXPECT_FALSE(w->MenuID()->findItemDeep("m_new")->enabled());
        EXPECT_EQ(w->MenuID()->findItemDeep("m_open")->enabled(), !unreadable);
        if (*c.awayAtSet && !isPostgres()) {
            EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_unreadable_window")));
        }
        EXPECT_EQ(gestures(*w), unreadable ? std::vector<std::string>{} : reached);
        if (unreadable) {
            applyRights(false);
            EXPECT_EQ(gestures(*w), reached) << "rights that can be read, applied again, decide afresh";
            applyRights(true);
            EXPECT_TRUE(gestures(*w).empty());
        }
        ASSERT_TRUE(vr::uitest::closeByUser(*w));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !vr::IsValid(w); })) << "the title-bar close ended the window";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsUnreadableWindow, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::unreadable

VR_DEFINE(scannertest::unreadable::w_background)
