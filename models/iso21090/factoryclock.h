#pragma once
// The clock behind the factory's Now and "today": the platform's local
// time unless a test sets its own.
#include <functional>

#include "platform/datetime.h"

using TFactoryClock = std::function<TDateTime()>;

// Sets the clock (empty: the platform's Now again) and answers the previous one.
TFactoryClock SetFactoryClock(TFactoryClock clock);
