// The registered extract classes against the listing of the record format
// (transcription.txt, written from the format's class list): name and
// order, ancestor, element class and the own properties with their types.
#include <fstream>
#include <sstream>

#include "fixture.h"

namespace {

// One row of the listing. The line is kept for failure messages, the number is the row's place in
// the registration order, and "-" as element stands for a class without one.
struct TListed {
  int line = 0;
  int number = 0;
  std::string name, ancestor, element;
  std::vector<std::string> properties;
};

std::vector<TListed> ReadListing() {
  std::ifstream in(NHIN_TRANSCRIPTION);
  std::vector<TListed> out;
  std::string text;
  // Skipped blank and comment lines count as well, so the reported number is the one an editor
  // shows.
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream cells(text);
    TListed l;
    l.line = line;
    // Four fixed columns split at white space; whatever follows on the row is a property. A file
    // that does not open gives no rows, which the size check in the test catches.
    cells >> l.number >> l.name >> l.ancestor >> l.element;
    for (std::string p; cells >> p;) l.properties.push_back(p);
    out.push_back(std::move(l));
  }
  return out;
}

using NhinTranscription = NhinRegistered;

TEST_F(NhinTranscription, EveryClassAsTheFormatListsIt) {
  const std::vector<TListed> listed = ReadListing();
  ASSERT_EQ(listed.size(), 108u);
  Ref<IRTTIElementList> members = Package()->GetMembers();
  ASSERT_EQ(members->Count(), 108);
  for (size_t i = 0; i < listed.size(); ++i) {
    const TListed& l = listed[i];
    SCOPED_TRACE("transcription.txt:" + std::to_string(l.line) + " " + l.name);
    // Rows and classes are matched by position, not by name: row 1 belongs to member 0.
    EXPECT_EQ(l.number, static_cast<int>(i) + 1);
    Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(static_cast<int32_t>(i)));
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->GetName(), l.name);
    ASSERT_TRUE(cls->GetAncestor());
    EXPECT_EQ(cls->GetAncestor()->GetName(), l.ancestor);
    Ref<IRTTIClass> element = cls->GetImmediateElementType();
    EXPECT_EQ(element ? element->GetName() : "-", l.element);
    // Comparing whole vectors checks the order and the number of properties along with their text.
    EXPECT_EQ(OwnProperties(cls), l.properties);
  }
}

}  // namespace
