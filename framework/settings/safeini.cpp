/*
 * Writes the in-memory ini text over its file through ReplaceFile, and turns a failed replacement
 * into the rename exception carrying the errno value.
 */
#include "framework/settings/safeini.h"

#include "framework/core/strutils.h"

void TSafeMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(list);
  ReplaceFile(FileName(), list.Text(), [this](const std::string& temp, int error) {
    throw ESafeIniFileException_RenameFailed("Unable to rename temporary ini \"" + temp + "\" file to real ini file " +
                                             FileName() + " - ini file update failed. errno=" + IntToStr(error));
  });
}
