#pragma once
// TRunCommands: executing the active tab's program on the loaded patient
// record or on test data, the data explorers' views, and the record panel's
// loads (execute.cpp, vmrpanel.cpp), owned by the main window.
#include <QObject>
#include <string>

#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/rttiintf.h"

class QProgressBar;
class TDataExplorerModel;
class TLumora;

class TRunCommands : public QObject {
  Q_OBJECT

 public:
  // Binds actExecute, the view commands and the record panel's loads, and
  // gives the Data Explorer and the VMR tree their node models.
  explicit TRunCommands(TLumora& window);

  // ---- Executing and the data explorers (execute.cpp) ----
  void ExecuteZudaz();
  // Asks for an XML instance file of cls and reads it as the tab's data;
  // false when cancelled.
  bool ChooseTestDataFile(const Ref<IRTTIClass>& cls);
  void ReadTestData(const Ref<IRTTIClass>& cls);
  // Read Test Data for the Model Explorer's focused element (nullptr: none):
  // a class, or a package's "InfrastructureRoot"; anything else is refused.
  void ReadTestDataFor(const Ref<IRTTIElement>& focused);
  void SetResultView(const Ref<IRTTIClassInstance>& object);
  Ref<IRTTIClassInstance> GetViewObject() const;
  void RefreshDataExplorer();

  // ---- Patient-record panel (vmrpanel.cpp) ----
  void LoadVMRFromFile();
  // Through the record web service.
  void LoadVMRFromNet();
  void SetLoadedVMR(const Ref<IRTTIClassInstance>& record);
  // The panel and the VMR page shown while a record cache is registered.
  void RefreshVMRView();

  Ref<IRTTIClassInstance> LoadedVMR;

 private:
  void BindRecordPanel();
  void LoadVMR(bool fromNet);

  TLumora& window_;
  TDataExplorerModel *dataModel_ = nullptr, *vmrModel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;
};
