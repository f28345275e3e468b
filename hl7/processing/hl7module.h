#pragma once
// Local message processing: THL7Module takes one received HL7 text (a
// message, a batch or a file) for a user, parses it, saves a mixed batch
// that holds results, runs the processing driver (hl7doit.h) and answers
// the reply after the outgoing modifiers of that user, type and event.
//
//   std::string reply;
//   ProcessMessageAsRoot(text, reply);   // user "ROOT", every right
//
// A module serves one message at a time on one thread; ProcessMessageAsRoot
// makes a module of its own per call, so any thread may call it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/errorlist.h"
#include "framework/app/signals.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/hl7doit.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/security.h"

struct IServerConnectionProperties : IInterface {
  static constexpr TGUID IID = MakeGUID("{590866C9-608F-4D05-9A40-6EDF36614C8B}");
  using Parent = IInterface;
  virtual bool IsConnected() = 0;
};

// The connection of a message processed without one.
class TDummySocketConnected : public Implements<TebInterfacedObject, IServerConnectionProperties> {
 public:
  bool IsConnected() override { return true; }
};

// A data manager, found by its table name.
struct IDataManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{0C855721-AA4B-11D2-8F2D-444553540000}");
  using Parent = IInterface;
};

// What the driver and the processors share.
class THL7ParamObj : public TComponent {
 public:
  explicit THL7ParamObj(TComponent* owner);

  TSigServer* GetHL7SignalServerComp() const { return signalComponent_; }
  void SetHL7SignalServerComp(TSigServer* component);
  TServerError* GetHL7ErrorHandler() const { return errorComponent_; }
  void SetHL7ErrorHandler(TServerError* component);
  // None without a signal server component.
  Ref<ISignalServer> GetSignalServer() const;

  // EDatamanagerNotFound "No Datamanager for table " + name without one.
  Ref<IInterface> GetDataManager(const std::string& tableName);
  void AddDataManager(const std::string& tableName, const Ref<IInterface>& manager);
  // No pooled connection here: tells the subscribers the database is down.
  void MarkConnectionDown() { DatabaseIsDown(); }
  virtual void DatabaseIsDown();

  TNotifyEvent OnDatabaseisDown, OnNeedPooledConnection, OnReleasePooledConnection;
  THL7Security* Security = nullptr;  // the current message's, not owned
  uint8_t ProcessingType = 1;        // "Sync"
  Ref<IServerConnectionProperties> ServerConnection;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TSigServer* signalComponent_ = nullptr;
  TServerError* errorComponent_ = nullptr;
  std::vector<std::pair<std::string, Ref<IInterface>>> dataManagers_;
};

class THL7Module : public TComponent {
 public:
  explicit THL7Module(TComponent* owner);
  ~THL7Module() override;

  // Processes text for security (owned from here), connection none for a
  // message without one; reply is the modified reply, or "OK".
  // EHL7ParserException "No MSH found" when a single message or a uniform
  // batch does not start with MSH.
  void ProcessMessage(const std::string& text, std::unique_ptr<THL7Security> security,
                      Ref<IServerConnectionProperties> connection, std::string& reply);
  // In a module of its own, for user with rights (etNone); nothing for an
  // empty text.
  static void ProcessMessageAs(const std::string& text, const std::string& user, uint32_t rights,
                               std::string& reply);

  THL7MsgTranslator& InTranslator() { return *in_.GetHL7Decoder(); }
  THL7MsgTranslator& OutTranslator() { return *out_.GetHL7Decoder(); }
  THL7Security* Security() const { return security_.get(); }
  THL7DoIt& DoIt() { return *doIt_; }
  THL7ParamObj& ParamObj() { return *params_; }
  THL7Map& HL7Map() { return *maps_; }
  const std::string& MessageText() const { return messageText_; }

 private:
  void Reset();
  // The text into the incoming translator. When the parser refuses it, each
  // message is parsed alone and those it refuses are left to the driver to
  // answer; raises the parser's error when the text is no messages at all.
  void ParseReceived(const std::string& text);

  std::string messageText_;
  std::unique_ptr<THL7Security> security_;
  THL7ComboBase in_{nullptr}, out_{nullptr};  // the messages with their translators
  TServerError* errors_;                      // owned as components
  TSigServer* signals_;
  THL7Map* maps_;
  THL7ParamObj* params_;
  THL7DoIt* doIt_;
};

// ProcessMessageAs(text, "ROOT", 2147483647, reply): the offline server's
// local processing of a queued message.
void ProcessMessageAsRoot(const std::string& text, std::string& reply);
