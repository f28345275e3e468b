#include "transport/ui/configframes.h"

#include <mutex>
#include <vector>

#include "config/ui/configeditor.h"
#include "framework/app/services.h"
#include "platform/nodestructor.h"
#include "platform/sysutils.h"
#include "transport/ui/configframeforms.h"

namespace {

struct TAddedFrames {
  std::mutex lock;
  std::vector<TConfigFrameRoutine> routines[kFramePositionCount];
  std::function<void()> loggingSaved;
};

TAddedFrames& Added() {
  static TNoDestructor<TAddedFrames> added;
  return *added;
}

void AddOwn(const Ref<IFramework>& framework, const char* className, const char* caption) {
  framework->GetEditConfig()->AddItem(className, caption, 0, nullptr);
}

}  // namespace

void AddApplicationConfigFrame(int position, TConfigFrameRoutine routine) {
  if (position < 0 || position >= kFramePositionCount)
    throw EListError("Configuration frame position " + std::to_string(position) + " out of bounds");
  std::lock_guard<std::mutex> g(Added().lock);
  Added().routines[position].push_back(std::move(routine));
}

void ClearApplicationConfigFrames() {
  std::lock_guard<std::mutex> g(Added().lock);
  for (auto& list : Added().routines) list.clear();
}

void RegisterConfigFrames(const Ref<IFramework>& framework) {
  if (!framework || !framework->GetEditConfig()) return;
  std::vector<TConfigFrameRoutine> routines[kFramePositionCount];
  {
    std::lock_guard<std::mutex> g(Added().lock);
    for (int i = 0; i < kFramePositionCount; ++i) routines[i] = Added().routines[i];
  }
  for (int position = 0; position < kFramePositionCount; ++position) {
    switch (position) {
      case kFrameSpecificServers: AddOwn(framework, kSpecificServersFrame, kSpecificServersCaption); break;
      case kFrameLogging: AddOwn(framework, kLoggingFrame, kLoggingCaption); break;
      case kFrameServerSetup: AddOwn(framework, kServerSetupFrame, kServerSetupCaption); break;
      case kFrameServerGroups: AddOwn(framework, kServerGroupsFrame, kServerGroupsCaption); break;
      case kFrameAutoUpgrade: AddOwn(framework, kAutoUpgradeFrame, kAutoUpgradeCaption); break;
      default: break;
    }
    for (const TConfigFrameRoutine& routine : routines[position])
      if (routine) routine(framework);
  }
}

void SetLoggingSavedHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(Added().lock);
  Added().loggingSaved = std::move(hook);
}

void CallLoggingSavedHook() {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> g(Added().lock);
    hook = Added().loggingSaved;
  }
  if (hook) hook();
}

void RegisterConfigFrameClasses() {
  RegisterConfigPage<TfraServerSetup>(kServerSetupFrame);
  RegisterConfigPage<TfraServerGroups>(kServerGroupsFrame);
  RegisterConfigPage<TfraSpecificServers>(kSpecificServersFrame);
  RegisterConfigPage<TfraLogging>(kLoggingFrame);
  RegisterConfigPage<TfraAutoUpgrade>(kAutoUpgradeFrame);
}
