#pragma once
// THL7toADL turns one decoded HL7 v2 result message into an ADL 1.2
// archetype: each OBR a top-level constraint (an observation with an event
// series and an item tree, or a flat data group), each OBX after it an
// element with its value type, units, magnitude and reference range, every
// name and code an at-code with its texts and terminology bindings. LOINC
// observation codes can also be bound to SNOMED CT through the concept cache.
//
//   THL7toADL converter(nullptr);
//   combo.GetHL7Decoder()->SetCurrentMessage(2);
//   Ref<IArchetype> archetype;
//   converter.Convert(combo, false, archetype);
//   archetype->AsADL("1.2", text);
//
// The author and the data-group namespace come from the archetype settings
// (ARCHETYPE_SETUP/ARCHETYPE_AUTHOR, NAMESPACE_SUFFIX).
#include <functional>
#include <memory>
#include <string>

#include "archetypes/model/adlmodel.h"
#include "platform/classes.h"
#include "platform/datetime.h"

class THL7ComboBase;
class TcADLStatement;
class TEHRArchetype;
struct IOBR;
struct IOBX;

using TNeedDatavalue =
    std::function<void(TObject* sender, const std::string& valueKey, std::string& value, bool& include)>;

class THL7toADL : public TComponent {
 public:
  explicit THL7toADL(TComponent* owner);
  ~THL7toADL() override;

  // The message the combo's translator has selected. DataGroups false gives
  // the observation form, true the data-group form. An OBX before every OBR
  // has nowhere to go: it is logged and skipped.
  void Convert(THL7ComboBase& combo, bool dataGroups, Ref<IArchetype>& archetype);

  // Calls OnNeedDataValue when set; the conversion itself does not.
  virtual void DoNeedDataValue(const std::string& valueKey, std::string& value, bool& include);

  bool FindSnomedCodes = false;
  TNeedDatavalue OnNeedDataValue;
  // The submission date written; Date() when not set (the tests set it).
  std::function<TDateTime()> Today;
  // From the last conversion with an OBR; a message without one starts
  // from an empty id.
  const std::string& ArchetypeId() const { return archetypeId_; }

 private:
  void Reset();
  TcADLStatement* NewStatement(const std::string& name);
  void WithCode(TcADLStatement* statement, const std::string& code);
  // The code of one English term, the OBR's term list emptied first.
  std::string TermCode(const std::string& text, const std::string& description);
  std::string ObservationCode(IOBX* obx);
  void AddSnomedBinding(ITermList& terms, const std::string& loincCode);
  void SetConcept(TcADLStatement* top, const std::string& code);
  void ObservationOBR(IOBR* obr, int32_t obxCount);
  void ObservationOBX(IOBX* obx);
  void DataGroupOBR(IOBR* obr);
  void DataGroupOBX(IOBX* obx);
  void WriteDescription();

  Ref<IArchetype> archetype_;
  TEHRArchetype* object_ = nullptr;  // the same archetype
  std::string archetypeId_;
  TcADLStatement* top_ = nullptr;
  TcADLStatement* items_ = nullptr;
  Ref<ITermList> obrTerms_;
};

// The value-type name of an OBX: "numeric" or "count" (SN, NM: with or
// without units), "free text" (FT, TX), "string" (ST), else OBX-2 itself.
std::string OBXValueTypeName(const std::string& valueType, const std::string& units);
