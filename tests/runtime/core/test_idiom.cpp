// The framework idiom in the core: hooks whose plain overrides are reached by name, one-line scripts and
// functions, overloads chosen by argument type, arrays and structures through calls by name, bounded and
// growing arrays, per-instance scripts, service switches and the parts destroyed with their owner, and the
// start-time error for two classes of one name.
#include <gtest/gtest.h>

#include <utility>

#include "runtime/core/array.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/core/service_switch.h"

namespace {

// Exercises members that are found at run time by their text name. Tests create an object, reach
// its hooks, scripts, functions and fields through TriggerEvent, PostEvent and Dynamic, and
// compare the answers or the entries in the shared g_idiomLog. The members are declared in
// zeb_n_cst_idiom, pass through two VR_LAYER classes, and are overridden in app_n_cst_idiom at the
// end of the chain. The owner and service classes check lifetimes: what an owner holds is
// destroyed along with it. IdiomTest resets the runtime and the log around its tests.
std::vector<std::string> g_idiomLog;

struct s_point {
    int32_t x = 0;
    int32_t y = 0;
    // Lets the tests compare a structure by value after it has travelled through a vr::Value.
    bool operator==(const s_point&) const = default;
};

class zeb_n_cst_idiom : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_idiom, vr::NonVisualObject)
public:
    // A hook has no body here. Until a descendant overrides it, triggering it answers -1 and
    // calling it by name answers null.
    VR_HOOK(void, zeb_postopen, ())
    VR_HOOK(int32_t, zeb_preclose, (int32_t))
    VR_SCRIPT(int32_t, zeb_save, ()) { return 5; }
    VR_SCRIPT(void, zeb_nested, ())
    {
        // The inner trigger finishes before this entry is pushed, so an overriding hook's own
        // entry comes first.
        g_idiomLog.push_back("nested " + std::to_string(TriggerEvent("zeb_postopen")));
    }
    // Overloaded on type only, as many framework functions are.
    VR_FUNC(String, of_kind, (const String& as_value)) { return String("string " + *as_value); }
    // An int16_t argument lands here because this is the first form it converts to, so reordering
    // the overloads can change which one answers.
    VR_FUNC(String, of_kind, (const Long& al_value)) { return String("long " + std::to_string(*al_value)); }
    // isTrue is false for a null Boolean, so null answers "false" and not a null text.
    VR_FUNC(String, of_kind, (const Boolean& ab_value)) { return String(isTrue(ab_value) ? "true" : "false"); }
    // int() cuts the fraction off, so 2.5 gives "double 2".
    VR_FUNC(String, of_kind, (double adb_value)) { return String("double " + std::to_string(int(adb_value))); }
    VR_FUNC(Long, of_sum, (const vr::Array<int32_t>& al_values))
    {
        int32_t total = 0;
        for (int32_t v : al_values) total += v;
        return total;
    }
    // Both parameters are non-const references, so a call by name has to write the changed values
    // back into the caller's arguments.
    VR_FUNC(void, of_fill, (vr::Array<std::string>& as_out, s_point& astr_point))
    {
        // Writing one past the upper bound grows the array by one: {"a"} has bound 1, so "added"
        // becomes element 2.
        as_out[as_out.upperBound() + 1] = "added";
        astr_point.x += 10;
    }
};
VR_LAYER(zev_n_cst_idiom, zeb_n_cst_idiom);

// A class whose public fields other classes read by name.
class n_fields_holder : public vr::NonVisualObject {
    VR_CLASS(n_fields_holder, vr::NonVisualObject)
public:
    VR_FIELD(vr::Ref<zeb_n_cst_idiom>, inv_service);
    VR_FIELD(int32_t, il_count) = 3;
};
// The layer that application code derives from; both layers add no members of their own here.
VR_LAYER(n_cst_idiom, zev_n_cst_idiom);

// An application's descendant: plain C++ overrides, no registration lines.
class app_n_cst_idiom : public n_cst_idiom {
    VR_CLASS(app_n_cst_idiom, n_cst_idiom)
public:
    void zeb_postopen() override { g_idiomLog.push_back("postopen"); }
    int32_t zeb_preclose(int32_t ai_code) override { return ai_code * 2; }
    // Super reaches the base script through both layers: 5 + 1 = 6.
    int32_t zeb_save() override { return Super::zeb_save() + 1; }
};

class IdiomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        g_idiomLog.clear();
    }
    void TearDown() override { vr::resetRuntime(); }
};

TEST_F(IdiomTest, HookWithoutScriptAnswersAsDeclaredOnly)
{
    auto obj = vr::create<n_cst_idiom>();
    // -1 says that no script ran, yet hasHandler below is true because the name itself is
    // declared.
    EXPECT_EQ(obj->TriggerEvent("zeb_postopen"), -1);
    EXPECT_TRUE(obj->Dynamic("zeb_preclose", {vr::Value(int32_t{3})}).isNull());
    EXPECT_TRUE(obj->hasHandler("zeb_postopen"));
    // TriggerEvent answers 1 for "a script ran", not the 5 that zeb_save returns.
    EXPECT_EQ(obj->TriggerEvent("zeb_save"), 1);
}

TEST_F(IdiomTest, PlainOverrideOfHookIsReachedByTriggerPostAndName)
{
    auto obj = vr::create<app_n_cst_idiom>();
    // The odd capitals are deliberate: names are matched without regard to case.
    EXPECT_EQ(obj->TriggerEvent("ZEB_PostOpen"), 1);
    obj->PostEvent("zeb_postopen");
    // There is no dispatch around this test to empty the queue, so it is run by hand.
    vr::runPosted();
    EXPECT_EQ(g_idiomLog, (std::vector<std::string>{"postopen", "postopen"}));
    EXPECT_EQ(obj->Dynamic("zeb_preclose", {vr::Value(int32_t{4})}).toInt64(), 8);
    EXPECT_EQ(obj->Dynamic("zeb_save").toInt64(), 6);
    // A hook triggered from inside another script is told apart from the outer call.
    auto plain = vr::create<n_cst_idiom>();
    plain->TriggerEvent("zeb_nested");
    obj->TriggerEvent("zeb_nested");
    // Entries 0 and 1 are the two "postopen" above. The plain object adds "nested -1" as 2; the
    // overriding one adds "postopen" as 3 and "nested 1" as 4.
    EXPECT_EQ(g_idiomLog.at(2), "nested -1");
    EXPECT_EQ(g_idiomLog.at(4), "nested 1");
}

TEST_F(IdiomTest, OverloadsAreChosenByArgumentType)
{
    auto obj = vr::create<n_cst_idiom>();
    const std::vector<std::pair<vr::Value, std::string>> cases = {
        {vr::Value("abc"), "string abc"},
        {vr::Value(int32_t{7}), "long 7"},
        {vr::Value(true), "true"},
        {vr::Value(2.5), "double 2"},
        {vr::Value(int16_t{3}), "long 3"},  // no integer form: the first convertible one
        {vr::Value::nullOf(vr::ValueType::Boolean), "false"},
    };
    for (const auto& [arg, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(obj->Dynamic("of_kind", {arg}).toString(), expected);
    }
}

TEST_F(IdiomTest, ArraysAndStructuresTravelWholeByName)
{
    auto obj = vr::create<n_cst_idiom>();
    EXPECT_EQ(obj->Dynamic("of_sum", {vr::toValue(vr::Array<int32_t>{1, 2, 3})}).toInt64(), 6);
    // The arguments need a named vector, because the changes made by of_fill are read back from it
    // after the call.
    std::vector<vr::Value> args{vr::toValue(vr::Array<std::string>{"a"}), vr::toValue(s_point{1, 2})};
    obj->Dynamic("of_fill", args);
    EXPECT_EQ(vr::fromValue<vr::Array<std::string>>(args[0]), (vr::Array<std::string>{"a", "added"}));
    // x goes from 1 to 11 and y keeps its 2.
    EXPECT_EQ(vr::fromValue<s_point>(args[1]), (s_point{11, 2}));
    EXPECT_EQ(vr::ClassName(args[0]), "array");
    EXPECT_EQ(vr::ClassName(args[1]), "structure");
}

// What cannot travel by name is refused when the member is registered, not emptied on the way.
static_assert(vr::canTravelByName<vr::Array<s_point>> && vr::canTravelByName<s_point&>);
static_assert(vr::canTravelByName<const vr::Nullable<int32_t>&> && vr::canTravelByName<vr::Ref<vr::Object>>);
// A raw pointer and a move-only type are among the refused ones.
static_assert(!vr::canTravelByName<int*> && !vr::canTravelByName<std::unique_ptr<int>>);

TEST(Arrays, ReadingPastTheEndIsAnErrorOnlyWritingGrows)
{
    vr::Array<std::string> a{"x"};
    // The cast forces a read. On a non-const array a[2] alone could still be the target of an
    // assignment.
    EXPECT_THROW((void)std::string(a[2]), vr::RuntimeError);
    EXPECT_EQ(a.upperBound(), 1);
    // Elements are counted from 1, so index 0 is out of range as well.
    EXPECT_THROW((void)a[0]->size(), vr::RuntimeError);
    // Writing element 3 of a one-element array also creates element 2, which reads as an empty
    // string.
    a[3] = "c";
    EXPECT_EQ(a.upperBound(), 3);
    EXPECT_EQ(a[2], "");
    // Both sides are element accesses; the assignment must copy the text held, not the access.
    a[1] = a[3];
    EXPECT_EQ(a[1], "c");
    // ref() counts as writing: it grows the array from 3 to 5 and gives the new empty string to
    // append to.
    a[5].ref() += "e";
    EXPECT_EQ(a[5], "e");

    auto fixed = vr::Array<int32_t>::bounded(20);
    fixed[20] = 4;
    EXPECT_EQ(fixed.upperBound(), 20);
    EXPECT_THROW(fixed[21] = 1, vr::RuntimeError);
    // With the bound at 20 an append would need element 21, so it is refused and the bound stays.
    EXPECT_THROW(fixed.append(1), vr::RuntimeError);
    EXPECT_EQ(fixed.upperBound(), 20);
}

// A window-like owner whose parts forward their scripts to its virtual members.
class w_owner : public vr::NonVisualObject {
    VR_CLASS(w_owner, vr::NonVisualObject)
public:
    vr::Ref<vr::NonVisualObject> cb_ok;
    virtual void cb_ok_clicked() { g_idiomLog.push_back(ClassName() + ".cb_ok"); }
    virtual int32_t cb_ok_moved(int32_t ai_x) { return ai_x; }

protected:
    void onCreated() override
    {
        cb_ok = vr::create<vr::NonVisualObject>();
        // Ties the part's life to the owner; destroying the owner then destroys the part too.
        own(cb_ok);
        // The pointer names a virtual member, so the call goes to the override in w_owner_child
        // although the base class did the registering.
        cb_ok->on("clicked", *this, &w_owner::cb_ok_clicked);
        cb_ok->on("moved", *this, &w_owner::cb_ok_moved);
    }
};
class w_owner_child : public w_owner {
    VR_CLASS(w_owner_child, w_owner)
public:
    void cb_ok_clicked() override { g_idiomLog.push_back("child override"); }
};

TEST_F(IdiomTest, PerInstanceScriptsForwardToTheOwnersMembers)
{
    auto first = vr::create<w_owner>();
    auto second = vr::create<w_owner_child>();
    EXPECT_EQ(first->cb_ok->TriggerEvent("clicked"), 1);
    EXPECT_EQ(second->cb_ok->TriggerEvent("clicked"), 1);
    EXPECT_EQ(first->cb_ok->Dynamic("moved", {vr::Value(int32_t{9})}).toInt64(), 9);
    EXPECT_EQ(g_idiomLog, (std::vector<std::string>{"w_owner.cb_ok", "child override"}));
    EXPECT_TRUE(first->cb_ok->hasScript("clicked"));
    // A second reference to the part, kept so its validity can still be asked once the owner is
    // gone.
    auto part = first->cb_ok;
    vr::destroy(first);  // its part goes with it
    EXPECT_FALSE(part.isValid());
}

class n_cst_service : public vr::NonVisualObject {
    VR_CLASS(n_cst_service, vr::NonVisualObject)
public:
    vr::Ref<vr::Object> requestor;
    int32_t destructor() override
    {
        // Logged so that tests can tell how many services were destroyed.
        g_idiomLog.push_back("service destroyed");
        return 0;
    }
    VR_EVENT(destructor)
};

class w_switching : public vr::NonVisualObject {
    VR_CLASS(w_switching, vr::NonVisualObject)
public:
    vr::Ref<n_cst_service> inv_service;
    VR_FUNC(Integer, of_setservice, (const Boolean& ab_switch))
    {
        // The callback sets up a newly created service, here by handing it a reference back to its
        // owner. The answer is 1 for a change, 0 when already in that state and -1 for null.
        return int16_t(vr::switchService(inv_service, ab_switch, this,
                                         [this](n_cst_service& s) { s.requestor = self(); }));
    }
};

TEST_F(IdiomTest, ServiceSwitchRule)
{
    auto w = vr::create<w_switching>();
    // In order: null is refused, off while off does nothing, on creates, on again does nothing,
    // off destroys, off again does nothing, and on creates a second service.
    const std::vector<std::pair<vr::Boolean, int16_t>> steps = {
        {vr::null, -1}, {false, 0}, {true, 1}, {true, 0}, {false, 1}, {false, 0}, {true, 1}};
    for (const auto& [on, expected] : steps) {
        EXPECT_EQ(w->of_setservice(on).value(), expected);
    }
    ASSERT_TRUE(w->inv_service.isValid());
    EXPECT_TRUE(w->inv_service->requestor.sameAs(w));
    // Only the first service is gone; the second is still held by the field.
    EXPECT_EQ(g_idiomLog, std::vector<std::string>{"service destroyed"});
}

TEST_F(IdiomTest, CreatedAndDestroyedOwnerLeavesNoObjectBehind)
{
    const size_t before = vr::liveObjectCount();
    auto w = vr::create<w_switching>();
    w->of_setservice(true);
    // Two more objects: the owner and the service it switched on.
    EXPECT_EQ(vr::liveObjectCount(), before + 2);
    vr::destroy(w);
    EXPECT_EQ(vr::liveObjectCount(), before);
    EXPECT_EQ(g_idiomLog, std::vector<std::string>{"service destroyed"});
}

TEST_F(IdiomTest, PublicFieldsAreReadByName)
{
    auto owner = vr::create<n_fields_holder>();
    // A reference that holds nothing answers a null object; once set, the object itself.
    vr::Value none = owner->Dynamic("inv_service");
    EXPECT_FALSE(none.toObject().isValid());
    // Field names, like event names, are matched without regard to case.
    EXPECT_EQ(owner->Dynamic("IL_COUNT").toInt64(), 3);
    auto service = vr::create<zeb_n_cst_idiom>();
    owner->inv_service = service;
    EXPECT_TRUE(owner->Dynamic("inv_service").toObject().sameAs(service));
    // An unknown name answers NULL as ever.
    EXPECT_TRUE(owner->Dynamic("inv_missing").isNull());
    vr::destroy(service);
    // The field still holds its reference to the destroyed service, and reading it by name must
    // answer an object that is not valid.
    EXPECT_FALSE(owner->Dynamic("inv_service").toObject().isValid());
    vr::destroy(owner);
}

TEST(ClassNames, TwoCompiledClassesOfOneNameStopTheProgram)
{
    static vr::ClassInfo clash("n_cst_idiom", &vr::NonVisualObject::staticClassInfo(), vr::ObjectKind::Inherit, nullptr);
    // EXPECT_DEATH runs the statement in a child process, so this process and its registry carry
    // on for the check below.
    EXPECT_DEATH(vr::ClassRegistry::instance().addCompiled(clash), "Two classes are declared under the name n_cst_idiom");
    EXPECT_FALSE(vr::ClassRegistry::instance().add(clash));  // a library class: refused, not fatal
}

}  // namespace

// Names the classes declared above, the two layers included; w_switching has a line of its own.
VR_DEFINE(zeb_n_cst_idiom, zev_n_cst_idiom, n_fields_holder, n_cst_idiom, app_n_cst_idiom, w_owner, w_owner_child, n_cst_service)
VR_DEFINE(w_switching)
