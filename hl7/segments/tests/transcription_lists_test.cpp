// The list interfaces, written from their descriptions: each identity and
// its operations in slot order, and the other names of the same operations.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "hl7/typed/gen/lists.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using hl7_transcription::Slots;
using Names = std::vector<std::string>;

TEST(TranscriptionLists, IdentitiesAndSlotOrders) {
  EXPECT_EQ(IHL7XPNList::IID, MakeGUID("{C5B7E576-D7F8-4302-867B-B3370A738669}"));
  EXPECT_EQ(IHL7XADList::IID, MakeGUID("{F2279A94-7A1B-4509-A88D-473EC666BF46}"));
  EXPECT_EQ(IHL7XTNList::IID, MakeGUID("{6F0366DD-4EF0-4D4E-9B89-486FE875C7A3}"));
  EXPECT_EQ(IHL7CXList::IID, MakeGUID("{276D7CF9-CAEC-468D-AD09-580B61C60330}"));
  EXPECT_EQ(IHL7StringList::IID, MakeGUID("{F9FD7C7B-195B-4B15-A530-FED053392F50}"));
  EXPECT_EQ(IHL7XCNList::IID, MakeGUID("{0B421A1F-3D71-4F00-BE3B-7AE66966D04A}"));
  EXPECT_EQ(IHL7CEList::IID, MakeGUID("{85683DDF-A77D-44C8-A156-54A086BFFFB1}"));
  EXPECT_EQ(IHL7HDList::IID, MakeGUID("{5701BDD0-3A9D-41A0-A6B8-373353C30849}"));
  EXPECT_EQ(IHL7SortableList::IID, MakeGUID("{76CDE6D6-F638-49C3-9730-9016F04A44BC}"));

  EXPECT_EQ(Slots<IHL7XPNList>(), (Names{"GetCount", "GetItem", "GetItemOfType", "SetItemOfType", "Delete", "Swap",
                                         "RemoveUnassigned"}));
  EXPECT_EQ(Slots<IHL7XADList>(), (Names{"GetCount", "GetItem", "Delete", "Swap", "GetItemOfType", "SetItemOfType",
                                         "RemoveUnassigned"}));
  EXPECT_EQ(Slots<IHL7XTNList>(), (Names{"GetCount", "GetItem", "Delete", "Swap", "SetItem", "GetItemOfType",
                                         "SetItemOfType", "RemoveUnassigned", "HasItemOfType"}));
  EXPECT_EQ(Slots<IHL7CXList>(), (Names{"GetCount", "GetItem", "Delete", "DeleteItemsOfType", "Swap", "GetItemOfType",
                                        "SetItemOfType", "RemoveUnassigned", "GetProviderID"}));
  EXPECT_EQ(Slots<IHL7StringList>(), (Names{"GetCount", "GetItem", "SetItem", "Delete", "Swap"}));
  EXPECT_EQ(Slots<IHL7XCNList>(), (Names{"GetCount", "GetItem", "Delete", "RemoveUnassigned", "Swap"}));
  EXPECT_EQ(Slots<IHL7CEList>(), (Names{"GetCount", "Add", "GetItem", "Delete", "Swap"}));
  EXPECT_EQ(Slots<IHL7HDList>(), (Names{"GetCount", "GetItem", "Add", "Delete", "Swap", "RemoveUnassigned"}));
  EXPECT_EQ(Slots<IHL7SortableList>(), (Names{"GetItem", "SetItem", "Swap", "Delete", "GetCount", "Compare"}));
}

// The names the configuration and staff lists call the same operations by.
TEST(TranscriptionLists, OtherNamesForwardToTheSameOperations) {
  static_assert(std::is_same_v<ISortAdapter, IHL7SortableList>);
  static_assert(std::is_same_v<decltype(&IHL7SortableList::Count), int32_t (IHL7SortableList::*)()>);
  static_assert(std::is_same_v<decltype(&IHL7CXList::ItemOfKind), Ref<IHL7CX> (IHL7CXList::*)(uint8_t)>);
  static_assert(std::is_same_v<decltype(&IHL7HDList::Exchange), void (IHL7HDList::*)(int32_t, int32_t)>);
}

}  // namespace
