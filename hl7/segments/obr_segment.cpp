// The hand-written operations of the observation request (hook bindings of
// hl7/tables/obr.tsv): the filler pairs of OBR-20, the interpreters of
// OBR-32 to OBR-35 and the order details.

#include <string>

#include "framework/core/configlist.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/restoreonexit.h"
#include "hl7/typed/fieldcm.h"
#include "hl7/segments/gen/obr.h"
#include "hl7/segments/obrorders.h"

namespace {

std::string Joined(const TStringList& lines) {
  std::string text;
  for (int32_t i = 0; i < lines.Count(); ++i) text += (i ? "," : "") + lines[i];
  return text;
}

void Log(const std::string& text) {
  if (Ref<IFramework> framework = GetFramework())
    if (Ref<IebLog> log = framework->GetLog()) log->Log(6, "THL7OBR20QLD", text);
}

// Packed: the lines joined by ",". Component form: pair i in component i,
// after the field is emptied, so a removed pair does not stay behind.
void WriteBack(THL7OBR20QLD& field, const TStringList& values, bool packed) {
  if (packed) {
    field.SetComponentValue(Joined(values), 0, 0);
    return;
  }
  {
    Ref<IHL7Message> message = field.GetMessage();
    const TRestoreOnExit clearing([message](bool v) { message->SetClearSubItemsOnWrite(v); },
                                  message->GetClearSubItemsOnWrite(), true);
    field.SetComponentValue(std::string(), 0, 0);
  }
  for (int32_t i = 0; i < values.Count(); ++i) {
    const std::string name = values.Names(i).empty() ? values[i] : values.Names(i);
    field.SetComponentValue(name, i + 1, 1);
    field.SetComponentValue(values.Values(name), i + 1, 2);
  }
}

}  // namespace

// ---- THL7OBR20QLD: the pairs, read from either form of OBR-20.

// With the packed form chosen, reading rewrites OBR-20 packed: a component
// form that was read is one text afterwards.
TStringList* THL7OBR20QLD::GetValues() {
  values_.Clear();
  SetRepetition(0);
  if (GetComponentCount() == 0) {
    if (const std::string packed = GetComponentValue(0, 0); !packed.empty()) {
      TConfigList pieces;
      pieces.Split(packed, ",");
      values_.AddStrings(pieces);
    }
  } else {
    for (int32_t a = 1;; ++a) {
      const std::string name = GetComponentValue(a, 1);
      if (name.empty()) break;
      const std::string value = GetComponentValue(a, 2);
      values_.Add(name + "=" + value);
      Log(name + ":" + value);
    }
  }
  if (packed_) {
    GetMessage()->SetClearSubItemsOnWrite(true);
    WriteBack(*this, values_, packed_);
  }
  return &values_;
}

void THL7OBR20QLD::SetValues(const TStringList* value) {
  values_.Clear();
  if (value) values_.AddStrings(*value);
  WriteBack(*this, values_, packed_);
}

void THL7OBR20QLD::SetNamedValue(const std::string& name, const std::string& value) {
  GetValues();
  values_.SetValue(name, value);
  WriteBack(*this, values_, packed_);
}

bool THL7OBR20QLD::GetPacked() { return packed_; }

void THL7OBR20QLD::SetPacked(bool value) {
  packed_ = value;
  GetValues();
  WriteBack(*this, values_, packed_);
}

std::string THL7OBR20QLD::GetFieldText() { return Joined(*GetValues()); }

void THL7OBR20QLD::SetFieldText(const std::string& value) {
  TConfigList pieces;
  pieces.Split(value, ",");
  values_.Clear();
  values_.AddStrings(pieces);
  WriteBack(*this, values_, packed_);
}

// ---- THL7OBR

// The interpreters are copied without their hidden texts (hl7/typed/fieldcm.h).
void THL7OBR::SetPrincipalResultInterpreter(IHL7CM_OBR32_33_34_35* value) {
  AssignCM_OBR_Common(value, &principalResultInterpreter_);
}

void THL7OBR::SetAssistantResultInterpreter(int32_t index, IHL7CM_OBR32_33_34_35* value) {
  assistantResultInterpreter_.SetRepetition(index + 1);
  AssignCM_OBR_Common(value, &assistantResultInterpreter_);
}

void THL7OBR::AddAssistantResultInterpreter(IHL7CM_OBR32_33_34_35* value) {
  SetAssistantResultInterpreter(GetAssistantResultInterpreterCount(), value);
}

void THL7OBR::SetTechnician(int32_t index, IHL7CM_OBR32_33_34_35* value) {
  technician_.SetRepetition(index + 1);
  AssignCM_OBR_Common(value, &technician_);
}

void THL7OBR::AddTechnician(IHL7CM_OBR32_33_34_35* value) { SetTechnician(GetTechnicianCount(), value); }

void THL7OBR::SetTranscriptionist(int32_t index, IHL7CM_OBR32_33_34_35* value) {
  transcriptionist_.SetRepetition(index + 1);
  AssignCM_OBR_Common(value, &transcriptionist_);
}

void THL7OBR::AddTranscriptionist(IHL7CM_OBR32_33_34_35* value) {
  SetTranscriptionist(GetTranscriptionistCount(), value);
}

// Made once; its references count on this segment, which frees it.
Ref<IOBROrders> THL7OBR::GetOrders() {
  if (!orders_) {
    IOBR* self = static_cast<IOBR*>(this);
    orders_.reset(CreateAggregated<TOBROrders>(self, self));
  }
  return Ref<IOBROrders>(static_cast<TOBROrders*>(orders_.get()));
}
