#pragma once
// The shared thread pool's limits from section THREADING of the global
// storage, and their defaults written back for the keys a store lacks.
#include "framework/settings/storeintf.h"
#include "framework/threads/sharedpool.h"

// Reads MINIMUMTHREADS (default 2), MAXIMUMTHREADS (30) and THREADTIMEOUT
// (10000) under the store's read bracket, then writes 5, 30 and 20000 for
// each key that does not exist yet; so the first start of a new store uses
// 2, 30 and 10000 and leaves 5, 30 and 20000.
TThreadPoolSettings ReadThreadingSettings(IebStore& store);

// Makes the shared pool read them from the default framework's store; once.
void RegisterPoolSettings();
