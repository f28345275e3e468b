#include "hl7/core/messagecomponent.h"

#include <utility>

THL7Message::THL7Message(TComponent* owner) : TComponent(owner) { CreateInner(); }

// Segments handed out may keep the inner message alive: it must no longer
// reach a handler whose owner (a combo's translator) goes with us.
THL7Message::~THL7Message() { messageObject_->SetOnNewMessages(nullptr); }

void THL7Message::CreateInner() {
  auto* inner = new THL7_Message;
  inner->SetWrapFormattedText(wrapFormattedText_);
  inner->SetRawValues(rawValues_);
  message_ = Ref<IHL7Message>(inner);
  messageObject_ = inner;
  inner->SetOnNewMessages(onNewMessages_);
}

void THL7Message::SetOnNewMessages(TNotifyEvent handler) {
  onNewMessages_ = std::move(handler);
  messageObject_->SetOnNewMessages(onNewMessages_);
}

void THL7Message::SetWrapFormattedText(bool value) {
  wrapFormattedText_ = value;
  message_->SetWrapFormattedText(value);
}

void THL7Message::SetRawValues(bool value) {
  rawValues_ = value;
  message_->SetRawValues(value);
}

void THL7Message::Clear() {
  if (messageObject_->GetRefCount() > 1) {
    // The other holders keep the old content, but no longer reach our handler.
    messageObject_->SetOnNewMessages(nullptr);
    message_ = nullptr;
    CreateInner();
  } else {
    message_->Clear();
  }
}

void THL7Message::LoadFromFile(const std::string& fileName) {
  if (messageObject_->GetRefCount() > 2) CreateInner();
  messageObject_->LoadFromFile(fileName);
}

bool THL7Message::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IHL7Message::IID) {
    *obj = static_cast<IHL7Message*>(messageObject_);
    return true;
  }
  return TComponent::GetInterface(iid, obj);
}
