// The patient-record panel of the run commands: loading the typed patient's record through the
// registered cache, from its extract file or from the record web service.
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <limits>

#include "framework/ui/screenutils.h"
#include "ide/ui/dataexplorer.h"
#include "ide/ui/execute.h"
#include "ide/ui/lumora.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/vmrcache.h"
#include "platform/dialogs.h"

void TRunCommands::BindRecordPanel() {
  window_.Bind("actLoadVMR", [this] { LoadVMRFromFile(); });
  window_.Bind("actLoadVMRfromNet", [this] { LoadVMRFromNet(); });
}

void TRunCommands::LoadVMRFromFile() { LoadVMR(false); }

void TRunCommands::LoadVMRFromNet() { LoadVMR(true); }

void TRunCommands::LoadVMR(bool fromNet) {
  Ref<IVMRCacheSingleton> cache = GetVMRCache();
  cache->Setroot_dir(window_.VMRRootDir);
  const Ref<IInterface> wait = HourglassCursor();
  if (!loadProgress_) {
    loadProgress_ = new QProgressBar(window_.statusBar());
    loadProgress_->setObjectName("LoadProgress");
    loadProgress_->setMaximumWidth(200);
    loadProgress_->setTextVisible(false);
    window_.statusBar()->addPermanentWidget(loadProgress_);
    loadProgress_->hide();
  }
  // The load runs here on the main thread: its reports are painted directly
  // and no events are processed, so no input arrives and no other command
  // starts while it runs.
  Ref<IVMRLoadProgress> progress = Supports<IVMRLoadProgress>(cache);
  std::string shown;
  struct TEnd {
    TLumora* window;
    Ref<IVMRLoadProgress> progress;
    QProgressBar* bar;
    const std::string& shown;
    ~TEnd() {
      if (progress) progress->SetLoadProgress({});
      bar->hide();
      // A finished load leaves no phase behind as if it still ran.
      if (!shown.empty()) window->SetStatusText("");
    }
  } end{&window_, progress, loadProgress_, shown};
  if (progress) {
    progress->SetLoadProgress([this, &shown](const std::string& phase, int64_t done, int64_t total) {
      if (phase != shown) {
        shown = phase;
        window_.SetStatusText(phase);
      }
      if (total <= 0) return;
      // Bytes as they are, scaled down only past the bar's int range.
      const int64_t scale = total / std::numeric_limits<int>::max() + 1;
      loadProgress_->setRange(0, static_cast<int>(total / scale));
      loadProgress_->setValue(static_cast<int>(std::min(done, total) / scale));
      if (!loadProgress_->isVisible()) loadProgress_->show();
      loadProgress_->repaint();
    });
  }
  Ref<IOCLString> id = TOCLString::Create(window_.GetPIDText());
  Ref<IVMRBase> record = fromNet ? cache->load(id) : cache->loadFromFile(id);
  SetLoadedVMR(record);
  window_.ShowInfoTab(window_.Pages().VMR, true);
  window_.Pages().Info->setCurrentWidget(window_.Pages().VMR);
  // An empty tab alone would read as an empty record.
  if (!record) {
    const std::string pid = window_.GetPIDText();
    MessageBox(fromNet ? "The record service has no record for PID " + pid
                       : "No record file for PID " + pid + " in " + cache->Getroot_dir(),
               "Load VMR", MB_OK | MB_ICONWARNING);
  }
}

void TRunCommands::SetLoadedVMR(const Ref<IRTTIClassInstance>& record) {
  LoadedVMR = record;
  RefreshVMRView();
}

void TRunCommands::RefreshVMRView() {
  const bool registered = VMRCacheRegistered();
  const TLumora::TPages& pages = window_.Pages();
  pages.PIDPanel->setVisible(registered);
  window_.ShowInfoTab(pages.VMR, registered);
  vmrModel_->Refresh();
  pages.VMRTree->repaint();
}
