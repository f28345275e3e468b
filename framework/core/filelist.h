#pragma once
// The sorted names (without folder) of the files in a directory that match
// one or more masks, as the Windows file search finds them: masks ignore
// case, "*" and "?" are wild cards, "*.*" matches every name and a mask
// ending in ".*" also matches names without an extension. Names starting
// with "." count as hidden; folders ("." and ".." never) and special files
// are listed only when FileType asks for them.
//
//   TFileList list;
//   list.SetDirectory(queueDir);
//   list.SetMask("*.oru;*.hl7");
//   list.ReadFileNames();
#include <cstdint>
#include <string>

#include "platform/classes.h"

class EFileListDirectoryNotSet : public Exception {
 public:
  using Exception::Exception;
};

// File attributes; a TFileTypes is a set of them.
enum TFileType : uint8_t {
  ftReadOnly = 1 << 0,
  ftHidden = 1 << 1,
  ftSystem = 1 << 2,
  ftVolumeID = 1 << 3,
  ftDirectory = 1 << 4,
  ftArchive = 1 << 5,
  ftNormal = 1 << 6,
};
using TFileTypes = uint8_t;

class TFileList : public TStringList {
 public:
  // Sorted without regard to case, repeats ignored; FileType ftNormal, Mask "*.*".
  TFileList();

  TFileTypes FileType() const { return fileType_; }
  void SetFileType(TFileTypes types) { fileType_ = types; }
  const std::string& Mask() const { return mask_; }
  // Masks separated by ";".
  void SetMask(const std::string& mask);
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory) { directory_ = directory; }

  // Replaces the list with the matching names. Raises
  // EFileListDirectoryNotSet when Directory is blank; a folder that cannot be
  // read, like a mask that matches nothing, adds nothing.
  virtual void ReadFileNames();

 private:
  TFileTypes fileType_ = ftNormal;
  std::string mask_ = "*.*";
  std::string directory_;
};
