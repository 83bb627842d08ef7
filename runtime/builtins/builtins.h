// All built-in functions of the platform in one include: text, numbers, conversions, dates and times,
// blobs, the enumerations that services convert, and the runtime clock and event loop (Today, Now, Yield).
#pragma once

#include "runtime/builtins/blob.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/platform_enums.h"
#include "runtime/builtins/text.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"
