#pragma once
// TMemoTabSheet: one ZUDAZ editor tab of the main window. It holds its
// editor and owns its own ZUDAZ 1.1 parser, whose compile context keeps the
// tab's messages, symbol table and program state; a tab's parser is never
// shared.
#include <QWidget>
#include <string>

#include "ide/completion.h"
#include "platform/classes.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/runtime/zudazvm.h"

class QTabWidget;
class QsciScintilla;

class TMemoTabSheet : public QWidget {
  Q_OBJECT

 public:
  // Creates the parser and keeps its parse tree (for token hints).
  explicit TMemoTabSheet(QWidget* owner = nullptr);
  ~TMemoTabSheet() override;

  Zudaz_rev2a_norwYaccClass* CompileContext() const { return Parser->GetCompiler(); }
  // Stores the editor and puts it into the tab.
  void SetMemo(QsciScintilla* memo);
  // The page control whose tab shows the caption.
  void SetPageControl(QTabWidget* pageControl) { pageControl_ = pageControl; }
  // Stores the expanded name; the caption becomes DisplayName.
  void SetFileName(const std::string& fileName);
  // FileName's file-name part.
  std::string DisplayName() const;
  // No display name and no text.
  bool IsEmpty() const;
  // The tab's caption ("New file" for an untitled tab).
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // The compile context's diagnostics; declared first, so it outlives the parser.
  TStringList Messages;
  std::string FileName;
  QsciScintilla* Memo = nullptr;  // owned by the window
  Ref<IRTTIClassInstance> ViewObject;
  Ref<IZudazV1_1Parser> Parser;
  Ref<IRTTIClassInstance> ResultObject;
  Ref<IRTTIClassInstance> DataObject;
  std::string TestDataFile;
  Ref<IZudazVM> Program;
  // The completion look-up of this editor: it keeps what it read of the
  // text before the caret's statement, never any compile state.
  TCompletionLookup Lookup;

 private:
  QTabWidget* pageControl_ = nullptr;
  std::string caption_;
};

// The expanded form of a file name: absolute, "." and ".." resolved.
std::string ExpandFileName(const std::string& fileName);
