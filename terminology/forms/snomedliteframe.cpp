/*
 * Builds the settings page and moves two values, the embedded-codes flag and the data folder,
 * between its controls and the SNOMED configuration. SetData fills the controls, user edits go
 * through SetModified, which also tells the controller, and Save writes back only when modified_
 * is set. The add buttons ask the database manager whether data is present and queue a build when
 * it is not. Config asks the framework given to SetFramework, so that call comes before SetData.
 */
#include "terminology/forms/snomedliteframe.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/gen/terminology.h"
#include "framework/threads/sharedpool.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "terminology/forms/snomedlitecombo.h"
#include "terminology/local_db/snomedlite.h"
#include "terminology/local_db/snomedlitebuilder.h"

TFSnomedLite::TFSnomedLite() {
  setObjectName(kSnomedLiteFrame);
  resize(460, 380);
  auto* layout = new QVBoxLayout(this);

  ebGroupBox2 = new QGroupBox("Snomed", this);
  ebGroupBox2->setObjectName("ebGroupBox2");
  auto* snomed = new QVBoxLayout(ebGroupBox2);
  cbUseEmbedded = new QCheckBox("Use Embedded Codes", ebGroupBox2);
  cbUseEmbedded->setObjectName("cbUseEmbedded");
  snomed->addWidget(cbUseEmbedded);
  layout->addWidget(ebGroupBox2);

  ebGroupBox1 = new QGroupBox("Path to Data Files", this);
  ebGroupBox1->setObjectName("ebGroupBox1");
  auto* path = new QHBoxLayout(ebGroupBox1);
  edDataPath = new QLineEdit(ebGroupBox1);
  edDataPath->setObjectName("edDataPath");
  edDataPathButton = new QToolButton(ebGroupBox1);
  edDataPathButton->setObjectName("edDataPathButton");
  edDataPathButton->setText("...");
  path->addWidget(edDataPath);
  path->addWidget(edDataPathButton);
  layout->addWidget(ebGroupBox1);

  auto* buttons = new QHBoxLayout;
  btnTest = new QPushButton("Test Lookup", this);
  btnTest->setObjectName("btnTest");
  ebButton1 = new QPushButton("Add Data Files", this);
  ebButton1->setObjectName("ebButton1");
  ebButton2 = new QPushButton("Add AMT Data Files", this);
  ebButton2->setObjectName("ebButton2");
  buttons->addWidget(btnTest);
  buttons->addWidget(ebButton1);
  buttons->addWidget(ebButton2);
  buttons->addStretch();
  layout->addLayout(buttons);

  pnlSnomedRaft = new QWidget(this);
  pnlSnomedRaft->setObjectName("pnlSnomedRaft");
  new QVBoxLayout(pnlSnomedRaft);
  pnlSnomedRaft->hide();
  layout->addWidget(pnlSnomedRaft);
  layout->addStretch();

  // Wraps a handler for use as a slot: an exception is left to RunGuarded instead of passing
  // through Qt's event dispatch, which does not support it.
  auto guarded = [](TFSnomedLite* page, void (TFSnomedLite::*handler)()) {
    return [page, handler] { RunGuarded([page, handler] { (page->*handler)(); }); };
  };
  // clicked comes from the user and not from setChecked, while textChanged also follows setText;
  // that is why SetData needs loading_ to keep a freshly loaded page from counting as modified.
  connect(cbUseEmbedded, &QCheckBox::clicked, this, guarded(this, &TFSnomedLite::cbUseEmbeddedClick));
  connect(edDataPath, &QLineEdit::textChanged, this, guarded(this, &TFSnomedLite::edDataPathChange));
  connect(edDataPathButton, &QToolButton::clicked, this, guarded(this, &TFSnomedLite::edDataPathButtonClick));
  connect(btnTest, &QPushButton::clicked, this, guarded(this, &TFSnomedLite::btnTestClick));
  connect(ebButton1, &QPushButton::clicked, this, guarded(this, &TFSnomedLite::ebButton1Click));
  connect(ebButton2, &QPushButton::clicked, this, guarded(this, &TFSnomedLite::ebButton2Click));
}

void TFSnomedLite::SetFramework(const Ref<IFramework>& framework) {
  framework_ = framework;
  // A configuration fetched from the previous framework must not outlive the switch; Config
  // fetches a new one on demand.
  config_ = nullptr;
}

Ref<IFrameworkConfig> TFSnomedLite::Config() {
  if (!config_) config_ = GetFrameworkConfig(framework_.get());
  return config_;
}

void TFSnomedLite::SetModified(bool modified) {
  if (loading_ || !controller_) return;
  modified_ = modified;
  if (modified)
    controller_->AddModifiedFrame(this);
  else
    controller_->RemoveModifiedFrame(this);
}

void TFSnomedLite::SetData(TObject*) {
  loading_ = true;
  try {
    Ref<ISnomedConfig> snomed = Config()->GetSnomedConfig();
    cbUseEmbedded->setChecked(snomed->GetUseEmbedded());
    edDataPath->setText(ToQString(snomed->GetTablePath()));
    // The combo is made on the first load and kept, so loading the page again does not add a
    // second one.
    if (!combo_) {
      combo_ = new TebSnomedLiteSelectionCombo(pnlSnomedRaft);
      combo_->setObjectName("SnomedLiteCombo");
      pnlSnomedRaft->layout()->addWidget(combo_);
    }
  } catch (...) {
    // Left set, the flag would make SetModified ignore later edits, and Save would skip them.
    loading_ = false;
    throw;
  }
  loading_ = false;
  modified_ = false;
}

void TFSnomedLite::Save() {
  if (!modified_) return;
  Ref<ISnomedConfig> snomed = Config()->GetSnomedConfig();
  snomed->SetUseEmbedded(cbUseEmbedded->isChecked());
  snomed->SetTablePath(FromQString(edDataPath->text()));
  // The new values are stored first, then the open database is closed. SetModified(false) comes
  // last, so if a step throws the page still counts as changed and Save can be repeated.
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->CloseDatabase();
  SetModified(false);
}

void TFSnomedLite::Help() { MessageBox("No help currenly available!", ApplicationTitle(), MB_OK); }

void TFSnomedLite::Activate() {
  if (controller_ && controller_->HelpButton) controller_->HelpButton->setEnabled(false);
}

void TFSnomedLite::cbUseEmbeddedClick() { SetModified(true); }

void TFSnomedLite::edDataPathChange() { SetModified(true); }

void TFSnomedLite::edDataPathButtonClick() {
  TFileDialogRequest request{TFileDialogKind::Folder, "Path to Data Files", "", "", 0, FromQString(edDataPath->text())};
  if (std::optional<std::string> folder = RunFileDialog(this, request)) {
    edDataPath->setText(ToQString(*folder));
    // Choosing the folder already shown raises no textChanged, so the choice is marked as a change
    // here.
    SetModified(true);
  }
}

void TFSnomedLite::btnTestClick() {
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  // Reports whether the non-AMT data is available; no lookup is run.
  MessageBox(manager->IsAvailable(false) ? "True" : "False", ApplicationTitle(), MB_OK);
}

void TFSnomedLite::AddDataFiles(bool amtData) {
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  // Checked before a folder is asked for, so data of the requested kind that is already available
  // is not built a second time.
  if (manager->IsAvailable(amtData)) {
    MessageBox("Data has already been loaded", ApplicationTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  TFileDialogRequest request{TFileDialogKind::Folder, amtData ? "Add AMT Data Files" : "Add Data Files"};
  // No folder means the dialog was cancelled. Otherwise the job goes to the pool, and a refused
  // job raises an exception, so the user is not left waiting for a build that was not queued.
  if (std::optional<std::string> folder = RunFileDialog(this, request))
    if (!ThreadPoolAddJob(Ref<IMclThreadHandler>(new TebSnomedLiteBuilder(*folder))))
      throw Exception("The database cannot be built while the program shuts down");
}

void TFSnomedLite::ebButton1Click() { AddDataFiles(false); }

void TFSnomedLite::ebButton2Click() { AddDataFiles(true); }

void RegisterSnomedLiteConfigFrame(const Ref<IFramework>& framework) {
  Ref<IFramework> fw = framework ? framework : ::GetFramework();
  fw->GetEditConfig()->AddItem(kSnomedLiteFrame, kSnomedLiteCaption, 0, nullptr);
}
