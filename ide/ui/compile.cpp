// Compiling the active tab: the parse in its own compile context, the
// program it keeps, the messages with their marks in the editor and their
// double-clicks.
#include "ide/ui/compile.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <charconv>
#include <exception>
#include <functional>
#include <sstream>
#include <vector>

#include "framework/ui/memotextfile.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/common_ui/connectguarded.h"
#include "framework/ui/guard.h"
#include "ide/settings.h"
#include "ide/zudazsyntax.h"
#include "ide/ui/editor.h"
#include "ide/ui/execute.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "ide/ui/modelcommands.h"

namespace {
// The gutter's mark of a line that holds code (the gutter's image 9).
constexpr int kCodeMarker = 9;
// The indicator that underlines the text of each message.
constexpr int kMessageIndicator = 8;

QPixmap CodeMark() {
  QPixmap mark(10, 10);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3a, 0x9a, 0x4a));
  painter.drawEllipse(QRectF(2, 2, 6, 6));
  return mark;
}

void PrepareMarks(QsciScintilla& memo) {
  // Drawn on the first call and then kept. A QPixmap needs the application object to exist, so it
  // cannot be built at namespace scope before main runs.
  static const QPixmap mark = CodeMark();
  memo.markerDefine(mark, kCodeMarker);
  memo.indicatorDefine(QsciScintilla::SquiggleIndicator, kMessageIndicator);
  memo.setIndicatorForegroundColor(QColor(0xd0, 0x20, 0x20), kMessageIndicator);
}

// Runs of blanks count as one separator, so a word is never empty.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Succeeds only if the whole text is one decimal number that fits: "12," fails because parsing
// stops at the comma, 99999999999 because it is out of range, and an empty text because it has no
// digits. A minus sign is accepted, so callers must check the range themselves.
bool ReadDecimal(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end;
}
}  // namespace

namespace {
// Runs a command on a double-click with the clicked point, before the
// widget moves its caret there.
class TDoubleClickFilter : public QObject {
 public:
  TDoubleClickFilter(QObject* owner, std::function<void(const QPoint&)> command)
      : QObject(owner), command_(std::move(command)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick)
      RunGuarded([&] { command_(static_cast<QMouseEvent*>(event)->position().toPoint()); });
    // The event still reaches the widget, which then does its own double-click handling.
    return false;
  }

 private:
  std::function<void(const QPoint&)> command_;
};
}  // namespace

TCompileCommands::TCompileCommands(TLumora& window) : QObject(&window), window_(window) {
  window.Bind("actCompile", [this] { CompileZudaz(false); });
  window.Bind("actBuildAll", [this] { CompileZudaz(true); });
  // Messages and the Output lines go back to the place they name.
  ConnectGuarded(window.Pages().CompilerMessages, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item) ShowCompilerMessage(FromQString(item->text()), true);
  });
  QPlainTextEdit* output = window.Pages().MemoOutput;
  auto* filter = new TDoubleClickFilter(output, [this, output](const QPoint& at) {
    const QTextCursor caret = output->cursorForPosition(at);
    if (caret.blockNumber() < output->document()->blockCount())
      ShowCompilerMessage(FromQString(caret.block().text()), true);
  });
  // A scroll area receives its mouse events on the viewport, and the point they carry is in
  // viewport coordinates, which is what cursorForPosition expects.
  output->viewport()->installEventFilter(filter);
}

// The order matters: the result view and the explorer's globals are reset before the parse, the
// explorer is refreshed again after it, and the messages are marked last, when the tab holds those
// of this run.
bool TCompileCommands::CompileZudaz(bool buildAll) {
  // Runs before the check for a tab, so Build All empties the package cache even when there is
  // nothing to compile.
  if (buildAll) ClearZudazPackageCache();
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return false;
  const Ref<IInterface> wait = HourglassCursor();
  window_.Run().SetResultView(nullptr);
  window_.Models().SetExplorerGlobals(nullptr);
  window_.Models().RefreshModelExplorer();
  const bool ok = ParseAndCompile(buildAll);
  // The parse may have made the context a new symbol table.
  window_.Models().RefreshModelExplorer();
  window_.ShowInfoTabsWithLines();
  QsciScintilla* memo = tab->Memo;
  // The clear below works on the current indicator, so that is chosen first. It covers the whole
  // text, because underlines of the last compile may be anywhere.
  memo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kMessageIndicator);
  memo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                      memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  // Only the first message is selected and takes the focus; the later ones are underlined, so the
  // caret stays at the first problem.
  for (int i = 0; i < tab->Messages.Count(); ++i) ShowCompilerMessage(tab->Messages[i], i == 0);
  window_.BringToFront(tab->CompileContext()->ErrorCount == 0 ? window_.Pages().ModelExplorer : window_.Pages().Messages);
  return ok;
}

// Text that parses but has compile errors still returns false. The messages are listed before the
// outcome is looked at, so a failed compile shows them too.
bool TCompileCommands::ParseAndCompile(bool buildAll) {
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return false;
  window_.Run().RefreshDataExplorer();
  window_.OutputFile()->Clear();
  window_.Pages().MemoOutput->setUpdatesEnabled(false);
  // The destructor turns painting back on at each way out, exceptions included; otherwise the
  // Output page would stay frozen.
  struct TRelease {
    QPlainTextEdit* memo;
    ~TRelease() { memo->setUpdatesEnabled(true); }
  } release{window_.Pages().MemoOutput};

  QsciScintilla* memo = tab->Memo;
  PrepareMarks(*memo);
  // The marks go before the parse, so after a failed compile the gutter shows none rather than
  // those of the earlier text.
  memo->markerDeleteAll(kCodeMarker);
  tab->DataObject = nullptr;

  std::string failure;
  bool ok = ParseZudaz(EditorBytes(*memo), failure, buildAll);
  FillCompilerMessages();
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  if (!ok) {
    window_.SetStatusText("ZUDAZ syntax parse failed: " + failure);
  } else if (context->ErrorCount > 0) {
    window_.SetStatusText("ZUDAZ syntax is OK, but has compile errors.");
    ok = false;
  } else {
    tab->Program = context->CreateVM();
    window_.ChangedSinceCompile = false;
    window_.SetStatusText("ZUDAZ is valid, no compile errors found in context of current model");
    for (const Ref<IRTTIDebugInfo>& entry : context->DebugInfoList) {
      const int line = entry->GetLine() - 1;
      if (line < 0 || line >= memo->lines()) continue;
      // Several entries can name the same line. markersAtLine returns one bit for each marker
      // number, here bit 9 (512), and a line that has it already gets no second mark.
      if ((memo->markersAtLine(line) & (1u << kCodeMarker)) == 0) memo->markerAdd(line, kCodeMarker);
    }
  }
  window_.Run().RefreshDataExplorer();
  return ok;
}

void TCompileCommands::FillCompilerMessages() {
  window_.Pages().CompilerMessages->clear();
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return;
  for (int i = 0; i < tab->Messages.Count(); ++i) window_.Pages().CompilerMessages->addItem(ToQString(tab->Messages[i]));
}

// A refused parse and a std::exception both end as false with a text, so the caller has one kind
// of failure to show. Other exception types pass through.
bool TCompileCommands::ParseZudaz(const std::string& text, std::string& failureText, bool buildAll) {
  failureText.clear();
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return false;
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  // The context belongs to the tab, not to this call, so the model, path and rebuild flag are set
  // before each parse. That way a changed setting takes effect, and the flag of a Build All does
  // not carry over to the next plain compile.
  context->SetDefaultModel(DefaultModelOfSetting(window_.DefaultModelName));
  context->SearchPath = window_.SearchPath;
  context->RebuildPackages = buildAll;
  try {
    if (tab->Parser->ParseString(ZudazCompilerText(text))) return true;
    failureText = "failed.";
  } catch (const std::exception& e) {
    failureText = e.what();
  }
  return false;
}

void TCompileCommands::ShowCompilerMessage(const std::string& line, bool select) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  if (words[0] == "OK:" || words[0] == "Fail:") {
    if (words.size() > 1) window_.OpenFile(words[1], true);
    return;
  }
  if (words[0] != "Error:" && words[0] != "Warning:") return;
  int32_t lineNumber = 0, offset = 0;
  // Five words are enough, since the token is optional; the count is tested first so that the
  // indexes after it exist.
  if (words.size() < 5 || words[1] != "line" || words[3] != "offset") return;
  if (!ReadDecimal(words[2], lineNumber) || !ReadDecimal(words[4], offset)) return;
  QsciScintilla* memo = window_.ActiveMemo();
  if (!memo) return;

  const long length = memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const int lineCount = memo->lines();
  long position;
  if (lineNumber == 0 && offset == 0) {
    position = length;  // the row past the last one: the end of the text
  } else {
    const int row = lineNumber - 1;
    // The lexer counts columns from 0 on the first line and from 1 on the others.
    const int column = row > 0 ? offset - 1 : offset;
    // Offset 0 on a later line gives column -1 and is dropped. So is a row outside the text, which
    // can happen when lines were deleted after the compile.
    if (row < 0 || row >= lineCount || column < 0) return;
    // Scintilla positions are byte offsets, so the column is added as a number of bytes from the
    // start of the row.
    position = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(row)) + column;
    if (position > length) position = length;
  }
  // "- message" names no token: the place alone.
  const long count = words.size() > 5 && words[5] != "-" ? static_cast<long>(words[5].size()) : 0;
  // Keeps the range inside the text: with 100 bytes, a token of 5 at position 98 ends at 100.
  const long end = std::min(position + count, length);
  if (select) {
    memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(position), end);
    memo->setFocus();
  } else {
    // A message without a token gives a fill length of 0 and so leaves no underline.
    memo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kMessageIndicator);
    memo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(position),
                        end - position);
    memo->repaint();
  }
}
