#pragma once
// TRemoteCommands: Remote Execute, owned by the main window. The active
// editor's text and the patient id as one JSON request to the remote ZUDAZ
// server; its result or its errors shown in the window.
#include <QObject>
#include <cstdint>
#include <string>

class TLumora;

class TRemoteCommands : public QObject {
  Q_OBJECT

 public:
  // Binds actRemoteExecute.
  explicit TRemoteCommands(TLumora& window);

  void RemoteExecuteZudaz();
  std::string NextRequestId();
  // "http://" + RemoteHost + the query path; a host given as "https://..." keeps its scheme.
  std::string RemoteUrl() const;

  int32_t RequestCounter = 0;

 private:
  TLumora& window_;
};
