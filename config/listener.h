#pragma once
// One MLLP listener's settings as an in-memory record: read from its store
// section by IOpenLLPConfig.GetListener, written back by SaveListener. The
// record itself never touches the store.
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"

// The store section of the listener named n is this prefix and n.
inline constexpr const char* kListenerSectionPrefix = "LLPLISTENER\\";

struct ILLPListenConfig : IInterface {
  static constexpr TGUID IID = MakeGUID("{2BABE0DC-2246-446E-ACA7-6ED49726BBEC}");
  using Parent = IInterface;
  virtual int32_t GetMaxConnections() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetPassword() = 0;
  virtual int32_t GetPort() = 0;
  virtual std::string GetUserName() = 0;
  virtual void SetMaxConnections(int32_t value) = 0;
  virtual void SetPassword(const std::string& value) = 0;
  virtual void SetPort(int32_t value) = 0;
  virtual void SetUserName(const std::string& value) = 0;
};

class TLLPListenConfig : public Implements<TebInterfacedObject, ILLPListenConfig> {
 public:
  // The name is the store section the record belongs to; it never changes.
  explicit TLLPListenConfig(std::string name) : name_(std::move(name)) {}
  int32_t GetMaxConnections() override { return maxConnections_; }
  std::string GetName() override { return name_; }
  std::string GetPassword() override { return password_; }
  int32_t GetPort() override { return port_; }
  std::string GetUserName() override { return userName_; }
  void SetMaxConnections(int32_t value) override { maxConnections_ = value; }
  void SetPassword(const std::string& value) override { password_ = value; }
  void SetPort(int32_t value) override { port_ = value; }
  void SetUserName(const std::string& value) override { userName_ = value; }

 private:
  int32_t maxConnections_ = 0;
  const std::string name_;
  std::string password_;
  int32_t port_ = 0;
  std::string userName_;
};
