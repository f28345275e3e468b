/*
 * Builds a list of folders first and matches file names in them second, so the number of folders
 * is known before the search starts. Both steps read folders through a TFolderLister, so they work
 * on whatever entries that callback supplies. Tebfilefinder::Execute runs a TfrmSearch on the
 * window thread and copies its hits back; without a QApplication it makes the same calls on its
 * own thread. One hit is taken as it is, and several may go to the pop-up list.
 */
#include "framework/ui/filefinder.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/core/framework.h"
#include "framework/ui/guithread.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"

namespace {
// The root "/" already ends in a slash, so "/" and "home" give "/home" and not "//home".
std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The mounts table escapes blanks, tabs, newlines and backslashes as octal.
std::string UnescapeMountField(const std::string& field) {
  // "/mnt/My\040Disk" becomes "/mnt/My Disk": octal 040 is 32, the blank. A backslash without
  // three octal digits after it is copied as it stands.
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    auto octal = [&](size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      // Together with the loop's own step this passes the backslash and its three digits.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Appends the folders below folder, but not folder itself, which the caller adds. The device stays
// that of the root through the whole recursion.
void Collect(const std::string& folder, uint64_t device, const TFolderLister& lister,
             std::vector<std::string>& folders) {
  std::vector<TFolderEntry> entries;
  // An unreadable folder is already in the list by now; it just gains nothing below it.
  if (!lister(folder, entries)) return;
  for (const TFolderEntry& e : entries) {
    if (!e.Folder || e.Device != device) continue;
    const std::string path = Join(folder, e.Name);
    // Added before descending, which puts a parent ahead of its subfolders.
    folders.push_back(path);
    Collect(path, device, lister, folders);
  }
}
}  // namespace

bool ReadFolder(const std::string& folder, std::vector<TFolderEntry>& entries) {
  entries.clear();
  // The deleter closes the directory on every way out, and is not run when opendir gave null.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return false;
  while (dirent* d = readdir(dir.get())) {
    const std::string name = d->d_name;
    // Collect would descend into "." without end if these were listed.
    if (name == "." || name == "..") continue;
    const std::string path = Join(folder, name);
    struct stat st;
    // lstat describes a link itself, not its target, so a link to a directory never gets Folder
    // set. An entry that vanished since readdir is dropped.
    if (lstat(path.c_str(), &st) != 0) continue;
    TFolderEntry e;
    e.Name = name;
    e.Device = static_cast<uint64_t>(st.st_dev);
    if (S_ISDIR(st.st_mode)) {
      e.Folder = true;
    } else if (S_ISLNK(st.st_mode)) {
      struct stat target;
      // stat follows the link: a dangling one fails here, and one to a directory is no regular
      // file, so neither can be a hit.
      e.File = stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    } else {
      e.File = S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(e));
  }
  return true;
}

std::vector<std::string> LocalDiskDrives(const std::string& mountsText) {
  // File systems that live on a local disk.
  static const std::set<std::string> kDiskTypes = {"ext2", "ext3",  "ext4",  "xfs",   "btrfs",   "vfat",
                                                   "exfat", "ntfs", "ntfs3", "f2fs",  "jfs",     "reiserfs",
                                                   "zfs",  "hfsplus", "fuseblk", "msdos", "nilfs2"};
  std::vector<std::string> drives;
  std::set<std::string> seen;
  std::istringstream lines(mountsText);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    // Blanks separate the fields, so the escapes may be undone only after the split.
    if (!(fields >> device >> mountPoint >> type)) continue;
    if (!kDiskTypes.count(type) || device.rfind("/dev/", 0) != 0) continue;
    const std::string path = UnescapeMountField(mountPoint);
    // A path mounted over more than once is listed once, at its first place.
    if (seen.insert(path).second) drives.push_back(path);
  }
  return drives;
}

std::vector<std::string> LocalDiskDrives() {
  // Read as a stream: the kernel's tables report no size.
  std::ifstream mounts("/proc/self/mounts");
  std::stringstream text;
  // If the table cannot be opened, nothing is inserted and the list of drives comes out empty.
  text << mounts.rdbuf();
  return LocalDiskDrives(text.str());
}

std::vector<std::string> CollectFolders(const std::string& root, const TFolderLister& lister) {
  std::vector<std::string> folders;
  struct stat st;
  // stat follows a link, so a root that is a link to a folder is walked on its target's device. If
  // stat fails, the list holds just the root.
  if (stat(root.c_str(), &st) == 0) Collect(root, static_cast<uint64_t>(st.st_dev), lister, folders);
  folders.push_back(root);
  return folders;
}

void FindInFolder(const std::string& folder, const std::string& mask, const TFolderLister& lister,
                  TStringList& hits) {
  // Adds to hits without clearing it, so callers gather many folders in one list. The mask "*.txt"
  // matches "Notes.TXT".
  std::vector<TFolderEntry> entries;
  if (!lister(folder, entries)) return;
  for (const TFolderEntry& e : entries)
    if (e.File && fnmatch(mask.c_str(), e.Name.c_str(), FNM_CASEFOLD) == 0) hits.Add(Join(folder, e.Name));
}

// ---- TfrmSearch ---------------------------------------------------------

TfrmSearch::TfrmSearch(QWidget* parent) : QWidget(parent) {
  setObjectName("frmSearch");
  setWindowTitle("Looking for:");
  resize(360, 130);
  lblDrives_ = new QLabel("Drives", this);
  lblDrives_->setObjectName("lblDrives");
  drives_ = new QProgressBar(this);
  drives_->setObjectName("pbDrives");
  auto* lblDirectories = new QLabel("Directories", this);
  lblDirectories->setObjectName("lblDirectories");
  directories_ = new QProgressBar(this);
  directories_->setObjectName("pbDirectories");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblDrives_);
  layout->addWidget(drives_);
  layout->addWidget(lblDirectories);
  layout->addWidget(directories_);
}

void TfrmSearch::SearchFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // Set ahead of the callback, so that BeforeFolder can ask for CurrentFolder().
    current_ = folder;
    if (BeforeFolder) BeforeFolder(*this);
    // The search occupies the window's own thread; without this the bars would not repaint until
    // it ended.
    QCoreApplication::processEvents();
    FindInFolder(folder, Filename, Lister, filelist_);
    // Counts on from the present value, as SearchFolder starts the bar at 0 and SearchAllDrives at
    // its middle.
    directories_->setValue(directories_->value() + 1);
  }
}

// Unlike SearchAllDrives, lets an exception from the search reach the caller.
void TfrmSearch::SearchFolder(const std::string& folder) {
  lblDrives_->setText("Searching folders");
  drives_->hide();
  setWindowTitle(ToQString("Searching for: " + Filename));
  directories_->reset();
  const std::vector<std::string> folders = CollectFolders(folder, Lister);
  directories_->setRange(0, static_cast<int>(folders.size()));
  directories_->setValue(0);
  SearchFolders(folders);
}

void TfrmSearch::SearchAllDrives() {
  drives_->reset();
  directories_->reset();
  setWindowTitle(ToQString("Searching for: " + Filename));
  const std::vector<std::string> drives = Drives();
  drives_->setRange(0, static_cast<int>(drives.size()));
  for (size_t i = 0; i < drives.size(); ++i) {
    try {
      drives_->setValue(static_cast<int>(i));
      QCoreApplication::processEvents();
      directories_->setRange(0, 1500);
      const std::vector<std::string> folders = CollectFolders(drives[i], Lister);
      const int count = static_cast<int>(folders.size());
      // Collecting counts as the first half: with 10 folders the bar runs to 20, starts at 10 and
      // gains one per folder searched.
      directories_->setRange(0, 2 * count);
      directories_->setValue(count);
      SearchFolders(folders);
    } catch (const std::exception&) {
      // A drive that fails leaves the others to be searched.
    }
  }
  drives_->setValue(static_cast<int>(drives.size()));
}

// ---- Tebfilefinder ------------------------------------------------------

Tebfilefinder::Tebfilefinder(TComponent* owner) : Implements(owner) {}

bool Tebfilefinder::Execute(const std::string& folder) {
  selectedFile_.clear();
  if (filename_.empty()) throw Exception("Filename for search not specified");
  fileMatches_.Clear();
  // Capturing by reference is sound because the call waits for the lambda to end. The window is
  // created and destroyed on the window thread, and the hits are returned as a copy made before it
  // goes.
  const std::optional<TStringList> found = RunOnGuiThread([&] {
    auto form = std::make_unique<TfrmSearch>();
    form->Filename = filename_;
    form->Lister = Lister;
    form->Drives = Drives;
    form->BeforeFolder = BeforeFolder;
    form->show();
    if (!folder.empty())
      form->SearchFolder(folder);
    else
      form->SearchAllDrives();
    return form->Filelist();
  });
  if (found) {
    fileMatches_.AddStrings(*found);
  } else {
    // No QApplication: the same search without a window.
    std::vector<std::string> roots = folder.empty() ? Drives() : std::vector<std::string>{folder};
    for (const std::string& root : roots) {
      try {
        for (const std::string& f : CollectFolders(root, Lister)) FindInFolder(f, filename_, Lister, fileMatches_);
      } catch (const std::exception&) {
        // A folder the caller named passes its failure on; a failing drive is skipped, as in the
        // window.
        if (!folder.empty()) throw;
      }
    }
  }
  if (fileMatches_.Count() == 1) {
    selectedFile_ = fileMatches_[0];
    return true;
  }
  if (fileMatches_.Empty()) return false;
  // Several hits without a question count as success, but selectedFile_ stays empty; the caller
  // reads GetFileMatches().
  if (!askUser_) return true;
  const int32_t chosen = GetFramework()->GetPopup()->SelectFromTStrings(fileMatches_, dialogCaption_);
  // An index outside the list means no choice. The matches are kept, so GetFound() still answers
  // true.
  if (chosen < 0 || chosen >= fileMatches_.Count()) return false;
  selectedFile_ = fileMatches_[chosen];
  return true;
}
