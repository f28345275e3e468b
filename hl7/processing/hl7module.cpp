#include "hl7/processing/hl7module.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "hl7/processing/modifiers/modifier.h"
#include "platform/sysutils.h"

namespace {

// As the translator tells messages and batch lines apart: by the exact id.
bool StartsWithSegment(std::string_view line, const char* id) {
  return line.size() >= 3 && line.substr(0, 3) == id;
}

bool IsBatchSegment(std::string_view line) {
  for (const char* id : {"FHS", "BHS", "BTS", "FTS"})
    if (StartsWithSegment(line, id)) return true;
  return false;
}

// A header behind bytes that are no text (a byte-order mark an editor
// wrote, a blank, a control character): the parser refuses it, but it opens
// a message all the same, one that is answered with that refusal.
bool IsHeaderBehindBytes(std::string_view line) {
  const size_t at = line.find("MSH");
  if (at == 0 || at == std::string_view::npos) return false;
  return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte >= 0x7F;
  });
}

// MSH-10 of a header line as it stands, when it is a plain value: it goes
// into a header of its own, and delimiters or escapes read there would
// mean something else.
std::string RawControlID(std::string_view msh) {
  if (msh.size() < 4) return {};
  const char separator = msh[3];
  size_t at = 3;
  for (int separators = 1; separators < 9; ++separators) {  // the ninth stands before MSH-10
    at = msh.find(separator, at + 1);
    if (at == std::string_view::npos) return {};
  }
  std::string_view id = msh.substr(at + 1);
  id = id.substr(0, id.find(separator));
  for (char c : id)
    if (static_cast<unsigned char>(c) < 32 || std::string_view("|^~\\&").find(c) != std::string_view::npos) return {};
  return std::string(id);
}

bool Parses(const std::string& text) {
  try {
    THL7ComboBase alone(nullptr);
    alone.SetMessageText(text);
    return true;
  } catch (const EHL7ParserException&) {
    return false;
  }
}

// The received text with each message the parser refuses replaced by a
// bare header carrying its MSH-10, the batch headers and trailers it reads
// kept, and lines outside every message left out; the refused messages by
// index with the parser's exception, and the number of messages. Raises
// whole's exception when the text holds no message.
std::string WithoutRefusedMessages(std::string_view text, std::exception_ptr whole,
                                   std::map<int32_t, std::exception_ptr>& refused, int32_t& messages) {
  text = text.substr(0, text.find('\0'));  // where the parser stops too
  std::vector<std::string_view> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", from), text.size());
    if (end > from) lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  std::string kept;
  std::string message;  // the current message's lines, "\r" after each
  std::string fileHeader;  // the FHS line kept, "\r" after it
  bool noFileHeader = false;  // the text opened with a batch line that is no file header it reads
  int32_t index = -1;
  const auto close = [&] {
    if (message.empty()) return;
    // The parser drops the lines behind a text's last visible character:
    // the message read alone loses them, and so it does here, where more
    // lines follow.
    size_t last = message.size();
    while (last > 0 && static_cast<unsigned char>(message[last - 1]) <= ' ') --last;
    message.erase(message.find('\r', last) + 1);
    try {
      THL7ComboBase alone(nullptr);
      alone.SetMessageText(message);
      kept += message;
    } catch (const EHL7ParserException&) {
      refused[index] = std::current_exception();
      const std::string_view header = std::string_view(message).substr(0, message.find('\r'));
      kept += "MSH|^~\\&||||||||" + RawControlID(header.substr(header.find("MSH"))) + "\r";
    }
    message.clear();
  };
  for (std::string_view line : lines) {
    if (StartsWithSegment(line, "MSH") || IsHeaderBehindBytes(line)) {
      close();
      ++index;
    } else if (IsBatchSegment(line)) {
      close();
      // A batch line the parser refuses is no message's either, and a text
      // opens with FHS or MSH only: without its file header the file's
      // other batch lines go too. The others are read after the file
      // header (or a plain one), as they stand in the text.
      if (kept.empty() && !noFileHeader) {
        if (StartsWithSegment(line, "FHS") && Parses(std::string(line) + '\r')) {
          fileHeader.assign(line) += '\r';
          kept = fileHeader;
        } else {
          noFileHeader = true;
        }
      } else if (!noFileHeader &&
                 Parses((fileHeader.empty() ? std::string("FHS|^~\\&\r") : fileHeader) + std::string(line) + '\r')) {
        kept.append(line) += '\r';
      }
      continue;
    } else if (index < 0 || message.empty()) {
      continue;  // a line that belongs to no message is no message's answer
    }
    message.append(line) += '\r';
  }
  close();
  if (index < 0) std::rethrow_exception(whole);
  messages = index + 1;
  return kept;
}

}  // namespace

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
  doIt_->SetRefusedMessages({});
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

  ParseReceived(text);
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
    std::string type, kind;
    if (msh) {
      // An MSH-9 that does not decode is a kind of its own.
      const std::optional<std::string> read = ReadReceivedField([&] { return msh->GetMessage_Type()->GetMessageType(); });
      const std::optional<std::string> event =
          ReadReceivedField([&] { return msh->GetMessage_Type()->GetTriggerEvent(); });
      type = read.value_or("");
      kind = read && event ? type + *event : std::string(1, '\0');
    }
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

void THL7Module::ParseReceived(const std::string& text) {
  std::map<int32_t, std::exception_ptr> refused;
  try {
    in_.SetMessageText(text);
  } catch (const EHL7ParserException&) {
    // One message the parser refuses must not cost the others their
    // answers: each is parsed alone, and the refused ones answered with
    // the parser's error.
    const std::exception_ptr whole = std::current_exception();
    int32_t messages = 0;
    const std::string kept = WithoutRefusedMessages(text, whole, refused, messages);
    try {
      in_.SetMessageText(kept);
    } catch (const EHL7ParserException&) {
      std::rethrow_exception(whole);
    }
    // The refused messages are known by index: the translator must see
    // the same messages.
    THL7MsgTranslator& in = InTranslator();
    in.SetIndividualMessages(true);
    const bool matches = in.GetMessageCount() == messages;
    in.SetIndividualMessages(false);
    if (!matches) std::rethrow_exception(whole);
  }
  doIt_->SetRefusedMessages(std::move(refused));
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
