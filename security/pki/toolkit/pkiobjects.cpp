#include "security/pki/toolkit/pkiobjects.h"

#include <ctime>
#include <mutex>

#include "platform/sysutils.h"
#include "security/pki/toolkit/pkierrors.h"

// ---- Release list ------------------------------------------------------------

TPKIReleaseList::~TPKIReleaseList() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) binding_.Release(it->second, it->first);
}

TPKIHandle TPKIReleaseList::Add(TPKIHandle handle, const std::string& label) {
  if (handle != 0) entries_.emplace_back(label, handle);
  return handle;
}

// ---- Attribute cache -----------------------------------------------------------

TPKIHandle TPKIAttributeCache::GetAttributeList() {
  if (attributeList_ == 0) attributeList_ = binding_.PsiGetAttributes(handle_);
  return attributeList_;
}

void TPKIAttributeCache::LoadFromToolkit(IInterface* owner) {
  const TPKIHandle list = GetAttributeList();
  Ref<IPKIIterator> iterator(new TPKIIterator(binding_.PsiGetIterator(list), true, binding_, Ref<IInterface>(owner)));
  iterator->ReadAll(cache_);
}

// ---- Objects -------------------------------------------------------------------

TPKIObject::TPKIObject(TPKIHandle handle, bool owned, TPKIAPI& binding, Ref<IInterface> owner)
    : owned_(owned), binding_(binding), handle_(handle), owner_(std::move(owner)), attributes_(binding, handle) {}

TPKIObject::~TPKIObject() {
  if (attributes_.FetchedList() != 0) binding_.Release(attributes_.FetchedList(), "PsiGetAttributes");
  if (owned_) binding_.Release(handle_, "PsiOwnedObject");
}

void TPKIObject::LoadAttributes() { attributes_.LoadFromToolkit(nullptr); }

void TPKIObject::EnsureAttributes() {
  if (Cache().Count() == 0) LoadAttributes();
}

std::string TPKIObject::GetAttribute(const std::string& name) {
  EnsureAttributes();
  return Cache().Values(name);
}

const TStringList& TPKIObject::Attributes() {
  EnsureAttributes();
  return Cache();
}

TPKIContainedObject::TPKIContainedObject(TPKIHandle handle, bool owned, TPKIAPI& binding)
    : owned_(owned), binding_(binding), handle_(handle), attributes_(binding, handle),
      releaseList_(new TPKIReleaseList(binding)) {}

TPKIContainedObject::~TPKIContainedObject() {
  if (attributes_.FetchedList() != 0) binding_.Release(attributes_.FetchedList(), "List");
  if (owned_) binding_.Release(handle_, "PsiObject");
  releaseList_ = nullptr;
}

void TPKIContainedObject::LoadAttributes() { attributes_.LoadFromToolkit(nullptr); }

void TPKIContainedObject::EnsureAttributes() {
  if (Cache().Count() == 0) LoadAttributes();
}

std::string TPKIContainedObject::GetAttribute(const std::string& name) {
  EnsureAttributes();
  return Cache().Values(name);
}

const TStringList& TPKIContainedObject::Attributes() {
  EnsureAttributes();
  return Cache();
}

// ---- Iterator ------------------------------------------------------------------

bool TPKIIterator::HasNext() { return Binding().PsiHasNext(GetHandle()); }

TPKIHandle TPKIIterator::Next() { return Binding().PsiNext(GetHandle()); }

void TPKIIterator::ReadAll(TStringList& strings) {
  while (HasNext()) {
    const TPKIHandle item = Next();
    try {
      const std::string value = Binding().ReadValue(item);
      strings.SetValue(Binding().ReadName(item), value);
    } catch (...) {
      Binding().Release(item, "PsiNext");
      throw;
    }
    Binding().Release(item, "PsiNext");
  }
}

// ---- Names and times -----------------------------------------------------------

namespace {

int HexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The entries of a printed name, "type=value" each, values unescaped: "\c"
// is c, "\XX" the byte of two hex digits.
std::vector<std::pair<std::string, std::string>> NameEntries(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string piece;
  size_t equals = std::string::npos;
  auto finish = [&] {
    if (equals == std::string::npos)
      entries.emplace_back(Trim(piece), std::string());
    else
      entries.emplace_back(Trim(piece.substr(0, equals)), Trim(piece.substr(equals + 1)));
    piece.clear();
    equals = std::string::npos;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
        piece += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
      } else {
        piece += text[++i];
      }
    } else if (c == ',') {
      finish();
    } else {
      if (c == '=' && equals == std::string::npos) equals = piece.size();
      piece += c;
    }
  }
  finish();
  return entries;
}

std::string FirstOf(const std::vector<std::pair<std::string, std::string>>& entries, const char* type) {
  for (const auto& [t, v] : entries)
    if (t == type) return v;
  return {};
}

}  // namespace

void TPKINameManager::Parse(const std::string& text) {
  fullText_ = text;
  const auto entries = NameEntries(text);
  organisation_ = FirstOf(entries, "O");
  state_ = FirstOf(entries, "ST");
  SetCommonName(FirstOf(entries, "CN"));
}

void TPKINameManager::SetCommonName(const std::string& commonName) {
  // As the certificate holds it: trimmed, "Dr Lo " or "Dr Lo\x01" would
  // pass for "Dr Lo". The directory's "NAME : number" has blanks about its
  // colon, which are no part of the name.
  commonName_ = commonName;
  auto blanksOff = [](const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  if (const size_t colon = commonName_.find(':'); colon != std::string::npos) {
    name_ = blanksOff(commonName_.substr(0, colon));
    identifier_ = blanksOff(commonName_.substr(colon + 1));
  } else {
    name_ = commonName_;
  }
}

int MonthFromAbbreviation(const std::string& text) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int i = 0; i < 12; ++i)
    if (text == kMonths[i]) return i + 1;
  RaisePKIError(22, "Invalid month in date string");
}

TDateTime ParseCertificateTime(const std::string& text) {
  if (text.size() != 24 || text.compare(21, 3, "GMT") != 0) RaisePKIError(22, "Invalid Date stamp in certificate");
  const int month = MonthFromAbbreviation(UpperCase(text.substr(0, 3)));
  auto number = [&](size_t at, size_t length) {
    int32_t value = 0;
    if (!TryStrToInt(Trim(text.substr(at, length)), value)) RaisePKIError(22, "Invalid Date stamp in certificate");
    return value;
  };
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(number(16, 4), month, number(4, 2), date) ||
      !TryEncodeTime(number(7, 2), number(10, 2), number(13, 2), 0, time) || date + time == 0)
    RaisePKIError(22, "Invalid Date stamp in certificate");
  return date + time;
}

TDateTime NowUtc() {
  int minutes = 0;
  if (!TryGetUtcOffset(std::time(nullptr), minutes)) minutes = 0;
  return Now() - minutes / 1440.0;
}

// ---- Pass-phrase prompt ---------------------------------------------------------

namespace {
std::mutex gPromptLock;
TPKIPassphrasePrompt gPrompt;
}  // namespace

void SetPKIPassphrasePrompt(TPKIPassphrasePrompt prompt) {
  std::lock_guard<std::mutex> guard(gPromptLock);
  gPrompt = std::move(prompt);
}

void AskPassphraseOrAbort(const std::string& prompt, std::string& passPhrase) {
  TPKIPassphrasePrompt ask;
  {
    std::lock_guard<std::mutex> guard(gPromptLock);
    ask = gPrompt;
  }
  std::string answer;
  if (!ask || !ask(prompt, answer)) throw EAbort("User cancelled");
  passPhrase = std::move(answer);
}
