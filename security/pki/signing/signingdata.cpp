/*
 * Turns observation, order and pharmacy segments into the exact text that is signed and later
 * checked, one line ended by CR LF for each segment. An observation goes through TSigningWriters,
 * which picks a writer by value type; the writer appends the attributes and, for the types it
 * knows, the values. The other segments go through free functions that share the helpers for
 * composite fields. Signing and verifying must build the same bytes, so field order, separators
 * and group marks are a fixed format, and changing one makes existing signatures stop matching.
 * The kind selects the layout.
 */
#include "security/pki/signing/signingdata.h"

#include "platform/sysutils.h"

namespace {

// A value and, unless the layout has none, the separator after it.
void Item(TStringBuffer& buffer, const std::string& text, uint8_t kind, char separator) {
  // With '~' as separator, "8480-6" and "LN" give "8480-6LN" under kind 1 and "8480-6~LN~" under
  // the others. An empty value still leaves its separator there, so later values keep their
  // position.
  buffer.Append(text);
  if (kind != 1) buffer.AppendChar(separator);
}

void Sep(TStringBuffer& buffer, char separator) { buffer.AppendChar(separator); }

// Components 1 to 3 of a CE, each followed by the separator (none for kind 1).
void CEThree(TStringBuffer& buffer, IHL7CE* ce, uint8_t kind, char separator) {
  Item(buffer, ce->GetIdentifier(), kind, separator);
  Item(buffer, ce->GetText(), kind, separator);
  Item(buffer, ce->GetNameOfCodingSystem(), kind, separator);
}

// A blank status is written as "F", so an observation with no status and one marked "F" give the
// same text.
std::string ResultStatus(IOBX* obx) {
  std::string status = obx->GetObserv_Results_Status();
  return status.empty() ? std::string("F") : status;
}

// Puts the segment's whole message into raw mode and does not switch it back, so later reads from
// other segments of that message are affected too. A segment without the access interface, or
// without a message, is left as it is.
void SwitchRaw(IInterface* segment) {
  if (Ref<IHL7SegmentAccess> object = Supports<IHL7SegmentAccess>(segment))
    if (Ref<IHL7Message> message = object->GetMessage()) message->SetRawValues(true);
}

}  // namespace

// Writes the attributes in one of three layouts: kind 1, kind 5 and the rest. They differ in field
// order and in the abnormal flags they take. With flags "H" and "A" and separator '~', kind 1
// writes "H", kind 5 writes "|H~A~^" and the rest write "A~".
void TOBXSigningData::AppendSigningData(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7CE> id = obx->GetObservation_Identifier();
  Ref<IHL7CE> units = obx->GetUnits();
  const int32_t flags = obx->GetAbnormalFlagCount();
  if (kind == 1) {
    // Here the sub-ID comes before the identifier, while the other layouts put it after; the two
    // orders must not be merged.
    buffer.Append(obx->GetValue_Type());
    buffer.Append(obx->GetObservation_SubID());
    CEThree(buffer, id.get(), kind, separator);
    buffer.Append(obx->GetDate_Of_Observation());
    buffer.Append(ResultStatus(obx));
    CEThree(buffer, units.get(), kind, separator);
    buffer.Append(obx->GetReferences_Range());
    if (flags > 0) buffer.Append(obx->GetAbnormalFlag(0));
    return;
  }
  Item(buffer, obx->GetValue_Type(), kind, separator);
  CEThree(buffer, id.get(), kind, separator);
  Item(buffer, obx->GetObservation_SubID(), kind, separator);
  CEThree(buffer, units.get(), kind, separator);
  Item(buffer, obx->GetReferences_Range(), kind, separator);
  // Bars and carets are literal marks in this layout, whatever the separator is. They are written
  // even around an empty list, so no flags still give "|^".
  if (kind == 5) {
    buffer.AppendChar('|');
    for (int32_t i = 0; i < flags; ++i) Item(buffer, obx->GetAbnormalFlag(i), kind, separator);
    buffer.AppendChar('^');
    Item(buffer, obx->GetProbability(), kind, separator);
    buffer.AppendChar('|');
    const int32_t natures = obx->GetNatureOfAbnormalTestCount();
    for (int32_t i = 0; i < natures; ++i) Item(buffer, obx->GetNatureOfAbnormalTest(i), kind, separator);
    buffer.AppendChar('^');
    Item(buffer, ResultStatus(obx), kind, separator);
    Item(buffer, obx->GetDate_Last_Obs_Normal_Values(), kind, separator);
    Item(buffer, obx->GetUser_Defined_Access_Checks(), kind, separator);
    Item(buffer, obx->GetDate_Of_Observation(), kind, separator);
    Ref<IHL7CE> producer = obx->GetProducers_ID();
    CEThree(buffer, producer.get(), kind, separator);
    buffer.AppendChar('|');
    Ref<IHL7XCN> observer = obx->GetResponsible_Observer();
    // An observer without ID, family name and given name adds nothing between the bar and the
    // caret, instead of a run of bare separators. AppendXCN ends without a separator, hence the
    // one added after it.
    if (!observer->GetIDNumber().empty() || !observer->GetFamilyName().empty() ||
        !observer->GetGivenName().empty()) {
      AppendXCN(buffer, observer.get(), separator);
      Sep(buffer, separator);
    }
    buffer.AppendChar('^');
    return;
  }
  // The first abnormal flag is left out of this layout.
  for (int32_t i = 1; i < flags; ++i) Item(buffer, obx->GetAbnormalFlag(i), kind, separator);
  Item(buffer, ResultStatus(obx), kind, separator);
  Item(buffer, obx->GetDate_Of_Observation(), kind, separator);
}

// Passes each repetition to the virtual AppendValue, so the writer for the type decides its form.
// Null repetitions are skipped without a trace, and kind 5 writes "|^" when there are no values.
void TOBXSigningData::AppendValues(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator) {
  if (kind == 5) buffer.AppendChar('|');
  const int32_t count = obx->GetObservationValueCount();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IInterface> value = obx->GetObservationValue(i);
    if (value) AppendValue(value.get(), buffer, kind, separator);
  }
  if (kind == 5) buffer.AppendChar('^');
}

// The base writer adds nothing for a value; CoversValues is how a caller learns that such values
// are absent from the text.
void TOBXSigningData::AppendValue(IInterface*, TStringBuffer&, uint8_t, char) {}

// Attributes first, then values: the order is part of the signed format.
void TOBXFTSD::AppendSigningData(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator) {
  TOBXSigningData::AppendSigningData(obx, buffer, kind, separator);
  AppendValues(obx, buffer, kind, separator);
}

void TOBXFTSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  // A value that is not a simple type adds nothing, not even a separator.
  if (Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(value))
    Item(buffer, simple->GetSimpleTypeValue(false), kind, separator);
}

void TOBXSNSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7SN> sn = Supports<IHL7SN>(value);
  if (!sn) return;
  // This type alone has a separator in front of its first component. With '~', comparator ">" and
  // first number "5" give "~>~5~~~", and under kind 1 just ">5".
  if (kind != 1) Sep(buffer, separator);
  Item(buffer, sn->GetComparator(), kind, separator);
  Item(buffer, sn->GetNum1(), kind, separator);
  Item(buffer, sn->GetSeparator(), kind, separator);
  Item(buffer, sn->GetNum2(), kind, separator);
}

void TOBXXCNSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7XCN> xcn = Supports<IHL7XCN>(value);
  if (!xcn) return;
  // Each of the six components is followed by a separator, the last one too: "12", "Smith", "Ann"
  // give "12~Smith~Ann~~~~", one separator more than AppendXCN writes.
  for (const std::string& part : {xcn->GetIDNumber(), xcn->GetFamilyName(), xcn->GetGivenName(),
                                  xcn->GetMiddleName(), xcn->GetSuffix(), xcn->GetPrefix()})
    Item(buffer, part, kind, separator);
}

void TOBXXPNSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7XPN> xpn = Supports<IHL7XPN>(value);
  if (!xpn) return;
  // The same name order as for XCN, but with no ID number in front.
  for (const std::string& part :
       {xpn->GetFamilyName(), xpn->GetGivenName(), xpn->GetMiddleName(), xpn->GetSuffix(), xpn->GetPrefix()})
    Item(buffer, part, kind, separator);
}

void TOBXEDSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7ED> ed = Supports<IHL7ED>(value);
  if (!ed) return;
  // Kind 1 leaves out the source application altogether, so its text starts with the main data
  // type.
  if (kind != 1) {
    Ref<IHL7HD> source = ed->GetSourceApplication();
    Item(buffer, source->GetNameSpaceID(), kind, separator);
    Item(buffer, source->GetUniversalID(), kind, separator);
    Item(buffer, source->GetUniversalIDType(), kind, separator);
  }
  for (const std::string& part : {ed->GetMainTypeData(), ed->GetDataSubType(), ed->GetEncoding(), ed->GetData()})
    Item(buffer, part, kind, separator);
}

void TOBXRPSD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7RP> rp = Supports<IHL7RP>(value);
  if (!rp) return;
  Item(buffer, rp->GetPointer(), kind, separator);
  Item(buffer, rp->GetTypeOfData(), kind, separator);
  // As with ED, kind 1 omits the application ID; the subtype still follows last in every kind.
  if (kind != 1) {
    Ref<IHL7HD> application = rp->GetApplicationID();
    Item(buffer, application->GetNameSpaceID(), kind, separator);
    Item(buffer, application->GetUniversalID(), kind, separator);
    Item(buffer, application->GetUniversalIDType(), kind, separator);
  }
  Item(buffer, rp->GetSubType(), kind, separator);
}

// A value that does not support IHL7EI is skipped, as in the other typed writers.
void TOBXEISD::AppendValue(IInterface* value, TStringBuffer& buffer, uint8_t kind, char separator) {
  Ref<IHL7EI> ei = Supports<IHL7EI>(value);
  if (!ei) return;
  for (const std::string& part :
       {ei->GetEntityIdentifier(), ei->GetNameSpaceID(), ei->GetUniversalID(), ei->GetUniversalIDType()})
    Item(buffer, part, kind, separator);
}

TSigningWriters::TSigningWriters() {
  // The position ties a code to its writer: codes_[i] belongs to writers_[i]. A new type needs an
  // entry at the same index in both, and index 0 must stay the fallback.
  const char* codes[] = {"ANY", "FT", "ST", "NM", "TS", "DT", "SN", "XCN", "ED", "XPN", "RP", "EI"};
  writers_[0] = std::make_unique<TOBXSigningData>();
  writers_[1] = std::make_unique<TOBXFTSD>();
  writers_[2] = std::make_unique<TOBXSTSD>();
  writers_[3] = std::make_unique<TOBXNMSD>();
  writers_[4] = std::make_unique<TOBXTSSD>();
  writers_[5] = std::make_unique<TOBXDTSD>();
  writers_[6] = std::make_unique<TOBXSNSD>();
  writers_[7] = std::make_unique<TOBXXCNSD>();
  writers_[8] = std::make_unique<TOBXEDSD>();
  writers_[9] = std::make_unique<TOBXXPNSD>();
  writers_[10] = std::make_unique<TOBXRPSD>();
  writers_[11] = std::make_unique<TOBXEISD>();
  for (const char* code : codes) codes_.Add(code);
}

// The match ignores case, so "sn" finds the SN writer at index 6. A type not in the list, such as
// "CE", or an empty one gets the fallback at index 0. The reference stays owned by this object.
TOBXSigningData& TSigningWriters::WriterFor(const std::string& valueType) {
  for (int32_t i = 0; i < codes_.Count(); ++i)
    if (SameText(codes_[i], valueType)) return *writers_[i];
  return *writers_[0];
}

// Tells whether the signed text accounts for the observation's values, by checking if the lookup
// fell back to writer 0. A "CE" observation with one value gives false; with no values it gives
// true, as there is nothing to leave out.
bool TSigningWriters::CoversValues(IOBX* obx) {
  return &WriterFor(obx->GetValue_Type()) != writers_[0].get() || obx->GetObservationValueCount() == 0;
}

void TSigningWriters::AppendOBX(IOBX* obx, TStringBuffer& buffer, uint8_t kind, char separator) {
  // The value type is read again on each call, so one writer set can serve observations of mixed
  // types.
  WriterFor(obx->GetValue_Type()).AppendSigningData(obx, buffer, kind, separator);
  buffer.Append("\r\n", 2);
}

// Writes all six components with separators only between them, unlike CEThree: "A", "B", "C" give
// "A~B~C~~~". A caller that needs a closing separator adds it itself. The value must not be null.
void AppendCE(TStringBuffer& buffer, IHL7CE* value, char separator) {
  buffer.Append(value->GetIdentifier());
  for (const std::string& part : {value->GetText(), value->GetNameOfCodingSystem(), value->GetAlternateIdentifier(),
                                  value->GetAlternateText(), value->GetNameOfAlternateCodingSystem()}) {
    Sep(buffer, separator);
    buffer.Append(part);
  }
}

// Four components and always three separators, none at the end.
void AppendEI(TStringBuffer& buffer, IHL7EI* value, char separator) {
  buffer.Append(value->GetEntityIdentifier());
  for (const std::string& part : {value->GetNameSpaceID(), value->GetUniversalID(), value->GetUniversalIDType()}) {
    Sep(buffer, separator);
    buffer.Append(part);
  }
}

// Six components with five separators between them, in the same order as the XCN value writer.
void AppendXCN(TStringBuffer& buffer, IHL7XCN* value, char separator) {
  buffer.Append(value->GetIDNumber());
  for (const std::string& part : {value->GetFamilyName(), value->GetGivenName(), value->GetMiddleName(),
                                  value->GetSuffix(), value->GetPrefix()}) {
    Sep(buffer, separator);
    buffer.Append(part);
  }
}

// Flattens the nested quantity, units, interval and order sequence into 27 positions. An empty
// field therefore still writes 26 separators, and every part keeps its place.
void AppendTQ(TStringBuffer& buffer, IHL7TQ* value, char separator) {
  Ref<IHL7CQ> quantity = value->GetQuantity();
  buffer.Append(quantity->GetQuantity());
  Sep(buffer, separator);
  Ref<IHL7CE> units = quantity->GetUnits();
  AppendCE(buffer, units.get(), separator);
  Sep(buffer, separator);
  Ref<IHL7CM_TQ2> interval = value->GetInterval();
  buffer.Append(interval->GetRepeatPattern());
  Sep(buffer, separator);
  buffer.Append(interval->GetExplicitTimeInterval());
  Sep(buffer, separator);
  for (const std::string& part : {value->GetDuration(), value->GetStartDate(), value->GetEndDate(),
                                  value->GetPriority(), value->GetCondition(), value->GetText(),
                                  value->GetConjunction()}) {
    // These seven parts carry their separator behind them, so the last one already divides them
    // from the order sequence below.
    buffer.Append(part);
    Sep(buffer, separator);
  }
  Ref<IHL7OrderSequence> order = value->GetOrderSequencing();
  const std::string parts[] = {order->GetSequence_Flag(),          order->GetPlacer_Order_Number_2(),
                               order->GetPlacer_Order_Number_3(),  order->GetFiller_Order_Number_4(),
                               order->GetFiller_Order_Number_5(),  order->GetSequence_Condition_Value(),
                               order->GetMax_Number_Repeats(),     order->GetPlacer_Order_Number_8(),
                               order->GetPlacer_Order_Number_9(),  order->GetFiller_Order_Number_10(),
                               order->GetFiller_Order_Number_11()};
  for (size_t i = 0; i < std::size(parts); ++i) {
    // No separator after the eleventh part, because the ORC line adds its own after the whole
    // field.
    if (i > 0) Sep(buffer, separator);
    buffer.Append(parts[i]);
  }
}

void AppendOBRSigningData(IOBR* obr, TStringBuffer& buffer, uint8_t, char separator) {
  // Must come before the getters below, so that the fields are read with raw mode already on. The
  // unnamed kind parameter means this line is the same for every kind.
  SwitchRaw(obr);
  Ref<IHL7CE> service = obr->GetUniversal_Service_ID();
  AppendCE(buffer, service.get(), separator);
  Sep(buffer, separator);
  buffer.Append(obr->GetPriorty());
  Sep(buffer, separator);
  buffer.Append(obr->GetRequested_Date());
  Sep(buffer, separator);
  Ref<IHL7CE> danger = obr->GetDanger_Code();
  AppendCE(buffer, danger.get(), separator);
  Sep(buffer, separator);
  buffer.Append(obr->GetRelevent_Clinical_Info());
  buffer.Append("\r\n", 2);
}

// Like the OBR line, this one ignores the kind and switches the message to raw values first. The
// RXO, RXR and RXC functions do not switch, so they read in whatever mode the message is in by
// then.
void AppendORCSigningData(IORC* orc, TStringBuffer& buffer, uint8_t, char separator) {
  SwitchRaw(orc);
  buffer.Append(orc->GetOrder_Control());
  Sep(buffer, separator);
  Ref<IHL7EI> placer = orc->GetPlacer_Order_Number();
  AppendEI(buffer, placer.get(), separator);
  Sep(buffer, separator);
  Ref<IHL7EI> group = orc->GetPlacer_Group_Number();
  AppendEI(buffer, group.get(), separator);
  Sep(buffer, separator);
  Ref<IHL7TQ> quantity = orc->GetQuantity();
  AppendTQ(buffer, quantity.get(), separator);
  Sep(buffer, separator);
  buffer.Append(orc->GetDate_Of_Transaction());
  Sep(buffer, separator);
  Ref<IHL7XCN> provider = orc->GetOrdering_Provider();
  AppendXCN(buffer, provider.get(), separator);
  // The provider is the last field, so the line end follows it with no separator between.
  buffer.Append("\r\n", 2);
}

namespace {

// A repeating field's group: "|" before for kind 5, each repetition followed
// by the separator, then the closing mark (kind 5) or one separator.
template <class Each>
void Group(TStringBuffer& buffer, int32_t count, uint8_t kind, char separator, char close, Each each) {
  // With '^' as closing mark, repetitions "A" and "B" give "|A~B~^" under kind 5 and "A~B~~"
  // otherwise; no repetitions give "|^" or "~". The callback must write one repetition without a
  // trailing separator.
  if (kind == 5) buffer.AppendChar('|');
  for (int32_t i = 0; i < count; ++i) {
    each(i);
    Sep(buffer, separator);
  }
  buffer.AppendChar(kind == 5 ? close : separator);
}

// Taking the Ref itself keeps a temporary returned by a getter alive until its components are
// written.
void CEItem(TStringBuffer& buffer, const Ref<IHL7CE>& ce, char separator) {
  AppendCE(buffer, ce.get(), separator);
  Sep(buffer, separator);
}

void TextItem(TStringBuffer& buffer, const std::string& text, char separator) {
  buffer.Append(text);
  Sep(buffer, separator);
}

}  // namespace

// Here the kind changes only the marks around the repeating fields; the single fields look alike
// in every kind. Under kind 1 the separators therefore stay, unlike in the observation layout.
void AppendRXOSigningData(IRXO* rxo, TStringBuffer& buffer, uint8_t kind, char separator) {
  CEItem(buffer, rxo->GetRequested_Give_Code(), separator);
  TextItem(buffer, rxo->GetRequested_Give_Amount_Minimum(), separator);
  TextItem(buffer, rxo->GetRequested_Give_Amount_Maximum(), separator);
  CEItem(buffer, rxo->GetRequested_Give_Units(), separator);
  CEItem(buffer, rxo->GetRequested_Dosage_Form(), separator);
  Group(buffer, rxo->GetProviders_Pharmacy_Instructions_Count(), kind, separator, '^', [&](int32_t i) {
    AppendCE(buffer, rxo->GetProviders_Pharmacy_Instructions(i).get(), separator);
  });
  // This group closes with a bar under kind 5, where the others close with a caret.
  Group(buffer, rxo->GetProviders_Administration_Instructions_Count(), kind, separator, '|', [&](int32_t i) {
    AppendCE(buffer, rxo->GetProviders_Administration_Instructions(i).get(), separator);
  });
  // Location, facility and address are flattened into 18 text positions. The facility's three
  // parts sit between bed and location status, and all 18 separators are written even when no
  // location is given.
  Ref<IHL7CM_RXO8> location = rxo->GetDeliver_to_Location();
  Ref<IHL7HD> facility = location->GetFacility();
  Ref<IHL7XAD> address = location->GetAddress();
  for (const std::string& part :
       {location->GetPointOfCare(), location->GetRoom(), location->GetBed(), facility->GetNameSpaceID(),
        facility->GetUniversalID(), facility->GetUniversalIDType(), location->GetLocationStatus(),
        location->GetPersonLocationType(), location->GetBuilding(), location->GetFloor(),
        address->GetStreetAddress(), address->GetOtherDesignation(), address->GetCity(), address->GetState(),
        address->GetPostCode(), address->GetCountry(), address->GetAddressType(),
        address->GetOtherGeographicDesignation()})
    TextItem(buffer, part, separator);
  TextItem(buffer, rxo->GetAllow_Substitutions(), separator);
  CEItem(buffer, rxo->GetRequested_Dispense_Code(), separator);
  TextItem(buffer, rxo->GetRequested_Dispense_Amount(), separator);
  CEItem(buffer, rxo->GetRequested_Dispense_Units(), separator);
  TextItem(buffer, rxo->GetNumber_of_Refills(), separator);
  Group(buffer, rxo->GetOrdering_Providers_DEA_Number_Count(), kind, separator, '^', [&](int32_t i) {
    AppendXCN(buffer, rxo->GetOrdering_Providers_DEA_Number(i).get(), separator);
  });
  Group(buffer, rxo->GetPharmacist_Treatment_Suppliers_Verifier_ID_Count(), kind, separator, '^', [&](int32_t i) {
    AppendXCN(buffer, rxo->GetPharmacist_Treatment_Suppliers_Verifier_ID(i).get(), separator);
  });
  TextItem(buffer, rxo->GetNeeds_Human_Review(), separator);
  TextItem(buffer, rxo->GetRequested_Give_Per_Time_Unit(), separator);
  TextItem(buffer, rxo->GetRequested_Give_Strength(), separator);
  CEItem(buffer, rxo->GetRequested_Give_Strength_Units(), separator);
  Group(buffer, rxo->GetIndication_Count(), kind, separator, '^',
        [&](int32_t i) { AppendCE(buffer, rxo->GetIndication(i).get(), separator); });
  TextItem(buffer, rxo->GetRequested_Give_Rate_Amount(), separator);
  CEItem(buffer, rxo->GetRequested_Give_Rate_Units(), separator);
  Ref<IHL7CQ> dose = rxo->GetTotal_Daily_Dose();
  TextItem(buffer, dose->GetQuantity(), separator);
  // The last field uses AppendCE rather than CEItem, so that no separator stands before the line
  // end.
  Ref<IHL7CE> doseUnits = dose->GetUnits();
  AppendCE(buffer, doseUnits.get(), separator);
  buffer.Append("\r\n", 2);
}

void AppendRXRSigningData(IRXR* rxr, TStringBuffer& buffer, uint8_t, char separator) {
  // The array holds the five references while the loop uses their bare pointers. Five fields of
  // six components make 30 positions, so an empty segment writes 29 separators and the line end.
  const Ref<IHL7CE> parts[] = {rxr->GetRoute(), rxr->GetSite(), rxr->GetAdministration_Device(),
                               rxr->GetAdministration_Method(), rxr->GetRouting_Instruction()};
  for (size_t i = 0; i < std::size(parts); ++i) {
    if (i > 0) Sep(buffer, separator);
    AppendCE(buffer, parts[i].get(), separator);
  }
  buffer.Append("\r\n", 2);
}

void AppendRXCSigningData(IRXC* rxc, TStringBuffer& buffer, uint8_t, char separator) {
  TextItem(buffer, rxc->GetRX_Component_Type(), separator);
  CEItem(buffer, rxc->GetComponent_Code(), separator);
  TextItem(buffer, rxc->GetComponent_Amount(), separator);
  CEItem(buffer, rxc->GetComponent_Units(), separator);
  TextItem(buffer, rxc->GetComponent_Strength(), separator);
  // As in the RXO line, the closing units go without a trailing separator; using CEItem here would
  // change the signed bytes.
  Ref<IHL7CE> strength = rxc->GetComponent_Strength_Units();
  AppendCE(buffer, strength.get(), separator);
  buffer.Append("\r\n", 2);
}
