#pragma once
// The framework's exception family rooted at EHL7Exception, the exceptions
// outside it that share its unit, and the process-wide exception factory
// TE_Factory (reached through E_Factory()) that raises them by class, passes
// them on with the passing object's name, and writes and reads them as
// name=value text so that an error crosses a process boundary as its own
// class.
//
//   E_Factory()->RaiseError<EHL7ConfigError>(this, "No server configured");
//   try { ... } catch (const std::exception& e) { E_Factory()->ReRaise(this, e); }
//   try { E_Factory()->RaiseFromText(replyText); } catch (EHL7ConfigError& e) { ... }
//
// A family exception made by name keeps its own C++ class: Raise() throws
// the most derived class, so the catch clauses of callers see it as such.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/classmap.h"
#include "platform/crashreport.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

// The application tier where an error arose. This program is atClient.
enum TApplicationTier : uint8_t { atClient, atServer, atDatabase, atUnknown };

// The clinical areas of reports; a set of them is held in 16 bits, bit n for ordinal n.
enum TReportArea : uint8_t {
  raPhysician,
  raSurgical,
  raEndoscopy,
  raCardiology,
  raOncology,
  raPathology,
  raRadiology,
  raNursing,
  raNuclearMedicine,
  raPhysio,
  raPsychology,
  raAnaesthetic,
};

// By the code's low 7 bits: "Normal", "Warning", "Validation", "Critical",
// "System", anything else "Other".
std::string SeverityName(uint8_t code);
// By the low 7 bits: "Setup", "Client", "Server", "Remote", "Simple"; any
// other value raises Exception "Unknown Framework Type".
std::string FrameworkTypeName(uint8_t code);

// ---- The family --------------------------------------------------------

class EHL7Exception : public Exception {
 public:
  explicit EHL7Exception(std::string message = {}) : Exception(std::move(message)) {}

  int32_t ErrorCode() const { return errorCode_; }
  void SetErrorCode(int32_t code) { errorCode_ = code; }
  TApplicationTier Location() const { return location_; }
  void SetLocation(TApplicationTier tier) { location_ = tier; }
  // Class name of the foreign exception this one wraps; empty for family members.
  const std::string& NativeClassName() const { return nativeClassName_; }
  void SetNativeClassName(std::string name) { nativeClassName_ = std::move(name); }
  // The raising object's name, then ", " and each object that passed it on.
  const std::string& RaisedBy() const { return raisedBy_; }
  void SetRaisedBy(std::string text) { raisedBy_ = std::move(text); }
  const std::string& Version() const { return version_; }
  void SetVersion(std::string text) { version_ = std::move(text); }

  // Throws a copy of this exception as its most derived class.
  [[noreturn]] virtual void Raise() const { throw *this; }
  virtual std::unique_ptr<EHL7Exception> Clone() const { return std::make_unique<EHL7Exception>(*this); }

 private:
  int32_t errorCode_ = 0;
  TApplicationTier location_ = atClient;
  std::string nativeClassName_;
  std::string raisedBy_;
  std::string version_;
};

// Gives Self its own Raise and Clone; every family class derives through it
// so that a rethrow never slices.
template <class Self, class Base>
class THL7ExceptionKind : public Base {
 public:
  using Base::Base;
  [[noreturn]] void Raise() const override { throw static_cast<const Self&>(*this); }
  std::unique_ptr<EHL7Exception> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
};

#define ZUDAZ_HL7_EXCEPTION(Name, Base)                   \
  class Name : public THL7ExceptionKind<Name, Base> {     \
   public:                                                \
    using THL7ExceptionKind<Name, Base>::THL7ExceptionKind; \
  }

ZUDAZ_HL7_EXCEPTION(EHL7Overloaded, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ServerNotAccessible, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7AccessException, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7AuthenticationError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ValidationError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7UnknownMessage, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7UnknownMethod, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7FailedMethod, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ParameterError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7SocketError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ConfigError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7DateTimeConversion, EHL7Exception);
// Wraps an exception from outside the family (NativeClassName names it).
ZUDAZ_HL7_EXCEPTION(ENativeError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7BadExceptionClass, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ConnectException, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EADLNotAvailableError, EHL7Exception);

ZUDAZ_HL7_EXCEPTION(EHL7PoolError, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7PoolOverflow, EHL7PoolError);
ZUDAZ_HL7_EXCEPTION(EHL7PoolUnableToLockConnectionShuttingDown, EHL7PoolError);
ZUDAZ_HL7_EXCEPTION(EHL7NetworkError, EHL7PoolError);
ZUDAZ_HL7_EXCEPTION(EHL7PoolShutdownError, EHL7PoolError);
ZUDAZ_HL7_EXCEPTION(EHL7PoolShutdownErorrConnectionInUse, EHL7PoolShutdownError);  // spelled so

ZUDAZ_HL7_EXCEPTION(EHL7ParserException, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7ParserTooFewSegmentsException, EHL7ParserException);
ZUDAZ_HL7_EXCEPTION(EHL7ParserNoMSHFHSException, EHL7ParserException);
ZUDAZ_HL7_EXCEPTION(EHL7ParserFieldSeparatorNotFoundException, EHL7ParserException);
// The lower-case "l" of the next three is part of their names.
ZUDAZ_HL7_EXCEPTION(EHl7ParserSegmentTooShortException, EHL7ParserException);
ZUDAZ_HL7_EXCEPTION(EHl7ParserInvalidDelimitersInMSHFHSException, EHL7ParserException);
ZUDAZ_HL7_EXCEPTION(EHl7ParserInvalidSegmentTooShortException, EHL7ParserException);

ZUDAZ_HL7_EXCEPTION(EHL7EncryptionError, EHL7Exception);
class EPGP_QVError : public THL7ExceptionKind<EPGP_QVError, EHL7EncryptionError> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
  static EPGP_QVError CreateWithCode(const std::string& message, int32_t code);
};
ZUDAZ_HL7_EXCEPTION(EGNUPGError, EHL7EncryptionError);
// The PGP services' own failures (a damaged armour, a failed digest).
ZUDAZ_HL7_EXCEPTION(EPGPException, EHL7EncryptionError);

ZUDAZ_HL7_EXCEPTION(EHL7RoutingException, EHL7Exception);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingInsufficientConfiguration, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingServerIsInactive, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingBadHL7Exception, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingExternalError, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingInternalError, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingEncryptionError, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingHTTPForwardException, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingRecipientUnroutable, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingBadSourceDataFormat, EHL7RoutingException);
ZUDAZ_HL7_EXCEPTION(EHL7RoutingCommandFailed, EHL7RoutingException);

#undef ZUDAZ_HL7_EXCEPTION

// One (error text, error code) pair per repetition of an HL7 error segment's error field.
struct THL7ResponseError {
  std::string Text;
  int32_t Code = 0;
  bool operator==(const THL7ResponseError&) const = default;
};

class EHL7ResponseException : public THL7ExceptionKind<EHL7ResponseException, EHL7Exception> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
  const std::vector<THL7ResponseError>& Errors() const { return errors_; }
  void AddError(std::string text, int32_t code) { errors_.push_back({std::move(text), code}); }

 private:
  std::vector<THL7ResponseError> errors_;
};

// A message breaks its structure map; Segment is the segment id concerned.
class EHL7MessageRuleException : public THL7ExceptionKind<EHL7MessageRuleException, EHL7Exception> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
  EHL7MessageRuleException(std::string message, std::string segment)
      : THL7ExceptionKind(std::move(message)), segment_(std::move(segment)) {}
  const std::string& Segment() const { return segment_; }
  void SetSegment(std::string segment) { segment_ = std::move(segment); }

 private:
  std::string segment_;
};

// ---- Outside the family ------------------------------------------------

class EFrameworkException : public Exception {
 public:
  using Exception::Exception;
};
class EFrameworkShutdown : public EFrameworkException {
 public:
  using EFrameworkException::EFrameworkException;
};
class EFrameworkAlreadyRunning : public EFrameworkException {
 public:
  using EFrameworkException::EFrameworkException;
};
class EDatamanagerNotFound : public Exception {
 public:
  using Exception::Exception;
};

class EPKIException : public Exception {
 public:
  using Exception::Exception;
  static EPKIException CreateWithCode(int32_t code, const std::string& message);
  int32_t ErrorCode() const { return errorCode_; }
  void SetErrorCode(int32_t code) { errorCode_ = code; }

 private:
  int32_t errorCode_ = 0;
};
// The PKI classes the framework itself names; the toolkit binding
// (security/pki/toolkit/pkierrors.h) holds the rest of the family. Each
// derives from EPKIException directly and adds nothing.
class EPKIFunctionNotAvailable : public EPKIException {
 public:
  using EPKIException::EPKIException;
};
class EPKITokenRemoved : public EPKIException {
 public:
  using EPKIException::EPKIException;
};
// The system's own PKI failures and the toolkit codes without a class.
class EPKIZVException : public EPKIException {
 public:
  using EPKIException::EPKIException;
};

// ---- Exception classes as values ---------------------------------------

// What the factory needs to make an exception of a class known at run time.
struct TExceptClassInfo {
  std::string Name;
  std::unique_ptr<Exception> (*Create)(const std::string& message);
};
using ExceptClass = const TExceptClassInfo*;

// The class value of E (an Exception class with a message constructor).
template <class E>
ExceptClass ClassOf() {
  static const TExceptClassInfo info{TypeNameOf(typeid(E)), [](const std::string& message) -> std::unique_ptr<Exception> {
                                       return std::make_unique<E>(message);
                                     }};
  return &info;
}

// The class name of any exception ("EConvertError", "bad_alloc").
std::string ExceptionClassName(const std::exception& e);
// Its message: Message() of the platform's exceptions, else what().
std::string ExceptionMessage(const std::exception& e);

// ---- Seams -------------------------------------------------------------

// What the factory reads of a typed HL7 error segment: the repetitions of
// its first field and, for each, the identifier and text of the coded
// element that identifies the error. The HL7 ERR segment class implements it.
struct IHL7ErrorCodes : IInterface {
  static constexpr TGUID IID = MakeGUID("{5B1E7A30-2C4D-4F6E-9A81-3D2C1B0A9F11}");
  using Parent = IInterface;
  virtual int32_t ErrorRepetitionCount() = 0;
  virtual std::string ErrorIdentifier(int32_t repetition) = 0;
  virtual std::string ErrorText(int32_t repetition) = 0;
};

// ---- The factory -------------------------------------------------------

// The key of the wrapped class name in the text form.
inline constexpr const char* kNativeClassNameKey = "NATIVECLASSNAME";

class TE_Factory {
 public:
  // The version text is the application title, " : " and the executable's
  // version text; the executable's name when that cannot be read. The
  // factory adds its exception and action handlers to the crash reporter
  // and removes them when it goes.
  TE_Factory();
  // For a factory with a given version text (tests, tools).
  explicit TE_Factory(std::string versionText);
  virtual ~TE_Factory();

  // The crash reporter's handlers. A family exception on the main thread is
  // shown in an information dialog (a wrapped EAbort silently) and so is
  // handled; an EPKIException is shown and still reported; the rest is left
  // to the reporter. The send-report action mails the report of an
  // exception from outside the family to the administrator.
  static bool PresentException(const TCrashContext& context);
  static bool SendReportAction(TCrashAction action, const TCrashContext& context, const std::string& report);
  TE_Factory(const TE_Factory&) = delete;
  TE_Factory& operator=(const TE_Factory&) = delete;

  // An exception of cls with message, raised by sender. A family class keeps
  // its message (also an empty one); any other class is wrapped in an
  // ENativeError whose message is message, or "Unknown Error (Type: <class>)".
  std::unique_ptr<EHL7Exception> CreateException(const TObject* sender, ExceptClass cls,
                                                 const std::string& message) const;
  [[noreturn]] void RaiseError(const TObject* sender, ExceptClass cls, const std::string& message) const;
  template <class E>
  [[noreturn]] void RaiseError(const TObject* sender, const std::string& message) const {
    RaiseError(sender, ClassOf<E>(), message);
  }
  // Raises e again, by the class map, with sender's name added to RaisedBy;
  // a foreign e arrives as ENativeError naming its class.
  [[noreturn]] void ReRaise(const TObject* sender, const std::exception& e) const;
  // A fresh exception of the class registered under className (EHL7Exception
  // when none is), Location atClient and this factory's version.
  std::unique_ptr<EHL7Exception> CreateByClassName(const std::string& className, const std::string& message) const;

  // Name=value lines joined by CR LF: MESSAGE, LOCATION, VERSION, RAISEDBY,
  // ERRORCODE, NATIVECLASSNAME, CLASSNAME; empty values are left out.
  std::string ExceptionToText(const std::exception& e) const;
  // Raises the exception that such a text describes.
  [[noreturn]] void RaiseFromText(const std::string& text) const;
  // Raises EHL7ResponseException built from the error segment (none counts as empty).
  [[noreturn]] void RaiseResponseError(const TObject* sender, IHL7ErrorCodes* errSegment) const;

  const std::string& GetVersionText() const { return versionText_; }
  // The class map: upper-cased names, EHL7Exception for names not in it.
  const TClassMap<ExceptClass>& ClassMap() const { return classMap_; }

  static std::string SenderName(const TObject* sender);
  static std::string TierDisplayName(TApplicationTier tier);

 private:
  void FillClassMap();

  TClassMap<ExceptClass> classMap_;
  std::string versionText_;
  mutable std::mutex mapLock_;
  int32_t exceptionHandlerId_ = 0;
  int32_t actionHandlerId_ = 0;
};

// The process-wide factory, made on first use (RegisterFrameworkCore makes it).
// It lives to the end of the process: errors may still be raised while it ends.
TE_Factory* E_Factory();
