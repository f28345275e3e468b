#pragma once
// Collectors of error messages with a severity (0 "Normal", 1 "Warning",
// 2 "Validation", 3 "Critical", 4 "System", any other "Other"; SeverityName
// of framework/core/exceptions.h).
//
// TebErrorList is a plain owning list for the error dialog. TServerError
// collects the errors of one server-side processing step under an HL7
// section, logs each, classifies the lot, and empties itself when the
// "BEGINTRANSACTION" signal reaches its client:
//
//   TebServerError wrapper(nullptr);
//   Ref<IdbErrorHandler> errors = wrapper.GetErrorHandler();
//   errors->SetHL7Section("PID");
//   errors->AddError("bad date", 2);     // "PID: bad date (Validation)"
//   errors->GetErrorState();             // 0: errors and no warnings
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/signals.h"
#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "platform/interface.h"

class TebError : public TObject {
 public:
  TebError(uint8_t severity, std::string message) : severity_(severity), message_(std::move(message)) {}
  uint8_t Severity() const { return severity_; }
  const std::string& Message() const { return message_; }

 private:
  uint8_t severity_;
  std::string message_;
};

class TebErrorList : public TObject {
 public:
  void Add(const std::string& message, uint8_t severity);
  void Clear() { items_.clear(); }
  // EListError "List index out of bounds (<index>)" outside the list.
  const TebError& Items(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<TebError>> items_;
};

struct IdbErrorHandler : IInterface {
  static constexpr TGUID IID = MakeGUID("{E9BAEB61-8BD2-11D2-8F2C-444553540000}");
  using Parent = IInterface;
  virtual void AddError(const std::string& message, uint8_t severity) = 0;
  // The next two and slots 5 to 8 are kept for the slot order; their
  // meaning is not settled: they do nothing or answer 0.
  virtual void Reserved2() = 0;
  virtual int32_t Reserved3() = 0;
  // 1: no errors (warnings at most); 2: errors and warnings; 0: errors only.
  // Warnings are severity 1, errors 2 to 5; other severities do not count.
  virtual int32_t GetErrorState() = 0;
  virtual int32_t Reserved5() = 0;
  virtual int32_t Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  virtual void SetHL7Section(const std::string& text) = 0;
  // The entries themselves, each with its severity (ErrorSeverity).
  virtual TStringList* GetErrors() = 0;
  virtual std::string GetHL7Section() = 0;
};

// The severity attached to entry index of IdbErrorHandler::GetErrors.
uint8_t ErrorSeverity(const TStringList& errors, int32_t index);

class TServerError : public Implements<TInterfacedComponent, IdbErrorHandler> {
 public:
  explicit TServerError(TComponent* owner);
  ~TServerError() override;

  // Stores "<section>: <message> (<severity name>)" and logs it at level 2
  // under the caption "ErrorMsg: <section>".
  void AddError(const std::string& message, uint8_t severity) override;
  void Reserved2() override {}
  int32_t Reserved3() override { return 0; }
  int32_t GetErrorState() override;
  int32_t Reserved5() override { return 0; }
  int32_t Reserved6() override { return 0; }
  void Reserved7() override {}
  void Reserved8() override {}
  void SetHL7Section(const std::string& text) override { section_ = text; }
  TStringList* GetErrors() override { return &errors_; }
  std::string GetHL7Section() override { return section_; }

  bool NoErrors() { return GetErrorState() == 1; }
  // Subscribed to "BEGINTRANSACTION" once attached to a signal server; the
  // error does not attach it itself.
  TSigClient& SigClient() { return *client_; }

 private:
  void SignalFired(const std::string& key);

  TStringList errors_;
  std::string section_;
  TSigClient* client_;  // owned
};

// Holds the error handler of the error object it wraps.
class TebErrorBase : public TComponent {
 public:
  using TComponent::TComponent;
  const Ref<IdbErrorHandler>& GetErrorHandler() const { return handler_; }

 protected:
  Ref<IdbErrorHandler> handler_;
};

// Makes a TServerError and holds the one reference that keeps it alive, so
// the error goes with the wrapper (or with the last handler reference
// handed out, whichever is later).
class TebServerError : public TebErrorBase {
 public:
  explicit TebServerError(TComponent* owner);
  std::string HL7Section() const { return handler_->GetHL7Section(); }
  void SetHL7Section(const std::string& text) { handler_->SetHL7Section(text); }
  TServerError& Error() const { return *error_; }

 private:
  TServerError* error_;
};
