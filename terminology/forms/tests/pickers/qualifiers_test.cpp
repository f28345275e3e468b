// The qualifier lists, the tree rebuilt from ZTV segments and the picker.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeView>
#include <string>
#include <vector>

#include "framework/ui/ebbutton.h"
#include "framework/ui/qttext.h"
#include "platform/resources.h"
#include "terminology/forms/cestore.h"
#include "terminology/forms/cetreefragment.h"
#include "terminology/forms/tests/pickers/fixture.h"

namespace {

using pickertest::PickerTest;

constexpr const char* kHeader = "MSH|^~\\&|||||||ZTV||P|2.3\r";

std::string Ztv(const std::string& id, const std::string& parent, int level, const std::string& text) {
  return "ZTV|" + id + "|" + parent + "|" + std::to_string(level) + "|" + id + "^" + text + "^SNOMED-CT\r";
}

// A Severities-like list: a root, three values, the second with two below
// and the third with one.
const std::string kFixture = std::string(kHeader) + Ztv("272141005", "272141005", 0, "Severities") +
                             Ztv("255604002", "272141005", 1, "Mild") + Ztv("6736007", "272141005", 1, "Moderate") +
                             Ztv("1255665007", "6736007", 2, "Moderate to severe") +
                             Ztv("371924009", "6736007", 2, "Mild to moderate") +
                             Ztv("24484000", "272141005", 1, "Severe") + Ztv("399166001", "24484000", 2, "Fatal");

// The tree as "text(child, child)" lines, root's value first.
std::string Shape(TCENode* node) {
  std::string text = node->GetValue() ? node->GetValue()->GetText() : "-";
  if (node->GetChildCount() == 0) return text;
  text += "(";
  for (int32_t i = 0; i < node->GetChildCount(); ++i) text += (i ? ", " : "") + Shape(node->GetChild(i));
  return text + ")";
}

TEST(QualifierStore, LoadsByTreeIdAndDropsWhatIsOutOfOrder) {
  const struct {
    const char* name;
    std::string text;
    std::string treeId;
    std::string shape;
  } cases[] = {
      {"whole list", kFixture, "", "Severities(Mild, Moderate(Moderate to severe, Mild to moderate), Severe(Fatal))"},
      {"named root", kFixture, "272141005", "Severities(Mild, Moderate(Moderate to severe, Mild to moderate), Severe(Fatal))"},
      // A sub-branch: the segments before its root are skipped; after its
      // last descendant the path pops to it, so its later siblings hang
      // nowhere and go.
      {"sub-branch", kFixture, "6736007", "Moderate(Moderate to severe, Mild to moderate)"},
      {"unknown tree id", kFixture, "999", "-"},
      {"empty text", "", "", "-"},
      // A child listed after its parent's sibling: the parent was popped.
      {"out of order",
       std::string(kHeader) + Ztv("1", "1", 0, "Root") + Ztv("2", "1", 1, "A") + Ztv("3", "1", 1, "B") +
           Ztv("5", "3", 2, "Under B") + Ztv("4", "2", 2, "Under A"),
       "", "Root(A, B(Under B))"},
      // A parent nowhere on the path leaves the root alone on it.
      {"unknown parent",
       std::string(kHeader) + Ztv("1", "1", 0, "Root") + Ztv("2", "1", 1, "A") + Ztv("3", "9", 2, "Lost") +
           Ztv("4", "2", 2, "Late"),
       "", "Root(A)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCETreeStore store;
    store.Load(c.text, c.treeId);
    EXPECT_EQ(Shape(store.GetRoot()), c.shape);
    // Loading again starts afresh.
    store.Load(c.text, c.treeId);
    EXPECT_EQ(Shape(store.GetRoot()), c.shape);
  }
}

TEST(QualifierStore, ValuesOutliveTheParsedTextAndDeepListsLoad) {
  std::string text = kHeader + Ztv("1", "1", 0, "Root");
  for (int i = 2; i <= 3000; ++i) text += Ztv(std::to_string(i), std::to_string(i - 1), i - 1, "n");
  Ref<IHL7CE> value;
  {
    TCETreeStore store;
    store.Load(text, "");
    TCENode* node = store.GetRoot();
    int depth = 0;
    while (node->GetChildCount() > 0) {
      node = node->GetChild(0);
      ++depth;
    }
    EXPECT_EQ(depth, 2999);
    EXPECT_EQ(node->GetCode(), "3000");
    value = store.GetRoot()->GetValue();
  }
  EXPECT_EQ(value->GetIdentifier(), "1");
  EXPECT_EQ(value->GetText(), "Root");
}

TEST(QualifierLists, BuiltInByNameAndFixturesOfTheTests) {
  EXPECT_EQ(GetQualifierList("NoSuchList"), "");
  const std::string courses = GetQualifierList("courses");  // names without regard to case
  EXPECT_NE(courses.find("ZTV|288524001|288524001|0|288524001^Courses^SNOMED-CT\r"), std::string::npos);
  EXPECT_NE(courses.find("ZTV|53737009|288524001|1|53737009^Acute^SNOMED-CT\r"), std::string::npos);
  for (const char* name : {"SurgicalAccess", "Courses", "Episodicities", "Velocities", "PathologicalProcess",
                           "Priority", "Severities", "Stage"}) {
    SCOPED_TRACE(name);
    TCETreeStore store;
    store.Load(GetQualifierList(name), "");
    EXPECT_FALSE(store.GetRoot()->GetCode().empty());
  }
  static const std::string fixture = kFixture;
  platform::RegisterResource(kQualifierResourceType, "bfTestSeverities",
                             reinterpret_cast<const unsigned char*>(fixture.data()), fixture.size());
  EXPECT_EQ(GetQualifierList("TestSeverities"), kFixture);
}

TEST(QualifierPicker, IncrementalMatchOverTheShorterLength) {
  const struct {
    const char* typed;
    const char* text;
    bool match;
  } cases[] = {{"mod", "Moderate", true}, {"MODERATE", "moderate", true}, {"Moderately", "Moderate", true},
               {"se", "Severe", true},    {"sev", "Mild", false},         {"", "Mild", true}};
  for (const auto& c : cases)
    EXPECT_EQ(IncrementalMatch(c.typed, c.text), c.match) << c.typed << " / " << c.text;
}

TEST_F(PickerTest, QualifierPickerSearchesAllLevelsAndAnswersSnomedCT) {
  // The list says another coding system: the picker's answer says SNOMED-CT.
  std::string list = kFixture;
  for (size_t at = list.find("SNOMED-CT"); at != std::string::npos; at = list.find("SNOMED-CT", at + 1))
    list.replace(at, 9, "SCT-LIST");
  Ref<IHL7CE> value;
  std::string title;
  pickertest::WhenModalForm<TfrmCEFragment>([&](TfrmCEFragment& form) {
    title = FromQString(form.windowTitle());
    EXPECT_FALSE(form.actOK->isEnabled());
    EXPECT_EQ(form.VST->model()->rowCount(), 3);  // the root itself is not shown
    // Typed letters find a node below a collapsed one, in any case.
    QTest::keyClicks(form.VST, "fA");
    ASSERT_NE(form.SelectedNode(), nullptr);
    EXPECT_EQ(form.SelectedNode()->GetCode(), "399166001");
    EXPECT_TRUE(form.actOK->isEnabled());
    Screenshot(&form, "qualifier_picker");
    QTest::keyClick(form.VST, Qt::Key_F6);  // presses OK
  });
  EXPECT_TRUE(TfrmCEFragment::SelectValue(list, "", value, "Select Value"));
  EXPECT_EQ(title, "Select Value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetIdentifier(), "399166001");
  EXPECT_EQ(value->GetText(), "Fatal");
  EXPECT_EQ(value->GetNameOfCodingSystem(), "SNOMED-CT");

  // Cancel, and an empty list with OK never enabled.
  pickertest::WhenModalForm<TfrmCEFragment>([](TfrmCEFragment& form) { form.actcancel->trigger(); });
  EXPECT_FALSE(TfrmCEFragment::SelectValue(kFixture, "", value, "Select Value"));
  EXPECT_FALSE(value);
  pickertest::WhenModalForm<TfrmCEFragment>([](TfrmCEFragment& form) {
    EXPECT_EQ(form.VST->model()->rowCount(), 0);
    QTest::keyClick(form.VST, Qt::Key_F6);
    EXPECT_TRUE(form.isVisible());
    form.ebButtons1->btnOKButton()->click();
    EXPECT_TRUE(form.isVisible());
    form.actcancel->trigger();
  });
  EXPECT_FALSE(TfrmCEFragment::SelectValue(GetQualifierList("NoSuchList"), "", value, "Select Value"));
}

}  // namespace
