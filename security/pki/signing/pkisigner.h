#pragma once
// The signer of result (ORU) and order (ORM) messages: it appends a
// signature header observation and a signature observation to every
// message of a batch, and verifies such messages on receipt. One instance
// serves the process, made by the start-up routine "PKISignORU" and
// installed as the message verifier of the signature-removal modifier.
//
//   Ref<IPKISigner> signer;
//   GetPKISigner(signer);
//   bool signedOK = false;
//   std::string text;
//   signer->SignORUMessage(combo, signedOK, 5, nullptr, text);   // kind 5, the token's key
//
// The signer keeps per-call state (its output, strategy, kind and buffers)
// and its callers run on the threads that send and receive, so each call
// holds the signer's own lock for its whole length.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/processing/readers/readerintf.h"
#include "security/pki/signing/signingdata.h"
#include "security/pki/signing/strategies.h"

// The general section of an order: its OBR and the observations after it.
struct IMESSAGE_OBR : IInterface {
  static constexpr TGUID IID = MakeGUID("{4C7E2B51-9A0D-4F3E-B6C8-2D1E5F7A9B03}");
  using Parent = IInterface;
  virtual Ref<IOBR> GetOBR() = 0;
  virtual Ref<IOBX> GetOBX() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetOBXIndex() = 0;
  virtual void SetOBXIndex(int32_t index) = 0;
};

// The orders of an order message, one ORC group each, as the signer reads
// them: a pharmacy order (type 1, its RXO with RXR, RXC and OBX) or a
// general one (type 2, its OBR with OBX).
struct IPKIOrderView : IInterface {
  static constexpr TGUID IID = MakeGUID("{9E3D5A27-6B1C-4E80-A4F2-7C0B8D6E1F45}");
  using Parent = IInterface;
  virtual int32_t GetOrderCount() = 0;
  // EListError outside the orders.
  virtual void SelectOrder(int32_t index) = 0;
  virtual Ref<IORC> GetORC() = 0;
  // 1 pharmacy, 2 general, 0 neither.
  virtual int32_t GetOrderType() = 0;
  virtual Ref<IMESSAGE_RXO> GetPharmacy() = 0;
  virtual Ref<IMESSAGE_OBR> GetGeneral() = 0;
};

// The orders of the translator's current view (the whole message when
// IndividualMessages is off). The translator must outlive the view; the
// view reads the segments as they are when it is made.
Ref<IPKIOrderView> NewPKIOrderView(THL7MsgTranslator& translator);

struct IPKISigner : IInterface {
  static constexpr TGUID IID = MakeGUID("{B19B4A64-ED5F-4495-86BA-CA89C9E0449A}");
  using Parent = IInterface;
  virtual bool VerifyReport(IMESSAGE_RESULT* report, std::string& signer) = 0;
  virtual bool VerifyComboMessage(THL7ComboBase& message, std::string& signer) = 0;
  virtual bool VerifyMessage(THL7MsgTranslator& translator, std::string& signer) = 0;
  // Each order not yet processed: checked, its ORC marked processed and given
  // the status "OK" or "BAD", the signature observation given the verdict.
  virtual void VerifyOrders(IPKIOrderView* view) = 0;
  virtual void CheckReportSignature(IMESSAGE_RESULT* report) = 0;
  // key: the signing certificate, or none for the token's.
  virtual void SignORMMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind,
                              const Ref<IPKICertificate>& key, std::string& text) = 0;
  virtual void SignORUMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind,
                              const Ref<IPKICertificate>& key, std::string& text) = 0;
};

class TPKISigner : public Implements<TebInterfacedObject, IPKISigner, IMessageVerifier> {
 public:
  TPKISigner();
  ~TPKISigner() override;

  bool VerifyReport(IMESSAGE_RESULT* report, std::string& signer) override;
  bool VerifyComboMessage(THL7ComboBase& message, std::string& signer) override;
  // Also the remover's verifier.
  bool VerifyMessage(THL7MsgTranslator& translator, std::string& signer) override;
  void VerifyOrders(IPKIOrderView* view) override;
  void CheckReportSignature(IMESSAGE_RESULT* report) override;
  void SignORMMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind, const Ref<IPKICertificate>& key,
                      std::string& text) override;
  void SignORUMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind, const Ref<IPKICertificate>& key,
                      std::string& text) override;
  bool IsPKIAvailable() override;

  // The order message's order index checked; signer: the verdict text.
  bool VerifyOrder(IPKIOrderView* view, int32_t index, std::string& signer);

  // Only a change of kind (0..5) replaces the strategy.
  void SelectStrategy(uint8_t kind);
  static uint8_t GetSignatureKind(IOBX* obx) { return SignatureKindOf(obx); }
  // "Patient: " family ", " given " DOB:" dd.mm.yyyy.
  static std::string GetPatientLine(IPID* pid);
  // "Report: " OBR-4 text " Dated: " d.m.yyyy hh:nn.
  static std::string GetReportLine(IOBR* obr);

  // The signing-data lines under the current kind and separator.
  void AppendOBXSigningData(IOBX* obx, TStringBuffer& buffer);
  void AppendOBRSigningData(IOBR* obr, TStringBuffer& buffer);
  void AppendORCSigningData(IORC* orc, TStringBuffer& buffer);
  void AppendRXOSigningData(IRXO* rxo, TStringBuffer& buffer);
  void AppendRXRSigningData(IRXR* rxr, TStringBuffer& buffer);
  void AppendRXCSigningData(IRXC* rxc, TStringBuffer& buffer);

  uint8_t GetKind() const { return kind_; }
  char GetSeparator() const { return separator_; }
  TSignatureStrategy& Strategy() { return *strategy_; }
  THL7ComboBase& Output() { return output_; }

 private:
  void SignOneORU(THL7MsgTranslator& input);
  void SignOneORM(THL7MsgTranslator& input);
  void FlushOrderSignature(TStringBuffer& buffer, const std::string& patientLine, int32_t& setID);
  // Appends the header observation with setID and its signing-data line,
  // read raw when readRaw, else as the strategy prepares it.
  void AddHeader(TStringBuffer& buffer, int32_t setID, const std::string& lines, bool readRaw);
  // The strategy's check of data, refused when uncovered (an observation
  // before the signature whose value no signature covers) is set.
  bool Verdict(const std::string& data, IOBX* uncovered, std::string& signer);
  template <class SignOne>
  void SignBatch(THL7ComboBase& message, SignOne signOne, std::string& text);

  std::recursive_mutex lock_;
  THL7ComboBase output_;
  TSigningWriters writers_;
  std::unique_ptr<TSignatureStrategy> strategy_;
  uint8_t kind_ = 0;
  char separator_ = '\0';
};

// The process's signer; Exception "PKI signer is nil" before start-up and
// after shutdown.
void GetPKISigner(Ref<IPKISigner>& signer);
Ref<IPKISigner> GetPKISigner();
// The start-up routine's work ("PKISignORU"): a new signer, also installed
// as the message verifier; none removes both.
void SetPKISigner(Ref<IPKISigner> signer);
