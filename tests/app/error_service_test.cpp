// The error service: the message forms and their defaults, the display styles and options, the log file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/n_cst_error.h"
#include "app_fixture.h"
#include "runtime/core/clock.h"

namespace {

using String = vr::types::String;
using Integer = vr::types::Integer;
using NIcon = vr::Nullable<vr::Icon>;
using NButton = vr::Nullable<vr::Button>;

// Turns the service on in a fresh manager, under a clock that stands still.
class ErrorService : public AppFixture {
protected:
    vr::Ref<n_cst_error> err;
    void SetUp() override
    {
        AppFixture::SetUp();
        // The fixed time makes log entries predictable: each one starts with 2026-03-04 05:06:07.
        vr::setClock(std::make_shared<vr::ManualClock>(vr::DateTime(*vr::Date::fromYmd(2026, 3, 4), *vr::Time::fromHms(5, 6, 7))));
        app->of_seterror(true);
        err = app->inv_error;
    }
    // Reads in binary so that the \r\n inside a logged message can be compared exactly. A file
    // that does not exist reads as an empty string.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The long form of of_message with icon and buttons fixed, leaving title, text, default button
    // and severity to the test.
    Integer message8(const String& title, const String& text, int16_t def, const Integer& severity)
    {
        return err->of_message(title, text, NIcon(vr::Icon::Exclamation), NButton(vr::Button::YesNoCancel),
                               Integer(def), severity, vr::Boolean(false), vr::Boolean(false));
    }
};

TEST_F(ErrorService, ShortFormsShowTheMessageBoxWithTheirDefaults)
{
    vr::responder().answerMessageBox(1);
    // Title and text alone give the Information icon, a single OK button and default button 1, as
    // checked below.
    EXPECT_EQ(*err->of_message(std::string("Title"), std::string("Text")), 1);
    vr::responder().answerMessageBox(2);
    EXPECT_EQ(*err->of_message(std::string("T"), std::string("X"), NIcon(vr::Icon::Question),
                               NButton(vr::Button::YesNo), Integer(2)),
              2);
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    const vr::ModalRecord& first = vr::responder().shown()[0];
    EXPECT_EQ(first.title, "Title");
    EXPECT_EQ(first.text, "Text");
    EXPECT_EQ(first.icon, vr::Icon::Information);
    EXPECT_EQ(first.buttons, vr::Button::OK);
    EXPECT_EQ(first.defaultButton, 1);
    const vr::ModalRecord& second = vr::responder().shown()[1];
    EXPECT_EQ(second.icon, vr::Icon::Question);
    EXPECT_EQ(second.buttons, vr::Button::YesNo);
    EXPECT_EQ(second.defaultButton, 2);
}

// No box answer is queued here: the default button's number is returned as it was given, 3 for 3
// and also 0 for 0.
TEST_F(ErrorService, UnattendedAnswersTheDefaultAndShowsNothing)
{
    EXPECT_EQ(*err->of_setunattended(true), 1);
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 3, Integer(0)), 3);
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 0, Integer(0)), 0);
    EXPECT_TRUE(vr::responder().shown().empty());
    EXPECT_EQ(*err->currentMessage().ii_timeout, 0);
}

// A refused value returns -1 and leaves the setting alone: the timeout is still 10 after the null,
// and the style still 1 after 2, -1 and null.
TEST_F(ErrorService, OptionsRefuseWhatIsOutOfRange)
{
    EXPECT_EQ(*err->of_settimeout(int16_t(0)), 1);
    EXPECT_EQ(*err->of_settimeout(int16_t(-5)), -1);
    EXPECT_EQ(*err->of_settimeout(int16_t(10)), 1);
    EXPECT_EQ(*err->of_settimeout(vr::null), -1);
    EXPECT_EQ(*err->of_gettimeout(), 10);
    EXPECT_EQ(*err->of_setstyle(int16_t(1)), 1);
    for (Integer bad : {Integer(int16_t(2)), Integer(int16_t(-1)), Integer(vr::null)}) EXPECT_EQ(*err->of_setstyle(bad), -1);
    EXPECT_EQ(*err->of_getstyle(), 1);
    EXPECT_EQ(*err->of_setbeep(vr::null), -1);
    EXPECT_EQ(*err->of_setunattended(vr::null), -1);
    EXPECT_FALSE(isTrue(err->of_getunattended()));
}

TEST_F(ErrorService, MessageWindowThatCannotOpenLeavesTheAnswerAtZero)
{
    // Style 1 shows the message in the window w_message instead of the platform's box.
    err->of_setstyle(int16_t(1));
    platform_seams::setWindowOpener([](const std::string& name, const vr::Ref<vr::Object>&) {
        EXPECT_EQ(name, "w_message");
        return -1;
    });
    // The default button is 2, but a window that fails to open gives 0, so a caller can tell that
    // nobody answered.
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 2, Integer(0)), 0);
}

TEST_F(ErrorService, MessageWindowAnswerReplacesTheCurrentMessage)
{
    err->of_setstyle(int16_t(1));
    err->of_settimeout(int16_t(5));
    // Plays the part of the window: it copies the record it is given, fills in the answer and
    // leaves the copy in PowerObjectParm, where the service picks it up.
    platform_seams::setWindowOpener([](const std::string&, const vr::Ref<vr::Object>& parm) {
        auto back = vr::create<n_cst_errorattrib>();
        *back.checked() = *parm.as<n_cst_errorattrib>().checked();
        EXPECT_EQ(*back->ii_timeout, 5);
        back->ii_rc = 1;
        // This becomes the result of of_message, 3, although the default button passed in is 1.
        back->ii_buttonclicked = 3;
        back->is_usertext = std::string("abc");
        vr::globals().message->PowerObjectParm = back;
        return 1;
    });
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 1, Integer(0)), 3);
    EXPECT_EQ(*err->currentMessage().is_usertext, "abc");
    // The next message starts from a new record: the comment is not carried over.
    platform_seams::setWindowOpener([](const std::string&, const vr::Ref<vr::Object>&) { return -1; });
    // This opener fails and returns no record, so a leftover "abc" could only come from the
    // message before.
    message8(std::string("t"), std::string("x"), 1, Integer(0));
    EXPECT_EQ(*err->currentMessage().is_usertext, "");
    EXPECT_EQ(vr::liveObjectCount(), 4u);  // message, manager, environment, service: no record left
}

TEST_F(ErrorService, LogsAtOrAboveTheThresholdOneEntryAfterAnother)
{
    err->of_setunattended(true);
    ASSERT_EQ(*err->of_setlogfile(path("errorlog.txt")), 1);
    // The threshold has not been set yet, and even a severity of 31999 lies below its initial
    // value; the log file is not even created.
    message8(std::string("Below"), std::string("x"), 1, Integer(31999));
    EXPECT_FALSE(std::filesystem::exists(path("errorlog.txt")));
    // With a threshold of 5, severity 4 is left out, 5 and 6 are logged, and a null severity is
    // not.
    err->of_setlogseverity(int16_t(5));
    message8(std::string("Four"), std::string("x"), 1, Integer(4));
    message8(std::string("Five"), std::string("line1\r\nline2"), 1, Integer(5));
    message8(vr::null, std::string("y"), 1, Integer(6));
    message8(std::string("Null severity"), std::string("z"), 1, Integer(vr::null));
    // Entries are appended with no line break between them: the second "DateTime:" follows
    // directly on the first entry's "Comments: ". The null title is written as an empty one.
    EXPECT_EQ(read("errorlog.txt"),
              "DateTime: 2026-03-04 05:06:07\tTitle: Five\tMessage: line1\r\nline2\tUser: \tComments: "
              "DateTime: 2026-03-04 05:06:07\tTitle: \tMessage: y\tUser: \tComments: ");
}

TEST_F(ErrorService, LogFileThatCannotBeWrittenIsSilentAndLosesNoAnswer)
{
    err->of_setunattended(true);
    // With the threshold at 0, the messages of severity 1 below do reach the logging step.
    err->of_setlogseverity(int16_t(0));
    // The null is refused and the default file name stays in place.
    EXPECT_EQ(*err->of_setlogfile(vr::null), -1);
    EXPECT_EQ(*err->of_getlogfile(), "errorlog.txt");
    // The setter accepts the path although the folder is missing. The failure comes only when an
    // entry is written, and of_message still returns the default button, 2.
    ASSERT_EQ(*err->of_setlogfile(path("no/such/folder/log.txt")), 1);
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 2, Integer(1)), 2);
    EXPECT_EQ(*err->of_setlogfile(std::string("  ")), 1);
    EXPECT_EQ(*message8(std::string("t"), std::string("x"), 2, Integer(1)), 2);
}

TEST_F(ErrorService, RecipientsAreCopiedBothWays)
{
    vr::Array<std::string> who{"a@x.test", "b@x.test", "c@x.test"};
    EXPECT_EQ(*err->of_setnotifywho(who), 1);
    // Changing the caller's array after the call must not reach the service's own list.
    who[1] = "changed";
    // The old content is replaced, not added to; the result is the number of recipients, 3.
    vr::Array<std::string> back{"old"};
    EXPECT_EQ(*err->of_getnotifywho(back), 3);
    EXPECT_EQ(back, (vr::Array<std::string>{"a@x.test", "b@x.test", "c@x.test"}));
    // An empty list is accepted and clears the recipients, so the next read returns 0.
    EXPECT_EQ(*err->of_setnotifywho(vr::Array<std::string>()), 1);
    EXPECT_EQ(*err->of_getnotifywho(back), 0);
}

}  // namespace
