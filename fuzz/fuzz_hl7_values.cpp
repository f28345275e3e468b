// The typed values over any parsed HL7 text: a timing quantity, encapsulated
// data, a generic and a person-with-place CM and a reference pointer read
// field 3 of the second segment, or raise (a bad escape in the text);
// encapsulated data saves whatever its Data and Encoding hold, and Base64
// loading gives any bytes back; a CM copied into an empty message loses no
// item. An OBX reads its values and an OBR its filler pairs and order
// details from the same segment.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/exceptions.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/typed/fieldcm.h"
#include "hl7/core/register.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

// A segment that holds one value of class T in field 3.
template <class T>
class THolder : public THL7MessageSegment {
 public:
  explicit THolder(Ref<IHL7Message> message) : THL7MessageSegment(std::move(message)), value(this) {
    value.SetFieldNo(3);
    AddChild(&value);
    SetSegmentIndex(1);
  }
  T value;
};

template <class T>
Ref<THolder<T>> Hold(const Ref<IHL7Message>& m) {
  return Ref<THolder<T>>::adopt(new THolder<T>(m));
}

Ref<IHL7Message> Empty() {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|X\rZZZ|a|b\r");
  return m;
}

void ReadValues(const Ref<IHL7Message>& m) {
  auto tq = Hold<THL7TQ>(m);
  tq->value.GetQuantity()->GetQuantity();
  tq->value.GetInterval()->GetExplicitTimeInterval();
  tq->value.GetStartDate();
  tq->value.GetOrderSequencing()->GetFiller_Order_Number_11();

  auto ed = Hold<THL7ED>(m);
  uint8_t type = 0, subtype = 0;
  std::string saved;
  ed->value.SaveToString(type, subtype, saved);
  if (SameText(ed->value.GetEncoding(), "Hex")) FUZZ_CHECK(saved.size() <= ed->value.GetData().size() / 2, saved);
  std::string digest;
  ed->value.GetDataDigest(digest);
  FUZZ_CHECK(digest.size() == 32, digest);

  auto cm = Hold<THL7CM>(m);
  const int32_t count = cm->value.GetCount();
  FUZZ_CHECK(count >= 0, std::to_string(count));
  auto copy = Hold<THL7CM>(Empty());
  AssignCM(&cm->value, &copy->value);
  // The text rules of the message may change an item (a tab reads as
  // spaces), but no item the source holds is lost, after two empty ones too.
  for (int32_t i = 0, n = cm->value.GetComponentCount(); i < n; ++i)
    FUZZ_CHECK(cm->value.GetItem(i).empty() || !copy->value.GetItem(i).empty(), std::to_string(i));

  auto common = Hold<THL7CM_OBR_Common>(m);
  common->value.GetPatientLocationType();
  common->value.GetName()->GetAssigningAuthority()->GetNameSpaceID();
  auto commonCopy = Hold<THL7CM_OBR_Common>(Empty());
  AssignCM_OBR_Common(&common->value, &commonCopy->value);

  auto rp = Hold<THL7RP>(m);
  rp->value.GetTypeCodes(type, subtype);
}

// The segment object of class T over segment 1 of m.
template <class T>
Ref<T> Over(const Ref<IHL7Message>& m) {
  Ref<T> segment = Ref<T>::adopt(new T);
  segment->SetMessage(m);
  segment->SetSegmentIndex(1);
  return segment;
}

// An observation's values through the value object its OBX-2 names (or the
// unknown type's error), its raw simple value; a request's filler pairs,
// which read back the same once reading has packed them.
void ReadObservation(const Ref<IHL7Message>& m) {
  auto obx = Over<THL7OBX>(m);
  obx->GetRawObservationValue();
  for (int32_t i = 0, n = std::min(obx->GetObservationValueCount(), 3); i < n; ++i) obx->GetObservationValue(i);
}

void ReadRequest(const Ref<IHL7Message>& m) {
  auto obr = Over<THL7OBR>(m);
  obr->GetPKIProcessed();
  // The message's text rules may change a piece once (a tab reads as
  // spaces); from then on the packed text reads back as written.
  obr->GetFiller_Field_1();
  const std::string pairs = obr->GetFiller_Field_1();
  FUZZ_CHECK(obr->GetFiller_Field_1() == pairs, pairs);
  Ref<IOBROrders> orders = obr->GetOrders();
  orders->GetSmearSite();
  orders->GetGestationalAge();
  orders->GetOrderedList();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto loaded = Hold<THL7ED>(Empty());
  loaded->value.LoadFromString(text, 1, 8, 2);
  std::string back;
  loaded->value.GetDecodedData(back);
  FUZZ_CHECK(back == text, "Base64 round trip");

  Ref<IHL7Message> m(new THL7_Message);
  try {
    m->SetHL7MessageString(text);
  } catch (const Exception&) {
    return 0;
  }
  if (m->GetSegmentCount() < 2) return 0;
  for (void (*read)(const Ref<IHL7Message>&) : {ReadValues, ReadObservation, ReadRequest}) {
    try {
      read(m);
    } catch (const Exception&) {
    }
  }
  return 0;
}

