/*
 * Keeps one process-wide table of resource bytes behind a lock. The table holds spans, not copies,
 * and the lock guards the entries only. FindResource does the lookup, LoadResource turns a miss
 * into an exception, and LoadResourceText copies the bytes found.
 */
#include "platform/resources.h"

#include <map>
#include <mutex>

#include "platform/nodestructor.h"

namespace platform {
namespace {

struct Table {
  std::mutex mu;
  std::map<std::string, std::span<const uint8_t>> items;  // "TYPE\0NAME" upper-cased
};

Table& table() {
  static TNoDestructor<Table> t;
  return *t;
}

// The zero byte keeps pairs apart: without it, type AB with name C and type A with name BC would
// share the key ABC.
std::string Key(const std::string& type, const std::string& name) {
  return UpperCase(type) + '\0' + UpperCase(name);
}

}  // namespace

void RegisterResource(const std::string& type, const std::string& name, const unsigned char* data,
                      std::size_t size) {
  auto& t = table();
  std::lock_guard lock(t.mu);
  // A second registration under the same key replaces the first span.
  t.items[Key(type, name)] = std::span<const uint8_t>(data, size);
}

std::optional<std::span<const uint8_t>> FindResource(const std::string& type, const std::string& name) {
  auto& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.items.find(Key(type, name));
  if (it == t.items.end()) return std::nullopt;
  return it->second;
}

std::span<const uint8_t> LoadResource(const std::string& type, const std::string& name) {
  auto r = FindResource(type, name);
  if (!r) throw EResourceNotFound("Resource " + name + " of type " + type + " not found");
  return *r;
}

std::string LoadResourceText(const std::string& type, const std::string& name) {
  auto r = LoadResource(type, name);
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

}  // namespace platform
