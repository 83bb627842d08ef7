// All built-in functions of the platform in one include: text, numbers, conversions, dates and times,
// blobs and the clock seam.
#pragma once

#include "runtime/builtins/blob.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/clock.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
