// The headers nearly every test source includes, precompiled once for all
// test programs (cmake/Testing.cmake). Only C++ sources take them; the
// tests' few C sources get an empty header.
#pragma once
#ifdef __cplusplus
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/interface.h"
#include "platform/sysutils.h"
#endif
