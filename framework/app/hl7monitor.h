#pragma once
// The HL7 message monitor: while switched on it keeps the most recent
// messages the transports sent with the responses or errors that came back
// (at most 50; on reaching 51 the newest 25 stay), and announces every
// change as status event 9 with the entry's index.
//
//   Ref<IHL7Monitor> monitor = GetHL7Monitor();
//   const int32_t handle = monitor->AddMessage(text);   // -1 while switched off
//   ... send ...
//   monitor->SetResponse(handle, reply, nullptr);        // or the exception that ended it
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "platform/interface.h"
#include "platform/streams.h"

struct IHL7MessageSet : IInterface {
  static constexpr TGUID IID = MakeGUID("{1DFC5483-FE45-40EE-A322-3962C529D3F8}");
  using Parent = IInterface;
  virtual int32_t GetId() = 0;
  virtual std::string GetMessage() = 0;
  virtual std::string GetResponse() = 0;
  virtual void SetId(int32_t value) = 0;
  virtual void SetMessage(const std::string& text) = 0;
  virtual void SetResponse(const std::string& text) = 0;
};

struct IHL7Monitor : IInterface {
  static constexpr TGUID IID = MakeGUID("{B56F9CDC-6229-4CBC-BE76-123C0D49600C}");
  using Parent = IInterface;
  // With error, its class and message come before the response text.
  // Nothing for a handle no longer kept, or while switched off.
  virtual void SetResponse(int32_t handle, const std::string& response, const std::exception* error) = 0;
  virtual void SetResponseFromStream(int32_t handle, TStream& stream, const std::exception* error) = 0;
  // The new set's handle (never -1); -1 while switched off.
  virtual int32_t AddMessage(const std::string& text) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual int32_t GetCount() = 0;
  virtual void Clear() = 0;
  // The placeholder (Id -1, "Message Expired from cache") outside the list.
  virtual Ref<IHL7MessageSet> GetMessageSet(int32_t index) = 0;
  virtual int32_t AddMessageFromStream(TStream& stream) = 0;
};

class THL7MessageSet : public Implements<TebInterfacedObject, IHL7MessageSet> {
 public:
  THL7MessageSet() = default;
  THL7MessageSet(int32_t id, std::string message, std::string response);
  int32_t GetId() override;
  std::string GetMessage() override;
  std::string GetResponse() override;
  void SetId(int32_t value) override;
  void SetMessage(const std::string& text) override;
  void SetResponse(const std::string& text) override;

 private:
  std::mutex lock_;  // a viewer reads while a transport writes the response
  int32_t id_ = 0;
  std::string message_;
  std::string response_;
};

class THL7Monitor : public Implements<TebInterfacedObject, IHL7Monitor> {
 public:
  THL7Monitor();
  void SetResponse(int32_t handle, const std::string& response, const std::exception* error) override;
  void SetResponseFromStream(int32_t handle, TStream& stream, const std::exception* error) override;
  int32_t AddMessage(const std::string& text) override;
  bool GetEnabled() override;
  void SetEnabled(bool value) override;
  int32_t GetCount() override;
  void Clear() override;
  Ref<IHL7MessageSet> GetMessageSet(int32_t index) override;
  int32_t AddMessageFromStream(TStream& stream) override;

 private:
  // The addition and its purge, and every look-up, hold lock_, so no
  // thread sees the list between the two.
  TMclCriticalSection lock_;
  bool enabled_ = false;
  std::vector<Ref<IHL7MessageSet>> sets_;  // oldest first
  const Ref<IHL7MessageSet> placeholder_;
};

// The process's monitor, made on first use; switched off at first.
Ref<IHL7Monitor> GetHL7Monitor();
