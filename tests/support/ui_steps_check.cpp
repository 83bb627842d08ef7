// Every test program checks, as each test ends, that no step the test queued for its windows
// (uitest::whenPopup, uitest::whenModal) outlives it: whatever its fixture's TearDown does, a step left
// queued is dropped and fails the test that queued it. Left queued, it would run at the next test's popup
// or response window, with references into the ended test's stack, and that test's own step would not.
#include <gtest/gtest.h>

#include <string>

namespace vr::uitest {
// Weak: programs without the UI library link this file too; they queue no steps.
[[gnu::weak]] std::string endOfTestSteps();
}  // namespace vr::uitest

namespace {

class StepsCheck : public ::testing::EmptyTestEventListener {
    // The ending test is still the current one here, so the failure is its own; listeners hear of the end
    // in the reverse order of their adding, so this one comes before the printer that reports the result.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!vr::uitest::endOfTestSteps) return;
        if (const std::string left = vr::uitest::endOfTestSteps(); !left.empty())
            ADD_FAILURE() << "The test ended with " << left;
    }
};

[[maybe_unused]] const bool g_stepsChecked =
    (::testing::UnitTest::GetInstance()->listeners().Append(new StepsCheck), true);

}  // namespace
