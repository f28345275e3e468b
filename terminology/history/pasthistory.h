#pragma once
// A patient's past history from an archetyped HL7 message: the OBX segments
// under the archetype "CEN-PatientHistory.v1", read through the archetyped
// message reader, offered as past-history, procedure and family-history
// entries (SNOMED context objects), the smoking and alcohol histories and
// the baseline data.
//
//   Ref<IArchetypedMessageReader> reader;
//   NewArchetypedMessageReader(reader);
//   reader->LoadFromText(text, 0);
//   Ref<ICENPastHistory> history(new TCENPastHistory(reader));
//   for (int32_t i = 0; i < history->GetPastHistoryCount(); ++i)
//     use(history->GetPastHistory(i)->GetConcept());
//
// Paths are dotted child positions below the archetype's marker node; a
// node without an OBX segment groups others and carries no value.
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/typed/hl7types_gen.h"

class TArchetypeNode;

inline constexpr const char* kCENPatientHistory = "CEN-PatientHistory.v1";

// One entry: child 1, 2, 3 the element codes; child 4 the detail group,
// whose first child's first child holds the concept, second child the
// detail text and third child the indicator.
struct ISnomedContextObject : IInterface {
  static constexpr TGUID IID = MakeGUID("{63EE80C6-D04F-44C7-AB15-0ABC996B3828}");
  using Parent = IInterface;
  virtual Ref<IHL7CE> GetConcept() = 0;
  // The conceptCode's date of observation (OBX-14) as text.
  virtual std::string GetEffectiveTime() = 0;
  // False only when the indicator node holds a code other than 31874001.
  virtual bool GetIndicator() = 0;
  virtual std::string GetDetailText() = 0;
  virtual Ref<IHL7CE> GetElement3Code() = 0;
  virtual Ref<IHL7CE> GetElement1Code() = 0;
  virtual Ref<IHL7CE> GetElement2Code() = 0;
  // Raises EListError for an entry without children, or whose fourth
  // child has none.
  virtual void ReadFromNode(TArchetypeNode* entry) = 0;
  // The codes are copied component by component.
  virtual void Assign(IHL7CE* conceptCode, const std::string& effectiveTime, bool indicator, IHL7CE* element3Code,
                      IHL7CE* element1Code, IHL7CE* element2Code, const std::string& detailText) = 0;
  virtual void SetDetailText(const std::string& text) = 0;
};

// A family-history entry: its detail group's first child also holds the
// relative's living age (2nd child, "NM"), a status flag (3rd, "CE") and
// the age at death (4th, "NM").
struct ISnomedFamilyHistoryContextObject : ISnomedContextObject {
  static constexpr TGUID IID = MakeGUID("{71FDF57D-F9EE-4091-94B2-C13B4513B4C4}");
  using Parent = ISnomedContextObject;
  virtual int32_t GetDeceasedEstimatedAge() = 0;
  virtual int32_t GetLivingEstimatedAge() = 0;
  virtual bool GetStatusFlag() = 0;
  virtual void SetDeceasedEstimatedAge(int32_t age) = 0;
  virtual void SetLivingEstimatedAge(int32_t age) = 0;
  virtual void SetStatusFlag(bool flag) = 0;
};

// A measurement getter answers whether its node holds an OBX; Value is the
// number of its value text (0 when it is none), Units a copy of OBX-6.
struct ICENAlcoholHistory : IInterface {
  static constexpr TGUID IID = MakeGUID("{D124A8D0-DB9E-4E88-9C04-78A96E6FF6E9}");
  using Parent = IInterface;
  virtual bool GetStatus() = 0;
  virtual bool GetMeasurement4(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement3(long double& value, Ref<IHL7CE>& units) = 0;
};

struct ICENSmokingHistory : IInterface {
  static constexpr TGUID IID = MakeGUID("{2534076E-A732-4CD0-9129-85C76DCF0C3E}");
  using Parent = IInterface;
  virtual bool GetStatus() = 0;
  virtual bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement3(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) = 0;
};

struct ICENBaselineData : IInterface {
  static constexpr TGUID IID = MakeGUID("{639E1474-7C60-4DCD-9870-5B64C1C0D57C}");
  using Parent = IInterface;
  virtual bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) = 0;
  virtual bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) = 0;
};

struct ICENPastHistory : IInterface {
  static constexpr TGUID IID = MakeGUID("{FDFDC408-CC4F-48BD-A25E-FCE8DDC19D81}");
  using Parent = IInterface;
  virtual int32_t GetPastHistoryCount() = 0;
  virtual int32_t GetFamilyHistoryCount() = 0;
  virtual Ref<ICENAlcoholHistory> GetAlcoholHistory() = 0;
  virtual Ref<ICENBaselineData> GetBaselineData() = 0;
  // EListError "Invalid Past History Index" past the list.
  virtual Ref<ISnomedContextObject> GetFamilyHistory(int32_t index) = 0;
  virtual Ref<ISnomedContextObject> GetPastHistory(int32_t index) = 0;
  virtual Ref<ICENSmokingHistory> GetSmokingHistory() = 0;
  virtual std::string GetHistoryDate() = 0;
  virtual Ref<ISnomedContextObject> GetProcedure(int32_t index) = 0;
  virtual int32_t GetProcedureCount() = 0;
};

// The fields of an entry and how they are read; shared by both kinds.
struct TCENEntryFields {
  TCENEntryFields();
  void Read(TArchetypeNode* entry);

  Ref<IHL7CE> conceptCode;
  std::string effectiveTime;
  bool indicator = true;
  std::string detailText;
  Ref<IHL7CE> element3Code;
  Ref<IHL7CE> element1Code;
  Ref<IHL7CE> element2Code;
};

// The context-object operations over the fields, for either interface.
template <class I>
class TCENContextObjectBase : public Implements<TebInterfacedObject, I> {
 public:
  Ref<IHL7CE> GetConcept() override { return fields_.conceptCode; }
  std::string GetEffectiveTime() override { return fields_.effectiveTime; }
  bool GetIndicator() override { return fields_.indicator; }
  std::string GetDetailText() override { return fields_.detailText; }
  Ref<IHL7CE> GetElement3Code() override { return fields_.element3Code; }
  Ref<IHL7CE> GetElement1Code() override { return fields_.element1Code; }
  Ref<IHL7CE> GetElement2Code() override { return fields_.element2Code; }
  void ReadFromNode(TArchetypeNode* entry) override { fields_.Read(entry); }
  void Assign(IHL7CE* conceptCode, const std::string& effectiveTime, bool indicator, IHL7CE* element3Code,
              IHL7CE* element1Code, IHL7CE* element2Code, const std::string& detailText) override {
    AssignCE(conceptCode, fields_.conceptCode.get());
    fields_.effectiveTime = effectiveTime;
    fields_.indicator = indicator;
    AssignCE(element3Code, fields_.element3Code.get());
    AssignCE(element1Code, fields_.element1Code.get());
    AssignCE(element2Code, fields_.element2Code.get());
    fields_.detailText = detailText;
  }
  void SetDetailText(const std::string& text) override { fields_.detailText = text; }

 protected:
  TCENEntryFields fields_;
};

class TCENSnomedContextObject : public TCENContextObjectBase<ISnomedContextObject> {};

class TCENSnomedFamilyHistoryContextObject : public TCENContextObjectBase<ISnomedFamilyHistoryContextObject> {
 public:
  int32_t GetDeceasedEstimatedAge() override { return deceasedEstimatedAge_; }
  int32_t GetLivingEstimatedAge() override { return livingEstimatedAge_; }
  bool GetStatusFlag() override { return statusFlag_; }
  void SetDeceasedEstimatedAge(int32_t age) override { deceasedEstimatedAge_ = age; }
  void SetLivingEstimatedAge(int32_t age) override { livingEstimatedAge_ = age; }
  void SetStatusFlag(bool flag) override { statusFlag_ = flag; }
  void ReadFromNode(TArchetypeNode* entry) override;

 private:
  int32_t deceasedEstimatedAge_ = 0;
  int32_t livingEstimatedAge_ = 0;
  bool statusFlag_ = false;
};

class TCENPastHistory;

// The three parts count on the history object they belong to.
class TCENAlcoholHistory : public Implements<TebInterfacedObject, ICENAlcoholHistory> {
 public:
  explicit TCENAlcoholHistory(TCENPastHistory* owner) : owner_(owner) {}
  bool GetStatus() override;
  bool GetMeasurement4(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement3(long double& value, Ref<IHL7CE>& units) override;

 private:
  TCENPastHistory* owner_;
};

class TCENSmokingHistory : public Implements<TebInterfacedObject, ICENSmokingHistory> {
 public:
  explicit TCENSmokingHistory(TCENPastHistory* owner) : owner_(owner) {}
  bool GetStatus() override;
  bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement3(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) override;

 private:
  TCENPastHistory* owner_;
};

class TCENBaselineData : public Implements<TebInterfacedObject, ICENBaselineData> {
 public:
  explicit TCENBaselineData(TCENPastHistory* owner) : owner_(owner) {}
  bool GetMeasurement1(long double& value, Ref<IHL7CE>& units) override;
  bool GetMeasurement2(long double& value, Ref<IHL7CE>& units) override;

 private:
  TCENPastHistory* owner_;
};

class TCENPastHistory : public Implements<TebInterfacedObject, ICENPastHistory> {
 public:
  // Keeps the reader; its structure text is logged only above log level 3,
  // since it carries every observation value of the message.
  explicit TCENPastHistory(Ref<IArchetypedMessageReader> reader);
  ~TCENPastHistory() override;

  int32_t GetPastHistoryCount() override;
  int32_t GetFamilyHistoryCount() override;
  Ref<ICENAlcoholHistory> GetAlcoholHistory() override;
  Ref<ICENBaselineData> GetBaselineData() override;
  Ref<ISnomedContextObject> GetFamilyHistory(int32_t index) override;
  Ref<ISnomedContextObject> GetPastHistory(int32_t index) override;
  Ref<ICENSmokingHistory> GetSmokingHistory() override;
  std::string GetHistoryDate() override;
  Ref<ISnomedContextObject> GetProcedure(int32_t index) override;
  int32_t GetProcedureCount() override;

  // The node at path under the archetype (first occurrence), or nullptr.
  TArchetypeNode* FindNode(const std::string& path);
  // Status getters: the node's value, as a coded value, is 31874001.
  bool StatusAt(const std::string& path);
  bool MeasurementAt(const std::string& path, long double& value, Ref<IHL7CE>& units);

 protected:
  // Runs at the end of construction; nothing here.
  virtual void Load() {}

 private:
  int32_t CountAt(const std::string& path);
  TArchetypeNode* EntryNode(const std::string& listPath, int32_t index);

  Ref<IArchetypedMessageReader> reader_;
  TCENAlcoholHistory* alcohol_;
  TCENSmokingHistory* smoking_;
  TCENBaselineData* baseline_;
};
