// The dispatch boundary and the event loop: posted calls, the system-error route, halt, pointer, waits.
#include <gtest/gtest.h>

#include "runtime/core/application.h"
#include "runtime/core/array.h"
#include "runtime/core/clock.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/environment.h"
#include "runtime/core/error_object.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/timer_service.h"

namespace {

// Runs small scripts through vr::dispatch and checks what the boundary does with them. The fixture
// installs a zebtestapp as the global application and creates an n_cst_worker. A test then
// triggers or posts the worker's events, and the scripts append to the shared g_log, so the order
// of its entries, and what is absent, is the evidence. An error that escapes a script arrives in
// the application's systemerror event, and a halt leaves close and destroy entries. The log is
// process-wide, so SetUp clears it for each test.
std::vector<std::string> g_log;

class zebtestapp : public vr::Application {
    VR_CLASS(zebtestapp, vr::Application)
public:
    void openEvent(std::string commandline) override { g_log.push_back("open " + commandline); }
    VR_EVENT_AS(openEvent, "open")
    void systemerrorEvent() override
    {
        // The runtime must fill the global error object before it raises this event, since the
        // logged entry is built from its fields.
        const auto& e = *vr::globals().error.checked();
        g_log.push_back("systemerror " + std::to_string(e.Number) + " " + e.Text + " " + e.WindowMenu + " " +
                        e.ObjectName + " " + e.ObjectEvent);
        // Off by default, so a plain error test sees the systemerror entry alone, without close
        // and destroy.
        if (m_haltOnError) vr::halt();
    }
    VR_EVENT_AS(systemerrorEvent, "systemerror")
    void closeEvent() override { g_log.push_back("close"); }
    VR_EVENT_AS(closeEvent, "close")
    void destroyEvent() override { g_log.push_back("destroy"); }
    VR_EVENT_AS(destroyEvent, "destroy")
    bool m_haltOnError = false;
};

class n_cst_worker : public vr::NonVisualObject {
    VR_CLASS(n_cst_worker, vr::NonVisualObject)
public:
    virtual void ue_step(std::string tag)
    {
        g_log.push_back(tag);
        // Only tag "A" posts again, so the chain ends at "C". The post is made while the queue is
        // being worked off and lands behind calls already waiting.
        if (tag == "A") PostEvent("ue_step", {vr::Value("C")});
    }
    VR_EVENT(ue_step)
    virtual void ue_fail()
    {
        vr::Ref<n_cst_worker> none;
        // The empty reference raises error 502 at the arrow, before ue_step is entered, so "never"
        // is not logged.
        none->ue_step("never");
    }
    VR_EVENT(ue_fail)
    virtual void ue_raise() { throw vr::RuntimeError(vr::ErrorCode::DivisionByZero, "Division by zero"); }
    // Throws from its own body, the one case in the error table that expects a line number above
    // 0.
    VR_EVENT(ue_raise)
    virtual void ue_fault() { (void)std::string("abc").at(10); }
    // at() throws std::out_of_range, not a RuntimeError. The boundary must catch this too, and it
    // is reported with number 0.
    VR_EVENT(ue_fault)
    virtual void ue_bounds()
    {
        const vr::Array<std::string> lookIn{"a", "b"};
        // Reading element 3 of 2 raises error 504 while the argument is evaluated, so push_back is
        // never called.
        g_log.push_back(lookIn[m_lookInIndex]);
    }
    VR_EVENT(ue_bounds)
    virtual void ue_overflow() { (void)vr::Decimal::parse("99999999999999999999")->toInt64(); }
    VR_EVENT(ue_overflow)
    virtual int32_t ue_answer(int32_t x) { return x * 2; }
    VR_EVENT(ue_answer)
    virtual void ue_halt()
    {
        vr::halt();
        // Not reached: halt unwinds the script instead of returning to it.
        g_log.push_back("after halt");
    }
    VR_EVENT(ue_halt)
    long m_lookInIndex = 3;  // beyond the look-in list
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the objects are created, so that they belong to the fresh
        // runtime.
        vr::resetRuntime();
        g_log.clear();
        app = vr::create<zebtestapp>();
        // Systemerror, close and destroy go to whichever application is set here.
        vr::globals().application = app;
        worker = vr::create<n_cst_worker>();
    }
    void TearDown() override { vr::resetRuntime(); }
    vr::Ref<zebtestapp> app;
    vr::Ref<n_cst_worker> worker;
};

TEST_F(DispatchTest, PostedCallsRunAfterTheCurrentScriptInOrder)
{
    vr::dispatch([&] {
        worker->PostEvent("ue_step", {vr::Value("A")});
        worker->PostEvent("ue_step", {vr::Value("B")});
        g_log.push_back("script end");
    });
    // A and B wait until the script has ended. A then posts C behind B, which gives A, B, C.
    EXPECT_EQ(g_log, (std::vector<std::string>{"script end", "A", "B", "C"}));
    // The outermost dispatch empties the queue before it returns, so no separate runPosted call is
    // needed.
    EXPECT_EQ(vr::postedCount(), 0u);
}

TEST_F(DispatchTest, PostToAnObjectDestroyedMeanwhileIsDropped)
{
    vr::dispatch([&] {
        worker->PostEvent("ue_step", {vr::Value("A")});
        vr::destroy(worker);
    });
    // An empty log also shows that the dropped call raised no systemerror.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(DispatchTest, RunTimeErrorReachesSystemErrorAndAbandonsTheDispatch)
{
    const bool ok = vr::dispatch([&] {
        worker->TriggerEvent("ue_fail");
        g_log.push_back("continued");
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(g_log.size(), 1u);
    // The two class names are WindowMenu and ObjectName, which are the same for this worker.
    EXPECT_EQ(g_log[0], "systemerror 502 Null object reference n_cst_worker n_cst_worker ue_fail");
    EXPECT_TRUE(vr::dispatch([] {})) << "the next event runs normally";
    auto err = vr::globals().error.lock();
    // The 47 characters are 17 for the number sentence, 2 for the line break, 13 for the label and
    // 15 of the message.
    EXPECT_EQ(err->describe().substr(0, 47), "Error Number 502.\r\nError text = Null object ref");
}

TEST_F(DispatchTest, ErrorObjectTellsNumberScriptAndLine)
{
    struct Case {
        const char* event;
        int number;
        bool scriptLine;  // raised by the script's own code (a line) or inside the runtime (0)
    };
    for (const Case& c : {Case{"ue_fail", 502, false}, Case{"ue_raise", 509, true}, Case{"ue_fault", 0, false},
                          Case{"ue_bounds", 504, false}, Case{"ue_overflow", 510, false}}) {
        SCOPED_TRACE(c.event);
        vr::dispatch([&] { worker->TriggerEvent(c.event); });
        auto err = vr::globals().error.lock();
        ASSERT_TRUE(err);
        EXPECT_EQ(err->Number, c.number);
        EXPECT_EQ(err->ObjectEvent, c.event);
        EXPECT_EQ(err->ObjectName, "n_cst_worker");
        // Compares only whether there is a line, so moving code in this source does not break the
        // test.
        EXPECT_EQ(err->Line > 0, c.scriptLine);
    }
}

TEST_F(DispatchTest, DispatchEventAnswersTheScriptsAnswerOrNull)
{
    EXPECT_EQ(vr::dispatchEvent(worker, "ue_answer", {vr::Value(int32_t{21})}).toInt64(), 42);
    EXPECT_TRUE(vr::dispatchEvent(worker, "ue_nosuch").isNull());
    EXPECT_TRUE(vr::dispatchEvent(worker, "ue_fail").isNull());
    // Null covers three outcomes alike: no such event, a script that failed, and no target object.
    EXPECT_TRUE(vr::dispatchEvent(vr::Ref<vr::Object>(), "ue_answer").isNull());
}

TEST_F(DispatchTest, HaltRunsCloseThenDestroyAndStopsTheScript)
{
    vr::dispatch([&] {
        worker->TriggerEvent("ue_halt");
        g_log.push_back("caller continued");
    });
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "destroy"}));
    EXPECT_TRUE(vr::halted());
    // Once the program has ended, dispatch refuses a new script and answers false.
    EXPECT_FALSE(vr::dispatch([] { g_log.push_back("after end"); }));
}

TEST_F(DispatchTest, HaltInsideANestedDispatchUnwindsTheEnclosingScript)
{
    vr::dispatch([&] {
        worker->PostEvent("ue_halt");
        vr::Yield();  // the posted halt runs in here, nested
        g_log.push_back("after yield");
    });
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "destroy"}));
}

TEST_F(DispatchTest, NoScriptStartsWhileAHaltWaitsForTheScriptsBelowToUnwind)
{
    vr::dispatch([&] {
        // The inner dispatch absorbs the unwinding and returns normally, so the outer script goes
        // on with the halt still pending.
        vr::dispatch([&] { worker->TriggerEvent("ue_halt"); });
        ASSERT_TRUE(vr::haltPending());
        // Whatever road it comes by (a timer's tick, a toolkit signal), a new script is refused.
        EXPECT_FALSE(vr::dispatch([] { g_log.push_back("started after the halt"); }));
        EXPECT_TRUE(vr::dispatchEvent(worker, "ue_answer", {vr::Value(int32_t{1})}).isNull());
        // Resumes the unwinding in the outer script, so the entry after it is not logged.
        vr::checkHalt();
        g_log.push_back("after the check");
    });
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "destroy"}));
}

TEST_F(DispatchTest, SystemErrorThatHaltsEndsTheProgram)
{
    app->m_haltOnError = true;
    vr::dispatch([&] { worker->TriggerEvent("ue_fail"); });
    // Entry 0 is the systemerror line itself; the halt adds the other two.
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[1], "close");
    EXPECT_EQ(g_log[2], "destroy");
}

TEST_F(DispatchTest, RunApplicationRaisesTheLifeEventsInOrder)
{
    vr::runApplication(app, "-scan");
    EXPECT_EQ(g_log, (std::vector<std::string>{"open -scan", "close", "destroy"}));
}

TEST_F(DispatchTest, PointerReturnsToNormalWhenTheOutermostScriptEnds)
{
    // Starts as Arrow, so the HourGlass check below fails if the script never reaches its last
    // line.
    vr::Pointer inner = vr::Pointer::Arrow;
    vr::dispatch([&] {
        vr::SetPointer(vr::Pointer::HourGlass);
        vr::dispatch([] {});  // a nested event (modal loop) does not reset it
        inner = vr::currentPointer();
    });
    EXPECT_EQ(inner, vr::Pointer::HourGlass);
    EXPECT_EQ(vr::currentPointer(), vr::Pointer::Arrow);
}

TEST_F(DispatchTest, WaitBlocksOnTheClockAndFiresTimers)
{
    auto clock = std::make_shared<vr::ManualClock>(vr::DateTime(*vr::Date::fromYmd(2024, 2, 29), vr::Time()));
    vr::setClock(clock);
    int ticks = 0;
    const int id = vr::timers().start(0.5, [&] { ++ticks; });
    const vr::DateTime start = clock->now();
    const vr::DateTime end = *vr::DateTime::fromTotalMicros(start.totalMicros() + 2'000'000);
    EXPECT_EQ(vr::waitUntil(end), 1);
    EXPECT_GE(clock->now(), end);
    EXPECT_LE(vr::microsBetween(end, clock->now()), 50'000) << "does not oversleep";
    // A 0.5 second timer over 2 seconds ticks at 0.5, 1.0, 1.5 and 2.0, so the tick due on the
    // deadline counts.
    EXPECT_EQ(ticks, 4);
    vr::timers().stop(id);
    const vr::DateTime before = clock->now();
    EXPECT_EQ(vr::waitUntil(start), 1) << "a deadline already passed answers at once";
    // The passed deadline must not move the clock at all.
    EXPECT_EQ(clock->now(), before);
    EXPECT_EQ(vr::Today(), *vr::Date::fromYmd(2024, 2, 29));
}

TEST_F(DispatchTest, EnvironmentReportsTheConfiguredRecord)
{
    auto env = vr::create<vr::Environment>();
    ASSERT_EQ(vr::GetEnvironment(env), 1);
    EXPECT_TRUE(vr::isFalse(env->Win16));
    EXPECT_EQ(env->OSType, vr::OperatingSystem::WindowsNT);
    EXPECT_EQ(env->PlatformMajorRevision, 5);
    vr::environmentRecord().Win16 = vr::null;
    // The record is copied at the time of the call, so the null set above shows only after asking
    // again.
    vr::GetEnvironment(env);
    EXPECT_TRUE(env->Win16.isNull());
    EXPECT_EQ(vr::GetEnvironment(vr::Ref<vr::Environment>()), -1);
}

}  // namespace

VR_DEFINE(zebtestapp, n_cst_worker)
