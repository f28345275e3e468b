// The tabular reply viewer over a real list widget: columns from RDF, rows
// from RDT, the list chosen by QAK, ERR raised.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTreeWidget>

#include "framework/app/displayformats.h"
#include "framework/ui/qttext.h"
#include "hl7/datetime/hl7datetime.h"
#include "platform/sysutils.h"
#include "terminology/forms/tbrviewer.h"
#include "terminology/forms/tests/pickers/fixture.h"

namespace {

using pickertest::PickerTest;

// Every reply starts with this header, so joining two replies gives a batch of two messages.
const std::string kMSH = "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||TBR^R08|1|P|2.4\r";

std::string Reply(const std::vector<std::string>& segments) {
  std::string text = kMSH;
  for (const std::string& s : segments) text += s + "\r";
  return text;
}

// Expected widths are measured in the list's own font, which keeps the tests independent of the
// fonts installed on the machine.
int LettersWide(const QTreeWidget& list, int letters) {
  return QFontMetrics(list.font()).horizontalAdvance(QString(letters, QChar('A')));
}

// Runs over the list's columns and not the item's, so a value the row lacks appears as an empty
// string in the comparison.
std::vector<std::string> RowTexts(const QTreeWidget& list, int row) {
  std::vector<std::string> texts;
  const QTreeWidgetItem* item = list.topLevelItem(row);
  for (int c = 0; c < list.columnCount(); ++c) texts.push_back(FromQString(item->text(c)));
  return texts;
}

// The list is declared before the viewer that points to it. Members are destroyed in reverse
// order, so the viewer goes first and its pointer does not outlive the list.
struct ViewerTest : PickerTest {
  QTreeWidget list;
  TTBRViewer viewer;
  ViewerTest() { viewer.ListView = &list; }
};

// The item placed beforehand shows that an empty reply does not even clear the list.
TEST_F(ViewerTest, EmptyReplyTouchesNoListAndAnswersZero) {
  new QTreeWidgetItem(&list, QStringList{"kept"});
  EXPECT_EQ(viewer.ShowReply(""), 0);
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "kept");
}

TEST_F(ViewerTest, ColumnsAreLettersWideAndTheBudgetAddsFive) {
  // 5 letters below 10 gains 2; no width counts as 15; 12 stays; a width no
  // screen holds is cut to 1000 letters, a negative one is none.
  const int32_t width = viewer.ShowReply(
      Reply({"QAK|LOINC_SEARCH|OK", "RDF|5|CODE^ST^5~NAME^ST^~UNITS^ST^12~HUGE^ST^2000000000~NEGATIVE^ST^-7"}));
  ASSERT_EQ(list.columnCount(), 5);
  EXPECT_EQ(list.headerItem()->text(0), "CODE");
  EXPECT_EQ(list.headerItem()->text(2), "UNITS");
  EXPECT_EQ(list.columnWidth(0), LettersWide(list, 7));
  EXPECT_EQ(list.columnWidth(1), LettersWide(list, 15));
  EXPECT_EQ(list.columnWidth(2), LettersWide(list, 12));
  EXPECT_EQ(list.columnWidth(3), LettersWide(list, 1000));
  EXPECT_EQ(list.columnWidth(4), 0);
  // The closing 5 is in pixels and is added once per message, not per column: the batch test below
  // expects it once for two columns and once for one.
  EXPECT_EQ(width, LettersWide(list, 7) + LettersWide(list, 15) + LettersWide(list, 12) + LettersWide(list, 1000) + 5);
  EXPECT_EQ(viewer.QueryName(), "LOINC_SEARCH");
}

// Each case sends one row and compares its texts and its image index. An NM second column turns
// into an image number, with text only if the handler supplies it; TS values are formatted as
// dates, or left empty when they cannot be read.
TEST_F(ViewerTest, SecondColumnByItsType) {
  const std::string valid = "20260131143000";
  struct Case {
    const char* name;
    std::string rdf, rdt;
    bool translate;
    std::vector<std::string> texts;
    int32_t image;
  } cases[] = {
      {"NM without handler: empty text, the number as image", "RDF|2|CODE^ST^8~STATUS^NM^2", "RDT|A1|4", false,
       {"A1", ""}, 4},
      {"NM not a number counts 0", "RDF|2|CODE^ST^8~STATUS^NM^2", "RDT|A1|x", false, {"A1", ""}, 0},
      {"NM through the handler", "RDF|2|CODE^ST^8~STATUS^NM^2", "RDT|A1|4", true, {"A1", "status 4"}, 5},
      {"TS empty and invalid give empty texts", "RDF|3|CODE^ST^8~FROM^TS^14~TO^TS^14", "RDT|A1||notadate", false,
       {"A1", "", ""}, 0},
      {"TS valid, in the framework's format", "RDF|3|CODE^ST^8~FROM^TS^14~NOTE^ST^4", "RDT|A1|" + valid + "|n",
       false, {"A1", FormatHL7DateTime(valid, FrameworkDateTimeFormat()), "n"}, 0},
      {"columns the row lacks are empty", "RDF|3|CODE^ST^8~NAME^ST^8~NOTE^ST^4", "RDT|A1|Glucose", false,
       {"A1", "Glucose", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seenQuery;
    // The viewer is shared by all the cases, so a handler from an earlier one must be removed
    // before the next reply is shown.
    viewer.OnTranslateStatus = nullptr;
    if (c.translate)
      viewer.OnTranslateStatus = [&](QObject*, const std::string& query, int32_t& index, std::string& caption) {
        seenQuery = query;
        caption = "status " + std::to_string(index);
        // The handler receives the index by reference and may change it. With status 4 the caption
        // is built first as "status 4", then the index becomes 5, and 5 is the image expected.
        index += 1;
      };
    viewer.ShowReply(Reply({"QAK|Q7|OK", c.rdf, c.rdt}));
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(RowTexts(list, 0), c.texts);
    EXPECT_EQ(TTBRViewer::ImageIndex(*list.topLevelItem(0)), c.image);
    if (c.translate) {
      EXPECT_EQ(seenQuery, "Q7");
    }
  }
}

// The second message replaces the columns, rows and query name of the first, while the returned
// width is the sum over both.
TEST_F(ViewerTest, EachBatchedMessageReadAloneTheSecondWins) {
  const std::string text = Reply({"QAK|FIRST|OK", "RDF|2|A^ST^3~B^ST^3", "RDT|a1|a2", "RDT|a3|a4"}) +
                           Reply({"QAK|SECOND|OK", "RDF|1|ONLY^ST^20", "RDT|b1"});
  const int32_t width = viewer.ShowReply(text);
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.columnCount(), 1);
  EXPECT_EQ(list.headerItem()->text(0), "ONLY");
  EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"b1"}));
  EXPECT_EQ(viewer.QueryName(), "SECOND");
  // Both messages' budgets count.
  EXPECT_EQ(width, 2 * LettersWide(list, 5) + 5 + LettersWide(list, 20) + 5);
}

TEST_F(ViewerTest, ErrRaisesAfterClosingTheBracketAndKeepsEarlierRows) {
  // This older item must be gone afterwards: the reply clears the list before its first row, and
  // the error does not bring the old content back.
  new QTreeWidgetItem(&list, QStringList{"from before"});
  try {
    viewer.ShowReply(Reply({"QAK|Q|OK", "RDF|1|CODE^ST^8", "RDT|kept", "ERR|^^^E1&Server busy&HL70357", "RDT|never"}));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Error: Server busy");
  }
  // Painting must be switched on again although the exception cut the reply short, or the list
  // would stay frozen. The row read before ERR remains, the one after it is not reached.
  EXPECT_TRUE(list.updatesEnabled());
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "kept");
}

TEST_F(ViewerTest, TheOwnersChoiceOfListByQueryName) {
  QTreeWidget other;
  // The list pointer is passed by reference. Leaving it unchanged, as for "MINE", keeps the
  // viewer's own ListView.
  viewer.OnNeedViewer = [&](QObject*, const std::string& query, QTreeWidget*& chosen) {
    if (query == "OTHER") chosen = &other;
  };
  viewer.ShowReply(Reply({"QAK|OTHER|OK", "RDF|1|CODE^ST^8", "RDT|x"}));
  EXPECT_EQ(other.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItemCount(), 0);
  viewer.ShowReply(Reply({"QAK|MINE|OK", "RDF|1|CODE^ST^8", "RDT|y"}));
  EXPECT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(other.topLevelItemCount(), 1);
}

// With neither a ListView nor a handler the reply is still read through, so the query name is
// available afterwards.
TEST_F(ViewerTest, WithoutAnyListTheRowsGoNowhere) {
  viewer.ListView = nullptr;
  EXPECT_NO_THROW(viewer.ShowReply(Reply({"QAK|Q|OK", "RDF|1|CODE^ST^8", "RDT|x"})));
  EXPECT_EQ(viewer.QueryName(), "Q");
}

}  // namespace
