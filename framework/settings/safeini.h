#pragma once
// An in-memory ini file that replaces its file on disk without ever leaving
// it half-written (ReplaceFile): several writers of one file, threads or
// program instances, each leave their whole text.
#include <string>

#include "platform/inifiles.h"

class ESafeIniFileException : public EIniFileException {
 public:
  using EIniFileException::EIniFileException;
};
class ESafeIniFileException_RenameFailed : public ESafeIniFileException {
 public:
  using ESafeIniFileException::ESafeIniFileException;
};
// Kept for callers that catch it; the replacement by rename deletes nothing
// beforehand, so it is not raised.
class ESafeIniFileException_DeleteFailed : public ESafeIniFileException {
 public:
  using ESafeIniFileException::ESafeIniFileException;
};

class TSafeMemIniFile : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;

  // Raises EFCreateError / EWriteError when the temporary file cannot be
  // written, and ESafeIniFileException_RenameFailed "Unable to rename
  // temporary ini "<tmp>" file to real ini file <name> - ini file update
  // failed. errno=<n>" when it cannot replace the file; the old file stays
  // whole in both cases.
  void UpdateFile() override;
};
