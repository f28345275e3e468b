#pragma once
// The process's shared thread pool: made on first use from the THREADING
// settings and stopped by the "ebMclPool" shutdown routine (priority 2) of
// the framework's start-up/shutdown registry; never made again afterwards.
//
//   if (!ThreadPoolAddJob(job)) ...   // shut down, or the pool is full
#include <cstdint>
#include <functional>

#include "framework/threads/growablepool.h"
#include "platform/interface.h"

// The limits the shared pool is made with.
struct TThreadPoolSettings {
  int32_t MinimumThreads = 2;
  int32_t MaximumThreads = 30;
  uint32_t ThreadTimeout = 10000;  // raised to kMinimumPoolIdleTimeout by the pool
};

// Reads THREADING from the settings store; the framework's registration
// installs it (the store sits above this library). Without one the pool
// uses the defaults above. An empty reader removes it.
void SetThreadPoolSettingsReader(std::function<TThreadPoolSettings()> reader);

// The settings read, a stored maximum of exactly 15 taken as 30.
TThreadPoolSettings SharedPoolSettings();

// The shared pool, made on first use; empty once it has been shut down.
Ref<IPoolController> GetThreadPool();
// false after the shutdown; otherwise the pool's Dispatch.
bool ThreadPoolAddJob(const Ref<IMclThreadHandler>& job);

// The "ebMclPool" shutdown routine: marks the pool shut down, shuts it
// down and releases it.
void ShutdownSharedThreadPool();
// Registers it with the start-up/shutdown registry, once.
void RegisterSharedThreadPool();
