#pragma once
// "Snomed Lookup", the configuration page of the local SNOMED database:
// whether embedded codes are used, the folder of the database, a test
// search, and the builds of the database from a folder of data files,
// which run on the thread pool while the page stays usable.
//
//   RegisterSnomedLiteConfigFrame(GetFramework());   // lists the page in the editor
//   GetFramework()->GetEditConfig()->EditItem("TFSnomedLite");
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "config/frameworkconfig.h"
#include "config/ui/configeditor.h"

class TebSnomedLiteSelectionCombo;

inline constexpr char kSnomedLiteFrame[] = "TFSnomedLite";
inline constexpr char kSnomedLiteCaption[] = "Snomed Lookup";

class TFSnomedLite : public TConfigPage {
 public:
  TFSnomedLite();

  // Writes the settings when the page was changed, then closes the
  // database, so the next use opens it at the new place.
  void Save() override;
  void Cancel() override {}
  void Help() override;
  void SetController(TConfigController* controller) override { controller_ = controller; }
  // Disables the editor's help button.
  void Activate() override;
  void Deactivate() override {}
  void GetFramework(Ref<IFramework>& framework) override { framework = framework_; }
  int32_t GetEditorValue() override { return 0; }
  void SetFramework(const Ref<IFramework>& framework) override;
  // Loads the settings.
  void SetData(TObject* data) override;

  bool Modified() const { return modified_; }
  TebSnomedLiteSelectionCombo* SelectionCombo() const { return combo_; }

  // The controls' handlers.
  void cbUseEmbeddedClick();
  void edDataPathChange();
  void edDataPathButtonClick();
  void btnTestClick();
  void ebButton1Click();
  void ebButton2Click();

 private:
  // Marks or clears the change, and tells the controller; a page without
  // a controller yet keeps its state.
  void SetModified(bool modified);
  Ref<IFrameworkConfig> Config();
  // "Add Data Files" and "Add AMT Data Files".
  void AddDataFiles(bool amtData);

  QGroupBox* ebGroupBox2;
  QCheckBox* cbUseEmbedded;
  QGroupBox* ebGroupBox1;
  QLineEdit* edDataPath;
  QToolButton* edDataPathButton;
  QPushButton* btnTest;
  QPushButton* ebButton1;
  QPushButton* ebButton2;
  QWidget* pnlSnomedRaft;

  TConfigController* controller_ = nullptr;
  bool modified_ = false;
  bool loading_ = false;
  Ref<IFramework> framework_;
  Ref<IFrameworkConfig> config_;  // fetched on first need
  TebSnomedLiteSelectionCombo* combo_ = nullptr;
};

// Lists "TFSnomedLite" as "Snomed Lookup" in the framework's configuration
// editor (the default framework's when none is given).
void RegisterSnomedLiteConfigFrame(const Ref<IFramework>& framework = {});
