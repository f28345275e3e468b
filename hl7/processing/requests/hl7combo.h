#pragma once
// THL7Combo: the base of every request builder that sends its message to a
// configured messaging server (through the connection manager,
// hl7/processing/connection.h) and reads the reply into the same message.
// PercentEncode: the transports' encoding of URL and header values.
//
//   THL7Combo combo(nullptr);
//   combo.SetMessageText(request);
//   std::string reply;
//   combo.Execute(0, "DEFAULT", reply);   // the reply is now the combo's message, checked
//
// A combo is used by one thread at a time.
#include <cstdint>
#include <string>

#include "hl7/core/hl7combobase.h"

class THL7Combo : public THL7ComboBase {
 public:
  explicit THL7Combo(TComponent* owner) : THL7ComboBase(owner) {}

  // Sends the whole message text through the connection named serverName
  // ("" or "DEFAULT": the default server or group) with mode, replaces the
  // message with the reply, answers the reply and, while Exception_on_Error
  // is set, runs CheckResponse. Errors of the connection manager, the
  // transport and the check pass through unchanged.
  virtual void Execute(uint8_t mode, const std::string& serverName, std::string& reply);

  // When set, Execute first gives every MSH whose MSH-10 does not begin
  // with "SYNC" the control id "SYNC_" + the old one.
  bool MarkSynchronous = false;
};

// "-", ".", "0"-"9", "A"-"Z", "_" and "a"-"z" stay; every other byte is "%"
// and two upper-case hexadecimal digits: "a b~" gives "a%20b%7E".
void PercentEncode(const std::string& text, std::string& encoded);
std::string PercentEncode(const std::string& text);
