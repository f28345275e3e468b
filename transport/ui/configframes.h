#pragma once
// The application's configuration frames, registered with the framework's
// configuration editor in one fixed order. Transport registers its own
// frames; a library above it (terminology's SNOMED lookup) adds its frame
// at its position with AddApplicationConfigFrame, so transport links nothing
// above it:
//
//   AddApplicationConfigFrame(kFrameSnomedLookup, [](const Ref<IFramework>& fw) {
//     fw->GetEditConfig()->AddItem("TFSnomedLite", "Snomed Lookup", 0, nullptr);
//   });
//   RegisterApplicationConfigFrames();   // calls RegisterConfigFrames(framework)
#include <functional>
#include <string>

#include "framework/core/framework.h"

// The positions, in the order the editor lists them. PGP and HTTP client
// have no frame in this build: it has no PGP engine and one HTTP client,
// which reads no setting. Their positions stay empty. The PKI engine's page
// follows PGP's: the message protection pages come first.
enum TConfigFramePosition : int {
  kFramePGP = 0,
  kFramePKISetup,
  kFrameHTTPClient,
  kFrameSpecificServers,
  kFrameLogging,
  kFrameServerSetup,
  kFrameServerGroups,
  kFrameAutoUpgrade,
  kFrameSnomedLookup,
  kFramePositionCount
};

using TConfigFrameRoutine = std::function<void(const Ref<IFramework>&)>;

// Adds routine at position, after any routine already there; EArgumentError
// for a position outside the list.
void AddApplicationConfigFrame(int position, TConfigFrameRoutine routine);
// Drops every added routine (tests).
void ClearApplicationConfigFrames();

// Adds every frame of this build to framework's editor, in position order.
// AddItem keeps one item per class, so calling it again adds nothing.
void RegisterConfigFrames(const Ref<IFramework>& framework);

// Called after the logging frame saved, e.g. to restart the SQL timing log;
// an empty hook removes it.
void SetLoggingSavedHook(std::function<void()> hook);
void CallLoggingSavedHook();

// The frames' class names and captions.
inline constexpr char kServerSetupFrame[] = "TfraServerSetup";
inline constexpr char kServerSetupCaption[] = "Server Setup";
inline constexpr char kServerGroupsFrame[] = "TfraServerGroups";
inline constexpr char kServerGroupsCaption[] = "Server Groups";
inline constexpr char kSpecificServersFrame[] = "TfraSpecificServers";
inline constexpr char kSpecificServersCaption[] = "Specific Servers";
inline constexpr char kLoggingFrame[] = "TfraLogging";
inline constexpr char kLoggingCaption[] = "Logging";
inline constexpr char kAutoUpgradeFrame[] = "TfraAutoUpgrade";
inline constexpr char kAutoUpgradeCaption[] = "Auto-upgrade";

// The caption a frame of this library is listed under; "" for another class.
std::string OwnFrameCaption(const std::string& className);

// Registers the frame classes with the editor; called by RegisterTransportUi.
void RegisterConfigFrameClasses();
