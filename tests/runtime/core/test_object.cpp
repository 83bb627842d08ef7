// Objects: three-layer classes, creation by name and overrides, destruction, calls by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/object.h"

namespace {

// Collects what the probe classes do as lines of text, so a test can check which hooks ran, on
// which object and in what order. The probes append from onCreated(), constructor() and
// destructor(), and the self-destroying class appends from its own script. SetUp() empties the
// log, so a test sees only entries made since it began and may compare the log as a whole.
std::vector<std::string> g_objectLog;

// The bottom layer holds the handlers that the tests call by name. The middle layer adds nothing,
// n_cst_probe overrides of_who() and app_n_cst_probe overrides zeb_preopen(), so a call through
// any layer shows whether dispatch reached the most derived version.
class zeb_n_cst_probe : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_probe, vr::NonVisualObject)
public:
    int32_t constructor() override
    {
        g_objectLog.push_back("constructor " + ClassName());
        return 0;
    }
    VR_EVENT(constructor)
    int32_t destructor() override
    {
        // Runs while the object is whole: references to it are still valid and virtual calls reach overrides.
        g_objectLog.push_back("destructor " + of_who() + (vr::IsValid(m_self) ? " valid" : " invalid"));
        // Calls destroy again on the object whose destructor is running when a test has stored the
        // object in m_self. The log must still hold one destructor entry for it, so the nested
        // call may not start a second round.
        vr::destroy(m_self);  // destroying during the destructor is harmless
        return 0;
    }
    VR_EVENT(destructor)
    virtual std::string of_who() { return "zeb"; }
    VR_FUNCTION(of_who)
    virtual int32_t of_add(int32_t a, int16_t b) { return a + b; }
    // The second parameter is deliberately narrower than the first: a call by name has to convert
    // its argument to int16_t, while the answer keeps the int32_t type of the return value.
    VR_FUNCTION(of_add)
    virtual int32_t of_setzoom() { return of_setzoom(100); }
    // The name alone does not identify one function, so the registration spells out the signature.
    // The last number matches the parameter count in both registrations, and the form without
    // arguments answers 100 by forwarding to the other one.
    VR_FUNCTION_OVERLOAD(of_setzoom, int32_t, (), 0)
    virtual int32_t of_setzoom(int32_t pct) { return pct; }
    VR_FUNCTION_OVERLOAD(of_setzoom, int32_t, (int32_t), 1)
    virtual void of_fill(std::string& out, double& d, const std::string& untouched)
    {
        out = "filled";
        // Together with the line before, this writes through the reference parameters, which lets
        // a test see whether a call by name copies results back into the caller's argument list.
        d = 2.5;
        (void)untouched;
    }
    VR_FUNCTION(of_fill)
    virtual void ue_noanswer() {}
    // A void handler has no answer of its own, so a call by name has to take one from elsewhere:
    // the message object's ReturnValue, or 0 when there is no message object.
    VR_EVENT(ue_noanswer)
    virtual vr::Nullable<int32_t> ue_row(vr::Nullable<int32_t> row) { return row; }
    // The Nullable parameter lets the handler receive NULL when the caller leaves the argument
    // out; a plain int32_t could not tell that from a number.
    VR_EVENT(ue_row)
    virtual int32_t zeb_preopen() { return 1; }
    // Declares the event without counting as a script: hasHandler() is true, hasScript() is false,
    // and TriggerEvent() answers -1 even though the C++ body would return 1.
    VR_DECLARED_EVENT(zeb_preopen)

    vr::Ref<vr::Object> m_self;

protected:
    // The virtual call logs "bare" for an n_cst_probe, which shows that the hook runs on the
    // complete object and not while a base class is still being built.
    void onCreated() override { g_objectLog.push_back("created " + of_who()); }
};
class zev_n_cst_probe : public zeb_n_cst_probe {
    VR_CLASS(zev_n_cst_probe, zeb_n_cst_probe)
};
class n_cst_probe : public zev_n_cst_probe {
    VR_CLASS(n_cst_probe, zev_n_cst_probe)
public:
    std::string of_who() override { return "bare"; }
};
class app_n_cst_probe : public n_cst_probe {
    VR_CLASS(app_n_cst_probe, n_cst_probe)
public:
    int32_t zeb_preopen() override { return 7; }
    // Registering the override as a real event turns the declared-only name into a script, so
    // TriggerEvent() answers 1 for this class where n_cst_probe gives -1.
    VR_EVENT(zeb_preopen)
};
class n_cst_broken : public vr::NonVisualObject {
    VR_CLASS(n_cst_broken, vr::NonVisualObject)
public:
    // Fails halfway through creation, after the C++ object exists, so the runtime has something to
    // discard. Unless creation is guarded, the error surfaces as number 502.
    int32_t constructor() override { throw vr::RuntimeError(vr::ErrorCode::NullObjectReference, "no requestor"); }
    VR_EVENT(constructor)
};
// Has a registered name but cannot be instantiated because of its pure virtual function. Creating
// it by name therefore ends like an unknown name, with error 60.
class n_cst_abstract : public vr::NonVisualObject {
    VR_CLASS(n_cst_abstract, vr::NonVisualObject)
public:
    virtual void of_pure() = 0;
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        g_objectLog.clear();
    }
    void TearDown() override
    {
        // The registry is one shared instance, so the resolver is removed here and not in the test
        // body, where a failed ASSERT would return before reaching the removal.
        vr::ClassRegistry::instance().removeResolver("test");
        vr::resetRuntime();
    }
};

TEST_F(ObjectTest, CreateByNameIsCaseInsensitiveAndRunsConstructor)
{
    auto obj = vr::createByName("N_Cst_Probe");
    ASSERT_TRUE(obj.isValid());
    EXPECT_EQ(obj->ClassName(), "n_cst_probe");
    EXPECT_TRUE(obj->classInfo().isA("ZEB_N_CST_PROBE"));
    EXPECT_EQ(vr::ClassName(obj), "n_cst_probe");
    EXPECT_EQ(vr::typeOfName(vr::TypeOf(obj)), "nonvisualobject!");
    EXPECT_THROW(vr::ClassName(vr::Ref<vr::Object>()), vr::RuntimeError);
    // The order matters: onCreated() comes before the constructor event, and both already see the
    // final class.
    EXPECT_EQ(g_objectLog, (std::vector<std::string>{"created bare", "constructor n_cst_probe"}));
    EXPECT_TRUE(obj.as<zeb_n_cst_probe>().isValid());
    // Other tests of this program register clashing names on purpose; the probe's three layers are not among them.
    for (const std::string& name : vr::ClassRegistry::instance().duplicateNames())
        EXPECT_EQ(name.find("n_cst_probe"), std::string::npos) << name;
}

TEST_F(ObjectTest, DestroyRunsOverridesOnceAndInvalidatesEveryReference)
{
    vr::Ref<n_cst_probe> r = vr::create<n_cst_probe>();
    // Gives the destructor a reference to its own object, so that it can log whether the reference
    // still counts as valid at that moment. Left empty, it would log "invalid" and the count below
    // would be 0.
    r->m_self = r;
    vr::Ref<vr::Object> other = r;
    vr::destroy(r);
    // The second reference names an object that is already gone; destroying it again must do
    // nothing, which the count of one log entry confirms.
    vr::destroy(other);
    EXPECT_FALSE(vr::IsValid(r));
    EXPECT_FALSE(vr::IsValid(other));
    EXPECT_EQ(std::count(g_objectLog.begin(), g_objectLog.end(), "destructor bare valid"), 1);
    EXPECT_EQ(vr::liveObjectCount(), 0u);
    try {
        r->of_who();
        FAIL() << "dereferencing a destroyed object must raise";
    } catch (const vr::RuntimeError& e) {
        EXPECT_EQ(e.number(), 502);
    }
}

TEST_F(ObjectTest, ObjectDestroyedByItsOwnScriptStaysInMemoryUntilTheScriptReturns)
{
    // A local class without VR_CLASS or a registered name can still be created through its C++
    // type.
    class n_cst_selfdestroy : public vr::NonVisualObject {
    public:
        std::weak_ptr<vr::Object> seen;
        void run()
        {
            vr::destroy(ref());
            // Checks ownership after destroy() has returned but while run() is still on the stack.
            // If the last owner had already let go, the pointer would be expired and the rest of
            // run() would use freed memory.
            seen = weak_from_this();
            g_objectLog.push_back(seen.expired() ? "gone" : "still here");
        }
    };
    auto obj = vr::create<n_cst_selfdestroy>();
    // The shared pointer returned here is a temporary that ends with the statement. Only the weak
    // pointer remains, so the test itself does not prolong the object's life.
    std::weak_ptr<vr::Object> watch = obj.lockEvenIfDying();
    obj->run();
    EXPECT_EQ(g_objectLog.back(), "still here");
    // The reference obj is still in scope, yet the memory is gone: a reference does not keep a
    // destroyed object alive once the call through it has finished.
    EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectTest, CopyIsAnIndependentObjectOfTheSameClass)
{
    auto stored = vr::create<n_cst_probe>();
    stored->m_self = stored;
    // Copies into a local variable, bypassing vr::create. The copy keeps its class and can be
    // called by name, but ref() has no runtime-owned object to refer to, and destroying the source
    // does not mark the copy destroyed.
    n_cst_probe copy = *stored;
    EXPECT_EQ(copy.ClassName(), "n_cst_probe");
    EXPECT_FALSE(copy.ref().isValid()) << "a copy is not owned by the runtime";
    vr::destroy(stored);
    EXPECT_FALSE(copy.isDestroyed());
    EXPECT_EQ(copy.Dynamic("of_who").toString(), "bare");
}

TEST_F(ObjectTest, OverrideMakesTheExtensionStandInForTheBareClass)
{
    auto& registry = vr::ClassRegistry::instance();
    EXPECT_FALSE(registry.setOverride("app_n_cst_probe", "n_cst_probe")) << "an ancestor cannot override";
    EXPECT_FALSE(registry.setOverride("n_cst_probe", "no_such_class"));
    ASSERT_TRUE(registry.setOverride("N_CST_PROBE", "app_n_cst_probe"));
    EXPECT_EQ(vr::createByName("n_cst_probe")->ClassName(), "app_n_cst_probe");
    // Creation by C++ type follows the override as well, not just creation by name.
    vr::Ref<n_cst_probe> typed = vr::create<n_cst_probe>();
    EXPECT_EQ(typed->ClassName(), "app_n_cst_probe");
    // The answer 1 says that a script ran; the 7 returned by the handler is not passed on by
    // TriggerEvent().
    EXPECT_EQ(typed->TriggerEvent("zeb_preopen"), 1);
    // Removing the override brings back the bare class at once, and keeps the shared registry from
    // carrying the replacement into later tests.
    registry.clearOverride("n_cst_probe");
    EXPECT_EQ(vr::create<n_cst_probe>()->ClassName(), "n_cst_probe");
}

TEST_F(ObjectTest, FailedCreationAnswersNullAndReportsUnlessGuarded)
{
    struct Case {
        const char* name;
        bool creating;
        int expectedNumber;  // 0: no report
    };
    const Case cases[] = {
        {"no_such_class", false, 60}, {"no_such_class", true, 0},   {"n_cst_broken", false, 502},
        {"n_cst_broken", true, 0},    {"n_cst_abstract", false, 60}, {"object", false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case afresh, so an error object left by the previous case cannot be taken
        // for a report of this one.
        vr::resetRuntime();
        vr::globals().creating = c.creating;
        const size_t before = vr::liveObjectCount();
        EXPECT_FALSE(vr::createByName(c.name).isValid());
        auto err = vr::globals().error.lock();
        EXPECT_EQ(err ? err->Number : 0, c.expectedNumber);
        // The error object is itself a live object. An unguarded n_cst_broken leaves one more than
        // before, the error, while a guarded one leaves the count unchanged.
        EXPECT_EQ(vr::liveObjectCount(), before + (err ? 1 : 0)) << "no half-made object is kept";
    }
}

TEST_F(ObjectTest, ResolverAddsLibraryClassesBuiltOnCompiledOnes)
{
    // Static storage lets the resolver below name it without a capture and keeps the returned
    // pointer valid after the test body ends. The factory builds a plain n_cst_probe, so the name
    // "w_from_library" must come from this class info and not from the C++ type.
    static vr::ClassInfo libraryClass("w_from_library", &n_cst_probe::staticClassInfo(), vr::ObjectKind::Inherit,
                                      [] { return std::make_shared<n_cst_probe>(); });
    vr::ClassRegistry::instance().addResolver("test", [](std::string_view name) -> const vr::ClassInfo* {
        // The name arrives as the caller spelled it, hence the lowering; a null pointer means that
        // this resolver does not know the class.
        return vr::lowerName(name) == "w_from_library" ? &libraryClass : nullptr;
    });
    auto obj = vr::createByName("W_From_Library");
    ASSERT_TRUE(obj.isValid());
    EXPECT_EQ(obj->ClassName(), "w_from_library");
    EXPECT_EQ(obj->Dynamic("of_who").toString(), "bare");
    EXPECT_EQ(vr::createByName("n_cst_probe")->ClassName(), "n_cst_probe") << "compiled classes come first";
}

TEST_F(ObjectTest, CallsByName)
{
    auto r = vr::create<n_cst_probe>();
    // The name matches in any case, and the text "2" is converted to the int16_t parameter, giving
    // 40 + 2 = 42.
    EXPECT_EQ(r->Dynamic("OF_ADD", {vr::Value(int32_t{40}), vr::Value("2")}).toInt64(), 42);
    EXPECT_EQ(r->Dynamic("of_add", {vr::Value(int32_t{40}), vr::Value("2")}).type(), vr::ValueType::Long);
    // The number of arguments selects the overload: none gives the fixed 100, and one gives that
    // argument back.
    EXPECT_EQ(r->Dynamic("of_setzoom").toInt64(), 100);
    EXPECT_EQ(r->Dynamic("of_setzoom", {vr::Value(int32_t{29})}).toInt64(), 29);
    EXPECT_EQ(r->Dynamic("of_who").toString(), "bare") << "by name reaches the most derived override";

    // A named vector is needed here, because the values written by of_fill() come back in its
    // elements; a braced temporary would be lost after the call.
    std::vector<vr::Value> args{vr::Value(""), vr::Value(0.0), vr::Value("keep")};
    r->Dynamic("of_fill", args);
    EXPECT_EQ(args[0].toString(), "filled");
    EXPECT_EQ(args[1].toDouble(), 2.5);
    EXPECT_EQ(args[2].toString(), "keep");

    // A posted event with its argument missing gets NULL.
    EXPECT_TRUE(r->Dynamic("ue_row").isNull());
    EXPECT_EQ(r->Dynamic("ue_row", {vr::Value(int32_t{3})}).toInt64(), 3);

    // Missing, declared-only and function names: TriggerEvent -1, Dynamic NULL, never an error.
    EXPECT_TRUE(r->Dynamic("of_missing").isNull());
    EXPECT_EQ(r->TriggerEvent("of_missing"), -1);
    EXPECT_EQ(r->TriggerEvent("zeb_preopen"), -1);
    EXPECT_TRUE(r->Dynamic("zeb_preopen").isNull());
    EXPECT_FALSE(r->hasScript("zeb_preopen"));
    EXPECT_TRUE(r->hasHandler("zeb_preopen"));
    EXPECT_EQ(r->TriggerEvent("of_who"), -1) << "functions are not events";
    EXPECT_EQ(r->TriggerEvent("ue_noanswer"), 1);
}

TEST_F(ObjectTest, TypeOfNamesEveryKindScriptsCompare)
{
    // The spellings scripts compare, and which kinds belong to the draggable controls ("dragobject!").
    struct Row {
        vr::ObjectKind kind;
        const char* name;
        bool dragObject;
    };
    using K = vr::ObjectKind;
    // The flag separates controls from the rest: windows, drawn shapes such as lines and ovals,
    // menus and nonvisual kinds are not drag objects.
    const Row rows[] = {
        {K::Window, "window!", false},
        {K::DataPane, "datapane!", true},
        {K::Tab, "tab!", true},
        {K::UserObject, "userobject!", true},
        {K::CommandButton, "commandbutton!", true},
        {K::CheckBox, "checkbox!", true},
        {K::RadioButton, "radiobutton!", true},
        {K::ListBox, "listbox!", true},
        {K::DropDownListBox, "dropdownlistbox!", true},
        {K::DropDownPictureListBox, "dropdownpicturelistbox!", true},
        {K::SingleLineEdit, "singlelineedit!", true},
        {K::MultiLineEdit, "multilineedit!", true},
        {K::EditMask, "editmask!", true},
        {K::PictureListBox, "picturelistbox!", true},
        {K::RichTextEdit, "richtextedit!", true},
        {K::StaticText, "statictext!", true},
        {K::GroupBox, "groupbox!", true},
        {K::TreeView, "treeview!", true},
        {K::ListView, "listview!", true},
        {K::OleControl, "olecontrol!", true},
        {K::OleCustomControl, "olecustomcontrol!", true},
        {K::PictureButton, "picturebutton!", true},
        {K::Graph, "graph!", true},
        {K::VScrollBar, "vscrollbar!", true},
        {K::HScrollBar, "hscrollbar!", true},
        {K::Picture, "picture!", true},
        {K::Line, "line!", false},
        {K::Rectangle, "rectangle!", false},
        {K::Oval, "oval!", false},
        {K::RoundRectangle, "roundrectangle!", false},
        {K::MdiClient, "mdiclient!", false},
        {K::Menu, "menu!", false},
        {K::NonVisualObject, "nonvisualobject!", false},
        {K::Transaction, "transaction!", false},
        {K::DataStore, "datastore!", false},
        {K::Application, "application!", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(vr::typeOfName(row.kind), row.name);
        EXPECT_EQ(vr::isDragObject(row.kind), row.dragObject) << row.name;
    }
    // Every kind has its own spelling.
    std::set<std::string> names;
    // Walks the enumeration by number, so it depends on Object being the first kind and MdiClient
    // the last. A kind added after MdiClient would escape this check unless the bound moves. It
    // also covers Object, which has no row above.
    for (int k = static_cast<int>(K::Object); k <= static_cast<int>(K::MdiClient); ++k)
        EXPECT_TRUE(names.insert(vr::typeOfName(static_cast<K>(k))).second) << vr::typeOfName(static_cast<K>(k));
}

TEST_F(ObjectTest, ClassNameOfAnAnyIsTheHeldTypeOrClass)
{
    auto probe = vr::create<n_cst_probe>();
    struct Row {
        vr::Value value;
        const char* expected;
    };
    // A typed NULL keeps its type name, and only a value without any type is "any". An empty
    // reference inside a value gives "object", whereas asking ClassName() about the empty
    // reference directly raises an error.
    const Row rows[] = {
        {vr::Value(int16_t{1}), "integer"},
        {vr::Value(int32_t{1}), "long"},
        {vr::Value(uint16_t{1}), "unsignedinteger"},
        {vr::Value(uint32_t{1}), "unsignedlong"},
        {vr::Value(2.5), "double"},
        {vr::Value(2.5f), "real"},
        {vr::Value(vr::Decimal(2)), "decimal"},
        {vr::Value("x"), "string"},
        {vr::Value(true), "boolean"},
        {vr::Value('x'), "char"},
        {vr::Value(vr::Date()), "date"},
        {vr::Value(vr::Time()), "time"},
        {vr::Value(vr::DateTime()), "datetime"},
        {vr::Value(vr::Blob{}), "blob"},
        {vr::Value::nullOf(vr::ValueType::Long), "long"},
        {vr::Value(), "any"},
        {vr::Value(vr::Ref<vr::Object>()), "object"},
        {vr::Value(probe), "n_cst_probe"},
    };
    for (const Row& row : rows) EXPECT_EQ(vr::ClassName(row.value), row.expected);
    // An event's answer by name: ue_validation's "integer"/"long" test sees the handler's C++ type.
    EXPECT_EQ(vr::ClassName(probe->Dynamic("of_add", {vr::Value(int32_t{1}), vr::Value(int16_t{2})})), "long");
    // A missing function yields a NULL without a type, not a NULL of some default type.
    EXPECT_EQ(vr::ClassName(probe->Dynamic("of_missing")), "any");
}

TEST_F(ObjectTest, EventWithoutAnswerAnswersMessageReturnValue)
{
    auto r = vr::create<n_cst_probe>();
    EXPECT_EQ(r->Dynamic("ue_noanswer").toInt64(), 0) << "no message object";
    auto msg = vr::create<vr::Message>();
    vr::globals().message = msg;
    // Set after the message was published, and still seen by the next call: the answer is read
    // when the event runs.
    msg->ReturnValue = 7;
    EXPECT_EQ(r->Dynamic("ue_noanswer").toInt64(), 7);
    EXPECT_EQ(vr::defaultAnswer(), 7);
}

}  // namespace

// Lists the classes above that use VR_CLASS, so a new probe class needs an entry here too. The
// list stands outside the unnamed namespace, which closes just before it.
VR_DEFINE(zeb_n_cst_probe, zev_n_cst_probe, n_cst_probe, app_n_cst_probe, n_cst_broken, n_cst_abstract)
