#pragma once
// TRemoveSignature: takes the signature observations (OBX whose OBX-3.1
// names a signature kind) out of a result and, for Evaluate, puts one
// plain observation in their place that says whether the signature
// verified. Practice systems that receive outgoing messages cannot use
// signature observations.
//
//   Ref<IRemoveSignature> remover;
//   NewRemoveSignature(remover);
//   remover->Evaluate(source, *out.GetHL7Decoder());   // the message, its verdict OBX last
//
// The verdict comes from the PKI signer, which stacks on message
// processing: it installs itself as the message verifier below. Without a
// verifier the toolkit counts as not available.
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7translator.h"
#include "platform/classes.h"

// What the remover asks of the PKI signer.
struct IMessageVerifier : IInterface {
  static constexpr TGUID IID = MakeGUID("{184BF58E-8EB3-47BF-9FB9-1DA4755E5B11}");
  using Parent = IInterface;
  // Whether the PKI toolkit can be used at all.
  virtual bool IsPKIAvailable() = 0;
  // The verdict on the translator's current message (the whole message
  // when IndividualMessages is off); signer: who signed it, as text.
  virtual bool VerifyMessage(THL7MsgTranslator& translator, std::string& signer) = 0;
};

// The process's verifier; an empty one removes it. Safe from any thread.
void SetMessageVerifier(Ref<IMessageVerifier> verifier);
Ref<IMessageVerifier> GetMessageVerifier();

struct IRemoveSignature : IInterface {
  static constexpr TGUID IID = MakeGUID("{9FC0CB18-4295-4841-9A7F-15A6D1DC7021}");
  using Parent = IInterface;
  // The whole message (IndividualMessages switched off) without its
  // signature observations; unchanged when it has none.
  virtual void RemoveSignatureText(THL7MsgTranslator& translator, std::string& text) = 0;
  // Every segment of source but the signature observations appended to
  // dest; lastSetID: OBX-1 of the last observation copied, only when one
  // was found. Without currentMessageOnly the whole of source is read.
  virtual void StripSignature(THL7MsgTranslator& source, THL7Translator& dest, bool currentMessageOnly,
                              std::string& lastSetID, bool& found) = 0;
  virtual void EvaluateText(THL7MsgTranslator& translator, std::string& text) = 0;
  // source's current message into dest without its signature
  // observations, followed by the evaluation observation when it had any.
  virtual void Evaluate(THL7MsgTranslator& source, THL7Translator& dest) = 0;
};

class TRemoveSignature : public Implements<TebInterfacedObject, IRemoveSignature> {
 public:
  TRemoveSignature();

  void RemoveSignatureText(THL7MsgTranslator& translator, std::string& text) override;
  void StripSignature(THL7MsgTranslator& source, THL7Translator& dest, bool currentMessageOnly,
                      std::string& lastSetID, bool& found) override;
  void EvaluateText(THL7MsgTranslator& translator, std::string& text) override;
  void Evaluate(THL7MsgTranslator& source, THL7Translator& dest) override;

  // OBX-3.1 names a signature kind, case ignored.
  bool IsSignatureOBX(IInterface* segment);

 private:
  bool HasSignature(THL7MsgTranslator& source);

  TStringList identifiers_;  // sorted, case ignored
};

void NewRemoveSignature(Ref<IRemoveSignature>& remover);
