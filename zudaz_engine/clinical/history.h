#pragma once
// The patient's history from a CEN past-history message as ZUDAZ values:
// "PastHistory" (a problem) and "Procedure", each over one history entry
// and read from it when asked; "FamilyHistory" with its "Relative"s, each
// relative holding a "ClinicalGenomicChoice" of one
// "ClinicalGenomicObservation" (the condition, its negation and the age).
//
//   Ref<IOCLPastHistory> problem(new TOCLPastHistory(history->GetPastHistory(0)));
//   problem->GetCode();            // an SD of the entry's concept, new per read
//   Ref<IOCLFamilyHistory> family(new TOCLFamilyHistory);
//   family->AddRelative(history->GetFamilyHistory(0));
#include <cstdint>
#include <string>

#include "terminology/history/pasthistory.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace ZudazTypes {

struct IOCLClinicalGenomicObservation : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{0D64D3E2-C822-48E9-A7BC-53D54B9DABCB}");
  using Parent = IOCLAny;
  virtual Ref<IOCLReal> GetDataEstimatedAge() = 0;
  virtual Ref<IOCLBoolean> GetNegationIndicator() = 0;
  virtual Ref<IOCLAny> GetCode() = 0;
};

struct IOCLClinicalGenomicChoice : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{71EC0EFB-A181-4400-A4FB-D3C8981A0C77}");
  using Parent = IOCLAny;
  // An index past the end raises the interface-cast error.
  virtual Ref<IOCLClinicalGenomicObservation> GetObservation(int32_t index) = 0;
  virtual int32_t GetObservationCount() = 0;
  virtual Ref<IOCLBag> GetClinicalObservations() = 0;
  // A new empty Bag on every call.
  virtual Ref<IOCLBag> GetGeneticLoci() = 0;
  virtual Ref<IOCLBag> GetGeneticLociAlso() = 0;
};

struct IOCLRelative : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{001737B4-52C1-4E9B-B114-80165C08B28F}");
  using Parent = IOCLAny;
  // Replaces the genomic choice by one made from the entry.
  virtual void AttachHistoryEntry(const Ref<ISnomedContextObject>& entry) = 0;
  // A new undefined Patient on every call.
  virtual Ref<IOCLAny> GetPerson() = 0;
  virtual Ref<IOCLClinicalGenomicChoice> GetClinicalGenomicChoice() = 0;
  virtual Ref<IOCLReal> GetDeceasedEstimatedAge() = 0;
  virtual Ref<IOCLString> GetPersonID() = 0;
  virtual Ref<IOCLReal> GetLivingEstimatedAge() = 0;
  virtual Ref<IOCLString> GetNaturalFatherID() = 0;
  virtual Ref<IOCLString> GetNaturalMotherID() = 0;
  // A new coded value over the relationship's coded element.
  virtual Ref<IOCLCodedValue> GetRelationshipCode() = 0;
};

// The elements of the family history's third collection, which nothing
// fills; only the interface's GUID is known.
struct IOCLFamilyHistoryItem : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{8A781C9B-BB6E-4F16-AE07-6446F6AA5DE7}");
  using Parent = IOCLAny;
};

struct IOCLFamilyHistory : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{53F930BD-BB12-43B0-A1D9-4D2D0B6A11A6}");
  using Parent = IOCLAny;
  virtual void AddRelative(const Ref<ISnomedContextObject>& entry) = 0;
  virtual Ref<IOCLCodedValue> GetCode() = 0;
  virtual Ref<IOCLClinicalGenomicChoice> GetGenomicChoice() = 0;
  // Zero-based; past the end raises the interface-cast error.
  virtual Ref<IOCLRelative> GetRelative(int32_t index) = 0;
  virtual Ref<IOCLBag> GetSecondCollection() = 0;
  virtual Ref<IOCLString> GetText() = 0;
  virtual Ref<IOCLFamilyHistoryItem> GetThirdCollectionItem(int32_t index) = 0;
  virtual Ref<IOCLBag> GetThirdCollection() = 0;
  virtual int32_t GetThirdCollectionCount() = 0;
  virtual Ref<IOCLBag> GetRelatives() = 0;
  virtual int32_t GetRelativeCount() = 0;
};

struct IOCLPastHistory : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{B6563358-462F-44AD-A3DD-C2A018B14898}");
  using Parent = IOCLAny;
  // Each a new value, from the entry's date text and its concept.
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> GetEffectiveTime() = 0;
  virtual Ref<IOCLSnomedUtterance> GetCode() = 0;
};

struct IOCLProcedure : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{5C21D11C-84C5-4D09-96FD-DEBC9C76DDED}");
  using Parent = IOCLAny;
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> GetEffectiveTime() = 0;
  virtual Ref<IOCLSnomedUtterance> GetCode() = 0;
};

}  // namespace ZudazTypes

namespace Zudaz {

using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLClinicalGenomicChoice;
using ZudazTypes::IOCLClinicalGenomicObservation;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLFamilyHistory;
using ZudazTypes::IOCLFamilyHistoryItem;
using ZudazTypes::IOCLPastHistory;
using ZudazTypes::IOCLProcedure;
using ZudazTypes::IOCLReal;
using ZudazTypes::IOCLRelative;
using ZudazTypes::IOCLSnomedUtterance;

// What a past-history entry and a procedure share: the entry and its two readings.
template <class I>
class THistoryEntry : public ImplementsValue<THL7RIM, I> {
 public:
  THistoryEntry() = default;
  explicit THistoryEntry(Ref<ISnomedContextObject> entry) : entry_(std::move(entry)) {}
  Ref<ZudazDatatypes::IOCLAbsoluteTime> GetEffectiveTime() override;
  Ref<IOCLSnomedUtterance> GetCode() override;

 private:
  Ref<ISnomedContextObject> entry_;
};

class TOCLPastHistory : public THistoryEntry<IOCLPastHistory> {
 public:
  using THistoryEntry::THistoryEntry;
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "PastHistory"; }
};

class TOCLProcedure : public THistoryEntry<IOCLProcedure> {
 public:
  using THistoryEntry::THistoryEntry;
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "Procedure"; }
};

class TOCLClinicalGenomicObservation : public ImplementsValue<THL7RIM, IOCLClinicalGenomicObservation> {
 public:
  TOCLClinicalGenomicObservation() = default;
  // A coded value over the element, or an SD when its coding system is
  // exactly "SNOMED-CT".
  TOCLClinicalGenomicObservation(const Ref<IHL7CE>& concept_, long double age, bool negation);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "ClinicalGenomicObservation"; }

  Ref<IOCLReal> GetDataEstimatedAge() override { return age_; }
  Ref<IOCLBoolean> GetNegationIndicator() override { return negation_; }
  Ref<IOCLAny> GetCode() override { return code_; }

 private:
  Ref<IOCLAny> code_;
  Ref<IOCLReal> age_;
  Ref<IOCLBoolean> negation_;
};

class TOCLClinicalGenomicChoice : public ImplementsValue<THL7RIM, IOCLClinicalGenomicChoice> {
 public:
  // Without an entry: no observations.
  TOCLClinicalGenomicChoice() = default;
  // One observation of the entry's concept and living age, negated when
  // the entry's qualifier is SNOMED CT 410594000.
  explicit TOCLClinicalGenomicChoice(const Ref<ISnomedContextObject>& entry);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "ClinicalGenomicChoice"; }

  Ref<IOCLClinicalGenomicObservation> GetObservation(int32_t index) override;
  int32_t GetObservationCount() override { return observations_ ? observations_->Count() : 0; }
  Ref<IOCLBag> GetClinicalObservations() override;
  Ref<IOCLBag> GetGeneticLoci() override;
  Ref<IOCLBag> GetGeneticLociAlso() override { return GetGeneticLoci(); }

 private:
  Ref<IOCLBag> observations_;
};

class TOCLRelative : public ImplementsValue<THL7RIM, IOCLRelative> {
 public:
  TOCLRelative() = default;
  TOCLRelative(const Ref<IHL7CE>& relationship, std::string personID, std::string naturalMotherID,
               std::string naturalFatherID, double livingEstimatedAge, double deceasedEstimatedAge);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "Relative"; }

  void AttachHistoryEntry(const Ref<ISnomedContextObject>& entry) override;
  Ref<IOCLAny> GetPerson() override;
  Ref<IOCLClinicalGenomicChoice> GetClinicalGenomicChoice() override { return choice_; }
  Ref<IOCLReal> GetDeceasedEstimatedAge() override;
  Ref<IOCLString> GetPersonID() override;
  Ref<IOCLReal> GetLivingEstimatedAge() override;
  Ref<IOCLString> GetNaturalFatherID() override;
  Ref<IOCLString> GetNaturalMotherID() override;
  Ref<IOCLCodedValue> GetRelationshipCode() override;

 private:
  Ref<IHL7CE> relationship_;
  std::string personID_, naturalMotherID_, naturalFatherID_;
  double livingEstimatedAge_ = 0, deceasedEstimatedAge_ = 0;
  Ref<IOCLClinicalGenomicChoice> choice_;
};

// Its collections and its own genomic choice live as long as it does, or
// as long as a program still holds one.
class TOCLFamilyHistory : public ImplementsValue<THL7RIM, IOCLFamilyHistory> {
 public:
  TOCLFamilyHistory();
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "FamilyHistory"; }

  // The relative of a family-history entry (ages 0 for an entry of
  // another kind), its genomic choice made from the entry.
  void AddRelative(const Ref<ISnomedContextObject>& entry) override;
  Ref<IOCLCodedValue> GetCode() override { return code_; }
  Ref<IOCLClinicalGenomicChoice> GetGenomicChoice() override { return choice_; }
  Ref<IOCLRelative> GetRelative(int32_t index) override;
  Ref<IOCLBag> GetSecondCollection() override { return second_; }
  Ref<IOCLString> GetText() override;
  Ref<IOCLFamilyHistoryItem> GetThirdCollectionItem(int32_t index) override;
  Ref<IOCLBag> GetThirdCollection() override { return third_; }
  int32_t GetThirdCollectionCount() override { return third_->Count(); }
  Ref<IOCLBag> GetRelatives() override { return relatives_; }
  int32_t GetRelativeCount() override { return relatives_->Count(); }

 private:
  Ref<IOCLBag> relatives_;
  Ref<IOCLBag> second_;
  Ref<IOCLClinicalGenomicChoice> choice_;
  std::string text_;
  Ref<IOCLBag> third_;
  Ref<IOCLCodedValue> code_;
};

inline const TZudazValueClass kOCLPastHistoryClass{"TOCLPastHistory", &TOCLAny::New<TOCLPastHistory>};
inline const TZudazValueClass kOCLProcedureClass{"TOCLProcedure", &TOCLAny::New<TOCLProcedure>};
inline const TZudazValueClass kOCLClinicalGenomicObservationClass{"TOCLClinicalGenomicObservation",
                                                                  &TOCLAny::New<TOCLClinicalGenomicObservation>};
inline const TZudazValueClass kOCLClinicalGenomicChoiceClass{"TOCLClinicalGenomicChoice",
                                                             &TOCLAny::New<TOCLClinicalGenomicChoice>};
inline const TZudazValueClass kOCLRelativeClass{"TOCLRelative", &TOCLAny::New<TOCLRelative>};
inline const TZudazValueClass kOCLFamilyHistoryClass{"TOCLFamilyHistory", &TOCLAny::New<TOCLFamilyHistory>};

}  // namespace Zudaz
