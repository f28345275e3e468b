// The content modifiers. Classes live outside any namespace: their class
// names are the names presets and the store give them.
#include "hl7/processing/modifiers/contentmodifiers.h"

#include <mutex>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/core/identifiers.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/message/ftconverter.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/modifiers/modifierwalk.h"
#include "hl7/processing/report_text/reporttypes.h"
#include "hl7/processing/stfcache.h"
#include "hl7/typed/gen/care.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/encapsulated.h"
#include "hl7/typed/gen/lists.h"
#include "hl7/typed/gen/obx.h"
#include "hl7/typed/gen/order-query.h"
#include "hl7/typed/gen/patient.h"
#include "hl7/typed/gen/person.h"
#include "hl7/typed/gen/simple.h"
#include "hl7/typed/gen/visit.h"
#include "platform/sysutils.h"

namespace {

// The coding system that marks the entries of an archetyped record extract.
constexpr const char* kEN13606 = "EN 13606";

// Every segment of one id, typed; with stopAfterFirst the walk ends after
// the first.
template <class I, class Change>
void ForEach(THL7Translator& translator, const char* segmentId, bool stopAfterFirst, Change&& change) {
  WalkSegments(translator, [&](const std::string& id, int32_t index) {
    if (id != segmentId) return true;
    if (Ref<I> segment = Supports<I>(translator.GetSegment(index))) change(*segment);
    return !stopAfterFirst;
  });
}

// Repetition 1 of OBX-5 as plain text, without line wrapping.
Ref<IHL7SimpleTypes> SimpleValue(IOBX& obx) { return Supports<IHL7SimpleTypes>(obx.GetObservationValue(0)); }

// A value that is not a simple type reads as empty text, so a caller cannot tell it from a value
// that is really empty.
std::string ValueText(IOBX& obx, bool wrap = false) {
  Ref<IHL7SimpleTypes> value = SimpleValue(obx);
  return value ? value->GetSimpleTypeValue(wrap) : std::string();
}

// The value object is fetched at each call and not kept, so a call after a change of OBX-2 writes
// to the object that belongs to the new type. Without a simple value nothing is written.
void SetValueText(IOBX& obx, const std::string& text) {
  if (Ref<IHL7SimpleTypes> value = SimpleValue(obx)) value->SetSimpleTypeValue(text);
}

// Only a value that changes is written: writing one back re-encodes it
// (an "&" read from a subcomponent boundary becomes an escaped one).
void ReplaceValueText(IOBX& obx, const std::string& from, const std::string& to) {
  if (to != from) SetValueText(obx, to);
}

// The comparison is exact, so "pit" is not a display code.
bool IsDisplayCode(const std::string& code) { return code == "PIT" || code == "RTF" || code == "HTML"; }

// Either the identifier or its coding system is enough to mark the OBX as display, since the code
// may stand in either place.
bool IsDisplayOBX(IOBX& obx) {
  Ref<IHL7CE> code = obx.GetObservation_Identifier();
  return IsDisplayCode(code->GetIdentifier()) || IsDisplayCode(code->GetNameOfCodingSystem());
}

// The first character after trimming blanks; empty when blank.
std::string Initial(const std::string& text) {
  const std::string trimmed = Trim(text);
  return trimmed.empty() ? std::string() : trimmed.substr(0, 1);
}

// Formats 5 to 8 are 1 to 4 with the prefix emptied.
void FormatName(IHL7XXN& name, int32_t format) {
  // A number outside 1 to 8 leaves the name untouched, including its prefix. Format 7 empties the
  // prefix and goes on as 3, so "John" "Paul" becomes "J" "P"; format 8 goes on as 4 and gives "J"
  // with no middle name.
  if (format < 1 || format > 8) return;
  if (format > 4) {
    name.SetPrefix("");
    format -= 4;
  }
  if (format >= 3) name.SetGivenName(Initial(name.GetGivenName()));
  // After the subtraction, odd formats (1, 3) keep a middle initial and even ones (2, 4) drop the
  // middle name. Taking off 4 does not change odd or even.
  name.SetMiddleName(format % 2 == 1 ? Initial(name.GetMiddleName()) : std::string());
}

// The provider names of PV1-7, 8, 9, 17 (every repetition), ORC-12, OBR-28
// then OBR-16 (every repetition), and each PRD, in walk order. One XCN at
// a time: a repeating field may hand out one object moved between its
// repetitions.
template <class OnXCN, class OnPRD>
void ForEachProviderName(THL7Translator& translator, OnXCN&& onXCN, OnPRD&& onPRD) {
  // Each path returns true, so the providers of all messages in the translator are visited, not
  // those of the current message alone. A segment that does not offer its typed interface is
  // skipped.
  WalkSegments(translator, [&](const std::string& id, int32_t index) {
    if (id == "PV1") {
      Ref<IPV1> pv1 = Supports<IPV1>(translator.GetSegment(index));
      if (!pv1) return true;
      // The count is taken once before the loop, so a callback that changed the number of
      // repetitions would not change how many are visited.
      for (int32_t r = 0, n = pv1->GetAttending_Doctor_Count(); r < n; ++r) onXCN(*pv1->GetAttending_Doctor(r));
      for (int32_t r = 0, n = pv1->GetReferring_Doctor_Count(); r < n; ++r) onXCN(*pv1->GetReferring_Doctor(r));
      for (int32_t r = 0, n = pv1->GetConsulting_Doctor_Count(); r < n; ++r) onXCN(*pv1->GetConsulting_Doctor(r));
      for (int32_t r = 0, n = pv1->GetAdmitting_Doctor_Count(); r < n; ++r) onXCN(*pv1->GetAdmitting_Doctor(r));
    } else if (id == "ORC") {
      if (Ref<IORC> orc = Supports<IORC>(translator.GetSegment(index))) onXCN(*orc->GetOrdering_Provider());
    } else if (id == "OBR") {
      Ref<IOBR> obr = Supports<IOBR>(translator.GetSegment(index));
      if (!obr) return true;
      for (int32_t r = 0, n = obr->GetResultCopiesToCount(); r < n; ++r) onXCN(*obr->GetResultCopiesTo(r));
      for (int32_t r = 0, n = obr->GetOrderingProviderCount(); r < n; ++r) onXCN(*obr->GetOrderingProvider(r));
    } else if (id == "PRD") {
      // A PRD is handed over whole because its name is not an XCN: one caller completes the entire
      // segment, the other formats a name within it.
      if (Ref<IPRD> prd = Supports<IPRD>(translator.GetSegment(index))) onPRD(*prd);
    }
    return true;
  });
}

}  // namespace

void TCompleteXCNFromSTF::Complete(THL7Translator& translator) {
  // The cache is held for the whole walk, and both callbacks borrow it by reference. It must
  // therefore outlive the call below, which it does because the walk is finished before this
  // function returns.
  Ref<ISTFCache> cache = GetSTFCache();
  ForEachProviderName(
      translator, [&](IHL7XCN& xcn) { cache->CompleteXCN(&xcn); }, [&](IPRD& prd) { cache->CompletePRD(&prd); });
}

// ---- Orders --------------------------------------------------------------

class TSetClinicalToLetter : public TDecoratorModifier {
 public:
  // The flag for the current message is ignored, so every OBR of the translator is looked at.
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IOBR>(*translator, "OBR", false, [](IOBR& obr) {
      // An OBR whose filler has no universal ID counts as a result producer, so its service text
      // is kept even when no section code is given.
      if (!IsResultProducerOBR(&obr)) obr.GetUniversal_Service_ID()->SetText("Letter");
    });
  }
  std::string GetDescription() override { return "Direct Clinical Letters to MD Letters"; }
};

class TSetClinicalToResults : public TDecoratorModifier {
 public:
  // This picks up what TSetClinicalToLetter writes, so their order in a chain matters. Letter
  // first and then this one ends in "Clinical Letter" or the producer's own text; the other way
  // round, a clinical OBR ends as "Letter".
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IOBR>(*translator, "OBR", false, [](IOBR& obr) {
      Ref<IHL7CE> service = obr.GetUniversal_Service_ID();
      // Case does not matter here, and an OBR with any other service text is left alone.
      if (!SameText(service->GetText(), "Letter")) return;
      const bool tallowby = SameText(obr.GetFiller_Order_No()->GetNameSpaceID(), "Tallowby GE Centre");
      service->SetText(tallowby ? "Tallowby GE Letter" : "Clinical Letter");
    });
  }
  std::string GetDescription() override { return "Direct MD Clinical Documents to Results"; }
};

class TRestrictCopyDoctorsTo5 : public TDecoratorModifier {
 public:
  // The flag is passed on as stopAfterFirst, so when it is set only the first OBR is trimmed.
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEach<IOBR>(*translator, "OBR", currentMessageOnly, [](IOBR& obr) {
      Ref<IHL7XCNList> copies = obr.GetResult_Copies_To_List();
      // Deleting from the end keeps the lower indexes valid. Of 8 copies, 7, 6 and 5 go and 0 to 4
      // stay; with 5 or fewer the loop does not run.
      for (int32_t i = copies->GetCount() - 1; i >= 5; --i) copies->Delete(i);
    });
  }
  std::string GetDescription() override { return "Limit 5 OBR copy doctors"; }
};

// ---- Observation values --------------------------------------------------

class TRemoveOBXUnitCodingSystem : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    // The mode is set before the walk so that it already holds for the first write.
    SetClearSubItemsOnWrite(*translator);
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      Ref<IHL7CE> units = obx.GetUnits();
      // An empty coding system is not written again, so units that are already simple stay as they
      // were received.
      if (!units->GetNameOfCodingSystem().empty()) units->SetNameOfCodingSystem("");
    });
  }
  std::string GetDescription() override { return "Simplify OBX Units"; }
};

// A change of OBX-2 empties every repetition of OBX-5 first.
class TConvertOBX_CEtoST : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      if (obx.GetValue_Type() != "CE") return;
      // Repetition 0 has to be read while the type is still CE, because the type change below
      // discards it. A value that cannot be read as CE gives an empty ST.
      Ref<IHL7CE> ce = Supports<IHL7CE>(obx.GetObservationValue(0));
      const std::string text = ce ? CEToDisplayText(ce.get(), false, false) : std::string();
      obx.SetValue_Type("ST");
      // SetValueText looks the value up again, so the text goes into the new ST value and not into
      // the CE object still held in ce.
      SetValueText(obx, text);
    });
  }
  std::string GetDescription() override { return "Convert OBX CE to ST"; }
};

class TConvertOBX_TStoST : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      if (obx.GetValue_Type() != "TS") return;
      // The text is formatted before the type changes, for the same reason as in the CE
      // conversion. In this pattern nn stands for minutes, as mm would be taken for the month.
      const std::string text = FormatHL7DateTime(ValueText(obx), "d.m.yyyy hh:nn");
      obx.SetValue_Type("ST");
      SetValueText(obx, text);
    });
  }
  std::string GetDescription() override { return "Convert OBX TS to ST"; }
};

class TStripNonFTBoldCodes : public TDecoratorModifier {
 public:
  // Only CE, TS and ST are handled. FT keeps its codes, since there they are formatting and not
  // stray text.
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      const std::string type = obx.GetValue_Type();
      if (type == "CE") {
        if (Ref<IHL7CE> ce = Supports<IHL7CE>(obx.GetObservationValue(0))) {
          const std::string text = ce->GetText(), stripped = StripFTControlChars(text);
          // For a CE only the text component is cleaned; the identifier and the coding systems are
          // left. The comparison avoids a write when there was nothing to strip.
          if (stripped != text) ce->SetText(stripped);
        }
      } else if (type == "TS" || type == "ST") {
        const std::string value = ValueText(obx);
        ReplaceValueText(obx, value, StripFTControlChars(value));
      }
    });
  }
  std::string GetDescription() override { return "Strip Bold Codes in Non FT text"; }
};

class TBalanceBoldCodes : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      // Display OBXs are skipped because their value is a rendered document, in which the marker
      // characters may have another meaning.
      if (obx.GetValue_Type() != "FT" || IsDisplayOBX(obx)) return;
      const std::string value = ValueText(obx);
      ReplaceValueText(obx, value, BalanceFTHighlightMarkers(value));
    });
  }
  std::string GetDescription() override { return "Balance FT Bold Codes"; }
};

class TLineWrapFTFields : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      if (obx.GetValue_Type() != "FT" || IsDisplayOBX(obx)) return;
      // The length is measured on the unwrapped text in bytes: 100 stays as it is, and 101 is read
      // again with wrapping on and written back.
      if (ValueText(obx).size() <= 100) return;
      SetValueText(obx, ValueText(obx, true));
    });
  }
  std::string GetDescription() override { return "Line wrap FT fields"; }
};

class TConvertAnd : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IOBX>(*translator, "OBX", false, [](IOBX& obx) {
      if (obx.GetValue_Type() != "FT") return;
      Ref<IHL7CE> code = obx.GetObservation_Identifier();
      // Only PIT is exempt here, unlike in the two FT modifiers above, so an FT value coded RTF or
      // HTML is converted as well.
      if (code->GetNameOfCodingSystem() == "PIT" || code->GetIdentifier() == "PIT") return;
      const std::string value = ValueText(obx);
      // No blanks are added: "A & B" becomes "A and B" and "R&D" becomes "RandD". A value without
      // "&" is not written.
      if (value.find('&') != std::string::npos) SetValueText(obx, ReplaceAll(value, "&", "and"));
    });
  }
  std::string GetDescription() override { return "Convert \"&\" to \"and\""; }
};

// An archetype OBX becomes a plain ST report section; the OBXs below it
// (sub-IDs it is a prefix of) lose their sub-ID and their EN 13606 code.
class TRemoveArchetypeInformation : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    // Sub-IDs group the OBXs of one message: each MSH starts afresh.
    std::vector<std::string> archetypeIDs;
    // The order of segments matters: an OBX is compared only with archetypes met earlier in the
    // same message, so a child that comes before its archetype keeps its sub-ID.
    const auto change = [&](IOBX& obx) {
      if (IsArchetypeOBX(&obx)) {
        // The sub-ID must be saved before it is emptied further down, or the children could not be
        // recognised any more.
        archetypeIDs.push_back(obx.GetObservation_SubID());
        // Only RP and CE supply a text for the section. An archetype OBX of another type ends with
        // an empty value.
        std::string text;
        const std::string type = obx.GetValue_Type();
        if (type == "RP") {
          if (Ref<IHL7RP> rp = Supports<IHL7RP>(obx.GetObservationValue(0))) {
            // The text is taken out before the assignment from a null source, which works on the
            // same value.
            text = rp->GetApplicationID()->GetNameSpaceID();
            AssignRP(nullptr, rp.get());
          }
        } else if (type == "CE") {
          if (Ref<IHL7CE> ce = Supports<IHL7CE>(obx.GetObservationValue(0))) {
            text = ce->GetText();
            AssignCE(nullptr, ce.get());
          }
        }
        // The type is changed only after the old value has been read, and the text is written
        // after that, since the change empties OBX-5.
        obx.SetValue_Type("ST");
        obx.SetObservation_SubID("");
        SetValueText(obx, text);
        Ref<IHL7CE> code = obx.GetObservation_Identifier();
        code->SetNameOfAlternateCodingSystem("");
        code->SetAlternateIdentifier("");
        // The primary code is replaced by the LOINC code for report type 0, and the alternate pair
        // that carried the archetype mark is emptied.
        code->SetNameOfCodingSystem("LN");
        code->SetIdentifier(ReportTypeLOINCCode(0));
        return;
      }
      const std::string subID = obx.GetObservation_SubID();
      // A child's sub-ID always holds a ".", so one without it needs no search through the list.
      if (subID.find('.') == std::string::npos) return;
      // Below an archetype means its sub-ID and a "." first: "10.1" is
      // not below "1". An empty sub-ID is the prefix of nothing.
      bool below = false;
      // With archetypes "1" and "1.2" noted, "1.2.3" is below both and "1.2" is below "1", while
      // "2.1" is below neither.
      for (const std::string& id : archetypeIDs)
        if (!id.empty() && subID.size() > id.size() && subID.compare(0, id.size(), id) == 0 && subID[id.size()] == '.')
          below = true;
      if (!below) return;
      obx.SetObservation_SubID("");
      Ref<IHL7CE> code = obx.GetObservation_Identifier();
      // Any other alternate code is real content and stays, although the sub-ID has gone.
      if (code->GetNameOfAlternateCodingSystem() == kEN13606) {
        code->SetNameOfAlternateCodingSystem("");
        code->SetAlternateIdentifier("");
      }
    };
    WalkSegments(*translator, [&](const std::string& id, int32_t index) {
      if (id == "MSH")
        archetypeIDs.clear();
      else if (id == "OBX")
        if (Ref<IOBX> obx = Supports<IOBX>(translator->GetSegment(index))) change(*obx);
      return true;
    });
  }
  std::string GetDescription() override { return "Remove Archetype information"; }
};

// ---- Providers -----------------------------------------------------------

class TFormatXCN : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    // The setting is read anew at each application, so a changed configuration takes effect
    // without rebuilding the chain. A number outside 1 to 8 saves the whole walk.
    format_ = GetFrameworkConfig()->GetServerParameters()->GetXCNDrNameDisplayFormat();
    if (format_ < 1 || format_ > 8) return;
    ForEachProviderName(
        *translator, [&](IHL7XCN& xcn) { FormatName(xcn, format_); },
        [&](IPRD& prd) {
          // Only the first name of a PRD is formatted, and the count is checked so that repetition
          // 0 is asked for only when it exists.
          if (prd.GetProvider_Name_Count() > 0) FormatName(*prd.GetProvider_Name(0), format_);
        });
  }
  std::string GetDescription() override { return "Format Provider Name fields"; }

 private:
  int32_t format_ = 0;
};

class TUseXCNFromSTF : public TDecoratorModifier {
 public:
  // The work lives in the static method so that code outside the modifier chain can call it too.
  void Modify(THL7Translator*& translator, bool, std::string&) override { TCompleteXCNFromSTF::Complete(*translator); }
  std::string GetDescription() override { return "Use XCNs from provider directory"; }
};

class TMedTechPutProviderIDinCheckDigitField : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    ForEach<IPRD>(*translator, "PRD", false, [](IPRD& prd) {
      for (int32_t r = 0, n = prd.GetProvider_Identifiers_Count(); r < n; ++r) {
        Ref<IHL7PRD_ID> id = prd.GetProvider_Identifiers(r);
        const std::string number = id->GetID_Number();
        // The number is copied only when the type is not already a known provider ID and the
        // number itself is one. The number stays in its own field, so both then hold it.
        if (!IsKnownProviderID(id->GetType_of_ID_Number()) && IsKnownProviderID(number))
          id->SetType_of_ID_Number(number);
      }
    });
  }
  std::string GetDescription() override { return "MedTech put provider ID in check digit field"; }
};

// ---- Patient identifiers -------------------------------------------------
// The lookup by kind appends an identifier of that kind, with its default
// components, to a PID-3 that has none.

class TCopyMedicareNumberToOBRSSNfield : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    ForEach<IPID>(*translator, "PID", currentMessageOnly, [](IPID& pid) {
      // Because the lookup can append an entry, PID-3 may grow even when the number then fails the
      // check and the SSN field is left alone.
      const std::string number = pid.GetInternal_ID_List()->GetItemOfType(cxMedicare)->GetIDNumber();
      if (IsValidMedicareNumber(number)) pid.SetSSN_Number(number);
    });
  }
  std::string GetDescription() override { return "Copy Medicare Number to PID SSN"; }
};

class TCopyPIDSurgeryReferenceToOBRPlacerOrderID : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    // The PID is kept across the walk, as the OBRs come after it. Each new PID replaces the last,
    // and OBRs before the first are passed over.
    Ref<IPID> pid;
    WalkSegments(*translator, [&](const std::string& id, int32_t index) {
      if (id == "PID") {
        pid = Supports<IPID>(translator->GetSegment(index));
        return true;
      }
      if (id != "OBR" || !pid) return true;
      if (Ref<IOBR> obr = Supports<IOBR>(translator->GetSegment(index))) {
        // The lookup runs again for each OBR. If the first one had to append an entry, the later
        // ones find that entry.
        const std::string reference = pid->GetInternal_ID_List()->GetItemOfType(cxOtherSurgeryReference)->GetIDNumber();
        // A blank reference must not overwrite a placer number that the order already carries.
        if (!IsBlankValue(reference)) obr->GetPlacer_Order_No()->SetEntityIdentifier(reference);
      }
      // With the flag set the walk ends after the first OBR that follows a PID, even when nothing
      // was copied.
      return !currentMessageOnly;
    });
  }
  std::string GetDescription() override { return "Copy PID Surgery Reference To OBR Placer Order ID"; }
};

// The classes are visible only in this source file, so a new modifier has to be listed here to be
// found by its name. call_once lets several threads call this at once: the others wait until the
// first has registered all.
void RegisterContentModifiers() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TSetClinicalToLetter>();
    RegisterClass<TSetClinicalToResults>();
    RegisterClass<TRemoveOBXUnitCodingSystem>();
    RegisterClass<TRestrictCopyDoctorsTo5>();
    RegisterClass<TUseXCNFromSTF>();
    RegisterClass<TMedTechPutProviderIDinCheckDigitField>();
    RegisterClass<TConvertOBX_CEtoST>();
    RegisterClass<TConvertOBX_TStoST>();
    RegisterClass<TCopyMedicareNumberToOBRSSNfield>();
    RegisterClass<TCopyPIDSurgeryReferenceToOBRPlacerOrderID>();
    RegisterClass<TFormatXCN>();
    RegisterClass<TLineWrapFTFields>();
    RegisterClass<TStripNonFTBoldCodes>();
    RegisterClass<TConvertAnd>();
    RegisterClass<TRemoveArchetypeInformation>();
    RegisterClass<TBalanceBoldCodes>();
  });
}
