#pragma once
// THL7Message: a component that owns one raw HL7 message (THL7_Message), so
// forms, translators and request builders can hold a message as a
// component. It forwards to its inner message, and asked for IHL7Message it
// hands out the inner message's interface (counted on the inner message).
//
//   THL7Message msg(owner);
//   msg.SetHL7MessageString("MSH|^~\\&|LAB\rPID|1\r");
//   Ref<IHL7Message> held = Supports<IHL7Message>(&msg);  // a second holder
//   msg.Clear();    // held keeps both segments; msg has a new, empty message
//
// Clearing or loading never changes a message that others share: Clear
// swaps in a new inner message when anyone besides the component holds the
// old one, LoadFromFile only when two others do (one other holder sees the
// load). A new inner message takes the component's WrapFormattedText,
// RawValues and OnNewMessages; everything else (delimiters, ReadDelimitors,
// ClearSubItemsOnWrite, cursor) starts at the raw message's defaults.
#include <cstdint>
#include <string>

#include "hl7/message/hl7message.h"
#include "platform/classes.h"

class THL7Message : public TComponent {
 public:
  explicit THL7Message(TComponent* owner = nullptr);
  ~THL7Message() override;

  // The current inner message (never empty).
  Ref<IHL7Message> Message() const { return message_; }
  THL7_Message* MessageObject() const { return messageObject_; }

  // ---- Properties
  std::string GetComponent_Sep() { return message_->GetComponent_Sep(); }
  void SetComponent_Sep(const std::string& s) { message_->SetComponent_Sep(s); }
  std::string GetEscape_Char() { return message_->GetEscape_Char(); }
  void SetEscape_Char(const std::string& s) { message_->SetEscape_Char(s); }
  std::string GetField_Sep() { return message_->GetField_Sep(); }
  void SetField_Sep(const std::string& s) { message_->SetField_Sep(s); }
  std::string GetRepetition_Sep() { return message_->GetRepetition_Sep(); }
  void SetRepetition_Sep(const std::string& s) { message_->SetRepetition_Sep(s); }
  std::string GetSubComponent_Sep() { return message_->GetSubComponent_Sep(); }
  void SetSubComponent_Sep(const std::string& s) { message_->SetSubComponent_Sep(s); }
  int32_t GetHL7Component() { return message_->GetComponentNo(); }
  void SetHL7Component(int32_t n) { message_->SetComponentNo(n); }
  int32_t GetHL7Field() { return message_->GetFieldNo(); }
  void SetHL7Field(int32_t n) { message_->SetFieldNo(n); }
  int32_t GetHL7RepeatNo() { return message_->GetRepeatNo(); }
  void SetHL7RepeatNo(int32_t n) { message_->SetRepeatNo(n); }
  int32_t GetHL7SubComponent() { return message_->GetSubComponentNo(); }
  void SetHL7SubComponent(int32_t n) { message_->SetSubComponentNo(n); }
  std::string GetHL7MessageString() { return message_->GetHL7MessageString(); }
  // A parse of the same inner message; never swaps it.
  void SetHL7MessageString(const std::string& s) { message_->SetHL7MessageString(s); }
  bool GetReadDelimitors() const { return messageObject_->GetReadDelimitors(); }
  void SetReadDelimitors(bool value) { messageObject_->SetReadDelimitors(value); }
  // Fired with the inner message (not the component) as sender.
  const TNotifyEvent& GetOnNewMessages() const { return onNewMessages_; }
  void SetOnNewMessages(TNotifyEvent handler);

  // The component's copies, applied to every new inner message.
  bool GetWrapFormattedText() const { return wrapFormattedText_; }
  void SetWrapFormattedText(bool value);
  bool GetRawValues() const { return rawValues_; }
  void SetRawValues(bool value);
  // Not copied: a new inner message starts with the default again.
  void SetClearSubItemsOnWrite(bool value) { message_->SetClearSubItemsOnWrite(value); }

  // ---- Operations
  // Shared (count above 1): the old message's handler is emptied and the
  // component takes a new one; else the segments are removed.
  void Clear();
  // With two or more other holders the component first takes a new message.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) { messageObject_->SaveToFile(fileName); }
  std::string GetSegmentText(int32_t index) { return message_->GetSegmentText(index); }
  void SetSegmentText(int32_t index, const std::string& text) { message_->SetSegmentText(index, text); }
  int32_t AddSegment(const std::string& id) { return message_->AddSegment(id); }
  void DeleteFieldItem(int32_t seg, int32_t field, int32_t item) { message_->DeleteFieldItem(seg, field, item); }
  void ExchangeFieldItems(int32_t seg, int32_t field, int32_t a, int32_t b) {
    message_->ExchangeFieldItems(seg, field, a, b);
  }
  void DeleteSegment(int32_t index) { static_cast<IHL7MessageEx*>(messageObject_)->DeleteSegment(index); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Replaces the inner message by a new one; the old one lives on while
  // others hold it.
  void CreateInner();

  Ref<IHL7Message> message_;
  THL7_Message* messageObject_ = nullptr;  // the same object, not counted again
  bool wrapFormattedText_ = false;
  TNotifyEvent onNewMessages_;
  bool rawValues_ = false;
};
