#pragma once
// The outgoing-message modifiers that build a new message from the one in
// hand and pass their own translator on (display observations added or
// removed, the message as a PIT report with its acknowledgement, referrals
// and results converted into each other, signature observations replaced
// by their evaluation), and the three that rewrite a PIT display
// observation in place.
//
// A rebuilding modifier copies the file and batch headers, runs its step
// once per message (or once, on the current message, with
// CurrentMessageOnly), copies the trailers and hands on its output; the
// output lives as long as the modifier.
#include <memory>
#include <string>

#include "hl7/processing/modifiers/modifier.h"

class TRebuildingModifier : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) override;

 protected:
  explicit TRebuildingModifier(std::unique_ptr<THL7ComboBase> output) : output_(std::move(output)) {}
  // Whether the settings let the modifier run; when not it touches nothing.
  virtual bool Runs() { return true; }
  // source's current message into dest.
  virtual void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) = 0;
  // Whether the source's IndividualMessages goes off again after the walk.
  virtual bool ResetsIndividualMessages() { return false; }
  THL7ComboBase& Output() { return *output_; }

 private:
  std::unique_ptr<THL7ComboBase> output_;
};

class TAddPITDisplay : public TRebuildingModifier {
 public:
  TAddPITDisplay();
  std::string GetDescription() override { return "Add PIT Display Segment"; }

 protected:
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
};

class TPITAndACKinMessage : public TRebuildingModifier {
 public:
  TPITAndACKinMessage();
  std::string GetDescription() override { return "PIT Conversion for J-Client"; }

 protected:
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
};

class TReplaceSignatureWithEvaluation : public TRebuildingModifier {
 public:
  TReplaceSignatureWithEvaluation();
  std::string GetDescription() override { return "Replace PKI Signature with Evaluation"; }

 protected:
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
};

class TRemoveRTFDisplaySegment : public TRebuildingModifier {
 public:
  TRemoveRTFDisplaySegment();
  std::string GetDescription() override { return "Remove RTF Display Segment"; }

 protected:
  bool Runs() override;
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
};

class TUseRTFDisplaySegment : public TRebuildingModifier {
 public:
  TUseRTFDisplaySegment();
  std::string GetDescription() override { return "Use RTF Display Segment if Present"; }

 protected:
  bool Runs() override;
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
};

class TConvertREF2ORU : public TRebuildingModifier {
 public:
  TConvertREF2ORU();
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) override;
  std::string GetDescription() override { return "Convert REF 2 ORU"; }

 protected:
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
  bool ResetsIndividualMessages() override { return true; }
};

class TConvertClinicalORU2REF : public TRebuildingModifier {
 public:
  TConvertClinicalORU2REF();
  std::string GetDescription() override { return "Convert Clinical ORU 2 REF"; }

 protected:
  void ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) override;
  bool ResetsIndividualMessages() override { return true; }
};

// The in-place PIT display modifiers: the translator is not replaced.
class TExpandPITDisplayToFullPIT : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) override;
  std::string GetDescription() override { return "Expand PIT Display to Full PIT Lines"; }
};

class TAddLine110ToPIT : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) override;
  std::string GetDescription() override { return "Add Dummy 110 line to PIT"; }
};

class TFixMDEncapsulatedPITBlankLines : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) override;
  std::string GetDescription() override { return "Fix MD Encapsulated PIT blank lines"; }
};

// The PIT text with "110 Your Reference :" before its first line numbered
// above 110, unless a 110 line comes first; unchanged when it holds a 110
// line after a line end. Lines are given back each ending in CR LF.
std::string AddLine110(const std::string& pit);
// Every line beginning with "309" or "319" as "301 "; lines end in CR LF.
std::string FixPITBlankLines(const std::string& pit);

// Registers the ten classes by name.
void RegisterRebuildingModifiers();
