// NK1's properties by name: the twelve list views, read only, and the 24
// single fields, read and written through the class's accessor map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/segments/tests/more_segments.h"

namespace {

using hl7_more_segments::MakeSegment;

using TFirst = std::string (*)(IInterface*);
// The getter is a template argument, not a captured value, so each instance is an ordinary
// function whose address fits the TFirst pointer in the table.
template <class I, std::string (I::*Get)()>
std::string First(IInterface* o) {
  Ref<I> v = Supports<I>(o);
  // An object without the expected interface gives a text naming that interface, so the comparison
  // fails with a readable message instead of calling through a null reference.
  return v ? (v.get()->*Get)() : "(not " + std::string(typeid(I).name()) + ")";
}

struct TName {
  const char* name;
  // The NK1 field number. It also gives the expected content, since NK1Text puts "v" and this
  // number into each field.
  int32_t field;
  char kind;      // 'S' text, 'C' composite, 'L' list view
  // Filled for the composites only; the rows of kind 'S' and 'L' hold nullptr, and the test does
  // not call it for them.
  TFirst first;   // a composite's first component
};

// Built on the first call and shared afterwards. The rows cover fields 1 to 37 except NK1-13,
// which has no published name; that gives the 36 entries the accessor map must hold.
const std::vector<TName>& Names() {
  static const std::vector<TName> names = {
      {"Name_List", 2, 'L', nullptr},
      {"Address_List", 4, 'L', nullptr},
      {"Phone_Number_List", 5, 'L', nullptr},
      {"Business_Phone_Number_List", 6, 'L', nullptr},
      {"Living_Dependency_List", 17, 'L', nullptr},
      {"Ambulatory_Status_List", 18, 'L', nullptr},
      {"Citizenship_List", 19, 'L', nullptr},
      {"Contact_Reason_List", 29, 'L', nullptr},
      {"Contact_Persons_Name_List", 30, 'L', nullptr},
      {"Contact_Persons_Telephone_Number_List", 31, 'L', nullptr},
      {"Contact_Persons_Address_List", 32, 'L', nullptr},
      {"Associated_Partys_Identifiers_List", 33, 'L', nullptr},
      {"Set_ID", 1, 'S', nullptr},
      {"Relationship", 3, 'C', First<IHL7CE, &IHL7CE::GetIdentifier>},
      {"Contact_Role", 7, 'C', First<IHL7CE, &IHL7CE::GetIdentifier>},
      {"Start_Date", 8, 'S', nullptr},
      {"End_Date", 9, 'S', nullptr},
      {"Next_of_Kin_Associated_Parties_Job_Title", 10, 'S', nullptr},
      {"Next_of_Kin_Job_Associated_Parties_Code_Class", 11, 'C', First<IHL7JCC, &IHL7JCC::GetJobCode>},
      {"Next_of_Kin_Associated_Parties_Employee_Number", 12, 'C', First<IHL7CX, &IHL7CX::GetIDNumber>},
      {"Marital_Status", 14, 'S', nullptr},
      {"Sex", 15, 'S', nullptr},
      {"DateofBirth", 16, 'S', nullptr},
      {"Primary_Language", 20, 'C', First<IHL7CE, &IHL7CE::GetIdentifier>},
      {"Living_Arrangement", 21, 'S', nullptr},
      {"Publicity_Indicator", 22, 'C', First<IHL7CE, &IHL7CE::GetIdentifier>},
      {"Protection_Indicator", 23, 'S', nullptr},
      {"Student_Indicator", 24, 'S', nullptr},
      {"Religion", 25, 'S', nullptr},
      {"Mothers_Maiden_Name", 26, 'C', First<IHL7XXN, &IHL7XXN::GetFamilyName>},
      {"Nationality", 27, 'C', First<IHL7CE, &IHL7CE::GetIdentifier>},
      {"Ethnic_Group", 28, 'S', nullptr},
      {"Job_Status", 34, 'S', nullptr},
      {"Race", 35, 'S', nullptr},
      {"Handicap", 36, 'S', nullptr},
      {"Contact_Person_Social_Security_Number", 37, 'S', nullptr},
  };
  return names;
}

// Every field "v<f>^c<f>", twice for the repeating ones.
std::string NK1Text() {
  // The twelve fields with list views and NK1-13, which repeats too although it has no row in the
  // table.
  const std::vector<int32_t> repeating = {2, 4, 5, 6, 13, 17, 18, 19, 29, 30, 31, 32, 33};
  std::string out = "NK1";
  for (int32_t f = 1; f <= 37; ++f) {
    // Field 1 becomes "v1^c1" and field 2, which repeats, "v2^c2~w2". Every value carries its
    // field number, so an accessor bound to the wrong field returns a visibly wrong text.
    const std::string v = "v" + std::to_string(f) + "^c" + std::to_string(f);
    out += "|" + v;
    if (std::find(repeating.begin(), repeating.end(), f) != repeating.end()) out += "~w" + std::to_string(f);
  }
  return out;
}

TEST(HL7NK1ByName, EveryPublishedName) {
  const THL7AccessorMap* accessors = FindHL7Accessors("THL7NK1");
  // Asserted, because the map is dereferenced on the next line.
  ASSERT_NE(accessors, nullptr);
  // Checks the other direction from the loop: a property added to the map without a row here
  // changes the size and fails.
  EXPECT_EQ(accessors->size(), Names().size());
  for (const TName& n : Names()) {
    SCOPED_TRACE(n.name);
    // Each name gets a fresh message, since the text properties are overwritten during the check.
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + NK1Text() + "\r");
    Ref<THL7MessageSegment> object = MakeSegment("THL7NK1", m, 1);
    const THL7Accessor& a = HL7Accessor(*accessors, "THL7NK1", n.name);
    const std::string f = std::to_string(n.field);
    const THL7Value v = a.get(*object);
    switch (n.kind) {
      case 'S': {
        EXPECT_EQ(v.text, "v" + f);  // the first component alone
        // The setter has to exist before it is called, so its absence ends the test here.
        ASSERT_TRUE(a.set);
        a.set(*object, THL7Value::Of(std::string("X")));
        EXPECT_EQ(a.get(*object).text, "X");
        break;
      }
      case 'C': {
        ASSERT_TRUE(v.object);
        EXPECT_EQ(n.first(v.object.get()), "v" + f);
        // The identity matters: a caller holding the object sees later changes to the segment's
        // child, which a copy would not show.
        EXPECT_EQ(a.get(*object).object.get(), v.object.get());  // the bound child itself
        // Only the presence of the setter is checked here. Writing a composite by name is tried in
        // the test below.
        ASSERT_TRUE(a.set);
        break;
      }
      case 'L': {
        ASSERT_TRUE(v.object);
        // The first adapter is still held by v, so the second cannot be given its address, and
        // different pointers really mean different objects.
        EXPECT_NE(a.get(*object).object.get(), v.object.get());  // a new adapter on every read
        EXPECT_EQ(a.set, nullptr);                               // read only
        break;
      }
    }
  }
}

TEST(HL7NK1ByName, BoundObjectsAndAdapters) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\r" + NK1Text() + "\r");
  Ref<THL7MessageSegment> object = MakeSegment("THL7NK1", m, 1);
  Ref<INK1> nk1 = hl7_more_segments::As<INK1>(object);
  // Dereferenced without a check, which relies on NK1 having an accessor map, as the test above
  // asserts.
  const THL7AccessorMap& accessors = *FindHL7Accessors("THL7NK1");

  Ref<IInterface> role = HL7Accessor(accessors, "THL7NK1", "Contact_Role").get(*object).object;
  // The property by name and the typed getter must lead to the same child object, so that edits
  // through either one are seen by the other.
  EXPECT_EQ(Supports<IHL7CE>(role).get(), nk1->GetContact_Role().get());
  EXPECT_EQ(Supports<IHL7CE>(role)->GetText(), "c7");

  Ref<IHL7XADList> addresses =
      Supports<IHL7XADList>(HL7Accessor(accessors, "THL7NK1", "Address_List").get(*object).object);
  ASSERT_TRUE(addresses);
  EXPECT_EQ(addresses->GetCount(), 2);
  // Items count from zero, so item 1 is the second repetition of NK1-4, which NK1Text wrote as
  // "w4".
  EXPECT_EQ(addresses->GetItem(1)->GetStreetAddress(), "w4");

  // A composite written by name is copied into the segment.
  Ref<IHL7Message> other(new THL7_Message);
  // Seven separators put the composite in NK1-7, the field of Contact_Role.
  other->SetHL7MessageString("MSH|^~\\&|LAB\rNK1|||||||new^role\r");
  Ref<THL7MessageSegment> source = MakeSegment("THL7NK1", other, 1);
  // The value written is the child of a segment in another message. The checks after it read
  // through the target's own typed interface, so the content itself must have arrived there.
  HL7Accessor(accessors, "THL7NK1", "Contact_Role")
      .set(*object, THL7Value::Of(hl7_more_segments::As<INK1>(source)->GetContact_Role()));
  EXPECT_EQ(nk1->GetContact_Role()->GetIdentifier(), "new");
  EXPECT_EQ(nk1->GetContact_Role()->GetText(), "role");

  // Names must match exactly. "contact_role" differs from a published name only in case, and
  // "Name" is merely the start of "Name_List", yet both raise, as does the empty name.
  for (const char* unknown : {"Organization_Name", "Name", "contact_role", ""}) {
    try {
      HL7Accessor(accessors, "THL7NK1", unknown);
      ADD_FAILURE() << unknown;
    } catch (const EHL7FailedMethod& e) {
      // The whole message is compared, with the class and the rejected name in quotes.
      EXPECT_EQ(std::string(e.what()), std::string("THL7NK1 has no property \"") + unknown + "\"");
    }
  }
}

}  // namespace
