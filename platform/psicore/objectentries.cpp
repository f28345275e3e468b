// The entry points every object answers: release, result, texts, attributes,
// and the lists and iterators the others hand out.
#include <cstring>

#include "platform/psicore/entrypoints.h"
#include "platform/psicore/mime.h"
#include "platform/psicore/tokens.h"

using namespace psicore;

extern "C" {

// Drops the reference this handle holds, not necessarily the object: another handle, a list's
// items or an iterator's list may still keep it alive. A handle that names nothing is ignored.
void PsiRelease(PsiHandle object) {
  TGuard g(ModuleLock());
  RemoveObject(object);
}

int32_t PsiIsValid(PsiHandle object) {
  TGuard g(ModuleLock());
  return FindObject(object) ? 1 : 0;
}

// 0 covers both a failed call and a handle that names nothing; PsiGetMessageCode tells them apart,
// with kNoObject for the second.
int32_t PsiIsCallSuccessful(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o && o->success ? 1 : 0;
}

// A code of 0 proves no success: it is the default of a new object and also kFunctionNotAvailable.
int32_t PsiGetMessageCode(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? o->code : kNoObject;
}

// The reference points into the object or at the static text, so it must be used while the object
// is held. The callers' temporary pointer lasts until their full expression ends.
const std::string& MessageOf(const TObjectPtr& o) {
  static const std::string kNone = "The handle names no object";
  return o ? o->text : kNone;
}

int32_t CopyOut(const std::string& text, char* buffer, int32_t length) {
  // A negative length has to stop here: cast to size_t it would become huge and lift the limit on
  // the copy.
  if (!buffer || length <= 0) return 0;
  // Cuts to the buffer and writes no terminating zero: "Connected" into 4 bytes gives "Conn" and
  // answers 4.
  const size_t n = std::min(text.size(), static_cast<size_t>(length));
  std::memcpy(buffer, text.data(), n);
  return static_cast<int32_t>(n);
}

int32_t LengthOf(const std::string& text) {
  return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

int32_t PsiGetMessageTextLength(PsiHandle object) {
  TGuard g(ModuleLock());
  return LengthOf(MessageOf(FindObject(object)));
}

int32_t PsiGetMessageText(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  return CopyOut(MessageOf(FindObject(object)), buffer, length);
}

int32_t PsiGetNameLength(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? LengthOf(o->name) : 0;
}

int32_t PsiGetName(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? CopyOut(o->name, buffer, length) : 0;
}

int32_t PsiGetValueLength(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? LengthOf(o->value) : 0;
}

int32_t PsiGetValue(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? CopyOut(o->value, buffer, length) : 0;
}

// Builds a new list of copies at each call, so changing it leaves the object alone. No attributes
// gives 0, not a failure object.
PsiHandle PsiGetAttributes(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  if (!o || o->attributes.empty()) return 0;
  auto list = std::make_shared<TObject>(TKind::kList);
  for (const auto& [name, value] : o->attributes) {
    auto a = std::make_shared<TObject>(TKind::kAttribute);
    a->name = name;
    a->value = value;
    list->items.push_back(a);
  }
  return Answer(list);
}

PsiHandle PsiNewList(void) {
  TGuard g(ModuleLock());
  return Answer(std::make_shared<TObject>(TKind::kList));
}

int32_t PsiAdd(PsiHandle list, PsiHandle item) {
  TGuard g(ModuleLock());
  TObjectPtr l = OfKind(list, TKind::kList);
  TObjectPtr i = FindObject(item);
  // A list holding itself would own a reference to itself and never be freed.
  if (!l || !i || l == i) return 0;
  l->items.push_back(i);
  return 1;
}

PsiHandle PsiGetIterator(PsiHandle list) {
  TGuard g(ModuleLock());
  TObjectPtr l = OfKind(list, TKind::kList);
  if (!l) return FailureHandle(kInvalidList, "The object is not a list");
  auto it = std::make_shared<TObject>(TKind::kIterator);
  // Shares the list rather than copying it: the list's handle may be released during the
  // iteration, and items added meanwhile are still reached.
  it->list = l;
  return Answer(it);
}

int32_t PsiHasNext(PsiHandle iterator) {
  TGuard g(ModuleLock());
  TObjectPtr it = OfKind(iterator, TKind::kIterator);
  return it && it->position < it->list->items.size() ? 1 : 0;
}

PsiHandle PsiNext(PsiHandle iterator) {
  TGuard g(ModuleLock());
  TObjectPtr it = OfKind(iterator, TKind::kIterator);
  if (!it) return FailureHandle(kWrongObject, "The object is not an iterator");
  if (it->position >= it->list->items.size()) return FailureHandle(kIterationEnd, "No more items");
  // Over two items position goes 0, 1, 2; further calls answer kIterationEnd and leave it at 2.
  return Answer(it->list->items[it->position++]);
}

PsiHandle PsiNewAttribute(const char* name, const char* value) {
  TGuard g(ModuleLock());
  auto a = std::make_shared<TObject>(TKind::kAttribute);
  // A std::string must not be built from a null pointer, so null becomes empty.
  a->name = name ? name : "";
  a->value = value ? value : "";
  return Answer(a);
}

// The argument is never looked at, so even an invalid handle gets the same answer.
PsiHandle PsiListAttributes(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListAttributes");
}
PsiHandle PsiFindTokens(PsiHandle, PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiFindTokens");
}
PsiHandle PsiListModules(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListModules");
}
PsiHandle PsiListCRLs(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListCRLs");
}
PsiHandle PsiMimeCompress(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiMimeCompress");
}

}  // extern "C"
