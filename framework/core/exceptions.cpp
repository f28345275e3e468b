/*
 * Creates, re-raises, shows and serialises the framework's exceptions. A factory maps class names
 * to classes, so an error can travel as NAME=value lines: ExceptionToText writes them, and
 * RaiseFromText parses them with ReadTextForm and throws an exception of the class looked up.
 * RaiseFromText and ReRaise both build their exception through CreateByClassName, which reads the
 * map under a mutex. Constructing a factory also registers two crash handlers, one that shows
 * message boxes and one that mails reports to the administrator; its destructor removes them.
 * E_Factory creates the process-wide factory on first use.
 */
#include "framework/core/exceptions.h"

#include <atomic>
#include <cassert>
#include <cstdlib>

#include "framework/core/emailmanager.h"
#include "framework/core/moduleversion.h"
#include "framework/core/strutils.h"
#include "platform/dialogs.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {

const std::string kCrLf = "\r\n";

// The seven names of the text form, in the order they are written.
constexpr const char* kMessage = "MESSAGE";
constexpr const char* kLocation = "LOCATION";
constexpr const char* kVersion = "VERSION";
constexpr const char* kRaisedBy = "RAISEDBY";
constexpr const char* kErrorCode = "ERRORCODE";
constexpr const char* kClassName = "CLASSNAME";
const char* const kTextNames[] = {kMessage, kLocation, kVersion, kRaisedBy, kErrorCode, kNativeClassNameKey, kClassName};

// The digit of a tier in the text form.
char TierDigit(TApplicationTier tier) {
  // RaiseFromText holds the reverse mapping of these digits, so the two must change together; 3
  // reads back as atUnknown.
  switch (tier) {
    case atClient: return '2';
    case atServer: return '1';
    case atDatabase: return '0';
    default: return '3';
  }
}

std::string VersionTextOfExecutable() {
  try {
    return ApplicationTitle() + " : " + TModuleVersion(ExecutableFileName()).VersionText();
  } catch (const std::exception&) {
    return FileNameWithoutExt(ExecutableFileName());
  }
}

// The text form as (name, value) pairs. A line that does not start with one
// of the seven names and "=" continues the value before it, so a message with
// line breaks comes back whole.
std::vector<std::pair<std::string, std::string>> ReadTextForm(const std::string& text) {
  // Traced: MESSAGE=a, a lone line feed, b and a closing CR LF give one pair, whose value is a, CR
  // LF, b. The inner break is stored as CR LF whatever it was, and the empty line after the last
  // break is appended and then trimmed off. Lines before the first known name are dropped.
  std::vector<std::pair<std::string, std::string>> values;
  size_t pos = 0;
  bool any = false;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const size_t eq = line.find('=');
    bool named = false;
    if (eq != std::string::npos) {
      const std::string name = line.substr(0, eq);
      for (const char* known : kTextNames) {
        if (SameText(name, known)) {
          // The constant is stored instead of the spelling found, so ValueOf can compare exactly
          // although names are matched without regard to case here.
          values.emplace_back(known, line.substr(eq + 1));
          named = true;
          break;
        }
      }
    }
    if (!named && !values.empty()) {
      values.back().second += kCrLf + line;
    }
    any = any || named;
    if (end == text.size()) break;
    pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  // Line breaks that ended the text are not part of the last value.
  if (any) {
    std::string& last = values.back().second;
    while (last.size() >= 2 && last.compare(last.size() - 2, 2, kCrLf) == 0) last.erase(last.size() - 2);
  }
  return values;
}

// The first value of name; found tells whether the name was there.
std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& values, const char* name,
                    bool* found = nullptr) {
  for (const auto& [key, value] : values) {
    if (key == name) {
      if (found) *found = true;
      return value;
    }
  }
  if (found) *found = false;
  return {};
}

// Raise is noreturn in every class, but a call through a pointer does not say so.
[[noreturn]] void Throw(const EHL7Exception& e) {
  e.Raise();
  // Reached only if Raise returned; returning from a noreturn function would be undefined
  // behaviour, so the process ends instead.
  std::abort();
}

}  // namespace

// ---- Names ---------------------------------------------------------------

std::string SeverityName(uint8_t code) {
  // Bit 7 is masked off before the choice, so 0x83 and 3 both give Critical.
  switch (code & 0x7F) {
    case 0: return "Normal";
    case 1: return "Warning";
    case 2: return "Validation";
    case 3: return "Critical";
    case 4: return "System";
    default: return "Other";
  }
}

// Masks bit 7 off as SeverityName does, but throws for an unlisted value such as 5 instead of
// returning a catch-all name.
std::string FrameworkTypeName(uint8_t code) {
  switch (code & 0x7F) {
    case 0: return "Setup";
    case 1: return "Client";
    case 2: return "Server";
    case 3: return "Remote";
    case 4: return "Simple";
    default: throw Exception("Unknown Framework Type");
  }
}

std::string ExceptionClassName(const std::exception& e) { return TypeNameOf(typeid(e)); }

std::string ExceptionMessage(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

EPGP_QVError EPGP_QVError::CreateWithCode(const std::string& message, int32_t code) {
  EPGP_QVError e(message);
  e.SetErrorCode(code);
  e.SetLocation(atClient);
  return e;
}

EPKIException EPKIException::CreateWithCode(int32_t code, const std::string& message) {
  EPKIException e(message);
  e.SetErrorCode(code);
  return e;
}

// ---- The factory -----------------------------------------------------------

TE_Factory::TE_Factory() : TE_Factory(VersionTextOfExecutable()) { SetCrashVersionText(versionText_); }

// The default constructor delegates here and sets the crash version text afterwards, so a factory
// given its own version text does not touch the crash reporter's. The map is filled before the
// handlers are registered, and their ids are kept for the destructor.
TE_Factory::TE_Factory(std::string versionText) : versionText_(std::move(versionText)) {
  FillClassMap();
  exceptionHandlerId_ = AddCrashExceptionHandler(&TE_Factory::PresentException);
  actionHandlerId_ = AddCrashActionHandler(&TE_Factory::SendReportAction);
}

TE_Factory::~TE_Factory() {
  RemoveCrashExceptionHandler(exceptionHandlerId_);
  RemoveCrashActionHandler(actionHandlerId_);
}

// On the main thread the result is true for the EHL7Exception family, whether shown or kept silent
// as for EAbort, and false for the rest, even for an EPKIException whose message has been shown.
bool TE_Factory::PresentException(const TCrashContext& context) {
  // Dialogs belong to the main thread; elsewhere the reporter writes its report.
  if (!context.MainThread || !context.E) return false;
  if (auto* family = dynamic_cast<const EHL7Exception*>(context.E)) {
    // An abort passed on by name stays as silent as the abort itself.
    if (SameText(family->NativeClassName(), "EAbort")) return true;
    std::string text;
    // An error from another tier is introduced by that tier's name and a blank line; a client
    // error is shown with its message alone. A location above atUnknown is treated as atUnknown.
    if (family->Location() != atClient) {
      static const char* const tiers[] = {"Client", "Server", "Database", "Unknown"};
      text = std::string(tiers[family->Location() <= atUnknown ? family->Location() : atUnknown]) +
             " reports an error" + kCrLf + kCrLf;
    }
    MessageBox(text + family->Message(), ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    return true;
  }
  if (auto* pki = dynamic_cast<const EPKIException*>(context.E)) {
    MessageBox(pki->Message(), ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  return false;
}

// Errors of the EHL7Exception family are not mailed. For the rest, false also covers a missing
// manager and a failed queueing, and true means that SendAdminMessage returned normally.
bool TE_Factory::SendReportAction(TCrashAction action, const TCrashContext& context, const std::string& report) {
  if (action != caSendReport || dynamic_cast<const EHL7Exception*>(context.E)) return false;
  // The report is already on disk: a mail that cannot be queued leaves it
  // there for the crash reporter, instead of raising out of its handler.
  try {
    Ref<IEMailManager> mail = GetEMailManager();
    if (!mail) return false;
    mail->SendAdminMessage(report, "");
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

namespace {
// The class name peers send for EHL7RoutingEncryptionError.
constexpr char kRoutingEncryptionErrorName[] = "EHL7RountingEncryptionError";
}  // namespace

// CLASSNAME values are matched against these names, so renaming one changes which texts can be
// read back. A name that is not listed gives the default, EHL7Exception. Since CreateByClassName
// casts without a check, a class added here must derive from EHL7Exception.
void TE_Factory::FillClassMap() {
  classMap_.SetDefaultClass(ClassOf<EHL7Exception>());
  auto add = [this]<class E>(const char* name) { classMap_.Register(name, ClassOf<E>()); };
  add.operator()<EHL7Exception>("EHL7Exception");
  add.operator()<EHL7Overloaded>("EHL7Overloaded");
  add.operator()<EHL7ServerNotAccessible>("EHL7ServerNotAccessible");
  add.operator()<EHL7AccessException>("EHL7AccessException");
  add.operator()<EHL7AuthenticationError>("EHL7AuthenticationError");
  add.operator()<EHL7UnknownMessage>("EHL7UnknownMessage");
  add.operator()<EHL7UnknownMethod>("EHL7UnknownMethod");
  add.operator()<ENativeError>("ENativeError");
  add.operator()<EHL7BadExceptionClass>("EHL7BadExceptionClass");
  add.operator()<EHL7EncryptionError>("EHL7EncryptionError");
  add.operator()<EHL7ParserException>("EHL7ParserException");
  add.operator()<EHL7ResponseException>("EHL7ResponseException");
  add.operator()<EHL7ValidationError>("EHL7ValidationError");
  add.operator()<EHL7FailedMethod>("EHL7FailedMethod");
  add.operator()<EHL7ParameterError>("EHL7ParameterError");
  add.operator()<EHL7SocketError>("EHL7SocketError");
  add.operator()<EHL7ConfigError>("EHL7ConfigError");
  add.operator()<EHL7RoutingException>("EHL7RoutingException");
  add.operator()<EHL7RoutingInsufficientConfiguration>("EHL7RoutingInsufficientConfiguration");
  add.operator()<EHL7RoutingRecipientUnroutable>("EHL7RoutingRecipientUnroutable");
  add.operator()<EHL7RoutingServerIsInactive>("EHL7RoutingServerIsInactive");
  add.operator()<EHL7RoutingBadHL7Exception>("EHL7RoutingBadHL7Exception");
  add.operator()<EHL7RoutingExternalError>("EHL7RoutingExternalError");
  add.operator()<EHL7RoutingInternalError>("EHL7RoutingInternalError");
  // Peers send this spelling; the class's own name is therefore not in the map.
  add.operator()<EHL7RoutingEncryptionError>(kRoutingEncryptionErrorName);
  add.operator()<EHL7RoutingBadSourceDataFormat>("EHL7RoutingBadSourceDataFormat");
  add.operator()<EHL7RoutingCommandFailed>("EHL7RoutingCommandFailed");
  add.operator()<EPGP_QVError>("EPGP_QVError");
  add.operator()<EGNUPGError>("EGNUPGError");
  add.operator()<EPGPException>("EPGPException");
  add.operator()<EHL7RoutingHTTPForwardException>("EHL7RoutingHTTPForwardException");
  add.operator()<EHL7PoolError>("EHL7PoolError");
  add.operator()<EHL7PoolUnableToLockConnectionShuttingDown>("EHL7PoolUnableToLockConnectionShuttingDown");
  add.operator()<EHL7PoolOverflow>("EHL7PoolOverflow");
  add.operator()<EHL7PoolShutdownError>("EHL7PoolShutdownError");
  add.operator()<EHL7PoolShutdownErorrConnectionInUse>("EHL7PoolShutdownErorrConnectionInUse");
  add.operator()<EHL7ConnectException>("EHL7ConnectException");
  add.operator()<EHL7NetworkError>("EHL7NetworkError");
  add.operator()<EADLNotAvailableError>("EADLNotAvailableError");
  add.operator()<EHL7MessageRuleException>("EHL7MessageRuleException");
}

std::string TE_Factory::SenderName(const TObject* sender) { return sender ? sender->ClassName() : "Unknown"; }

std::string TE_Factory::TierDisplayName(TApplicationTier tier) {
  switch (tier) {
    case atClient: return "Client Application";
    case atServer: return "Application Server";
    case atDatabase: return "Database Layer";
    default: return "Unknown";
  }
}

// The class's own Create builds the object first, and its dynamic type then decides. An
// EHL7Exception is handed back with location and sender filled in; anything else is replaced by an
// ENativeError that keeps the message, or names the class if there is none, and remembers the
// original class name.
std::unique_ptr<EHL7Exception> TE_Factory::CreateException(const TObject* sender, ExceptClass cls,
                                                           const std::string& message) const {
  assert(cls && cls->Create);
  std::unique_ptr<Exception> instance = cls->Create(message);
  if (auto* family = dynamic_cast<EHL7Exception*>(instance.get())) {
    // Ownership moves from one unique_ptr to the other; nothing between the two steps can throw,
    // so the object is neither leaked nor freed twice.
    instance.release();
    std::unique_ptr<EHL7Exception> e(family);
    e->SetLocation(atClient);
    e->SetRaisedBy(SenderName(sender));
    return e;
  }
  const std::string text = message.empty() ? "Unknown Error (Type: " + cls->Name + ")" : message;
  auto wrapper = std::make_unique<ENativeError>(text);
  wrapper->SetNativeClassName(instance->ClassName());
  wrapper->SetLocation(atClient);
  wrapper->SetRaisedBy(SenderName(sender));
  return wrapper;
}

void TE_Factory::RaiseError(const TObject* sender, ExceptClass cls, const std::string& message) const {
  Throw(*CreateException(sender, cls, message));
}

std::unique_ptr<EHL7Exception> TE_Factory::CreateByClassName(const std::string& className,
                                                             const std::string& message) const {
  ExceptClass cls;
  {
    // The lock covers just the lookup; the handle is copied out, so the exception is constructed
    // without it.
    std::lock_guard<std::mutex> guard(mapLock_);
    cls = classMap_.FindClass(className);
  }
  std::unique_ptr<Exception> instance = cls->Create(message);
  // The map holds family classes only.
  std::unique_ptr<EHL7Exception> e(static_cast<EHL7Exception*>(instance.release()));
  e->SetLocation(atClient);
  e->SetVersion(versionText_);
  return e;
}

// Throws a new exception instead of the one passed in. The sender is added to the names already
// there: raised by TA and passed on by TB gives "TA, TB". An exception from outside the family
// becomes an ENativeError that keeps the original class name as its native class name.
void TE_Factory::ReRaise(const TObject* sender, const std::exception& e) const {
  std::string className, message, raisedBy, nativeClassName;
  if (auto* family = dynamic_cast<const EHL7Exception*>(&e)) {
    className = family->ClassName();
    message = family->Message();
    nativeClassName = family->NativeClassName();
    // An exception nobody named yet gets the sender's name once.
    raisedBy = family->RaisedBy().empty() ? SenderName(sender) : family->RaisedBy() + ", " + SenderName(sender);
  } else {
    className = TypeNameOf(typeid(ENativeError));
    message = ExceptionMessage(e);
    nativeClassName = ExceptionClassName(e);
    raisedBy = SenderName(sender);
  }
  std::unique_ptr<EHL7Exception> fresh = CreateByClassName(className, message);
  fresh->SetRaisedBy(raisedBy);
  fresh->SetNativeClassName(nativeClassName);
  Throw(*fresh);
}

std::string TE_Factory::ExceptionToText(const std::exception& e) const {
  // The text names a class as the map knows it, so that it reads back as
  // the same class here and at the peers.
  const auto textClassName = [](const EHL7Exception& family) {
    return typeid(family) == typeid(EHL7RoutingEncryptionError) ? std::string(kRoutingEncryptionErrorName)
                                                                : family.ClassName();
  };
  std::vector<std::pair<const char*, std::string>> lines;
  lines.emplace_back(kMessage, ExceptionMessage(e));
  lines.emplace_back(kLocation, std::string(1, TierDigit(atClient)));
  lines.emplace_back(kVersion, versionText_);
  if (auto* family = dynamic_cast<const EHL7Exception*>(&e)) {
    lines.emplace_back(kRaisedBy, family->RaisedBy());
    lines.emplace_back(kErrorCode, IntToStr(family->ErrorCode()));
    lines.emplace_back(kNativeClassNameKey, family->NativeClassName());
    lines.emplace_back(kClassName, textClassName(*family));
  } else {
    lines.emplace_back(kRaisedBy, "UNKNOWN");
    lines.emplace_back(kErrorCode, "-1");
    lines.emplace_back(kNativeClassNameKey, ExceptionClassName(e));
    lines.emplace_back(kClassName, TypeNameOf(typeid(ENativeError)));
  }
  std::string text;
  for (const auto& [name, value] : lines) {
    // Empty values can be left out because ValueOf gives an empty string for a missing name when
    // the text is read.
    if (value.empty()) continue;
    if (!text.empty()) text += kCrLf;
    text += std::string(name) + "=" + value;
  }
  return text;
}

// Does not return. Traced: MESSAGE=Bad, LOCATION=1, ERRORCODE=7 and CLASSNAME=EHL7ConfigError,
// each on its own line, throw an EHL7ConfigError with code 7, location atServer and the message
// "Error in Application Server", a line break, then "Bad".
void TE_Factory::RaiseFromText(const std::string& text) const {
  const auto values = ReadTextForm(text);
  // Stays in force when LOCATION does not parse as a number; a number outside 0 to 2 gives
  // atUnknown instead.
  TApplicationTier location = atServer;
  int32_t number = 0;
  if (TryStrToInt(ValueOf(values, kLocation), number)) {
    location = number == 0 ? atDatabase : number == 1 ? atServer : number == 2 ? atClient : atUnknown;
  }
  std::string message = ValueOf(values, kMessage);
  // Text without a MESSAGE value, for instance free text that is not in this form, becomes the
  // message as a whole.
  if (message.empty()) message = text;
  message = "Error in " + TierDisplayName(location) + kCrLf + message;

  std::unique_ptr<EHL7Exception> e = CreateByClassName(ValueOf(values, kClassName), message);
  // number is reused from the location, so the result of TryStrToInt decides, and a leftover
  // location digit is not taken for an error code.
  e->SetErrorCode(TryStrToInt(ValueOf(values, kErrorCode), number) ? number : -1);
  e->SetLocation(location);
  e->SetNativeClassName(ValueOf(values, kNativeClassNameKey));
  e->SetRaisedBy(ValueOf(values, kRaisedBy));
  e->SetVersion(ValueOf(values, kVersion));
  Throw(*e);
}

// The first repetition gives the exception its message and code, and each one, the first included,
// is added to its list. With a null segment or no repetitions the message stays "Unknown HL7
// Error".
void TE_Factory::RaiseResponseError(const TObject* sender, IHL7ErrorCodes* errSegment) const {
  const int32_t count = errSegment ? errSegment->ErrorRepetitionCount() : 0;
  EHL7ResponseException e("Unknown HL7 Error");
  for (int32_t i = 0; i < count; ++i) {
    const std::string text = errSegment->ErrorText(i);
    const int32_t code = StrToIntSafe(errSegment->ErrorIdentifier(i), 0);
    if (i == 0) {
      e.SetMessage(text);
      e.SetErrorCode(code);
    }
    e.AddError(text, code);
  }
  e.SetLocation(atClient);
  e.SetRaisedBy(SenderName(sender));
  throw e;
}

// Creation is double-checked: the acquire load pairs with the release store, so a thread that sees
// the pointer also sees the finished factory. If the constructor throws, the pointer stays null
// and the next call tries again.
TE_Factory* E_Factory() {
  static std::atomic<TE_Factory*> factory{nullptr};
  static TNoDestructor<std::mutex> lock;
  TE_Factory* f = factory.load(std::memory_order_acquire);
  if (!f) {
    std::lock_guard<std::mutex> guard(*lock);
    // Relaxed is enough, as the mutex already orders this load after an earlier creator's store.
    // The constructor must not call E_Factory, because this non-recursive mutex is held while it
    // runs.
    f = factory.load(std::memory_order_relaxed);
    if (!f) {
      f = new TE_Factory();
      factory.store(f, std::memory_order_release);
    }
  }
  return f;
}
