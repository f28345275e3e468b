// A toolkit module of a few entry points for the binding's tests. Every new
// object takes the outcome last set with FakePsiSetOutcome; lists, iterators
// and attributes work as in the real module. The other entry points are not
// exported, so the binding finds them missing.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TFake {
  bool success = true;
  int32_t code = 0;
  std::string text, name, value;
  std::vector<uint32_t> items;  // a list's items, an iterator's list
  std::vector<std::pair<std::string, std::string>> attributes;
  size_t position = 0;
  bool iterator = false;
};

std::mutex gLock;
std::map<uint32_t, TFake> gObjects;
uint32_t gNext = 1;
TFake gOutcome;
int32_t gReleases = 0;
std::vector<uint32_t> gReleased;
int32_t gAttributeCalls = 0;

uint32_t Add(TFake o) {
  gObjects[gNext] = std::move(o);
  return gNext++;
}

int32_t Copy(const std::string& s, char* buffer, int32_t length) {
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(s.size()), length);
  if (n > 0) std::memcpy(buffer, s.data(), static_cast<size_t>(n));
  return n;
}

}  // namespace

FAKE_EXPORT void FakePsiSetOutcome(int32_t success, int32_t code, const char* text) {
  std::lock_guard g(gLock);
  gOutcome = TFake{};
  gOutcome.success = success != 0;
  gOutcome.code = code;
  gOutcome.text = text;
}
FAKE_EXPORT int32_t FakePsiReleases() {
  std::lock_guard g(gLock);
  return gReleases;
}
FAKE_EXPORT int32_t FakePsiLive() {
  std::lock_guard g(gLock);
  return static_cast<int32_t>(gObjects.size());
}

FAKE_EXPORT uint32_t PsiCreateSession() {
  std::lock_guard g(gLock);
  return Add(gOutcome);
}
FAKE_EXPORT void PsiRelease(uint32_t h) {
  std::lock_guard g(gLock);
  ++gReleases;
  if (gObjects.erase(h)) gReleased.push_back(h);
}
FAKE_EXPORT int32_t PsiIsValid(uint32_t h) {
  std::lock_guard g(gLock);
  return gObjects.count(h) ? 1 : 0;
}
FAKE_EXPORT int32_t PsiIsCallSuccessful(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  // Only the low byte counts: 0x100 is a failure.
  return it != gObjects.end() && it->second.success ? 0x101 : 0x100;
}
FAKE_EXPORT int32_t PsiGetMessageCode(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? it->second.code : 23;
}
FAKE_EXPORT int32_t PsiGetMessageTextLength(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? static_cast<int32_t>(it->second.text.size()) : 0;
}
FAKE_EXPORT int32_t PsiGetMessageText(uint32_t h, char* buffer, int32_t length) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? Copy(it->second.text, buffer, length) : 0;
}
FAKE_EXPORT uint32_t PsiNewList() {
  std::lock_guard g(gLock);
  return Add(TFake{});
}
FAKE_EXPORT uint32_t PsiNewAttribute(const char* name, const char* value) {
  std::lock_guard g(gLock);
  TFake a;
  a.name = name;
  a.value = value;
  return Add(a);
}
FAKE_EXPORT int32_t PsiAdd(uint32_t list, uint32_t item) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(list);
  if (it == gObjects.end() || !gObjects.count(item)) return 0;
  it->second.items.push_back(item);
  return 1;
}
FAKE_EXPORT uint32_t PsiGetIterator(uint32_t list) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(list);
  TFake i;
  i.iterator = true;
  if (it != gObjects.end()) i.items = it->second.items;
  return Add(i);
}
FAKE_EXPORT int32_t PsiHasNext(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() && it->second.position < it->second.items.size() ? 1 : 0;
}
FAKE_EXPORT uint32_t PsiNext(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  if (it == gObjects.end() || it->second.position >= it->second.items.size()) return 0;
  const TFake copy = gObjects[it->second.items[it->second.position++]];
  return Add(copy);
}
FAKE_EXPORT int32_t PsiGetNameLength(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? static_cast<int32_t>(it->second.name.size()) : 0;
}
FAKE_EXPORT int32_t PsiGetName(uint32_t h, char* buffer, int32_t length) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? Copy(it->second.name, buffer, length) : 0;
}
FAKE_EXPORT int32_t PsiGetValueLength(uint32_t h) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? static_cast<int32_t>(it->second.value.size()) : 0;
}
FAKE_EXPORT int32_t PsiGetValue(uint32_t h, char* buffer, int32_t length) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(h);
  return it != gObjects.end() ? Copy(it->second.value, buffer, length) : 0;
}
// Objects made after this call carry the attribute.
FAKE_EXPORT void FakePsiAddAttribute(const char* name, const char* value) {
  std::lock_guard g(gLock);
  gOutcome.attributes.emplace_back(name, value);
}
FAKE_EXPORT int32_t FakePsiAttributeCalls() {
  std::lock_guard g(gLock);
  return gAttributeCalls;
}
// The handles released since the last call, oldest first.
FAKE_EXPORT int32_t FakePsiTakeReleased(uint32_t* out, int32_t max) {
  std::lock_guard g(gLock);
  const int32_t n = std::min<int32_t>(max, static_cast<int32_t>(gReleased.size()));
  for (int32_t i = 0; i < n; ++i) out[i] = gReleased[static_cast<size_t>(i)];
  gReleased.clear();
  return n;
}
FAKE_EXPORT uint32_t PsiGetAttributes(uint32_t h) {
  std::lock_guard g(gLock);
  ++gAttributeCalls;
  auto it = gObjects.find(h);
  if (it == gObjects.end() || it->second.attributes.empty()) return 0;
  TFake list;
  for (const auto& [name, value] : it->second.attributes) {
    TFake a;
    a.name = name;
    a.value = value;
    list.items.push_back(Add(a));
  }
  return Add(list);
}

// ---- Tokens: FakePsiSetTokens(n) makes n tokens "Token 1".."Token n" with
// serials "SN1".., PIN "1234"; a listing holds those present then.
namespace {
std::vector<bool> gTokenConnected;
int32_t gTokenRegistrations = 0;
}  // namespace

FAKE_EXPORT void FakePsiSetTokens(int32_t count) {
  std::lock_guard g(gLock);
  gTokenConnected.assign(static_cast<size_t>(count), false);
}
FAKE_EXPORT int32_t FakePsiRegistrations() {
  std::lock_guard g(gLock);
  return gTokenRegistrations;
}
FAKE_EXPORT uint32_t PsiListTokens(uint32_t) {
  std::lock_guard g(gLock);
  TFake listing;
  for (size_t i = 0; i < gTokenConnected.size(); ++i) {
    TFake token;
    token.code = static_cast<int32_t>(i);  // the token's number, for the calls below
    token.name = "Token " + std::to_string(i + 1);
    token.attributes = {{"Label", token.name}, {"Serial Number", "SN" + std::to_string(i + 1)}};
    listing.items.push_back(Add(token));
  }
  return Add(listing);
}
FAKE_EXPORT uint32_t PsiGetTokens(uint32_t listing) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(listing);
  TFake list;
  if (it != gObjects.end()) list.items = it->second.items;
  return Add(list);
}
FAKE_EXPORT int32_t PsiIsConnected(uint32_t token) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(token);
  if (it == gObjects.end()) return 0;
  const auto n = static_cast<size_t>(it->second.code);
  return n < gTokenConnected.size() && gTokenConnected[n] ? 1 : 0;
}
FAKE_EXPORT uint32_t PsiConnect(uint32_t token, const char* pin) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(token);
  TFake result;
  if (it == gObjects.end() || std::string(pin) != "1234") {
    result.success = false;
    result.code = 5;
    result.text = "Wrong PIN";
  } else {
    gTokenConnected[static_cast<size_t>(it->second.code)] = true;
  }
  return Add(result);
}
FAKE_EXPORT uint32_t PsiDisconnect(uint32_t token) {
  std::lock_guard g(gLock);
  auto it = gObjects.find(token);
  if (it != gObjects.end()) gTokenConnected[static_cast<size_t>(it->second.code)] = false;
  return Add(TFake{});
}
FAKE_EXPORT uint32_t PsiRegister(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  ++gTokenRegistrations;
  return Add(TFake{});
}
FAKE_EXPORT uint32_t PsiUnregister(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  --gTokenRegistrations;
  return Add(TFake{});
}

// ---- S/MIME: the message calls are journalled by name, in call order, and
// FakePsiCalls answers the journal as one text ("PsiMimeStart,...").
namespace {
std::string gCalls;
uint32_t Journal(const char* name) {
  if (!gCalls.empty()) gCalls += ",";
  gCalls += name;
  TFake result = gOutcome;
  result.value = name;
  return Add(result);
}
}  // namespace

FAKE_EXPORT int32_t FakePsiCalls(char* buffer, int32_t length) {
  std::lock_guard g(gLock);
  const int32_t n = Copy(gCalls, buffer, length);
  gCalls.clear();
  return n;
}
FAKE_EXPORT uint32_t PsiMimeStart(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiMimeStart");
}
FAKE_EXPORT uint32_t PsiGetMimeMessage(uint32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiGetMimeMessage");
}
FAKE_EXPORT uint32_t PsiMimeEnvelope(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiMimeEnvelope");
}
FAKE_EXPORT uint32_t PsiMimeSignOpaque(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiMimeSignOpaque");
}
FAKE_EXPORT uint32_t PsiMimeAttach(uint32_t, uint32_t, const char*, int32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiMimeAttach");
}
FAKE_EXPORT uint32_t PsiMimeFinish(uint32_t, uint32_t) {
  std::lock_guard g(gLock);
  return Journal("PsiMimeFinish");
}
