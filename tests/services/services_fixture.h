// A temporary drive c (runtime/io fixture) plus a fresh runtime with an application manager in gnv_app, so
// that the service factories can run; Win16() switches the environment to the 16-bit variants.
#pragma once

#include "runtime/core/environment.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "services/service_factory.h"
#include "tests/runtime/io/io_fixture.h"

namespace vr::test {

class ServicesTest : public TempDrive {
protected:
    void SetUp() override
    {
        TempDrive::SetUp();
        resetRuntime();
        globals().gnv_app = create<NonVisualObject>();
    }
    void TearDown() override
    {
        service_factory::setEnvironmentSource(nullptr);
        resetRuntime();
        TempDrive::TearDown();
    }
    static void setWin16(Boolean flag) { environmentRecord().Win16 = flag; }
};

}  // namespace vr::test
