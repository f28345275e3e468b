#pragma once
// Whether a path lies on a removable drive (a USB stick, a memory card):
// the block device of the file system holding the path, found through
// /proc/self/mountinfo, marked removable in /sys/dev/block/<major>:<minor>
// (or in the whole disk above a partition).
//
//   if (IsRemovablePath(dataDir)) ...   // keep caches off the stick
//
// Tests replace the answer with SetRemovablePathProvider.
#include <functional>
#include <string>

bool IsRemovablePath(const std::string& path);

using TRemovablePathProvider = std::function<bool(const std::string& path)>;
// An empty provider restores the system's answer.
void SetRemovablePathProvider(TRemovablePathProvider provider);
