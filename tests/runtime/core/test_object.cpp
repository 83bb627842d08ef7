// Objects: three-layer classes, creation by name, destruction and references.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/object.h"

namespace {

std::vector<std::string> g_log;

class zeb_n_cst_probe : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_probe, vr::NonVisualObject)
public:
    int32_t constructor() override
    {
        g_log.push_back("constructor " + ClassName());
        return 0;
    }
    VR_EVENT(constructor)
    int32_t destructor() override
    {
        g_log.push_back("destructor " + of_who());
        return 0;
    }
    VR_EVENT(destructor)
    virtual std::string of_who() { return "zeb"; }
    VR_FUNCTION(of_who)
    virtual int32_t of_add(int32_t a, int16_t b) { return a + b; }
    VR_FUNCTION(of_add)
    virtual void of_fill(std::string& out, double& d)
    {
        out = "filled";
        d = 2.5;
    }
    VR_FUNCTION(of_fill)
    virtual int32_t zeb_preopen() { return 1; }
    VR_DECLARED_EVENT(zeb_preopen)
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
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        g_log.clear();
    }
    void TearDown() override { vr::resetRuntime(); }
};

TEST_F(ObjectTest, CreateByNameIsCaseInsensitiveAndRunsConstructor)
{
    auto obj = vr::createByName("N_Cst_Probe");
    ASSERT_TRUE(obj.isValid());
    EXPECT_EQ(obj->ClassName(), "n_cst_probe");
    EXPECT_EQ(vr::typeOfName(obj->TypeOf()), "nonvisualobject!");
    EXPECT_EQ(g_log, std::vector<std::string>{"constructor n_cst_probe"});
}

TEST_F(ObjectTest, DestroyRunsOverridesAndInvalidatesReferences)
{
    vr::Ref<n_cst_probe> r = vr::create<n_cst_probe>();
    vr::Ref<vr::Object> other = r;
    vr::destroy(r);
    vr::destroy(r);
    EXPECT_FALSE(vr::IsValid(r));
    EXPECT_FALSE(vr::IsValid(other));
    EXPECT_EQ(g_log.back(), "destructor bare");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "destructor bare"), 1);
    EXPECT_EQ(vr::liveObjectCount(), 0u);
}

TEST_F(ObjectTest, DynamicConvertsArgumentsAndWritesBackReferences)
{
    auto r = vr::create<n_cst_probe>();
    EXPECT_EQ(r->Dynamic("OF_ADD", {vr::Value(int32_t{40}), vr::Value("2")}).toInt64(), 42);
    std::vector<vr::Value> args{vr::Value(""), vr::Value(0.0)};
    r->Dynamic("of_fill", args);
    EXPECT_EQ(args[0].toString(), "filled");
    EXPECT_EQ(args[1].toDouble(), 2.5);
    EXPECT_TRUE(r->Dynamic("of_missing").isNull());
    EXPECT_EQ(r->TriggerEvent("zeb_preopen"), -1);
    EXPECT_TRUE(r->Dynamic("zeb_preopen").isNull());
}

}  // namespace
