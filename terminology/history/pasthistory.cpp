/*
 * Answers questions about a patient's history by looking up dotted paths in the message the reader
 * holds, at the time of the call. No found node is kept here: FindNode asks the reader anew, and
 * counts, entries, statuses and measurements are built on it. Entries are copied into new objects
 * by TCENEntryFields::Read, the family-history kind then adding its ages and flag. The smoking,
 * alcohol and baseline parts know only their paths and ask the history object that owns them. A
 * missing node yields 0, false or an empty text, except that an entry index without a node raises.
 */
#include "terminology/history/pasthistory.h"

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7matching.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/typed/gen/values.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kStructureLogLevel = 4;

// The framework's log level; 0 while no framework runs.
int32_t LogLevel() {
  try {
    return GetFramework()->GetLog()->GetLogLevel();
  } catch (const EFrameworkShutdown&) {
    // 0 lies below kStructureLogLevel, so the constructor then skips the structure text instead of
    // failing.
    return 0;
  }
}

// The node's OBX, or empty for a grouping node (or no node).
Ref<IOBX> OBXOf(TArchetypeNode* node) { return node ? node->GetOBX() : Ref<IOBX>(); }

// OBX-5 as a coded value; EIntfCastError when it is another kind. Empty
// when the OBX has no value.
Ref<IHL7CE> CodedValue(IOBX& obx) { return As<IHL7CE>(obx.GetObservationValue(0)); }

// OBX-5 as text: a simple type's value, else the field as it stands.
std::string ValueText(IOBX& obx) {
  Ref<IInterface> value = obx.GetObservationValue(0);
  if (Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(value)) return simple->GetSimpleTypeValue(false);
  Ref<IOBXRawValue> raw = Supports<IOBXRawValue>(&obx);
  return raw ? raw->GetRawObservationValue() : std::string();
}

// Leaves dest untouched when the OBX has no value; a value of another kind raises from CodedValue.
void CopyCodedValue(IOBX& obx, const Ref<IHL7CE>& dest) {
  if (Ref<IHL7CE> value = CodedValue(obx)) AssignCE(value.get(), dest.get());
}

// An OBX without a value counts as no match; one that is not a coded value raises.
bool Matches31874001(IOBX& obx) {
  Ref<IHL7CE> value = CodedValue(obx);
  return value && MatchesSnomedCode31874001(value.get());
}

// " 42 " gives 42 and "abc" gives 0, so a caller cannot tell unreadable text from a real 0.
int32_t IntegerText(const std::string& text) {
  int32_t value = 0;
  return TryStrToInt(Trim(text), value) ? value : 0;
}

}  // namespace

// ---- Entries ---------------------------------------------------------------

TCENEntryFields::TCENEntryFields()
    : conceptCode(new TDefaultCE), element3Code(new TDefaultCE), element1Code(new TDefaultCE),
      element2Code(new TDefaultCE) {}

void TCENEntryFields::Read(TArchetypeNode* entry) {
  const int32_t children = entry->GetChildCount();
  // Asked for without a count check, so an entry without children raises here. The next two
  // children are guarded, and a shorter entry just leaves their codes as they were.
  if (Ref<IOBX> obx = OBXOf(entry->GetChild(0))) CopyCodedValue(*obx, element1Code);
  if (children > 1)
    if (Ref<IOBX> obx = OBXOf(entry->GetChild(1))) CopyCodedValue(*obx, element2Code);
  if (children > 2)
    if (Ref<IOBX> obx = OBXOf(entry->GetChild(2))) CopyCodedValue(*obx, element3Code);
  // Without a detail group the concept, date, detail text and indicator keep what they held; in a
  // new object that is empty values and a true indicator.
  if (children <= 3) return;

  TArchetypeNode* detail = entry->GetChild(3);
  TArchetypeNode* sub = detail->GetChild(0);
  if (sub->GetChildCount() > 0) {
    if (Ref<IOBX> obx = OBXOf(sub->GetChild(0))) {
      const std::string type = obx->GetValue_Type();
      if (type != "ST" && type != "FT") {
        try {
          CopyCodedValue(*obx, conceptCode);
        } catch (const std::exception&) {
          // The log names the segment and its type but not its value; the exception then goes on
          // to the caller, so the entry is not delivered half read.
          LogToFramework(2, "TCENSnomedContextObject.ReadFromNode",
                         "SubID = " + obx->GetObservation_SubID() + ", Value_Type = " + type);
          throw;
        }
      } else {
        // A free-text concept ("ST" or "FT") has no code: the words go into the text component and
        // the other five are blanked, so no earlier code stays beside them.
        conceptCode->SetIdentifier("");
        conceptCode->SetText(ValueText(*obx));
        conceptCode->SetNameOfCodingSystem("");
        conceptCode->SetAlternateIdentifier("");
        conceptCode->SetAlternateText("");
        conceptCode->SetNameOfAlternateCodingSystem("");
      }
      effectiveTime = obx->GetDate_Of_Observation();
    }
  }
  const int32_t details = detail->GetChildCount();
  if (details > 1)
    if (Ref<IOBX> obx = OBXOf(detail->GetChild(1))) detailText = ValueText(*obx);
  // The indicator stays true when the third child is absent or has no OBX; an OBX there without a
  // value makes it false.
  indicator = true;
  if (details > 2)
    if (Ref<IOBX> obx = OBXOf(detail->GetChild(2))) indicator = Matches31874001(*obx);
}

void TCENSnomedFamilyHistoryContextObject::ReadFromNode(TArchetypeNode* entry) {
  fields_.Read(entry);
  if (entry->GetChildCount() <= 3) return;
  TArchetypeNode* detail = entry->GetChild(3);
  if (detail->GetChildCount() < 1) return;
  TArchetypeNode* sub = detail->GetChild(0);
  const int32_t items = sub->GetChildCount();
  // Each age counts only when its node holds a number.
  auto typed = [sub, items](int32_t position, const char* type) -> Ref<IOBX> {
    // position counts from 1: with three items, position 3 reads GetChild(2) and position 4 gives
    // an empty result, which leaves the field as it was. A different value type does the same.
    if (items < position) return {};
    Ref<IOBX> obx = OBXOf(sub->GetChild(position - 1));
    return obx && obx->GetValue_Type() == type ? obx : Ref<IOBX>();
  };
  if (Ref<IOBX> obx = typed(2, "NM")) livingEstimatedAge_ = IntegerText(ValueText(*obx));
  if (Ref<IOBX> obx = typed(3, "CE")) statusFlag_ = Matches31874001(*obx);
  if (Ref<IOBX> obx = typed(4, "NM")) deceasedEstimatedAge_ = IntegerText(ValueText(*obx));
}

// ---- The history object ----------------------------------------------------

TCENPastHistory::TCENPastHistory(Ref<IArchetypedMessageReader> reader)
    : reader_(std::move(reader)),
      alcohol_(CreateAggregated<TCENAlcoholHistory>(static_cast<ICENPastHistory*>(this), this)),
      smoking_(CreateAggregated<TCENSmokingHistory>(static_cast<ICENPastHistory*>(this), this)),
      baseline_(CreateAggregated<TCENBaselineData>(static_cast<ICENPastHistory*>(this), this)) {
  // Testing the level first also avoids building the structure text when it would not be logged.
  if (LogLevel() >= kStructureLogLevel)
    LogToFramework(kStructureLogLevel, "Message Structure", reader_->GetStructureText());
  Load();
}

// The parts are held as plain pointers and share this object's reference count, so they are
// deleted here and nowhere else.
TCENPastHistory::~TCENPastHistory() {
  delete alcohol_;
  delete smoking_;
  delete baseline_;
}

TArchetypeNode* TCENPastHistory::FindNode(const std::string& path) {
  TArchetypeNode* node = nullptr;
  return reader_->FindNode(kCENPatientHistory, path, node, 0) ? node : nullptr;
}

int32_t TCENPastHistory::CountAt(const std::string& path) {
  TArchetypeNode* node = FindNode(path);
  return node ? node->GetChildCount() : 0;
}

TArchetypeNode* TCENPastHistory::EntryNode(const std::string& listPath, int32_t index) {
  TArchetypeNode* node = index >= 0 ? FindNode(listPath + "." + IntToStr(int64_t{index} + 1)) : nullptr;
  if (!node) throw EListError("Invalid Past History Index");
  return node;
}

bool TCENPastHistory::StatusAt(const std::string& path) {
  Ref<IOBX> obx = OBXOf(FindNode(path));
  return obx && Matches31874001(*obx);
}

bool TCENPastHistory::MeasurementAt(const std::string& path, long double& value, Ref<IHL7CE>& units) {
  value = 0;
  units = nullptr;
  Ref<IOBX> obx = OBXOf(FindNode(path));
  if (!obx) return false;
  // The decimal sign is a point whatever the locale. Text that is no number still counts as a
  // measurement: value is 0 and the result true.
  if (!TryDecimalTextToFloat(Trim(ValueText(*obx)), '.', value)) value = 0;
  // On success units is never null, even when OBX-6 is empty; when there is no OBX it is null.
  units = Ref<IHL7CE>(new TDefaultCE);
  if (Ref<IHL7CE> given = obx->GetUnits()) AssignCE(given.get(), units.get());
  return true;
}

// Counts the direct children of the list node, so 0 to count - 1 are the indexes to pass to
// GetPastHistory.
int32_t TCENPastHistory::GetPastHistoryCount() { return CountAt("1.1.1.1"); }
int32_t TCENPastHistory::GetProcedureCount() { return CountAt("1.2.1.1"); }
int32_t TCENPastHistory::GetFamilyHistoryCount() { return CountAt("1.3.1.1"); }

Ref<ISnomedContextObject> TCENPastHistory::GetPastHistory(int32_t index) {
  TArchetypeNode* entry = EntryNode("1.1.1.1", index);
  // Each call reads into a new object, so changing a returned entry affects neither the message
  // nor later calls.
  Ref<ISnomedContextObject> result(new TCENSnomedContextObject);
  result->ReadFromNode(entry);
  return result;
}

Ref<ISnomedContextObject> TCENPastHistory::GetProcedure(int32_t index) {
  TArchetypeNode* entry = EntryNode("1.2.1.1", index);
  Ref<ISnomedContextObject> result(new TCENSnomedContextObject);
  result->ReadFromNode(entry);
  return result;
}

Ref<ISnomedContextObject> TCENPastHistory::GetFamilyHistory(int32_t index) {
  TArchetypeNode* entry = EntryNode("1.3.1.1", index);
  Ref<ISnomedContextObject> result(new TCENSnomedFamilyHistoryContextObject);
  // ReadFromNode is virtual, so the ages and status flag are read too, although result has the
  // base interface type.
  result->ReadFromNode(entry);
  return result;
}

std::string TCENPastHistory::GetHistoryDate() {
  Ref<IOBX> obx = OBXOf(FindNode("1.4.1.1"));
  return obx ? ValueText(*obx) : std::string();
}

Ref<ICENAlcoholHistory> TCENPastHistory::GetAlcoholHistory() { return Ref<ICENAlcoholHistory>(alcohol_); }
Ref<ICENSmokingHistory> TCENPastHistory::GetSmokingHistory() { return Ref<ICENSmokingHistory>(smoking_); }
Ref<ICENBaselineData> TCENPastHistory::GetBaselineData() { return Ref<ICENBaselineData>(baseline_); }

// ---- Its parts -------------------------------------------------------------

bool TCENAlcoholHistory::GetStatus() { return owner_->StatusAt("1.6.1.1"); }
bool TCENAlcoholHistory::GetMeasurement1(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.6.1.2.1", value, units);
}
bool TCENAlcoholHistory::GetMeasurement2(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.6.1.2.2", value, units);
}
bool TCENAlcoholHistory::GetMeasurement3(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.6.1.2.3", value, units);
}
bool TCENAlcoholHistory::GetMeasurement4(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.6.1.2.4", value, units);
}

// Same layout as the alcohol history, one branch earlier and with three measurements.
bool TCENSmokingHistory::GetStatus() { return owner_->StatusAt("1.5.1.1"); }
bool TCENSmokingHistory::GetMeasurement1(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.5.1.2.1", value, units);
}
bool TCENSmokingHistory::GetMeasurement2(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.5.1.2.2", value, units);
}
bool TCENSmokingHistory::GetMeasurement3(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.5.1.2.3", value, units);
}

// The baseline values sit directly under "1.7", with no status node or inner group.
bool TCENBaselineData::GetMeasurement1(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.7.1", value, units);
}
bool TCENBaselineData::GetMeasurement2(long double& value, Ref<IHL7CE>& units) {
  return owner_->MeasurementAt("1.7.2", value, units);
}
