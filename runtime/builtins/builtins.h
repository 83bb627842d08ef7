// All built-in functions of the platform in one include: text, numbers, conversions, dates and times,
// blobs, the clock and event-pump seams and the enumerations that services convert.
#pragma once

#include "runtime/builtins/blob.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/clock.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/platform_enums.h"
#include "runtime/builtins/text.h"
#include "runtime/builtins/yield.h"
