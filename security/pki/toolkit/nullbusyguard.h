#pragma once
// The guard two network callers keep for the length of a blocking call:
// here it does nothing, so the reference is always empty.
#include "platform/interface.h"

inline void NullBusyGuard(Ref<IInterface>& guard) { guard = nullptr; }
