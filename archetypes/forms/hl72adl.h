#pragma once
// The HL7-to-ADL form: a file of HL7 v2 messages loaded, one entry per
// message with an OBR (its first request's service text), the chosen
// message converted to an ADL 1.2 archetype, shown as text, saved, and
// opened in an archetype viewer. The IDE makes one at start-up.
#include <QMainWindow>
#include <memory>
#include <vector>

#include "archetypes/model/adlmodel.h"

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class THL7Combo;
class THL7toADL;

class TfrmHL72ADL : public QMainWindow {
  Q_OBJECT

 public:
  // Restores its placement from the form storage.
  explicit TfrmHL72ADL(QWidget* parent = nullptr);
  // Saves its placement and writes the per-user storage out.
  ~TfrmHL72ADL() override;

  void LoadFile(const std::string& fileName);
  void Generate();
  void SaveADL(const std::string& fileName);
  const Ref<IArchetype>& Archetype() const { return archetype_; }
  // The message number of each entry of cbReport.
  const std::vector<int32_t>& EntryMessages() const { return entryMessages_; }
  THL7toADL& Converter() { return *HL7toADL; }

  QToolBar* TBToolbar1;
  QToolBar* TBToolWindow1;
  QComboBox* cbReport;
  QTabWidget* ebPageControl1;
  QWidget* TabSheet1;
  QPlainTextEdit* memADL;
  QAction *actLoad, *actGenerate, *actSave, *actShow;

 private:
  void UpdateActions();

  std::unique_ptr<THL7Combo> HL7Combo;
  std::unique_ptr<THL7toADL> HL7toADL;
  std::vector<int32_t> entryMessages_;
  Ref<IArchetype> archetype_;
};
