// Compiling the active tab: the parse in its own compile context, the
// program it keeps, the messages with their marks in the editor, and the
// Model Explorer's symbol table.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <charconv>
#include <exception>
#include <sstream>
#include <vector>

#include "framework/ui/memotextfile.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/settings.h"
#include "ide/zudazsyntax.h"
#include "ide/ui/editor.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"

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
  static const QPixmap mark = CodeMark();
  memo.markerDefine(mark, kCodeMarker);
  memo.indicatorDefine(QsciScintilla::SquiggleIndicator, kMessageIndicator);
  memo.setIndicatorForegroundColor(QColor(0xd0, 0x20, 0x20), kMessageIndicator);
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ReadDecimal(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end;
}
}  // namespace

bool TLumora::CompileZudaz(bool buildAll) {
  if (buildAll) ClearZudazPackageCache();
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  const Ref<IInterface> wait = HourglassCursor();
  SetResultView(nullptr);
  SetExplorerGlobals(nullptr);
  RefreshModelExplorer();
  const bool ok = ParseAndCompile(buildAll);
  // The parse may have made the context a new symbol table.
  RefreshModelExplorer();
  ShowInfoTabsWithLines();
  QsciScintilla* memo = tab->Memo;
  memo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kMessageIndicator);
  memo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                      memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  for (int i = 0; i < tab->Messages.Count(); ++i) ShowCompilerMessage(tab->Messages[i], i == 0);
  BringToFront(tab->CompileContext()->ErrorCount == 0 ? tsModelExplorer_ : tsMessages_);
  return ok;
}

bool TLumora::ParseAndCompile(bool buildAll) {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  RefreshDataExplorer();
  outputFile_->Clear();
  memoOutput_->setUpdatesEnabled(false);
  struct TRelease {
    QPlainTextEdit* memo;
    ~TRelease() { memo->setUpdatesEnabled(true); }
  } release{memoOutput_};

  QsciScintilla* memo = tab->Memo;
  PrepareMarks(*memo);
  memo->markerDeleteAll(kCodeMarker);
  tab->DataObject = nullptr;

  std::string failure;
  bool ok = ParseZudaz(EditorBytes(*memo), failure, buildAll);
  FillCompilerMessages();
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  if (!ok) {
    SetStatusText("ZUDAZ syntax parse failed: " + failure);
  } else if (context->ErrorCount > 0) {
    SetStatusText("ZUDAZ syntax is OK, but has compile errors.");
    ok = false;
  } else {
    tab->Program = context->CreateVM();
    ChangedSinceCompile = false;
    SetStatusText("ZUDAZ is valid, no compile errors found in context of current model");
    for (const Ref<IRTTIDebugInfo>& entry : context->DebugInfoList) {
      const int line = entry->GetLine() - 1;
      if (line < 0 || line >= memo->lines()) continue;
      if ((memo->markersAtLine(line) & (1u << kCodeMarker)) == 0) memo->markerAdd(line, kCodeMarker);
    }
  }
  RefreshDataExplorer();
  return ok;
}

void TLumora::FillCompilerMessages() {
  compilerMessages_->clear();
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return;
  for (int i = 0; i < tab->Messages.Count(); ++i) compilerMessages_->addItem(ToQString(tab->Messages[i]));
}

bool TLumora::ParseZudaz(const std::string& text, std::string& failureText, bool buildAll) {
  failureText.clear();
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  context->SetDefaultModel(DefaultModelOfSetting(DefaultModelName));
  context->SearchPath = SearchPath;
  context->RebuildPackages = buildAll;
  try {
    if (tab->Parser->ParseString(ZudazCompilerText(text))) return true;
    failureText = "failed.";
  } catch (const std::exception& e) {
    failureText = e.what();
  }
  return false;
}

void TLumora::ShowCompilerMessage(const std::string& line, bool select) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  if (words[0] == "OK:" || words[0] == "Fail:") {
    if (words.size() > 1) OpenFile(words[1], true);
    return;
  }
  if (words[0] != "Error:" && words[0] != "Warning:") return;
  int32_t lineNumber = 0, offset = 0;
  if (words.size() < 5 || words[1] != "line" || words[3] != "offset") return;
  if (!ReadDecimal(words[2], lineNumber) || !ReadDecimal(words[4], offset)) return;
  QsciScintilla* memo = ActiveMemo();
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
    if (row < 0 || row >= lineCount || column < 0) return;
    position = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(row)) + column;
    if (position > length) position = length;
  }
  // "- message" names no token: the place alone.
  const long count = words.size() > 5 && words[5] != "-" ? static_cast<long>(words[5].size()) : 0;
  const long end = std::min(position + count, length);
  if (select) {
    memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(position), end);
    memo->setFocus();
  } else {
    memo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kMessageIndicator);
    memo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(position),
                        end - position);
    memo->repaint();
  }
}

Ref<IRTTIGlobals> TLumora::ExplorerGlobals() const {
  if (explorerGlobals_) return explorerGlobals_;
  Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext();
  return context ? context->SymbolTable : nullptr;
}

void TLumora::SetExplorerGlobals(const Ref<IRTTIGlobals>& globals) {
  Ref<IRTTIGlobals> previous = std::move(explorerGlobals_);
  explorerGlobals_ = globals;
  if (previous && previous != globals) previous->Clear();
}
