#pragma once
// TdmORUPusher: the acknowledgement batch that answers an incoming result
// (ORU) or order (ORM) message or batch as if a receiving system had
// accepted each message: FHS, BHS, an MSH and MSA per message, BTS, FTS.
//
//   TdmORUPusher pusher(nullptr);
//   std::string ack;
//   pusher.BuildAcknowledgement(batch, NowToHL7DateTime(4, false), 2, ack);
//
// A pusher is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "hl7/processing/requests/hl7combo.h"

class TdmORUPusher : public TComponent {
 public:
  explicit TdmORUPusher(TComponent* owner);
  ~TdmORUPusher() override;

  // ack: the whole acknowledgement batch, empty when the text holds no
  // message. dateTime goes into every MSH-7. mode picks MSH-3: 0 the e-mail
  // acknowledger, 1 the file router, any other the site's own application.
  // EHL7Exception "Empty ORU Message" for text without segments.
  void BuildAcknowledgement(const std::string& text, const std::string& dateTime, int32_t mode, std::string& ack);

  THL7Combo& ORU_In() { return *in_; }
  THL7Combo& ACK_Out() { return *out_; }
  IHL7HD* SendingApplication() { return sendingApplication_.get(); }

 private:
  void SetSendingApplication(int32_t mode);

  std::unique_ptr<THL7Combo> in_;
  std::unique_ptr<THL7Combo> out_;
  Ref<IHL7HD> sendingApplication_;
};
