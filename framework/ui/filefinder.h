#pragma once
// The file finder service (IebFileFinder): searches one folder tree, or
// every local disk, for files of a name while the "Looking for:" window
// shows its progress, then lets the user pick one of several hits through
// the pop-up list service.
//
//   Ref<IebFileFinder> finder = GetFramework()->GetFileFinder();
//   finder->SetFilename("*.zudaz");
//   if (finder->Execute(folder)) open(finder->GetSelectedFile());
//
// The name is a mask ("*", "?") matched ignoring case against the entries
// of each folder; it never becomes part of a path. A drive is searched
// without entering another mount or following symbolic links to folders.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/ui/eblist.h"

class QLabel;
class QProgressBar;

struct TFolderEntry {
  std::string Name;
  // A folder to descend into: a directory, not a link, on Device.
  bool Folder = false;
  // A file that may be a hit (a link to one counts).
  bool File = false;
  uint64_t Device = 0;
};
// The entries of folder but "." and ".."; false when it cannot be read.
using TFolderLister = std::function<bool(const std::string& folder, std::vector<TFolderEntry>& entries)>;
// The roots of the drives to search.
using TDriveList = std::function<std::vector<std::string>()>;

// The file system's listing.
bool ReadFolder(const std::string& folder, std::vector<TFolderEntry>& entries);
// Mount points of local disk file systems in /proc/self/mounts, in its order.
std::vector<std::string> LocalDiskDrives();
// The same from the text of a mounts table.
std::vector<std::string> LocalDiskDrives(const std::string& mountsText);
// The folders below root, depth first (each folder, then the folders below
// it, before its next sibling), and root last. Folders on another device than
// root are left out; an unreadable folder has no folders below it.
std::vector<std::string> CollectFolders(const std::string& root, const TFolderLister& lister);
// Full paths of the files in folder whose names match mask, ignoring case.
void FindInFolder(const std::string& folder, const std::string& mask, const TFolderLister& lister,
                  TStringList& hits);

class TfrmSearch : public QWidget {
 public:
  explicit TfrmSearch(QWidget* parent = nullptr);

  std::string Filename;
  TFolderLister Lister = ReadFolder;
  TDriveList Drives = [] { return LocalDiskDrives(); };
  // Called before each folder is searched (the bars as they are then).
  std::function<void(TfrmSearch&)> BeforeFolder;

  void SearchFolder(const std::string& folder);
  // Each drive in turn; a drive whose search fails is left for the next.
  void SearchAllDrives();
  const TStringList& Filelist() const { return filelist_; }

  QProgressBar* pbDrives() const { return drives_; }
  QProgressBar* pbDirectories() const { return directories_; }
  QLabel* lblDrives() const { return lblDrives_; }
  // The folder being searched.
  const std::string& CurrentFolder() const { return current_; }

 private:
  void SearchFolders(const std::vector<std::string>& folders);

  QProgressBar* drives_;
  QProgressBar* directories_;
  QLabel* lblDrives_;
  TStringList filelist_;
  std::string current_;
};

class Tebfilefinder : public Implements<TInterfacedComponent, IebFileFinder> {
 public:
  explicit Tebfilefinder(TComponent* owner);

  // Searches folder, or every drive when it is empty; see the header text.
  // Exception "Filename for search not specified" without a Filename.
  bool Execute(const std::string& folder) override;
  bool GetAskUser() override { return askUser_; }
  std::string GetDialogCaption() override { return dialogCaption_; }
  const TStringList& GetFileMatches() override { return fileMatches_; }
  std::string GetFilename() override { return filename_; }
  bool GetFound() override { return !fileMatches_.Empty(); }
  std::string GetSelectedFile() override { return selectedFile_; }
  void SetAskUser(bool value) override { askUser_ = value; }
  void SetDialogCaption(const std::string& caption) override { dialogCaption_ = caption; }
  void SetFilename(const std::string& fileName) override { filename_ = fileName; }

  // What the search window uses.
  TFolderLister Lister = ReadFolder;
  TDriveList Drives = [] { return LocalDiskDrives(); };
  std::function<void(TfrmSearch&)> BeforeFolder;

 private:
  TebStringList fileMatches_;
  std::string filename_;
  bool askUser_ = true;
  std::string selectedFile_;
  std::string dialogCaption_ = "Select File you wish to use";
};
