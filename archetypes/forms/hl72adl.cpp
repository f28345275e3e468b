/*
 * Lets the user load HL7 messages, convert one to an archetype, and save or view the result.
 * LoadFile fills cbReport and entryMessages_ in step, so a combo index leads to a message number.
 * Generate selects that message in the decoder, converts it, and sets both archetype_ and the text
 * in memADL. Saving writes the text as it stands in the editor, while the viewer gets archetype_,
 * so typed edits reach the file but not the tree.
 */
#include "archetypes/forms/hl72adl.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "archetypes/convert/hl7toadl.h"
#include "archetypes/forms/archetypeview.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "framework/ui/widgetformview.h"
#include "hl7/processing/requests/hl7combo.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/obr.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/guard.h"
#include "ide/common_ui/imagesdm.h"

namespace {
// Null when there is no framework, so callers test the result before they use it.
Ref<IebFormStorage> FormStorage() {
  Ref<IFramework> framework = GetFramework();
  return framework ? framework->GetFormStorage() : nullptr;
}
}  // namespace

TfrmHL72ADL::TfrmHL72ADL(QWidget* parent)
    : QMainWindow(parent), HL7Combo(new THL7Combo(nullptr)), HL7toADL(new THL7toADL(nullptr)) {
  setObjectName("frmHL72ADL");
  setWindowTitle("HL7 to ADL");
  HL7toADL->FindSnomedCodes = false;

  TBToolbar1 = addToolBar("TBToolbar1");
  TBToolbar1->setObjectName("TBToolbar1");
  TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  TBToolWindow1 = addToolBar("TBToolWindow1");
  TBToolWindow1->setObjectName("TBToolWindow1");
  cbReport = new QComboBox(TBToolWindow1);
  cbReport->setObjectName("cbReport");
  cbReport->setMinimumContentsLength(30);
  TBToolWindow1->addWidget(cbReport);
  ebPageControl1 = new QTabWidget(this);
  ebPageControl1->setObjectName("ebPageControl1");
  TabSheet1 = new QWidget(ebPageControl1);
  TabSheet1->setObjectName("TabSheet1");
  memADL = new QPlainTextEdit(TabSheet1);
  memADL->setObjectName("memADL");
  memADL->setLineWrapMode(QPlainTextEdit::NoWrap);
  memADL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(TabSheet1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memADL);
  ebPageControl1->addTab(TabSheet1, "ADL");
  setCentralWidget(ebPageControl1);

  const std::vector<QPixmap>& images = GetImagesDM()->List("Images").Images;
  auto action = [&](const char* name, const char* caption, const char* hint, size_t image) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    // An image list too short for the index leaves the action without an icon: with six images,
    // Generate (5) gets one and Show (6) does not.
    if (image < images.size()) a->setIcon(images[image]);
    TBToolbar1->addAction(a);
    return a;
  };
  actLoad = action("actLoad", "Load", "Load a HL7 File", 1);
  actGenerate = action("actGenerate", "Generate", "Generate ADL from HL7", 5);
  actSave = action("actSave", "Save", "Save ADL to a file", 2);
  actShow = action("actShow", "Show", "Show in treeview", 6);
  connect(actLoad, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      TFileDialogRequest request{TFileDialogKind::Open, "Load a HL7 File", "HL7 files (*.hl7)|*.hl7|All files (*.*)|*.*"};
      if (auto name = RunFileDialog(this, request)) LoadFile(*name);
    });
  });
  connect(actGenerate, &QAction::triggered, this, [this] { RunGuarded([this] { Generate(); }); });
  connect(actSave, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      TFileDialogRequest request{TFileDialogKind::Save, "Save ADL to a file", "Archetypes (*.adl)|*.adl|All files (*.*)|*.*",
                                 "adl"};
      if (auto name = RunFileDialog(this, request)) SaveADL(*name);
    });
  });
  connect(actShow, &QAction::triggered, this, [this] { RunGuarded([this] { ShowArchetypeView(archetype_); }); });
  // Selection and text changes refresh the buttons by themselves; archetype_ has no signal, so
  // code that sets it must call UpdateActions.
  connect(cbReport, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
  connect(memADL, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
  resize(640, 520);
  UpdateActions();

  // Restoring comes last, when all widgets exist and the default size is set, so a stored
  // placement can replace that size.
  TWidgetFormView view(*this);
  if (const Ref<IebFormStorage> storage = FormStorage()) storage->RestoreForm(view);
}

TfrmHL72ADL::~TfrmHL72ADL() {
  // A placement that cannot be stored is not worth a failed shutdown.
  try {
    TWidgetFormView view(*this);
    // SaveForm goes before UpdateFile so that what it puts into the per-user storage is part of
    // the write.
    if (const Ref<IebFormStorage> storage = FormStorage()) storage->SaveForm(view);
    if (Ref<IFramework> framework = GetFramework())
      if (Ref<IebStorage> user = framework->GetUserStorage()) user->UpdateFile();
  } catch (const std::exception&) {
  }
}

void TfrmHL72ADL::UpdateActions() {
  actGenerate->setEnabled(cbReport->currentIndex() >= 0);
  actSave->setEnabled(!memADL->document()->isEmpty());
  actShow->setEnabled(static_cast<bool>(archetype_));
}

void TfrmHL72ADL::LoadFile(const std::string& fileName) {
  Ref<IInterface> wait = HourglassCursor();
  HL7Combo->LoadFromFile(fileName);
  // Both are emptied together, because the index of an entry in one is its index in the other.
  cbReport->clear();
  entryMessages_.clear();
  THL7MsgTranslator* translator = HL7Combo->GetHL7Decoder();
  translator->SetIndividualMessages(true);
  const int32_t messages = translator->GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    // The segment calls below read the current message. The loop leaves the last one current,
    // which is why Generate selects its own again.
    translator->SetCurrentMessage(m);
    for (int32_t i = 0; i < translator->GetSegmentCount(); ++i) {
      if (translator->GetSegmentName(i) != "OBR") continue;
      if (Ref<IOBR> obr = Supports<IOBR>(translator->GetSegment(i))) {
        // Each entry keeps its message: one without an OBR shifts no other.
        entryMessages_.push_back(m);
        // With an OBR in messages 0 and 2 only, entryMessages_ becomes {0, 2} and combo entry 1
        // means message 2.
        cbReport->addItem(ToQString(obr->GetUniversal_Service_ID()->GetText()));
      }
      // Stops at the first OBR, so a message with several requests still gets one entry.
      break;
    }
  }
  if (cbReport->count() > 0) cbReport->setCurrentIndex(0);
  UpdateActions();
}

void TfrmHL72ADL::Generate() {
  const int entry = cbReport->currentIndex();
  // The index is -1 when nothing is selected.
  if (entry < 0 || static_cast<size_t>(entry) >= entryMessages_.size()) return;
  Ref<IInterface> wait = HourglassCursor();
  HL7Combo->GetHL7Decoder()->SetCurrentMessage(entryMessages_[static_cast<size_t>(entry)]);
  // The result goes into a local first: if Convert or AsADL throws, archetype_ and the shown text
  // stay the matching pair they were.
  Ref<IArchetype> archetype;
  HL7toADL->Convert(*HL7Combo, false, archetype);
  std::string text;
  archetype->AsADL("1.2", text);
  archetype_ = archetype;
  memADL->setPlainText(ToQString(ReplaceAll(text, "\r\n", "\n")));
  UpdateActions();
}

// The text passes through TStringList, so the line ends in the file are those the list writes, not
// the editor's.
void TfrmHL72ADL::SaveADL(const std::string& fileName) {
  TStringList lines;
  lines.SetText(FromQString(memADL->toPlainText()));
  SaveStringToFile(fileName, lines.Text());
}
