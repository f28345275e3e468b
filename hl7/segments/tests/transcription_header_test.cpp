// The transcription test of the header, acknowledgement, error, event and
// batch segments and the remaining composites: properties, positions and
// slot orders written out from the type descriptions, independently of the
// tables. Segment fixtures hold each HL7 field's label, so MSH-3 holds "3"
// although the message stores it as field 2.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"
#include "platform/classes.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

// The typed object of class cls over segment index of m, made by name as the
// segment store makes it.
Ref<THL7MessageSegment> MakeSegment(const std::string& cls, const Ref<IHL7Message>& m, int32_t index) {
  // The class is found by its name at run time, so these tests also depend on the segment classes
  // being registered under the names used here.
  TObject* made = FindClass(cls).NewObject();
  auto* segment = dynamic_cast<THL7MessageSegment*>(made);
  // EXPECT_NE is used because the ASSERT form returns without a value, which a function with a
  // result does not allow.
  EXPECT_NE(segment, nullptr) << cls;
  Ref<THL7MessageSegment> out = Ref<THL7MessageSegment>::adopt(segment);
  // The object is tied to a message and a segment number and does its reading and writing there,
  // which is why the checks can compare the message text after a write.
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return out;
}

// The object and accessor a dotted property path ends at ("VersionID.VersionID").
std::pair<THL7Object*, const THL7Accessor*> Resolve(THL7Object* object, const std::string& cls,
                                                    const std::string& path) {
  // The path is walked one name at a time. For VersionID.VersionID in THL7MSH, the first step
  // finds the property in the segment's table and fetches its object, and the second looks up the
  // same name in the table of that object's class.
  const THL7AccessorMap* accessors = FindHL7Accessors(cls);
  if (!accessors) return {nullptr, nullptr};
  const size_t dot = path.find('.');
  // Without a dot the position is npos, and substr then returns the whole path, so the last name
  // needs no case of its own.
  auto it = accessors->find(path.substr(0, dot));
  if (it == accessors->end()) return {nullptr, nullptr};
  // The last name ends the walk. The caller gets the object that owns the property and a pointer
  // to the entry in the table, not a copy of it.
  if (dot == std::string::npos) return {object, &it->second};
  // A property that holds no object gives no identity, so a path that goes on past plain text ends
  // in the null pair.
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(it->second.get(*object).object);
  if (!identity) return {nullptr, nullptr};
  auto* child = dynamic_cast<THL7Object*>(identity->GetObject());
  // The class name comes from the child object itself and not from the path, so the table always
  // matches the object that was actually returned.
  return Resolve(child, identity->GetClassName(), path.substr(dot + 1));
}

// Each path reads its label and writes only its own place.
void CheckSegment(const char* cls, const std::string& segment, const std::vector<TExpect>& expected) {
  SCOPED_TRACE(cls);
  for (const TExpect& e : expected) {
    SCOPED_TRACE(e.property);
    Ref<IHL7Message> m(new THL7_Message);
    // The header is the first segment and carries the delimiters, so it stands alone at index 0.
    // Any other segment needs an MSH ahead of it and is found at index 1.
    m->SetHL7MessageString(std::string(cls) == "THL7MSH" ? segment + "\r" : "MSH|^~\\&|LAB\r" + segment + "\r");
    const int32_t index = std::string(cls) == "THL7MSH" ? 0 : 1;
    Ref<THL7MessageSegment> object = MakeSegment(cls, m, index);
    auto [target, accessor] = Resolve(object.get(), cls, e.property);
    // An unknown name anywhere in the path ends here, before the null pointers are used.
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->get(*target).text, e.label);
    // A property without a setter fails, so read-only properties cannot be listed in these tables.
    ASSERT_TRUE(accessor->set);
    const std::string before = m->GetSegmentText(index);
    accessor->set(*target, THL7Value::Of(std::string("X")));
    // The expected text comes from the message before the write with the one label replaced, so
    // both a missed write and a damaged neighbour show up.
    std::vector<std::string> want = Tokens(before);
    for (std::string& t : want)
      if (t == e.label) t = "X";
    EXPECT_EQ(Tokens(m->GetSegmentText(index)), want) << m->GetSegmentText(index);
  }
}

// "p.1^p.2^...^p.n".
std::string Parts(const std::string& p, int n, char sep = '^') {
  std::string out;
  // The prefix may itself hold a dot: Parts("12.2", 9, '&') runs from 12.2.1 to 12.2.9, which puts
  // a coded element inside a component.
  for (int i = 1; i <= n; ++i) out += (i > 1 ? std::string(1, sep) : "") + p + "." + std::to_string(i);
  return out;
}

std::vector<TExpect> CEAt(const std::string& prefix, const std::string& at) {
  const char* names[] = {"Identifier", "Text", "NameOfCodingSystem", "AlternateIdentifier", "AlternateText",
                         "NameOfAlternateCodingSystem", "CodingSystemVersionID", "AlternateCodingSystemVersionID",
                         "OriginalText"};
  std::vector<TExpect> out;
  static std::deque<std::string> keep;  // the texts outlive the cases; growing moves none
  for (int i = 0; i < 9; ++i) {
    // The prefix brings its own dot, so "Error_Condition." at "6" gives the path
    // Error_Condition.Identifier with label 6.1, and so on up to OriginalText with 6.9.
    keep.push_back(prefix + names[i]);
    const char* path = keep.back().c_str();
    keep.push_back(at + "." + std::to_string(i + 1));
    out.push_back({path, keep.back().c_str()});
  }
  return out;
}

std::vector<TExpect> Join(std::vector<TExpect> a, const std::vector<TExpect>& b) {
  // The first list is taken by value, so the caller's list is not changed and calls can be nested.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HL7HeaderTranscription, SegmentFieldsAtTheirHL7Positions) {
  // The field separator itself counts as MSH-1 and the encoding characters as MSH-2, so the labels
  // start at 3. Field 12 is nested one level deeper than the others: a text, then two coded
  // elements with nine subcomponents each.
  const std::string msh = "MSH|^~\\&|" + Parts("3", 3) + "|" + Parts("4", 3) + "|" + Parts("5", 3) + "|" +
                          Parts("6", 3) + "|7|8|" + Parts("9", 3) + "|10|" + Parts("11", 2) + "|12.1^" +
                          Parts("12.2", 9, '&') + "^" + Parts("12.3", 9, '&') + "|13|14|15|16|17|18|" + Parts("19", 9);
  // The HD fields are sampled by one or two parts each, while the coded elements are checked in
  // full. Version_ID_Text and VersionID.VersionID both stand for 12.1, which works because each
  // path is tried on a new message. Field 18 is absent because it repeats and is read by index.
  CheckSegment("THL7MSH", msh,
               Join(Join(Join(Join({{"Sending_Application.NameSpaceID", "3.1"},
                                    {"Sending_Application.UniversalIDType", "3.3"},
                                    {"Sending_Facility.UniversalID", "4.2"},
                                    {"Receiving_Application.NameSpaceID", "5.1"},
                                    {"Receiving_Facility.UniversalIDType", "6.3"},
                                    {"Date_Of_Message", "7"},
                                    {"Security", "8"},
                                    {"Message_Type.MessageType", "9.1"},
                                    {"Message_Type.TriggerEvent", "9.2"},
                                    {"Message_Type.MessageStructureID", "9.3"},
                                    {"Message_Control_ID", "10"},
                                    {"Processing_ID.ProcessingID", "11.1"},
                                    {"Processing_ID.ProcessingMode", "11.2"},
                                    {"Version_ID_Text", "12.1"},
                                    {"VersionID.VersionID", "12.1"},
                                    {"Sequence_Number", "13"},
                                    {"Continuation_Pointer", "14"},
                                    {"Accept_Acknowledgement_Type", "15"},
                                    {"Application_AcknowledgementType", "16"},
                                    {"Country_Code", "17"}},
                                   CEAt("VersionID.Internationalization_Code.", "12.2")),
                              CEAt("VersionID.International_VersionID.", "12.3")),
                         CEAt("Principal_Message_Language.", "19")),
                    {}));
  // In an ordinary segment the first field follows the name directly, so labels and stored field
  // numbers agree. The error condition fills field 6 itself, so its parts are components, 6.1 to
  // 6.9.
  CheckSegment("THL7MSA", "MSA|1|2|3|4|5|" + Parts("6", 9),
               Join({{"Acknowledgement_Code", "1"},
                     {"Message_Control_ID", "2"},
                     {"Text_Message", "3"},
                     {"Expected_Sequence_Number", "4"},
                     {"Delayed_Acknowledgement_Type", "5"}},
                    CEAt("Error_Condition.", "6")));
  // The operator takes the whole of field 5, so its name parts are components here and not
  // subcomponents.
  CheckSegment("THL7EVN", "EVN|1|2|3|4|" + Parts("5", 9) + "|6",
               {{"Event_Type_Code", "1"},
                {"Recorded_Date_Time", "2"},
                {"Date_Time_Planned_Event", "3"},
                {"Event_Reason_Code", "4"},
                {"Operator_ID.IDNumber", "5.1"},
                {"Operator_ID.FamilyName", "5.2"},
                {"Operator_ID.GivenName", "5.3"},
                {"Event_Occurred", "6"}});
  // The file and batch headers share one layout. Like MSH they carry their own delimiters, so
  // their labels also start at 3, but here they stand behind an MSH and are read at index 1.
  for (const char* seg : {"FHS", "BHS"}) {
    CheckSegment((std::string("THL7") + seg).c_str(), std::string(seg) + "|^~\\&|3|4|5|6|7|8|9|10|11|12",
                 {{"Sending_App", "3"},
                  {"Sending_Facility", "4"},
                  {"Receiving_App", "5"},
                  {"Receiving_Facility", "6"},
                  {"Creation_Date", "7"},
                  {"Security", "8"},
                  {"Name_ID", "9"},
                  {"Header_Comment", "10"},
                  {"Control_ID", "11"},
                  {"Reference_Control_ID", "12"}});
  }
  // Field 3 is filled but not listed, because the batch totals repeat and have only indexed
  // access.
  CheckSegment("THL7BTS", "BTS|1|2|3", {{"Batch_Message_Count", "1"}, {"Batch_Comment", "2"}});
  CheckSegment("THL7FTS", "FTS|1|2", {{"File_Batch_Count", "1"}, {"File_Trailer_Comment", "2"}});
}

TEST(HL7HeaderTranscription, RepeatingFieldsByIndex) {
  Ref<IHL7Message> m(new THL7_Message);
  // Fifteen separators after field 3 lead to field 18, which holds three repetitions. The error
  // field has two, each with three plain components and a coded element in the fourth, labelled a
  // and b so that a mixed-up repetition is seen.
  m->SetHL7MessageString("MSH|^~\\&|3" + std::string(15, '|') + "18a~18b~18c\rERR|" + Parts("a", 3) + "^" + Parts("a.4", 9, '&') +
                         "~" + Parts("b", 3) + "^" + Parts("b.4", 9, '&') + "\rBTS|1|2|3a~3b\r");
  Ref<THL7MessageSegment> msh = MakeSegment("THL7MSH", m, 0);
  Ref<IMSH> header = Supports<IMSH>(static_cast<IHL7SegmentAccess*>(msh.get()));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->GetCharacter_Set_Count(), 3);
  // Repetitions are numbered from zero, so index 2 is the third and last of the three.
  EXPECT_EQ(header->GetCharacter_Set(2), "18c");
  header->SetCharacter_Set(1, "X");
  // Only the middle repetition changes; the empty fields and both neighbours must come out as they
  // were.
  EXPECT_EQ(m->GetSegmentText(0), "MSH|^~\\&|3" + std::string(15, '|') + "18a~X~18c");
  EXPECT_EQ(header->GetSecurity(), "");  // a string read after an indexed one reads repetition 1

  Ref<THL7MessageSegment> err = MakeSegment("THL7ERR", m, 1);
  Ref<IERR> error = Supports<IERR>(static_cast<IHL7SegmentAccess*>(err.get()));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetError_Code_And_Location_Count(), 2);
  // The same reads run for both repetitions, so an item that always looked at the first would fail
  // at "b.1".
  const std::pair<int32_t, const char*> reps[] = {{0, "a"}, {1, "b"}};
  for (const auto& [index, p] : reps) {
    Ref<IHL7CM_ERR1> item = error->GetError_Code_And_Location(index);
    EXPECT_EQ(item->GetSegmentID(), std::string(p) + ".1");
    EXPECT_EQ(item->GetSequence(), std::string(p) + ".2");
    EXPECT_EQ(item->GetFieldPosition(), std::string(p) + ".3");
    EXPECT_EQ(item->GetCodeIdentifyingError()->GetIdentifier(), std::string(p) + ".4.1");
    EXPECT_EQ(item->GetCodeIdentifyingError()->GetOriginalText(), std::string(p) + ".4.9");
  }
  // The write goes through two objects, the repetition and its coded element, and must still reach
  // the second repetition and not the first.
  error->GetError_Code_And_Location(1)->GetCodeIdentifyingError()->SetText("T");
  // Token 0 is the segment name, the first repetition fills 1 to 12, b.1 to b.3 are 13 to 15 and
  // b.4.1 is 16, so b.4.2 is token 17.
  EXPECT_EQ(Tokens(m->GetSegmentText(1))[17], "T");  // b.4.2

  Ref<THL7MessageSegment> bts = MakeSegment("THL7BTS", m, 2);
  Ref<IBTS> trailer = Supports<IBTS>(static_cast<IHL7SegmentAccess*>(bts.get()));
  ASSERT_TRUE(trailer);
  // The count is taken before the calls below change the field: setting index 0 replaces a
  // repetition, and adding puts a third one at the end, which gives X~3b~3c.
  EXPECT_EQ(trailer->GetBatch_Totals_Count(), 2);
  EXPECT_EQ(trailer->GetBatch_Totals(1), "3b");
  trailer->SetBatch_Totals(0, "X");
  trailer->AddBatch_Totals("3c");
  EXPECT_EQ(m->GetSegmentText(2), "BTS|1|2|X~3b~3c");
}

TEST(HL7HeaderTranscription, CompositesAtTheirComponents) {
  CheckType<THL7CM_MSH9>({"THL7CM_MSH9", 0, "1^2^3",
                          {{"MessageType", "1"}, {"TriggerEvent", "2"}, {"MessageStructureID", "3"}}});
  // Component 4 is an object and is left out here; the test of the children reads and writes it.
  CheckType<THL7CM_ERR1>({"THL7CM_ERR1", 0, "1^2^3^4.1&4.2",
                          {{"SegmentID", "1"}, {"Sequence", "2"}, {"FieldPosition", "3"}}});
  // Twenty components are filled, so Component20 can be told from a read of the last of the nine
  // ordinary parts.
  CheckType<THL7CE_E>({"THL7CE_E", 0, "1^2^3^4^5^6^7^8^9^10^11^12^13^14^15^16^17^18^19^20",
                       {{"Identifier", "1"}, {"Text", "2"}, {"NameOfCodingSystem", "3"},
                        {"AlternateIdentifier", "4"}, {"AlternateText", "5"}, {"NameOfAlternateCodingSystem", "6"},
                        {"CodingSystemVersionID", "7"}, {"AlternateCodingSystemVersionID", "8"},
                        {"OriginalText", "9"}, {"Component20", "20"}}});
  // The same class nested in component 2 counts subcomponents instead. The empty places from 2.10
  // to 2.19 keep Component20 at the twentieth, and the leading "a" belongs to another component.
  CheckType<THL7CE_E>({"THL7CE_E", 2, "a^2.1&2.2&2.3&2.4&2.5&2.6&2.7&2.8&2.9&&&&&&&&&&&2.20",
                       {{"Identifier", "2.1"}, {"OriginalText", "2.9"}, {"Component20", "2.20"}}});
  // Only the date is plain text; the institution name in component 2 is an object.
  CheckType<THL7CM_STF>({"THL7CM_STF", 0, "1^2.1&2.2", {{"Date", "1"}}});
  CheckType<THL7VID>({"THL7VID", 0, "1^2.1&2.2^3.1", {{"VersionID", "1"}}});
  // The positions do not follow the alphabetical order in which the names are published:
  // AsAttachment comes first there but sits in component 3.
  CheckType<THL7EMD>({"THL7EMD", 0, "1^2^3^4^5",
                      {{"Email_Address", "1"}, {"Public_Key_Name", "2"}, {"AsAttachment", "3"},
                       {"Send_Reply_ACKs", "4"}, {"Encryption_Type", "5"}}});
  // Components 4 and 9 are the facility and the address, both objects, so the list passes over
  // them.
  CheckType<THL7CM_RXO8>({"THL7CM_RXO8", 0, "1^2^3^4.1&4.2&4.3^5^6^7^8^9.1&9.2",
                          {{"PointOfCare", "1"}, {"Room", "2"}, {"Bed", "3"}, {"LocationStatus", "5"},
                           {"PersonLocationType", "6"}, {"Building", "7"}, {"Floor", "8"}}});
  CheckType<THL7CM_PRD7>({"THL7CM_PRD7", 0, "1^2^3",
                          {{"ID_Number", "1"}, {"Type_of_ID_Number", "2"}, {"Other_Qualifying_Info", "3"}}});
  CheckType<THL7OCC>({"THL7OCC", 0, "1^2", {{"LowValue", "1"}, {"HighValue", "2"}}});
  // Component 2 is an object and component 3 is handled by list operations rather than a property,
  // so neither appears among the plain texts.
  CheckType<THL7SMA>({"THL7SMA", 0, "1^2.1&2.2^3.1&3.2^4^5^6^7^8^9^10",
                      {{"Component1", "1"}, {"Component4", "4"}, {"Component5", "5"}, {"Component7", "7"},
                       {"Component8", "8"}, {"Component9", "9"}, {"Component10", "10"}}});
  CheckType<THL7SCD>({"THL7SCD", 0, "1^2^3^4^5^6^7^8",
                      {{"Comment", "1"}, {"Communications_Link_Type", "2"}, {"DisplayName", "3"}, {"Host", "4"},
                       {"Path", "5"}, {"Port", "6"}, {"Priority", "7"}, {"Protocol", "8"}}});
}

// The composite children sit at their components: a label read through each.
TEST(HL7HeaderTranscription, CompositeChildrenAtTheirComponents) {
  // Each block builds its own message around the given third field, so the write in the last block
  // cannot disturb the reads in the others.
  const auto message = [](const std::string& field3) {
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|" + field3 + "\r");
    return m;
  };
  {
    auto m = message("1^2^3^4.1&4.2&4.3^5^6^7^8^9.1&9.2&9.3");
    auto h = Ref<THolder<THL7CM_RXO8>>::adopt(new THolder<THL7CM_RXO8>(m, 0));
    // The facility's universal id is its second part. Reading 4.2 shows both that the child is
    // bound to component 4 and that it counts subcomponents there.
    EXPECT_EQ(h->value.GetFacility()->GetUniversalID(), "4.2");
    EXPECT_EQ(h->value.GetAddress()->GetStreetAddress(), "9.1");
    // The city is the third part of the address, so it comes from 9.3; the fixture needs this
    // third subcomponent.
    EXPECT_EQ(h->value.GetAddress()->GetCity(), "9.3");
  }
  {
    auto m = message("1^2.1&2.2&2.3");
    auto h = Ref<THolder<THL7CM_STF>>::adopt(new THolder<THL7CM_STF>(m, 0));
    EXPECT_EQ(h->value.GetInstitution_Name()->GetNameOfCodingSystem(), "2.3");
  }
  {
    auto m = message("1^2.1&2.2^3^4");
    auto h = Ref<THolder<THL7SMA>>::adopt(new THolder<THL7SMA>(m, 0));
    EXPECT_EQ(h->value.GetComponent2()->GetText(), "2.2");
  }
  {
    auto m = message("1^2^3^4.1&4.2&4.3");
    auto h = Ref<THolder<THL7CM_ERR1>>::adopt(new THolder<THL7CM_ERR1>(m, 0));
    // Replacing the identifier changes 4.1 only. The whole segment text is compared, so the other
    // parts of the coded element and the plain components are covered too.
    h->value.GetCodeIdentifyingError()->SetIdentifier("X");
    EXPECT_EQ(m->GetSegmentText(1), "ZZZ|a|b|1^2^3^X&4.2&4.3");
  }
}

TEST(HL7HeaderTranscription, PublishedProperties) {
  CheckNames("THL7MSH", {"Field_Separator", "Encoding_Characters", "Sending_Application", "Sending_Facility",
                         "Receiving_Application", "Receiving_Facility", "Date_Of_Message", "Security", "Message_Type",
                         "Message_Control_ID", "Processing_ID", "Version_ID_Text", "Sequence_Number",
                         "Continuation_Pointer", "Accept_Acknowledgement_Type", "Application_AcknowledgementType",
                         "Country_Code", "Principal_Message_Language", "VersionID"});
  CheckNames("THL7MSA", {"Acknowledgement_Code", "Message_Control_ID", "Text_Message", "Expected_Sequence_Number",
                         "Delayed_Acknowledgement_Type", "Error_Condition"});
  // The segment's one field repeats, and repeating fields are reached through indexed operations
  // instead of published names. For the same reason the lists of MSH and BTS lack the character
  // set and the batch totals.
  CheckNames("THL7ERR", {});
  CheckNames("THL7EVN", {"Event_Type_Code", "Recorded_Date_Time", "Date_Time_Planned_Event", "Event_Reason_Code",
                         "Operator_ID", "Event_Occurred"});
  // One list serves both headers, so a name added to only one of the two classes fails.
  const V header = {"Field_Separator", "Encoding_Char", "Sending_App", "Sending_Facility", "Receiving_App",
                    "Receiving_Facility", "Creation_Date", "Security", "Name_ID", "Header_Comment", "Control_ID",
                    "Reference_Control_ID"};
  CheckNames("THL7FHS", header);
  CheckNames("THL7BHS", header);
  CheckNames("THL7BTS", {"Batch_Message_Count", "Batch_Comment"});
  CheckNames("THL7FTS", {"File_Batch_Count", "File_Trailer_Comment"});
  CheckNames("THL7CM_MSH9", {"MessageType", "TriggerEvent", "MessageStructureID"});
  CheckNames("THL7CM_ERR1", {"SegmentID", "Sequence", "FieldPosition", "CodeIdentifyingError"});
  CheckNames("THL7CM_STF", {"Date", "Institution_Name"});
  CheckNames("THL7VID", {"VersionID", "Internationalization_Code", "International_VersionID"});
  CheckNames("THL7EMD", {"AsAttachment", "Email_Address", "Encryption_Type", "Public_Key_Name", "Send_Reply_ACKs"});
  CheckNames("THL7CM_RXO8", {"Address", "Bed", "Building", "Facility", "Floor", "LocationStatus",
                             "PersonLocationType", "PointOfCare", "Room"});
  CheckNames("THL7CM_PRD7", {"ID_Number", "Other_Qualifying_Info", "Type_of_ID_Number"});
  CheckNames("THL7OCC", {"HighValue", "LowValue"});
  // Component3 is missing on purpose of the list: the interface gives it count, item and clear
  // operations in place of a plain property.
  CheckNames("THL7SMA", {"Component1", "Component2", "Component4", "Component5", "Component6", "Component7",
                         "Component8", "Component9", "Component10"});
  CheckNames("THL7SCD", {"Comment", "Communications_Link_Type", "DisplayName", "Host", "Path", "Port", "Priority",
                         "Protocol"});
}

TEST(HL7HeaderTranscription, SlotOrders) {
  // Builds the regular pattern, a getter followed at once by its setter: "Date" gives GetDate,
  // SetDate. Interfaces that break this pattern are written out below.
  const auto getSet = [](std::initializer_list<const char*> props) {
    V out;
    for (const char* p : props) {
      out.push_back(std::string("Get") + p);
      out.push_back(std::string("Set") + p);
    }
    return out;
  };
  // Takes the first list by value and returns it extended, which lets calls be nested with the
  // pieces kept in order.
  const auto cat = [](V a, const V& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The four character set operations stand between the pairs for Country_Code and
  // Principal_Message_Language, so the list is joined from three pieces.
  EXPECT_EQ(Slots<IMSH>(),
            cat(cat(getSet({"Field_Separator", "Encoding_Characters", "Sending_Application", "Sending_Facility",
                            "Receiving_Application", "Receiving_Facility", "Date_Of_Message", "Security",
                            "Message_Type", "Message_Control_ID", "Processing_ID", "Version_ID_Text",
                            "Sequence_Number", "Continuation_Pointer", "Accept_Acknowledgement_Type",
                            "Application_AcknowledgementType", "Country_Code"}),
                    {"GetCharacter_Set_Count", "GetCharacter_Set", "SetCharacter_Set", "AddCharacter_Set"}),
                getSet({"Principal_Message_Language", "VersionID"})));
  EXPECT_EQ(Slots<IMSA>(), getSet({"Acknowledgement_Code", "Message_Control_ID", "Text_Message",
                                   "Expected_Sequence_Number", "Delayed_Acknowledgement_Type", "Error_Condition"}));
  // The operations of a repeating field have no common order: here it is count, get, set, add,
  // while the batch totals have add straight after the count.
  EXPECT_EQ(Slots<IERR>(), (V{"GetError_Code_And_Location_Count", "GetError_Code_And_Location",
                              "SetError_Code_And_Location", "AddError_Code_And_Location"}));
  EXPECT_EQ(Slots<IEVN>(), getSet({"Event_Type_Code", "Recorded_Date_Time", "Date_Time_Planned_Event",
                                   "Event_Reason_Code", "Operator_ID", "Event_Occurred"}));
  const V header = getSet({"Field_Separator", "Encoding_Char", "Sending_App", "Sending_Facility", "Receiving_App",
                           "Receiving_Facility", "Creation_Date", "Security", "Name_ID", "Header_Comment",
                           "Control_ID", "Reference_Control_ID"});
  EXPECT_EQ(Slots<IFHS>(), header);
  EXPECT_EQ(Slots<IBHS>(), header);
  EXPECT_EQ(Slots<IBTS>(), cat(getSet({"Batch_Message_Count", "Batch_Comment"}),
                               {"GetBatch_Totals_Count", "AddBatch_Totals", "GetBatch_Totals", "SetBatch_Totals"}));
  EXPECT_EQ(Slots<IFTS>(), getSet({"File_Batch_Count", "File_Trailer_Comment"}));
  // GetMessageStructureID stands between the getter and the setter of the trigger event, so the
  // pair pattern does not fit.
  EXPECT_EQ(Slots<IHL7CM_MSH9>(), (V{"GetMessageType", "SetMessageType", "GetTriggerEvent", "GetMessageStructureID",
                                     "SetTriggerEvent", "SetMessageStructureID"}));
  EXPECT_EQ(Slots<IHL7CM_ERR1>(), getSet({"SegmentID", "Sequence", "FieldPosition", "CodeIdentifyingError"}));
  // Only the operation pair added by this interface is listed; the nine ordinary parts belong to
  // the parent, which the next check identifies by its id.
  EXPECT_EQ(Slots<IHL7CE_E>(), getSet({"Component20"}));
  EXPECT_EQ(IHL7CE_E::Parent::IID, IHL7CE::IID);
  EXPECT_EQ(Slots<IHL7CM_STF>(), getSet({"Date", "Institution_Name"}));
  EXPECT_EQ(Slots<IHL7VID>(), getSet({"VersionID", "Internationalization_Code", "International_VersionID"}));
  // All getters come first and then all setters, both in alphabetical order, not in the order of
  // the components.
  EXPECT_EQ(Slots<IHL7EMD>(), (V{"GetAsAttachment", "GetEmail_Address", "GetEncryption_Type", "GetPublic_Key_Name",
                                 "GetSend_Reply_ACKs", "SetAsAttachment", "SetEmail_Address", "SetEncryption_Type",
                                 "SetPublic_Key_Name", "SetSend_Reply_ACKs"}));
  // The address is the exception in an otherwise grouped list: its setter follows its getter at
  // once, before the other getters begin.
  EXPECT_EQ(Slots<IHL7CM_RXO8>(),
            (V{"GetAddress", "SetAddress", "GetBed", "GetBuilding", "GetFacility", "GetFloor", "GetLocationStatus",
               "GetPersonLocationType", "GetPointOfCare", "GetRoom", "SetBed", "SetBuilding", "SetFacility",
               "SetFloor", "SetLocationStatus", "SetPersonLocationType", "SetPointOfCare", "SetRoom"}));
  EXPECT_EQ(Slots<IHL7PRD_ID>(), (V{"GetID_Number", "GetOther_Qualifying_Info", "GetType_of_ID_Number",
                                    "SetID_Number", "SetOther_Qualifying_Info", "SetType_of_ID_Number"}));
  EXPECT_EQ(Slots<IHL7OCC>(), (V{"GetHighValue", "GetLowValue", "SetHighValue", "SetLowValue"}));
  // The operations for component 3 are spread among the others, and the numbers follow no
  // sequence, so nothing here can be derived from a pattern.
  EXPECT_EQ(Slots<IHL7SMA>(),
            (V{"GetComponent2", "ClearComponent3", "GetComponent5", "GetComponent1", "GetComponent8",
               "GetComponent7", "GetComponent6", "GetComponent9", "GetComponent3List", "GetComponent3Item",
               "Component3Count", "GetComponent10", "GetComponent4", "SetComponent2", "SetComponent5",
               "SetComponent1", "SetComponent8", "SetComponent7", "SetComponent6", "SetComponent9",
               "SetComponent3Item", "SetComponent10", "SetComponent4"}));
  EXPECT_EQ(Slots<IHL7SCD>(), (V{"GetComment", "GetCommunications_Link_Type", "GetDisplayName", "GetHost", "GetPath",
                                 "GetPort", "GetPriority", "GetProtocol", "SetComment", "SetCommunications_Link_Type",
                                 "SetDisplayName", "SetHost", "SetPath", "SetPort", "SetPriority", "SetProtocol"}));
}

}  // namespace
