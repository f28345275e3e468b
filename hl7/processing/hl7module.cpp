#include "hl7/processing/hl7module.h"

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "hl7/processing/modifiers/modifier.h"
#include "platform/sysutils.h"

// ---- THL7ParamObj --------------------------------------------------------

THL7ParamObj::THL7ParamObj(TComponent* owner) : TComponent(owner) {}

void THL7ParamObj::SetHL7SignalServerComp(TSigServer* component) {
  if (signalComponent_) signalComponent_->RemoveFreeNotification(this);
  signalComponent_ = component;
  if (component) component->FreeNotification(this);
}

void THL7ParamObj::SetHL7ErrorHandler(TServerError* component) {
  if (errorComponent_) errorComponent_->RemoveFreeNotification(this);
  errorComponent_ = component;
  if (component) component->FreeNotification(this);
}

Ref<ISignalServer> THL7ParamObj::GetSignalServer() const {
  return signalComponent_ ? signalComponent_->GetSignalServer() : Ref<ISignalServer>();
}

void THL7ParamObj::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == signalComponent_) signalComponent_ = nullptr;
  if (component == errorComponent_) errorComponent_ = nullptr;
}

Ref<IInterface> THL7ParamObj::GetDataManager(const std::string& tableName) {
  for (const auto& [name, manager] : dataManagers_)
    if (SameText(name, tableName)) return manager;
  throw EDatamanagerNotFound("No Datamanager for table " + tableName);
}

void THL7ParamObj::AddDataManager(const std::string& tableName, const Ref<IInterface>& manager) {
  dataManagers_.emplace_back(tableName, manager);
}

void THL7ParamObj::DatabaseIsDown() {
  if (OnDatabaseisDown) OnDatabaseisDown(this);
}

// ---- THL7Module ----------------------------------------------------------

THL7Module::THL7Module(TComponent* owner) : TComponent(owner) {
  errors_ = new TServerError(this);
  signals_ = new TSigServer(this);
  errors_->SigClient().SetServerComponent(signals_);  // a new transaction empties the errors
  maps_ = new THL7Map(this);
  params_ = new THL7ParamObj(this);
  params_->SetHL7SignalServerComp(signals_);
  params_->SetHL7ErrorHandler(errors_);
  params_->OnDatabaseisDown = [](TObject*) {};
  params_->OnNeedPooledConnection = [](TObject*) {};
  params_->OnReleasePooledConnection = [](TObject*) {};
  LoadBuiltInMaps(*maps_);
  doIt_ = new THL7DoIt(this, in_.GetHL7Decoder(), out_.GetHL7Decoder(), out_.GetHL7Message(), params_, maps_);
  InTranslator().SetIndividualMessages(false);
  OutTranslator().SetIndividualMessages(false);
  params_->Security = nullptr;
  params_->ProcessingType = 1;
}

THL7Module::~THL7Module() {
  // The driver first: its processors may still look at the parameters.
  delete doIt_;
  doIt_ = nullptr;
}

void THL7Module::Reset() {
  params_->Security = nullptr;
  security_.reset();
  in_.Clear();
  out_.Clear();
  InTranslator().SetIndividualMessages(false);
  OutTranslator().SetIndividualMessages(false);
  doIt_->ClearSavedFileName();
  doIt_->ReleaseProcessors();
  params_->ProcessingType = 1;
  messageText_.clear();
}

void THL7Module::ProcessMessage(const std::string& text, std::unique_ptr<THL7Security> security,
                                Ref<IServerConnectionProperties> connection, std::string& reply) {
  Reset();
  messageText_ = text;
  security_ = std::move(security);
  doIt_->SetStartTime(Now());
  params_->Security = security_.get();

  in_.SetMessageText(text);
  IHL7Message* raw = in_.GetHL7Message()->Message().get();
  const bool isFile = raw->GetSegmentCount() > 0 && raw->GetSegmentName(0) == "FHS";
  THL7MsgTranslator& in = InTranslator();
  in.SetIndividualMessages(true);
  const int32_t messages = in.GetMessageCount();
  if (messages == 0) {
    reply = "OK";
    params_->ProcessingType = 2;  // "NoDatabase"
    return;
  }

  std::string first;
  bool mixed = false, anyORU = false;
  for (int32_t i = 0; i < messages; ++i) {
    in.SetCurrentMessage(i);
    Ref<IMSH> msh = Supports<IMSH>(in.GetSegment(0));
    const std::string type = msh ? msh->GetMessage_Type()->GetMessageType() : std::string();
    const std::string kind = msh ? type + msh->GetMessage_Type()->GetTriggerEvent() : std::string();
    if (i == 0)
      first = kind;
    else if (kind != first)
      mixed = true;
    if (type == "ORU") anyORU = true;
  }
  in.SetCurrentMessage(0);
  bool saveIt = false;
  if (mixed) {
    saveIt = anyORU;
  } else if (in.GetSegmentName(0) != "MSH") {
    E_Factory()->RaiseError<EHL7ParserException>(this, "No MSH found");
  }
  params_->ProcessingType = 1;
  params_->ServerConnection = connection ? connection : Ref<IServerConnectionProperties>(new TDummySocketConnected);
  if (Ref<IMSH> msh = Supports<IMSH>(in.GetSegment(0))) msh->SetSecurity(security_ ? security_->GetName() : "");
  if (saveIt && security_) doIt_->SaveMessage(messageText_, *security_);

  try {
    GetFramework()->GetLog()->Log(4, "HL7DM", "Executing a synchronously processed message");
  } catch (const EFrameworkShutdown&) {
  }
  doIt_->ProcessSynchronous(isFile);
  if (doIt_->Result()) {
    // The reply's chain is chosen by the first received message.
    in.SetCurrentMessage(0);
    reply = GetMessageModifierFactory()->CreateDecoratedMessage(*this)->HL7Response(false);
  } else {
    reply = "OK";
  }
  if (saveIt) {
    if (doIt_->Result()) doIt_->WriteAckFile(reply);
    doIt_->ArchiveMessage();
  }
}

void THL7Module::ProcessMessageAs(const std::string& text, const std::string& user, uint32_t rights,
                                  std::string& reply) {
  reply.clear();
  if (text.empty()) return;
  THL7Module module(nullptr);
  module.ProcessMessage(text, THL7Security::CreateForUser(user, rights, etNone, ""), Ref<IServerConnectionProperties>(),
                        reply);
}

void ProcessMessageAsRoot(const std::string& text, std::string& reply) {
  THL7Module::ProcessMessageAs(text, "ROOT", 2147483647u, reply);
}
