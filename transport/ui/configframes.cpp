/*
 * Keeps a table of registration routines by position and turns it, merged with the transport's own
 * frames, into items of the configuration editor. One mutex guards the table and the logging hook.
 * Callbacks run on copies taken under that lock, after it is released, so they may call back into
 * these functions.
 */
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
  // Built on first use, so a call made while another unit's statics are being constructed finds it
  // ready.
  static TNoDestructor<TAddedFrames> added;
  return *added;
}

struct TOwnFrame {
  int Position;
  const char* ClassName;
  const char* Caption;
};
constexpr TOwnFrame kOwnFrames[] = {
    {kFrameSpecificServers, kSpecificServersFrame, kSpecificServersCaption},
    {kFrameLogging, kLoggingFrame, kLoggingCaption},
    {kFrameServerSetup, kServerSetupFrame, kServerSetupCaption},
    {kFrameServerGroups, kServerGroupsFrame, kServerGroupsCaption},
    {kFrameAutoUpgrade, kAutoUpgradeFrame, kAutoUpgradeCaption},
};

}  // namespace

std::string OwnFrameCaption(const std::string& className) {
  for (const TOwnFrame& own : kOwnFrames)
    if (SameText(own.ClassName, className)) return own.Caption;
  return "";
}

void AddApplicationConfigFrame(int position, TConfigFrameRoutine routine) {
  // Positions 0 to 8 pass and 9, kFramePositionCount itself, is refused before the table is
  // touched.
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
  // The mutex is not recursive, so a routine that adds another one would block itself if it ran
  // under the lock. Its addition lands in the shared table and takes effect at the next
  // registration.
  std::vector<TConfigFrameRoutine> routines[kFramePositionCount];
  {
    std::lock_guard<std::mutex> g(Added().lock);
    for (int i = 0; i < kFramePositionCount; ++i) routines[i] = Added().routines[i];
  }
  for (int position = 0; position < kFramePositionCount; ++position) {
    // The position loop decides the order, not kOwnFrames. At the same position, own frames come
    // before added routines.
    for (const TOwnFrame& own : kOwnFrames)
      if (own.Position == position) framework->GetEditConfig()->AddItem(own.ClassName, own.Caption, 0, nullptr);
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
    // Copied for the same reason: the hook may replace itself through SetLoggingSavedHook while it
    // runs.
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
