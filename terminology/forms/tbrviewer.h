#pragma once
// TTBRViewer: shows the rows of an HL7 v2 tabular reply in a report-style
// list view (a QTreeWidget without tree decoration). The reply's RDF segment
// gives the columns, each RDT segment becomes a row, its QAK segment names
// the query and so chooses the list view, and an ERR segment raises.
//
//   TTBRViewer viewer(form);
//   viewer.ListView = list;                       // or OnNeedViewer by query name
//   int width = viewer.ShowReply(replyText);      // the columns' widths plus 5
//
// Each message of a batch is read by itself, in order: a later message's
// QAK empties the rows again and its RDF replaces the columns.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hl7/typed/gen/tabular.h"

class QTreeWidget;
class QTreeWidgetItem;
class THL7ComboBase;

class TTBRViewer : public QObject {
 public:
  // The owner's choice of list view for a query name; leaving it empty
  // falls back to ListView.
  using TNeedViewerEvent = std::function<void(QObject* sender, const std::string& queryName, QTreeWidget*& listView)>;
  // Turns the number of a row's "NM" second column into an image index and
  // that column's caption.
  using TStatusTranslateEvent =
      std::function<void(QObject* sender, const std::string& queryName, int32_t& index, std::string& caption)>;

  // The data role of column 0 that holds a row's image index.
  static constexpr int kImageIndexRole = Qt::UserRole + 1;

  explicit TTBRViewer(QObject* owner = nullptr);
  ~TTBRViewer() override;

  TNeedViewerEvent OnNeedViewer;
  QPointer<QTreeWidget> ListView;
  TStatusTranslateEvent OnTranslateStatus;

  // Fills the list view from the reply; answers the width budget of the
  // columns set (each column as wide as its maximum width in letters "A",
  // 15 letters for no number, 2 more below 10, at most 1000; their sum plus
  // 5 per RDF).
  // An empty text answers 0 and touches no list view. An ERR segment raises
  // Exception "Error: " and its text after closing the update bracket; the
  // rows added before it stay. Parse errors of the text pass through.
  int32_t ShowReply(const std::string& replyText);

  // The image index a row was given (0 when none was set).
  static int32_t ImageIndex(const QTreeWidgetItem& item);
  // The query tag of the last QAK read.
  const std::string& QueryName() const { return queryName_; }

 private:
  void DoNeedViewer(const std::string& queryName);
  void DoTranslateStatus(int32_t& index, std::string& caption);
  int32_t SetColumns();
  void AddRow(IRDT& row);
  std::string DataType(int32_t column) const;
  static std::string FormattedDate(const std::string& text);

  std::unique_ptr<THL7ComboBase> message_;  // the message and its translator
  QPointer<QTreeWidget> viewer_;
  Ref<IRDF> columnDefs_;
  std::string queryName_;
};
