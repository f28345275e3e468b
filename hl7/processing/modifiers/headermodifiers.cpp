// The header and setting modifiers, and the conventions the in-place
// modifiers share. Classes live outside any namespace: their class names
// are the names presets and the store give them.
#include "hl7/processing/modifiers/headermodifiers.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "config/frameworkconfig.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/modifiers/modifierwalk.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/header.h"
#include "platform/sysutils.h"

// ---- Conventions ---------------------------------------------------------

bool IsBlankValue(const std::string& text) { return Trim(text).empty(); }

// The mode belongs to the message behind the translator, and nothing here turns it off again, so
// it still holds for modifiers that run later on the same message.
void SetClearSubItemsOnWrite(THL7Translator& translator) {
  translator.GetMessageIntf()->SetClearSubItemsOnWrite(true);
}

// The filler number is asked first and the section code only when it does not decide. A filler "X"
// with the universal ID "1.2.3" and the type "ISO" is a producer with section "LAB", but not with
// an empty section.
bool IsResultProducerOBR(IOBR* obr) {
  // The codes are compared exactly, in upper case, and their order has no meaning.
  static const char* const kSections[] = {"BG",  "BLB", "CH",  "CP",  "HM",  "IMM", "LAB", "MB",
                                          "MCB", "MYC", "OSL", "SP",  "SR",  "TX",  "VR",  "CUS",
                                          "CT",  "NMS", "NMR", "OUS", "RAD", "RX",  "RUS", "VUS"};
  Ref<IHL7EI> filler = obr->GetFiller_Order_No();
  // One of the three is enough. Note the last: a missing universal ID makes the OBR a producer's,
  // not a clinical one.
  if (filler->GetNameSpaceID() == "NATA" || filler->GetUniversalIDType() == "AUSNATA" ||
      filler->GetUniversalID().empty())
    return true;
  const std::string section = obr->GetDiagnostic_Serv_Sect_ID();
  for (const char* code : kSections)
    if (section == code) return true;
  return false;
}

namespace {

// Every MSH of the walk; with currentMessageOnly the first only.
template <class Change>
void ForEachMSH(THL7Translator& translator, bool currentMessageOnly, Change&& change) {
  // Other segments let the walk go on. With the flag set it ends at the first MSH, even if that
  // one does not offer the typed interface.
  WalkSegments(translator, [&](const std::string& id, int32_t index) {
    if (id != "MSH") return true;
    if (Ref<IMSH> msh = Supports<IMSH>(translator.GetSegment(index))) change(*msh);
    return !currentMessageOnly;
  });
}

// All three components are written together, so that no universal ID or type of the former sender
// is left beside the new name.
void SetHD(IHL7HD& hd, const char* nameSpace, const char* universal, const char* type) {
  hd.SetNameSpaceID(nameSpace);
  hd.SetUniversalID(universal);
  hd.SetUniversalIDType(type);
}

// Every OBR after an MSH, with the most recent MSH; with firstOnly and
// currentMessageOnly the walk ends after the first such OBR.
template <class Change>
void ForEachOBRWithMSH(THL7Translator& translator, bool stopAfterFirst, Change&& change) {
  // The header is held between callbacks because its OBRs come later in the walk.
  Ref<IMSH> msh;
  WalkSegments(translator, [&](const std::string& id, int32_t index) {
    if (id == "MSH") {
      // An MSH that does not offer the interface leaves msh empty, so the OBRs after it are
      // skipped and not credited to the message before.
      msh = Supports<IMSH>(translator.GetSegment(index));
      return true;
    }
    if (id != "OBR" || !msh) return true;
    if (Ref<IOBR> obr = Supports<IOBR>(translator.GetSegment(index))) change(*obr, *msh);
    // When only the first is wanted, OBRs that came before any MSH do not count, as they were
    // passed over above.
    return !stopAfterFirst;
  });
}

}  // namespace

// ---- Header modifiers ----------------------------------------------------

class TRemoveBatchNumbers : public TDecoratorModifier {
 public:
  // File and batch headers come before the messages in HL7, so they are cleared even when only the
  // current message is wanted. For FHS, BHS, MSH, PID, MSH with the flag set, the first three are
  // cleared and the second MSH keeps its number.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    WalkSegments(*translator, [&](const std::string& id, int32_t index) {
      if (id == "MSH") {
        if (Ref<IMSH> msh = Supports<IMSH>(translator->GetSegment(index))) msh->SetSequence_Number("");
        // The walk may end only at an MSH; ending at FHS or BHS would leave the message itself
        // unchanged.
        return !currentMessageOnly;
      }
      if (id == "FHS") {
        if (Ref<IFHS> fhs = Supports<IFHS>(translator->GetSegment(index))) fhs->SetControl_ID("");
      } else if (id == "BHS") {
        if (Ref<IBHS> bhs = Supports<IBHS>(translator->GetSegment(index))) bhs->SetControl_ID("");
      }
      return true;
    });
  }
  std::string GetDescription() override { return "Remove batch Numbers"; }
};

class TSetMSHIDToQuendrix : public TDecoratorModifier {
 public:
  // The same fixed sender goes into the facility here and into the application in the next class.
  // They are separate fields, so a chain may use either or both.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly,
               [](IMSH& msh) { SetHD(*msh.GetSending_Facility(), "Quendrix", "Quendrix", "L"); });
  }
  std::string GetDescription() override { return "Set MSH Sending facility to Quendrix"; }
};

class TSetMSHApplicationToQuendrix : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly,
               [](IMSH& msh) { SetHD(*msh.GetSending_Application(), "Quendrix", "Quendrix", "L"); });
  }
  std::string GetDescription() override { return "Set MSH Sending Application to Quendrix"; }
};

class TSetSecurityFieldToQuendrix : public TDecoratorModifier {
 public:
  // Whatever the security field held before is overwritten, blank or not.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly, [](IMSH& msh) { msh.SetSecurity("Quendrix"); });
  }
  std::string GetDescription() override { return "Set MSH Security field To Quendrix"; }
};

// All OBRs are handled, so the last qualifying OBR of a message decides.
class TSetMSHSendingFacilityToOBRValue : public TDecoratorModifier {
 public:
  // The flag is ignored, so the sender of each message in the translator is set from its own OBRs.
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEachOBRWithMSH(*translator, false, [](IOBR& obr, IMSH& msh) {
      Ref<IHL7EI> filler = obr.GetFiller_Order_No();
      // The filler is the source and the facility the target. With the names "LabA", "LabB" and a
      // blank one in turn, the facility ends as "LabB", since the blank one is skipped.
      if (!IsBlankValue(filler->GetNameSpaceID())) AssignHD(filler.get(), msh.GetSending_Facility().get());
    });
  }
  std::string GetDescription() override { return "Set MSH Sending facility to Producer of Result"; }
};

class TSetMSHSendingFacilityToOBRValueNonClinical : public TDecoratorModifier {
 public:
  // This differs from the class above in its test: the OBR must be a result producer's, so a
  // message with only clinical documents keeps its sender. Among several producers the last one
  // stays.
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEachOBRWithMSH(*translator, false, [](IOBR& obr, IMSH& msh) {
      if (IsResultProducerOBR(&obr)) AssignHD(obr.GetFiller_Order_No().get(), msh.GetSending_Facility().get());
    });
  }
  std::string GetDescription() override { return "Set Non Clinical MSH Sender to Producers ID"; }
};

class TSetMSHIDUniversalIDToNameSpaceID : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly, [](IMSH& msh) {
      Ref<IHL7HD> facility = msh.GetSending_Facility();
      const std::string nameSpace = facility->GetNameSpaceID();
      // This name is left alone in any case of letters, since its universal ID must not be
      // replaced by the name.
      if (SameText(nameSpace, "NATA")) return;
      // A facility "ABC" with any universal ID ends as "ABC", "ABC", "L"; the former universal ID
      // is lost.
      facility->SetUniversalID(nameSpace);
      facility->SetUniversalIDType("L");
    });
  }
  std::string GetDescription() override { return "Copy MSH-Sending facility to NameSpace ID to Universal ID"; }
};

// Decided once after the walk, on the last MSH and the last OBR after it.
class TSetMSHIDSendingFacilityToOBRNameSpaceID : public TDecoratorModifier {
 public:
  // The walk only notes the segments and the change is made afterwards, so one facility at most is
  // written, however many messages there are. With the flag set the first OBR after an MSH is the
  // one used.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    Ref<IMSH> lastMSH;
    Ref<IOBR> lastOBR;
    ForEachOBRWithMSH(*translator, currentMessageOnly, [&](IOBR& obr, IMSH& msh) {
      // The header is noted together with its OBR, so a later MSH without OBRs does not take its
      // place. The Refs keep both segments after the callback has returned.
      lastMSH = Ref<IMSH>(&msh);
      lastOBR = Ref<IOBR>(&obr);
    });
    // Without an OBR after an MSH there is no producer to copy, and the header stays as it is.
    if (!lastMSH || !lastOBR) return;
    const std::string nameSpace = lastOBR->GetFiller_Order_No()->GetNameSpaceID();
    // The comparison is exact here, unlike the SameText in the class above. A blank name would
    // wipe out the sender, so it is not copied.
    if (nameSpace == "NATA" || IsBlankValue(nameSpace)) return;
    Ref<IHL7HD> facility = lastMSH->GetSending_Facility();
    facility->SetNameSpaceID(nameSpace);
    // The old universal ID belonged to the former name and would be wrong beside the new one.
    facility->SetUniversalID("");
    facility->SetUniversalIDType("");
  }
  std::string GetDescription() override {
    return "Copy OBR-Sending facility to MSH-NameSpace ID (leave Universal ID blank)";
  }
};

class TBlankMSHSendingFacilityUniversalID : public TDecoratorModifier {
 public:
  // One OBR with another filler name is enough to blank the facility: for "NATA" followed by "X"
  // the second OBR clears it. With the flag set only the first OBR decides.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachOBRWithMSH(*translator, currentMessageOnly, [](IOBR& obr, IMSH& msh) {
      if (obr.GetFiller_Order_No()->GetNameSpaceID() == "NATA") return;
      Ref<IHL7HD> facility = msh.GetSending_Facility();
      // The name space ID is kept, so the sender can still be told by its name.
      facility->SetUniversalID("");
      facility->SetUniversalIDType("");
    });
  }
  std::string GetDescription() override { return "Blank MSH Sending Facility Universal ID"; }
};

class TSetMSHAcceptAckTypeToAlwaysIfUnvalued : public TDecoratorModifier {
 public:
  // A field that already holds a value, such as "NE", is kept; only a blank one gets "AL".
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly, [](IMSH& msh) {
      if (IsBlankValue(msh.GetAccept_Acknowledgement_Type())) msh.SetAccept_Acknowledgement_Type("AL");
    });
  }
  std::string GetDescription() override { return "Set MSH Accept-Ack type to Always if unvalued"; }
};

class TSetMSHAcceptAckTypeToNeverIfUnvalued : public TDecoratorModifier {
 public:
  // If this and the class above stand in one chain, the one that runs first decides, because the
  // second then finds a value.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly, [](IMSH& msh) {
      if (IsBlankValue(msh.GetAccept_Acknowledgement_Type())) msh.SetAccept_Acknowledgement_Type("NE");
    });
  }
  std::string GetDescription() override { return "Set MSH Accept-Ack type to Never if unvalued"; }
};

class TSetMSHApplicationAckTypeAlwaysIfUnvalued : public TDecoratorModifier {
 public:
  // This is the application acknowledgement, a separate field from the accept one, so it can be
  // combined with either class above.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEachMSH(*translator, currentMessageOnly, [](IMSH& msh) {
      if (IsBlankValue(msh.GetApplication_AcknowledgementType())) msh.SetApplication_AcknowledgementType("AL");
    });
  }
  std::string GetDescription() override { return "Set MSH Application Ack Type to Always if unvalued"; }
};

// ---- Setting modifiers ---------------------------------------------------
// Each reads its settings and writes only a value that differs: a default
// that already holds writes nothing. Two messages processed at once may
// both find it unchanged and both write the same value.

namespace {

// One setting of an area of the configuration, and the value it is given.
template <class Area, class T>
struct TSettingValue {
  // The area is named by the getter that fetches it and not by an object, so the setting can be a
  // compile-time constant while the configuration is looked up at run time.
  Ref<Area> (IFrameworkConfig::*area)();
  T (Area::*get)();
  void (Area::*set)(T);
  T value;

  // Applying a setting twice writes once: with false stored and true wanted, the first call sets
  // it and the second finds it equal.
  void Apply(IFrameworkConfig& config) const {
    // The Ref keeps the area alive through both the read and the write.
    Ref<Area> settings = (config.*area)();
    if ((settings.get()->*get)() != value) (settings.get()->*set)(value);
  }
};

// This fixes the area, so that a caller names only the getter, the setter and the value. It must
// be constexpr because the result is used as a template argument.
constexpr TSettingValue<IGeneralConfig, bool> General(bool (IGeneralConfig::*get)(), void (IGeneralConfig::*set)(bool),
                                                      bool value) {
  return {&IFrameworkConfig::GetGeneralConfig, get, set, value};
}
constexpr TSettingValue<IServerParameters, bool> Server(bool (IServerParameters::*get)(),
                                                        void (IServerParameters::*set)(bool), bool value) {
  return {&IFrameworkConfig::GetServerParameters, get, set, value};
}

// A description as a template argument.
template <size_t N>
struct TDescription {
  // A string literal cannot be a template argument itself, so its characters are copied into an
  // object that can. N is deduced and counts the closing zero: "abc" gives N = 4, and chars reads
  // as an ordinary C string.
  constexpr TDescription(const char (&text)[N]) { std::copy_n(text, N, chars); }
  // The array has to be public, as a class type used for a template argument may not have private
  // members.
  char chars[N];
};

}  // namespace

// Gives each of the settings its value; the message is left as it is.
template <TDescription Description, auto... Settings>
class TSettingModifier : public TDecoratorModifier {
 public:
  // The arguments go unused because the effect is on the configuration. It is therefore not
  // limited to the message being processed and lasts until something sets the value again.
  void Modify(THL7Translator*&, bool, std::string&) override {
    // The configuration is fetched once, and the settings are applied to it from left to right.
    Ref<IFrameworkConfig> config = GetFrameworkConfig();
    (Settings.Apply(*config), ...);
  }
  std::string GetDescription() override { return Description.chars; }
};

// Shared by the two PIT conversions below, so that both turn on the same setting.
constexpr auto kConvertToPIT = Server(&IServerParameters::GetConvertToPIT, &IServerParameters::SetConvertToPIT, true);

// A class of its own is needed although its body is empty: the class name is what a preset refers
// to, and a template instance has no such name.
class TAddHeaderSegments
    : public TSettingModifier<"Add header segments", General(&IGeneralConfig::GetUseHL7HeaderSegments,
                                                             &IGeneralConfig::SetUseHL7HeaderSegments, true)> {};
// This and the next class turn the conversion on and differ only in whether the sending facility
// is preserved. Each writes that value explicitly, so the one applied last wins over the other.
class TConvert2PITPreserveSendingFacility
    : public TSettingModifier<"Convert to PIT Preserve Sending Facility", kConvertToPIT,
                              General(&IGeneralConfig::GetPreserveSendingFacilityInPITHeader,
                                      &IGeneralConfig::SetPreserveSendingFacilityInPITHeader, true)> {};
class TConvert2PITUseZVSendingFacility
    : public TSettingModifier<"Convert to PIT Set Quendrix as Sender", kConvertToPIT,
                              General(&IGeneralConfig::GetPreserveSendingFacilityInPITHeader,
                                      &IGeneralConfig::SetPreserveSendingFacilityInPITHeader, false)> {};
// This and the next class write opposite values to one setting, so again the last one applied
// holds.
class TAlwaysAddPITDisplaySegment
    : public TSettingModifier<"Always add PIT display", Server(&IServerParameters::GetAddPITDisplayAlways,
                                                              &IServerParameters::SetAddPITDisplayAlways, true)> {};
class TAlwaysAddPITDisplaySegmentDisable
    : public TSettingModifier<"Disable Always add PIT display",
                              Server(&IServerParameters::GetAddPITDisplayAlways,
                                     &IServerParameters::SetAddPITDisplayAlways, false)> {};
// A stored name that is no type reads as the default kind, so it is
// replaced too.
class TSetReportScanningNever
    : public TSettingModifier<"Disable Report Scanning",
                              TSettingValue<IScanReportsConfig, TScanReportType>{
                                  &IFrameworkConfig::GetScanReportsConfig, &IScanReportsConfig::GetScanReportType,
                                  &IScanReportsConfig::SetScanReportType, TScanReportType::srtNone}> {};
// The three detach modifiers each turn off one format and leave the other two as they are; a chain
// that wants all of them off must name all three.
class TSetDetachRTFOff
    : public TSettingModifier<"Disable Detaching RTF Display Segments",
                              Server(&IServerParameters::GetDetachRTFDisplay, &IServerParameters::SetDetachRTFDisplay,
                                     false)> {};
class TSetDetachPDFOff
    : public TSettingModifier<"Disable Detaching PDF Display Segments",
                              Server(&IServerParameters::GetDetachPDFDisplay, &IServerParameters::SetDetachPDFDisplay,
                                     false)> {};
class TSetDetachHTMLOff
    : public TSettingModifier<"Disable Detaching HTML Display Segments",
                              Server(&IServerParameters::GetDetachHTMLDisplay,
                                     &IServerParameters::SetDetachHTMLDisplay, false)> {};
class TSetSaveRTFOnlyMessagesasPITOff
    : public TSettingModifier<"Disable Saving RTF Only messages as PIT",
                              Server(&IServerParameters::GetSaveRTFOnlyAsPIT, &IServerParameters::SetSaveRTFOnlyAsPIT,
                                     false)> {};

// A class that is declared above but not listed here cannot be created by name. Repeated or
// simultaneous calls register the list once.
void RegisterHeaderModifiers() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TRemoveBatchNumbers>();
    RegisterClass<TSetMSHIDToQuendrix>();
    RegisterClass<TSetMSHSendingFacilityToOBRValue>();
    RegisterClass<TSetMSHSendingFacilityToOBRValueNonClinical>();
    RegisterClass<TSetMSHIDUniversalIDToNameSpaceID>();
    RegisterClass<TAddHeaderSegments>();
    RegisterClass<TSetMSHApplicationToQuendrix>();
    RegisterClass<TSetMSHIDSendingFacilityToOBRNameSpaceID>();
    RegisterClass<TBlankMSHSendingFacilityUniversalID>();
    RegisterClass<TConvert2PITPreserveSendingFacility>();
    RegisterClass<TConvert2PITUseZVSendingFacility>();
    RegisterClass<TSetSecurityFieldToQuendrix>();
    RegisterClass<TSetMSHAcceptAckTypeToAlwaysIfUnvalued>();
    RegisterClass<TSetMSHAcceptAckTypeToNeverIfUnvalued>();
    RegisterClass<TSetMSHApplicationAckTypeAlwaysIfUnvalued>();
    RegisterClass<TAlwaysAddPITDisplaySegment>();
    RegisterClass<TAlwaysAddPITDisplaySegmentDisable>();
    RegisterClass<TSetReportScanningNever>();
    RegisterClass<TSetDetachHTMLOff>();
    RegisterClass<TSetDetachPDFOff>();
    RegisterClass<TSetDetachRTFOff>();
    RegisterClass<TSetSaveRTFOnlyMessagesasPITOff>();
  });
}
