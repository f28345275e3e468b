// The file finder over temporary trees: the nearest-entry search, folder
// order, masks, mounts, an unreadable folder and a symlink loop, drives that
// fail, the search window's bars and the choice among several hits.
#include "framework/ui/filefinder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <filesystem>
#include <fstream>

#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"

namespace fs = std::filesystem;

namespace {

// Builds real folder trees under the temp folder and runs the search over them, from single
// helpers up to the finder and its window. TempTree puts the process id in its root's name, so
// test runs side by side do not meet, and clears the root before and after use. The helpers take
// the folder lister as an argument, and the finder and search window hold it in Lister. A test can
// therefore swap ReadFolder for TFaultyLister and make one chosen folder unreadable or failing.
class TempTree {
 public:
  explicit TempTree(const std::string& name) : root_(fs::temp_directory_path() / (name + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TempTree() {
    // Errors go into ec because an exception leaving a destructor would end the program; most
    // trees have no "locked" folder, so the next call often fails.
    std::error_code ec;
    // One test takes all rights from this folder. They must be given back first, or remove_all
    // could not empty it.
    fs::permissions(root_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  std::string Root() const { return root_.string(); }
  std::string Dir(const std::string& rel) const {
    fs::create_directories(root_ / rel);
    return (root_ / rel).string();
  }
  std::string File(const std::string& rel) const {
    fs::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // search starts.
    std::ofstream(root_ / rel) << "x";
    return (root_ / rel).string();
  }

 private:
  fs::path root_;
};

TEST(EbStringList, FindNearest) {
  TebStringList list;
  EXPECT_EQ(list.FindNearest("a"), -1);
  for (const char* s : {"bees", "cat", "ant", "beer", "bee", "bee"}) list.Add(s);
  ASSERT_EQ(list.Count(), 5);  // sorted, the repeat dropped
  // The list is ant, bee, beer, bees, cat, and the answer is the first entry that starts with the
  // text: "b" gives 1, "c" gives 4. The empty text starts every entry and gives 0. If no entry
  // starts with the text the answer is -1, not the closest neighbour.
  const struct {
    const char* text;
    bool ignoreCase;
    int32_t index;
  } cases[] = {{"bee", false, 1}, {"dog", false, -1}, {"", false, 0}, {"b", false, 1}, {"beer", false, 2},
               {"BEE", false, -1}, {"BEE", true, 1}, {"c", false, 4}, {"an", false, 0}, {"zz", false, -1}};
  for (const auto& c : cases) EXPECT_EQ(list.FindNearest(c.text, c.ignoreCase), c.index) << c.text;
  TebStringList greek;
  for (const char* s : {"alpha", "beta", "betamax", "gamma"}) greek.Add(s);
  EXPECT_EQ(greek.FindNearest("bet"), 1);
}

TEST(FileSearch, FoldersDepthFirstRootLastSkippingLinksAndLocked) {
  TempTree tree("ff_order");
  tree.Dir("a/b/c");
  tree.Dir("d/e");
  fs::create_directory_symlink(tree.Root(), tree.Root() + "/a/loop");  // a loop: not followed
  const std::vector<std::string> folders = CollectFolders(tree.Root(), ReadFolder);
  // a, a/b, a/b/c, d, d/e and the root make six; following the link back to the root would add
  // more.
  ASSERT_EQ(folders.size(), 6u);
  EXPECT_EQ(folders.back(), tree.Root());
  // Every folder's descendants follow it at once.
  auto pos = [&](const std::string& rel) {
    // A missing folder gives the list's size, so the comparisons below fail for it. They do not
    // compare a with d, since a directory listing has no fixed order.
    return std::find(folders.begin(), folders.end(), tree.Root() + "/" + rel) - folders.begin();
  };
  EXPECT_EQ(pos("a/b"), pos("a") + 1);
  EXPECT_EQ(pos("a/b/c"), pos("a") + 2);
  EXPECT_EQ(pos("d/e"), pos("d") + 1);
}

TEST(FileSearch, MaskIgnoresCaseAndNeverBecomesAPath) {
  TempTree tree("ff_mask");
  tree.File("Notes.TXT");
  tree.File("notes.txt.bak");
  tree.File("sub/other.txt");
  tree.Dir("notes.txt.d");
  // The mask is compared with the names of files directly in the folder. "notes.*" therefore
  // passes over the folder notes.txt.d, and "sub/other.txt" finds nothing although that file
  // exists. The mask with ".." would lead back to Notes.TXT if it were joined to the path.
  const struct {
    const char* mask;
    std::vector<std::string> hits;
  } cases[] = {{"notes.txt", {"/Notes.TXT"}},
               {"*.txt", {"/Notes.TXT"}},
               {"notes.*", {"/Notes.TXT", "/notes.txt.bak"}},
               {"../ff_mask*/Notes.TXT", {}},
               {"sub/other.txt", {}}};
  for (const auto& c : cases) {
    TebStringList hits;
    FindInFolder(tree.Root(), c.mask, ReadFolder, hits);
    std::vector<std::string> got;
    // Cuts off the root, which differs from run to run, and leaves "/Notes.TXT" for the
    // comparison.
    for (int32_t i = 0; i < hits.Count(); ++i) got.push_back(hits[i].substr(tree.Root().size()));
    EXPECT_EQ(got, c.hits) << c.mask;
  }
}

TEST(FileSearch, LocalDiskDrivesFromTheMountsTable) {
  // Kept are the disk partitions, each mount point once although "/" is listed twice. proc, tmpfs,
  // overlay and the loop device are left out. A space in a mount point is written as \040 in this
  // table and has to be turned back.
  const std::string mounts =
      "/dev/sda2 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sda1 /boot/efi vfat rw 0 0\n"
      "/dev/sdb1 /media/My\\040Disk xfs rw 0 0\n"
      "overlay /var/lib/x overlay rw 0 0\n"
      "/dev/sda2 / ext4 rw,relatime 0 0\n"
      "/dev/loop3 /snap/core squashfs ro 0 0\n";
  EXPECT_EQ(LocalDiskDrives(mounts), (std::vector<std::string>{"/", "/boot/efi", "/media/My Disk"}));
  LocalDiskDrives();  // the real table reads without failing
}

// A lister that cannot read one folder (as a permission does for others
// than root) and that fails outright in another.
struct TFaultyLister {
  std::string unreadable, failing;
  bool operator()(const std::string& folder, std::vector<TFolderEntry>& entries) const {
    // Two different failures: false reports a folder that cannot be read, which the search passes
    // over, while the exception breaks off the work on the whole drive.
    if (folder == unreadable) return false;
    if (folder == failing) throw Exception("I/O error");
    return ReadFolder(folder, entries);
  }
};

TEST(FileFinder, UnreadableFolderDoesNotEndTheSearch) {
  App();
  TempTree tree("ff_locked");
  const std::string locked = tree.Dir("locked");
  tree.File("locked/inner/plan.zudaz");
  tree.File("after/plan.zudaz");
  tree.File("plan.zudaz");
  Tebfilefinder finder(nullptr);
  finder.Lister = TFaultyLister{locked, ""};
  finder.SetFilename("plan.zudaz");
  finder.SetAskUser(false);
  EXPECT_TRUE(finder.Execute(tree.Root()));
  // after/plan.zudaz and the one in the root; the third lies below the unreadable folder.
  EXPECT_EQ(finder.GetFileMatches().Count(), 2);
  EXPECT_EQ(finder.GetSelectedFile(), "");  // several and nobody asked
  // Where permissions hold (not as root), the real listing behaves the same.
  fs::permissions(locked, fs::perms::none);
  finder.Lister = ReadFolder;
  EXPECT_TRUE(finder.Execute(tree.Root()));
  // Root is not held back by permissions and finds the third file too, so 3 is as good as 2.
  EXPECT_GE(finder.GetFileMatches().Count(), 2);
}

TEST(FileFinder, OneHitIsChosenWithoutAsking) {
  App();
  TempTree tree("ff_one");
  const std::string file = tree.File("x/y/Guideline.zudaz");
  Tebfilefinder finder(nullptr);
  EXPECT_EQ(finder.GetDialogCaption(), "Select File you wish to use");
  EXPECT_TRUE(finder.GetAskUser());
  // Without a file name Execute must throw before it searches; FAIL catches a normal return.
  try {
    finder.Execute(tree.Root());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Filename for search not specified");
  }
  // The case differs from the file on disk, and the selected path must carry the spelling on disk.
  finder.SetFilename("guideline.ZUDAZ");
  EXPECT_TRUE(finder.Execute(tree.Root()));
  EXPECT_EQ(finder.GetSelectedFile(), file);
  EXPECT_TRUE(finder.GetFound());
  // The same finder runs again, so the earlier hit must be cleared from both Found and the
  // selected file.
  finder.SetFilename("missing.zudaz");
  EXPECT_FALSE(finder.Execute(tree.Root()));
  EXPECT_FALSE(finder.GetFound());
  EXPECT_EQ(finder.GetSelectedFile(), "");
}

TEST(FileFinder, SeveralHitsAskThroughThePopup) {
  App();
  TempTree tree("ff_ask");
  tree.File("a/plan.zudaz");
  const std::string second = tree.File("b/plan.zudaz");
  Ref<IebFileFinder> finder = GetFramework()->GetFileFinder();
  finder->SetFilename("plan.zudaz");
  finder->SetAskUser(true);
  std::string caption;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    QListWidget* list = w->findChild<QListWidget*>("ListBox1");
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
  });
  EXPECT_TRUE(finder->Execute(tree.Root()));
  EXPECT_EQ(caption, "Select File you wish to use");
  EXPECT_EQ(finder->GetSelectedFile(), second);  // sorted: a, then b
  WhenModal([](QWidget* w) { QTest::keyClick(w->findChild<QListWidget*>("ListBox1"), Qt::Key_Escape); });
  // Two files match again, but giving up the choice makes Execute return false and leaves no file
  // selected.
  EXPECT_FALSE(finder->Execute(tree.Root()));
  EXPECT_EQ(finder->GetSelectedFile(), "");
}

TEST(FileFinder, SearchWindowBarsAndAFailingDrive) {
  App();
  TempTree one("ff_drive1"), two("ff_drive2");
  // p/q is the folder that fails on the first drive. A target.txt also lies in that drive's root
  // and must not appear among the hits, because folders are collected before any is searched.
  const std::string bad = one.Dir("p/q");
  one.File("p/q/r/target.txt");
  one.File("target.txt");
  const std::string hit = two.File("s/target.txt");
  struct TState {
    std::string title, label, folder;
    int drive, drives, dirs, dirsTotal;
    bool drivesShown;
  };
  std::vector<TState> seen;
  bool shot = false;
  // Runs before each folder is searched and stores what the window shows at that moment; the
  // picture is taken once, during the second drive.
  auto record = [&](TfrmSearch& f) {
    seen.push_back({f.windowTitle().toStdString(), f.lblDrives()->text().toStdString(), f.CurrentFolder(),
                    f.pbDrives()->value(), f.pbDrives()->maximum(), f.pbDirectories()->value(),
                    f.pbDirectories()->maximum(), !f.pbDrives()->isHidden()});
    if (!shot && f.CurrentFolder().find("ff_drive2") != std::string::npos) {
      shot = true;
      Screenshot(&f, "frmsearch_partway");
    }
  };
  {
    TfrmSearch form;
    form.Filename = "target.txt";
    form.Lister = TFaultyLister{"", bad};
    // Replaces the list of real disks with the two trees.
    form.Drives = [&] { return std::vector<std::string>{one.Root(), two.Root()}; };
    form.BeforeFolder = record;
    form.show();
    form.SearchAllDrives();
    // The first drive failed while its folders were collected; the second was searched.
    ASSERT_EQ(form.Filelist().Count(), 1);
    EXPECT_EQ(form.Filelist()[0], hit);
    // The failed drive counts as done too, so the bar still reaches its end.
    EXPECT_EQ(form.pbDrives()->value(), 2);
  }
  ASSERT_EQ(seen.size(), 2u);  // two's s and its root
  EXPECT_EQ(seen[0].title, "Searching for: target.txt");
  EXPECT_EQ(seen[0].label, "Drives");
  EXPECT_EQ(seen[0].drive, 1);
  EXPECT_EQ(seen[0].drives, 2);
  EXPECT_EQ(seen[0].dirsTotal, 4);  // twice the folder count, from the count
  // The folder bar covers two passes over two folders: collecting them takes it to 2, then the
  // search sees 2 and 3 out of 4.
  EXPECT_EQ(seen[0].dirs, 2);
  EXPECT_EQ(seen[1].dirs, 3);
  EXPECT_EQ(seen[1].folder, two.Root());
  // record appends, so the first run's entries have to go before the second run is counted.
  seen.clear();
  TfrmSearch form;
  form.Filename = "target.txt";
  form.BeforeFolder = record;
  form.show();
  // This form has the normal lister, so p/q can be read and both target files are found.
  form.SearchFolder(one.Root());
  EXPECT_EQ(form.Filelist().Count(), 2);
  ASSERT_EQ(seen.size(), 4u);  // p, p/q, p/q/r and the root
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].label, "Searching folders");
    EXPECT_FALSE(seen[i].drivesShown);
    // Here 4 is the plain number of folders, not doubled: the bar stands at 0 to 3 before each
    // folder and at 4 after the last.
    EXPECT_EQ(seen[i].dirsTotal, 4);
    EXPECT_EQ(seen[i].dirs, static_cast<int>(i));
  }
  EXPECT_EQ(form.pbDirectories()->value(), 4);
}

}  // namespace
