/*
 * Reads an HL7 v2 tabular reply and shows it as rows of a QTreeWidget. ShowReply walks the
 * segments of each message in order: a QAK picks and empties the list view, an RDF sets the
 * columns, an RDT adds a row and an ERR throws. The chosen view, the query name and the current
 * column definitions are members shared by the helpers, so a row is formatted by the RDF read
 * before it in the same message. The view is held in a QPointer, which turns null when the widget
 * is destroyed.
 */
#include "terminology/forms/tbrviewer.h"

#include <QFontMetrics>
#include <QTreeWidget>
#include <algorithm>

#include "framework/app/displayformats.h"
#include "framework/ui/qttext.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/typed/gen/composite.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/query.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kLettersOfUnknown = 15;
// Wider than any screen: a reply cannot make the viewer measure a text of any length.
constexpr int32_t kMostLetters = 1000;
constexpr int32_t kWidthSlack = 5;

}  // namespace

TTBRViewer::TTBRViewer(QObject* owner) : QObject(owner), message_(new THL7ComboBase(nullptr)) {}

TTBRViewer::~TTBRViewer() = default;

int32_t TTBRViewer::ImageIndex(const QTreeWidgetItem& item) { return item.data(0, kImageIndexRole).toInt(); }

void TTBRViewer::DoNeedViewer(const std::string& queryName) {
  // Reset first, so a choice made for an earlier query cannot survive. The result may still be
  // null when neither the handler nor ListView supplies a view, so callers test viewer_
  // afterwards.
  viewer_ = nullptr;
  QTreeWidget* chosen = nullptr;
  if (OnNeedViewer) OnNeedViewer(this, queryName, chosen);
  viewer_ = chosen ? chosen : ListView.data();
}

// Both arguments are changed in place. Without a handler the index stays as read and the caption
// stays empty, so a status of "3" is stored as image index 3 beside a blank cell.
void TTBRViewer::DoTranslateStatus(int32_t& index, std::string& caption) {
  if (OnTranslateStatus) OnTranslateStatus(this, queryName_, index, caption);
}

int32_t TTBRViewer::ShowReply(const std::string& replyText) {
  // Runs before the empty check, so an empty reply still drops the message held from the previous
  // call.
  message_->Clear();
  int32_t result = 0;
  if (replyText.empty()) return result;
  message_->SetMessageText(replyText);
  THL7MsgTranslator& translator = *message_->GetHL7Decoder();
  translator.SetIndividualMessages(true);
  translator.Refresh();
  const int32_t messages = translator.GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    translator.SetCurrentMessage(m);
    // Column types do not carry over to the next message, while viewer_ and queryName_ do: a
    // message without a QAK adds its rows to the view chosen last.
    columnDefs_ = nullptr;
    // The list view whose updates a QAK switched off, switched on again on every way out.
    QPointer<QTreeWidget> bracketed;
    auto closeBracket = [&bracketed] {
      if (bracketed) bracketed->setUpdatesEnabled(true);
      bracketed = nullptr;
    };
    try {
      const int32_t count = translator.GetSegmentCount();
      for (int32_t i = 0; i < count; ++i) {
        const std::string id = UpperCase(translator.GetSegmentName(i));
        if (id == "RDT") {
          if (Ref<IRDT> row = Supports<IRDT>(translator.GetSegment(i))) AddRow(*row);
        } else if (id == "QAK") {
          Ref<IQAK> qak = Supports<IQAK>(translator.GetSegment(i));
          queryName_ = qak ? qak->GetQuery_Tag() : "";
          DoNeedViewer(queryName_);
          // Leaves only the segment loop; the next message is still read.
          if (!viewer_) break;  // nobody shows this message's rows
          // Only one view is remembered, so a second QAK must release the first view before taking
          // its own, or the first would stay frozen.
          closeBracket();
          bracketed = viewer_;
          bracketed->setUpdatesEnabled(false);
          viewer_->clear();
        } else if (id == "RDF") {
          columnDefs_ = Supports<IRDF>(translator.GetSegment(i));
          // Widths add up over several RDFs: columns of 100 and 200 pixels give 105 + 205 = 310.
          if (columnDefs_) result += SetColumns();
        } else if (id == "ERR") {
          Ref<IERR> err = Supports<IERR>(translator.GetSegment(i));
          const std::string text = err ? err->GetError_Code_And_Location(0)->GetCodeIdentifyingError()->GetText() : "";
          throw Exception("Error: " + text);
        }
      }
    } catch (...) {
      closeBracket();
      throw;
    }
    closeBracket();
  }
  return result;
}

int32_t TTBRViewer::SetColumns() {
  if (!viewer_) DoNeedViewer("");
  if (!viewer_) return 0;
  const int32_t count = columnDefs_->GetColumn_Description_Count();
  QStringList captions;
  std::vector<int> widths;
  const QFontMetrics metrics(viewer_->font());
  int32_t width = 0;
  for (int32_t c = 0; c < count; ++c) {
    Ref<IHL7RCD> description = columnDefs_->GetColumn_Description(c);
    captions << ToQString(description->GetHL7ItemNumber());
    int32_t letters = 0;
    // "5" gives 7 letters, "9" gives 11, "10" stays 10, an empty width gives 15, "-20" ends at 0
    // and "5000" at 1000. The clamp comes last, so the string built below has no negative length.
    if (!TryStrToInt(Trim(description->GetMaximumColumnWidth()), letters)) letters = kLettersOfUnknown;
    if (letters < 10) letters += 2;
    letters = std::clamp(letters, 0, kMostLetters);
    const int pixels = metrics.horizontalAdvance(QString(letters, QChar('A')));
    widths.push_back(pixels);
    width += pixels;
  }
  viewer_->setColumnCount(count);
  viewer_->setHeaderLabels(captions);
  // The widths wait until the column count is set, because a header section must exist before it
  // can be resized.
  for (int32_t c = 0; c < count; ++c) viewer_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  return width + kWidthSlack;
}

std::string TTBRViewer::DataType(int32_t column) const {
  // An undescribed column has no type, which makes AddRow show its text unchanged.
  if (!columnDefs_ || column >= columnDefs_->GetColumn_Description_Count()) return "";
  return columnDefs_->GetColumn_Description(column)->GetHL7DataType();
}

std::string TTBRViewer::FormattedDate(const std::string& text) {
  // Text that cannot be read falls back to 0, and a value of one day or less counts as no date, so
  // both give an empty cell.
  if (HL7DateTimeToDateTimeDef(text, 0) > 1.0) return FormatHL7DateTime(text, FrameworkDateTimeFormat());
  return "";
}

void TTBRViewer::AddRow(IRDT& row) {
  if (!viewer_) DoNeedViewer("");
  if (!viewer_) return;
  // Passing the view as parent appends the row and hands its ownership to the tree.
  auto* item = new QTreeWidgetItem(viewer_.data());
  item->setText(0, ToQString(row.GetColumn(0)));
  if (row.GetColumnCount() <= 1) return;
  const std::string second = row.GetColumn(1);
  const std::string type = DataType(1);
  if (type == "NM") {
    int32_t index = 0;
    if (!TryStrToInt(Trim(second), index)) index = 0;
    std::string caption;
    DoTranslateStatus(index, caption);
    item->setData(0, kImageIndexRole, index);
    item->setText(1, ToQString(caption));
  } else if (type == "TS") {
    item->setText(1, ToQString(FormattedDate(second)));
  } else {
    item->setText(1, ToQString(second));
  }
  // From the third column on, the RDF decides how many cells are filled; without one, a row shows
  // at most its first two columns.
  const int32_t described = columnDefs_ ? columnDefs_->GetColumn_Description_Count() : 0;
  for (int32_t c = 2; c < described; ++c) {
    const std::string text = row.GetColumn(c);
    item->setText(c, ToQString(DataType(c) == "TS" ? FormattedDate(text) : text));
  }
}
