// The editor's three windows over real pages, driven by object name with the
// modal loop running, a fake login service and message boxes recorded.
#include "config/ui/configeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

#include "config/launch/configwiki.h"
#include "config/launch/tests/launchertesting.h"
#include "config/ui/configforms.h"
#include "config/ui/tests/configtesting.h"
#include "config/ui/tests/fakelogin.h"
#include "framework/app/framework.h"
#include "framework/core/exceptions.h"
#include "framework/ui/tests/uitesting.h"

namespace {
using Log = std::vector<std::string>;

// Pages, refusal mode and login state live in process-wide statics, so a test could inherit what
// the last one left. SetUp puts them back to known values, and code under test reads them at the
// moment of each call.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The comma expression registers the page classes on the first test and yields true; later
    // tests skip it, as a function-local static is initialised once per process.
    static const bool registered = (RegisterTestPages(), true);
    (void)registered;
    CallLog().clear();
    Refusal() = TRefusal::WithMessage;
    // Level 7 sets the bits 1, 2 and 4, so items with rights 0 to 7 show and one with rights 8
    // stays hidden. Several tests below use 8 for that.
    FakeLogin() = {true, 7};
  }
  void TearDown() override { FakeLogin() = {true, 7}; }

  // A fresh list of the default framework with these (class, caption, rights) items.
  static Ref<TConfigItemList> ListOf(const std::vector<std::tuple<std::string, std::string, uint32_t>>& items) {
    Ref<TConfigItemList> list(new TConfigItemList());
    // AddItem does not add a class twice, so a repeated class name in items gives a shorter list
    // than was passed in.
    for (const auto& [cls, caption, rights] : items) list->AddItem(cls, caption, rights, nullptr);
    return list;
  }
  // The log since the last call.
  static Log Take() {
    // CallLog() is a reference to the shared log, so it is copied before the clear. Tests call
    // this inside the modal callback to cut the log into the steps they compare.
    Log log = CallLog();
    CallLog().clear();
    return log;
  }
  // The calls a page gets when it is first shown, in order. Activate comes last, once framework,
  // controller and data are set. A page made just to be saved gets the first three without
  // Activate.
  static Log Made(const std::string& page) {
    return {page + ".SetFramework", page + ".SetController", page + ".SetData", page + ".Activate"};
  }
  static Log Concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  static QStringList Entries(QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    return entries;
  }

  // Takes over the message box hook for the length of one test and answers IDOK, so an error shown
  // by a form is recorded instead of waiting for a user.
  BoxRecorder boxes_;
};

// Answers nullptr while the form holds no widget of that name, which is how a test sees that a
// page was not made.
QWidget* PageIn(QWidget* form, const char* name) { return form->findChild<QWidget*>(name); }
TLogPage* LogPage(QWidget* form, const char* name) { return dynamic_cast<TLogPage*>(PageIn(form, name)); }
// The button is dereferenced unchecked, so the name must be one the form has.
bool Enabled(QWidget* form, const char* name) { return form->findChild<QPushButton*>(name)->isEnabled(); }
}  // namespace

// A page shows when the level holds all the bits of its rights, not just one, and not when it is
// merely the larger number. Level 4 shows "Four", but not "Five" (5 & 4 is 4, not 5) and not "One"
// (1 & 4 is 0). Rights 0 ask for nothing and show at any level, and a user who is not logged in
// counts as level 0.
TEST_F(EditorTest, VisibilityByRightsLevelAndLogin) {
  const struct {
    bool loggedIn;
    uint32_t level;
    QStringList shown;
  } rows[] = {
      {true, 7, {"Open", "Five", "Four", "One"}},
      {true, 4, {"Open", "Four"}},
      {true, 5, {"Open", "Five", "Four", "One"}},
      {true, 1, {"Open", "One"}},
      {true, 0, {"Open"}},
      {false, 7, {"Open"}},
  };
  for (const auto& r : rows) {
    FakeLogin() = {r.loggedIn, r.level};
    EXPECT_EQ(CurrentUserLevel(), r.loggedIn ? r.level : 0u);
    Ref<TConfigItemList> list =
        ListOf({{"TPageA", "Open", 0}, {"TPageB", "Five", 5}, {"TRefusingPage", "Four", 4}, {"TNoContractPage", "One", 1}});
    QStringList shown;
    // The callback is set up before EditAll, because EditAll does not return until the form
    // closes. It must therefore end by closing the form itself, and results leave it through
    // captured locals.
    WhenModal([&](QWidget* form) {
      shown = Entries(form->findChild<QListWidget*>("ListBox1"));
      Click(form, "btnCancel");
    });
    EXPECT_FALSE(list->EditAll());
    EXPECT_EQ(shown, r.shown) << r.level << " " << r.loggedIn;
  }
  EXPECT_TRUE(PageVisible(0, 0));
  EXPECT_TRUE(PageVisible(5, 7));
  EXPECT_FALSE(PageVisible(5, 4));
  // The top bit is a right like the others: 0x80000000 & 0x7FFFFFFF is 0, so the page is hidden. A
  // signed comparison would take the rights for a negative number and let it through.
  EXPECT_FALSE(PageVisible(0x80000000u, 0x7FFFFFFFu));
}

// Items are known by class name, ignoring case. Adding "tpagea" after "TPageA" answers index 0 and
// leaves the first caption, rights and data as they were; the next new class still gets index 2,
// so the repeats took no place.
TEST_F(EditorTest, AddItemAnswersTheIndexOfNewAndListedItems) {
  Ref<TConfigItemList> list(new TConfigItemList());
  TObject data;
  EXPECT_EQ(list->AddItem("TPageA", "A", 0, &data), 0);
  EXPECT_EQ(list->AddItem("TPageB", "B", 3, nullptr), 1);
  EXPECT_EQ(list->AddItem("tpagea", "other caption", 9, nullptr), 0);
  EXPECT_EQ(list->AddItem("TPAGEB", "B", 3, nullptr), 1);
  EXPECT_EQ(list->AddItem("TRefusingPage", "R", 0, nullptr), 2);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item(0).Caption(), "A");
  EXPECT_EQ(list->Item(0).Rights(), 0u);
  EXPECT_EQ(list->Item(0).Data(), &data);
  EXPECT_EQ(list->Item(1).Rights(), 3u);
}

TEST_F(EditorTest, TheFrameworkHandsOutOneRegisteredList) {
  Ref<IEditConfig> a = GetFramework()->GetEditConfig();
  Ref<IEditConfig> b = GetFramework()->GetEditConfig();
  ASSERT_TRUE(a);
  // Both calls must answer the same object, so items added through one reference are seen through
  // the other.
  EXPECT_EQ(a.get(), b.get());
  auto* list = dynamic_cast<TConfigItemList*>(a.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ClassName(), "TConfigItemList");
  EXPECT_EQ(list->Framework().get(), GetFramework().get());
}

// Each form opens at the size of its widest page, made once to be measured
// before any is shown: a later page is never cut and the form does not jump.
TEST_F(EditorTest, EachFormOpensAtItsWidestPagesSize) {
  // The minimum of 900 by 500 is well over the 300 by 200 the other log pages ask for, so a form
  // sized by its first page alone would be too small for this one.
  static const bool registered = (RegisterConfigPage("TWidePage", [] {
                                    auto* page = new TLogPage("W");
                                    page->setMinimumSize(900, 500);
                                    return page;
                                  }),
                                  true);
  (void)registered;
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}, {"TWidePage", "Wide", 0}});
  QSize opened, later;
  QRect area, page;
  WhenModal([&](QWidget* form) {
    // Pending layout and resize events have to run first, or the sizes read here would be those
    // from before the form settled.
    QApplication::processEvents();
    opened = form->size();
    // Selecting the wide page must not resize the form, so the size is taken on both sides of this
    // step.
    form->findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
    QApplication::processEvents();
    later = form->size();
    area = form->findChild<QWidget*>("pnlFrame")->rect();
    page = PageIn(form, "W")->geometry();
    Click(form, "btnCancel");
  });
  EXPECT_FALSE(list->EditAll());
  EXPECT_EQ(later, opened);
  // Geometry is relative to the parent and rect() starts at 0,0, so equality means the page fills
  // the area exactly, with no margin.
  EXPECT_EQ(page, area);
  EXPECT_GE(page.width(), 900);
  EXPECT_GE(page.height(), 500);
  Take();

  // The single-page form as well.
  WhenModal([&](QWidget* form) {
    QApplication::processEvents();
    area = form->findChild<QWidget*>("TabPanel")->rect();
    page = PageIn(form, "W")->geometry();
    Click(form, "btnCancel");
  });
  // EditConfigFrame shows a tab form with one tab, so the page area measured above is TabPanel and
  // not pnlFrame.
  EditConfigFrame("TWidePage", "Wide", nullptr, GetFramework());
  EXPECT_EQ(page, area);
  EXPECT_GE(page.width(), 900);
  Take();
}

// Pages are visited as A, R, B but saved as A, B, R, which tells list order from visiting order.
// The second "TPageA" adds no item, so A is saved once.
TEST_F(EditorTest, ListFormVisitsPagesAndOKSavesThemInListOrder) {
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}, {"TPageB", "Page B", 0}, {"TRefusingPage", "Page R", 0},
                                      {"TPageA", "dropped", 0}});
  // SetUp leaves R refusing with a message. It has to let go here, or the move from row 2 to row 1
  // would be undone.
  Refusal() = TRefusal::None;
  Log shown, visited;
  bool applyOff = false, applyOn = false;
  bool fills = false;
  WhenModal([&](QWidget* form) {
    shown = Take();
    applyOff = !Enabled(form, "btnApply");
    auto* frame = form->findChild<QWidget*>("pnlFrame");
    QApplication::processEvents();
    fills = PageIn(form, "A")->geometry() == frame->rect();
    Screenshot(form, "config_list_form");
    auto* box = form->findChild<QListWidget*>("ListBox1");
    box->setCurrentRow(2);
    LogPage(form, "R")->Edit();
    applyOn = Enabled(form, "btnApply");
    box->setCurrentRow(1);
    visited = Take();
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditAll());
  EXPECT_EQ(shown, Made("A"));
  EXPECT_TRUE(applyOff);
  EXPECT_TRUE(applyOn);
  EXPECT_TRUE(fills) << "the page is laid out over the whole page area";
  EXPECT_EQ(visited, Concat({{"A.Deactivate"}, Made("R"), {"R.Deactivate"}, Made("B")}));
  // OK: the page in view first, then every loaded page in list order; closing frees them.
  EXPECT_EQ(Take(), (Log{"B.Deactivate", "A.Save", "B.Save", "R.Save", "A.Free", "B.Free", "R.Free"}));
  // The list outlives the form, but its items drop their pages when the form closes, so the next
  // edit makes them afresh.
  EXPECT_FALSE(list->Item(0).Loaded());
}

// Page B is never selected, so it is never made and gets no Cancel. The second run logs the full
// set of first calls for A again, because closing the first form freed its page.
TEST_F(EditorTest, ListFormCancelReachesLoadedPagesOnly) {
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}, {"TPageB", "Page B", 0}});
  WhenModal([&](QWidget* form) { Click(form, "btnCancel"); });
  EXPECT_FALSE(list->EditAll());
  EXPECT_EQ(Take(), Concat({Made("A"), {"A.Cancel", "A.Free"}}));
  // Escape cancels the same way.
  WhenModal([&](QWidget* form) { QTest::keyClick(form, Qt::Key_Escape); });
  EXPECT_FALSE(list->EditAll());
  EXPECT_EQ(Take(), Concat({Made("A"), {"A.Cancel", "A.Free"}}));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// Modified pages are kept as a set, not a count: two Edits followed by one Revert turn Apply off
// again, where a count would still stand at 1.
TEST_F(EditorTest, ListFormApplySavesAndKeepsThePageOpen) {
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}, {"TPageB", "Page B", 0}});
  Log applied;
  bool onWhileEdited = false, offAfterRevert = false, offAfterApply = false, stillShown = false;
  WhenModal([&](QWidget* form) {
    Take();
    TLogPage* a = LogPage(form, "A");
    a->Edit();
    a->Edit();
    onWhileEdited = Enabled(form, "btnApply");
    a->Revert();
    offAfterRevert = !Enabled(form, "btnApply");
    a->Edit();
    Click(form, "btnApply");
    applied = Take();
    offAfterApply = !Enabled(form, "btnApply");
    stillShown = a->isVisible() && form->isVisible();
    Click(form, "btnCancel");
  });
  // Cancel after Apply still answers false, although the page was saved. The result tells how the
  // form was closed, not whether anything was written.
  EXPECT_FALSE(list->EditAll());
  EXPECT_TRUE(onWhileEdited);
  EXPECT_TRUE(offAfterRevert);
  EXPECT_TRUE(offAfterApply);
  EXPECT_TRUE(stillShown);
  // Apply deactivates the page and saves it without a new Activate, though the page stays in view.
  // A page must bear a further Deactivate later without an Activate in between.
  EXPECT_EQ(applied, (Log{"A.Deactivate", "A.Save"}));
  EXPECT_EQ(Take(), (Log{"A.Cancel", "A.Free"}));
}

// The page in view is asked before a row change, Apply and OK alike. A refusal stops the action
// there: the row returns to 0, page B is not made and nothing is saved. An ordinary exception is
// shown in a box, while EAbort refuses without one.
TEST_F(EditorTest, ListFormARefusedChangeKeepsThePage) {
  Ref<TConfigItemList> list = ListOf({{"TRefusingPage", "Page R", 0}, {"TPageB", "Page B", 0}});
  Log refused, okRefused, silent;
  int row = -1;
  bool rStillShown = false;
  size_t silentBoxes = 0;
  WhenModal([&](QWidget* form) {
    Take();
    auto* box = form->findChild<QListWidget*>("ListBox1");
    box->setCurrentRow(1);
    row = box->currentRow();
    rStillShown = PageIn(form, "R")->isVisible();
    refused = Take();
    Click(form, "btnOK");
    okRefused = Take();
    Refusal() = TRefusal::Silent;
    // Apply is disabled until a page is modified, and click() does nothing on a disabled button,
    // so without this Edit the Apply below would not reach the page.
    LogPage(form, "R")->Edit();
    Click(form, "btnApply");
    Click(form, "btnOK");
    silent = Take();
    silentBoxes = boxes_.Boxes().size();
    Refusal() = TRefusal::None;
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditAll());
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(rStillShown);
  EXPECT_EQ(refused, Log{"R.Deactivate"});
  EXPECT_EQ(okRefused, Log{"R.Deactivate"});  // nothing saved
  EXPECT_EQ(silent, (Log{"R.Deactivate", "R.Deactivate"}));
  EXPECT_EQ(silentBoxes, 2u);  // the silent abort added none
  EXPECT_EQ(boxes_.Boxes(), (Log{"Finish this page first", "Finish this page first"}));
  EXPECT_EQ(boxes_.Flags().front(), MB_OK | MB_ICONERROR);
  // The earlier refusals leave no trace: once the page gives way, OK deactivates, saves and closes
  // as usual.
  EXPECT_EQ(Take(), (Log{"R.Deactivate", "R.Save", "R.Free"}));
}

// A page that cannot be made is reported each time its entry is selected, and the form stays
// usable. The first box comes from row 0 on opening, the second from row 1, the third from going
// back. OK then finds no page to ask or save and still answers true.
TEST_F(EditorTest, PagesThatCannotBeMadeAreReported) {
  Ref<TConfigItemList> list = ListOf({{"TNoContractPage", "Plain", 0}, {"TMissingPage", "Missing", 0}});
  WhenModal([&](QWidget* form) {
    auto* box = form->findChild<QListWidget*>("ListBox1");
    box->setCurrentRow(1);
    box->setCurrentRow(0);  // made before without the contract: refused again
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditAll());
  EXPECT_EQ(boxes_.Boxes(), (Log{"IConfigEditor interface not supported by TNoContractPage",
                                 "Class TMissingPage not found",
                                 "IConfigEditor interface not supported by TNoContractPage"}));
  // Called directly, the factory raises; it is the form that turns the exception into a box.
  EXPECT_THROW(CreateConfigPage("TMissingPage"), EClassNotFound);
}

TEST_F(EditorTest, EditAllCaptionAndOtherResults) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  // The global storage is shared with the other tests, so the display name is kept here and
  // written back at the end.
  const std::string saved = storage->ReadString("SERVER", "DISPLAYNAME", "");
  const std::string kind = FrameworkTypeName(GetFramework()->GetFrameworkType()) + " " +
                           ProductNumberToName(GetFramework()->GetProduct());
  EXPECT_EQ(kind, "Client ZUDAZ IDE");
  // Without a display name the application's title stands in.
  const struct {
    const char* displayName;
    std::string caption;
  } rows[] = {{"North Clinic", "Configuration Editor - North Clinic (" + kind + ")"},
              {"", "Configuration Editor - " + ApplicationTitle() + " (" + kind + ")"}};
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}});
  for (const auto& r : rows) {
    storage->WriteString("SERVER", "DISPLAYNAME", r.displayName);
    QString caption;
    WhenModal([&](QWidget* form) {
      caption = form->windowTitle();
      // 5 is neither Accepted (1) nor Rejected (0), so running the form raises instead of
      // answering true or false.
      static_cast<QDialog*>(form)->done(5);
    });
    try {
      list->EditAll();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unhandled exit strategy in TConfigItemList");
    }
    EXPECT_EQ(caption.toStdString(), r.caption);
    // done() goes past both the OK and the Cancel path, so the page is neither saved nor
    // cancelled, yet it is still freed when the exception leaves EditAll.
    EXPECT_EQ(Take(), Concat({Made("A"), {"A.Free"}}));
  }
  storage->WriteString("SERVER", "DISPLAYNAME", saved);
}

// The page name in the link is made from the caption: blanks become underscores, and "&" and the
// brackets are dropped. "Mail & SMTP (2)" gives "Mail__SMTP_2", with two underscores from the
// blanks on either side of the "&".
TEST_F(EditorTest, HelpAndF1OpenTheItemsHelpPage) {
  FakeXdgOpen desktop;
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Mail & SMTP (2)", 0}, {"TPageB", "Page B", 0}});
  WhenModal([&](QWidget* form) {
    Click(form, "btnHelp");
    form->findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
    // The key goes to the list box, which has the user's focus in practice, and must still reach
    // the form. The form acts on the release of F1, not on the press.
    QTest::keyRelease(form->findChild<QListWidget*>("ListBox1"), Qt::Key_F1);
    Click(form, "btnCancel");
  });
  list->EditAll();
  const std::string base = std::string(kConfigWikiBase) + "config_ui_tests/Configuration/";
  EXPECT_EQ(desktop.SortedLog(2), "[" + base + "Mail__SMTP_2]\n[" + base + "Page_B]\n");
}

// Help runs the page's own Help in this form, and F1 is not bound, so the log holds a single
// "A.Help". A null framework is accepted too: the page gets the same first calls.
TEST_F(EditorTest, TabFormForOnePage) {
  TObject data;
  Log shown;
  WhenModal([&](QWidget* form) {
    shown = Take();
    TLogPage* a = LogPage(form, "A");
    EXPECT_EQ(a->Data(), &data);
    EXPECT_EQ(a->Framework().get(), GetFramework().get());
    EXPECT_EQ(form->windowTitle(), "Configuration Editor");
    EXPECT_EQ(form->findChild<QTabBar*>("TabControl")->tabText(0), "Page A");
    EXPECT_TRUE(form->findChild<QWidget*>("TabPanel")->isAncestorOf(a));
    Screenshot(form, "config_tab_form");
    Click(form, "btnHelp");
    QTest::keyRelease(form, Qt::Key_F1);  // nothing here
    Click(form, "btnOK");
  });
  EXPECT_TRUE(EditConfigFrame("TPageA", "Page A", &data, GetFramework()));
  EXPECT_EQ(shown, Made("A"));
  EXPECT_EQ(Take(), (Log{"A.Help", "A.Deactivate", "A.Save", "A.Free"}));
  WhenModal([&](QWidget* form) { Click(form, "btnCancel"); });
  EXPECT_FALSE(EditConfigFrame("TPageA", "Page A", nullptr, nullptr));
  EXPECT_EQ(Take(), Concat({Made("A"), {"A.Cancel", "A.Free"}}));
}

// A page with no help turns Help off as it is shown; the editor enables Help
// before it shows a page, so Help stays off there and comes back for the
// next page, in the list form and the tab form alike.
TEST_F(EditorTest, HelpStaysOffOnAPageThatTurnsItOff) {
  struct TNoHelpPage : TLogPage {
    TNoHelpPage() : TLogPage("N") {}
    void Activate() override {
      TLogPage::Activate();
      if (Controller() && Controller()->HelpButton) Controller()->HelpButton->setEnabled(false);
    }
  };
  static const bool registered = (RegisterConfigPage<TNoHelpPage>("TNoHelpPage"), true);
  (void)registered;
  Ref<TConfigItemList> list = ListOf({{"TNoHelpPage", "No Help", 0}, {"TPageB", "Page B", 0}});
  FakeXdgOpen desktop;
  std::vector<bool> listForm, tabForm;
  WhenModal([&](QWidget* form) {
    auto* entries = form->findChild<QListWidget*>("ListBox1");
    // The first page was activated when the form was shown, so it has already turned Help off by
    // now.
    listForm.push_back(Enabled(form, "btnHelp"));
    Click(form, "btnHelp");  // nothing: it is off
    entries->setCurrentRow(1);
    listForm.push_back(Enabled(form, "btnHelp"));
    entries->setCurrentRow(0);
    listForm.push_back(Enabled(form, "btnHelp"));
    Click(form, "btnCancel");
  });
  {
    // The block destroys this form before the tab form is built over the same list, so the second
    // form starts with items that hold no pages.
    TTimConfigEditForm listed(*list);  // its pages go with it
    RunConfigForm(listed);
  }
  WhenModal([&](QWidget* form) {
    auto* bar = form->findChild<QTabBar*>("TabControl");
    tabForm.push_back(Enabled(form, "btnHelp"));
    bar->setCurrentIndex(1);
    tabForm.push_back(Enabled(form, "btnHelp"));
    bar->setCurrentIndex(0);
    tabForm.push_back(Enabled(form, "btnHelp"));
    Click(form, "btnCancel");
  });
  {
    TConfigEditForm tabbed(*list);
    RunConfigForm(tabbed);
  }
  EXPECT_EQ(listForm, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(tabForm, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(desktop.Log(), "") << "Help opened a page for a page without help";
}

// A refused tab change puts the bar back on tab 0 and makes no page B. "Hidden" needs right 8,
// which level 7 lacks (8 & 7 is 0), so two tabs are left of three items.
TEST_F(EditorTest, TabFormRefusedTabChangeAndApply) {
  Ref<TConfigItemList> list = ListOf({{"TRefusingPage", "Page R", 0}, {"TPageB", "Page B", 0}, {"TPageA", "Hidden", 8}});
  Log refused, moved, applied;
  int tab = -1, tabs = 0;
  WhenModal([&](QWidget* form) {
    auto* bar = form->findChild<QTabBar*>("TabControl");
    tabs = bar->count();
    Take();
    bar->setCurrentIndex(1);
    tab = bar->currentIndex();
    refused = Take();
    Refusal() = TRefusal::None;
    bar->setCurrentIndex(1);
    moved = Take();
    LogPage(form, "B")->Edit();
    Click(form, "btnApply");
    applied = Take();
    EXPECT_FALSE(Enabled(form, "btnApply"));
    Click(form, "btnCancel");
  });
  // The form lives on the stack until the test ends, so its pages are still there when the log is
  // read below, and no Free shows up in it.
  TConfigEditForm form(*list);
  EXPECT_FALSE(RunConfigForm(form));
  EXPECT_EQ(tabs, 2);
  EXPECT_EQ(tab, 0);
  EXPECT_EQ(refused, Log{"R.Deactivate"});
  EXPECT_EQ(boxes_.Boxes(), Log{"Finish this page first"});
  EXPECT_EQ(moved, Concat({{"R.Deactivate"}, Made("B")}));
  // Apply deactivates just the page in view but saves each loaded page, in tab order: R is saved
  // although only B was edited.
  EXPECT_EQ(applied, (Log{"B.Deactivate", "R.Save", "B.Save"}));
  EXPECT_EQ(Take(), (Log{"R.Cancel", "B.Cancel"}));
}

TEST_F(EditorTest, EditConfigFrameAtOpensBesideItsAnchor) {
  QWidget window;
  window.setObjectName("AnchorWindow");
  window.resize(420, 300);
  window.move(200, 180);
  auto* anchor = new QPushButton("PKI Options", &window);
  anchor->setGeometry(60, 90, 140, 30);
  window.show();
  // The window must be on the screen before the anchor's position is read, as the window system
  // may still move it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The form opens 30 pixels left of and above the anchor's top left corner. With the window's
  // contents at (200, 180), the anchor lies at (260, 270) and the form at (230, 240).
  const QPoint expected = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(30, 30);
  QPoint at;
  QString caption;
  WhenModal([&](QWidget* form) {
    at = form->pos();
    caption = form->windowTitle();
    // Both windows as they sit on the screen.
    QPixmap shot(1000, 800);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    painter.drawPixmap(window.pos(), window.grab());
    painter.drawPixmap(form->pos(), form->grab());
    painter.setPen(QPen(Qt::red, 2));  // where the anchor lies under the editor
    painter.drawRect(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
    painter.end();
    QDir().mkpath("screenshots");
    shot.save("screenshots/config_frame_at_anchor.png");
    Click(form, "btnOK");
  });
  EXPECT_TRUE(EditConfigFrameAt("TPageA", "PKI Options", nullptr, GetFramework(), anchor));
  EXPECT_EQ(at, expected);
  // The form opened at an anchor has a fixed title; the caption passed in is not used for it.
  EXPECT_EQ(caption, "Edit Property");
}

TEST_F(EditorTest, SingleFormForAVisibleAndAHiddenPage) {
  Ref<TConfigItemList> list = ListOf({{"TPageA", "Page A", 0}, {"TPageB", "Page B", 8}});
  QString caption;
  WhenModal([&](QWidget* form) {
    caption = form->windowTitle();
    EXPECT_TRUE(form->findChild<QWidget*>("pnlFrame")->isAncestorOf(PageIn(form, "A")));
    Screenshot(form, "config_single_form");
    LogPage(form, "A")->Edit();
    Click(form, "btnApply");
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditItem("tpagea"));
  EXPECT_EQ(caption, "Page A");
  // Apply and OK each run the whole deactivate and save sequence, so OK saves again even when
  // nothing changed after Apply.
  EXPECT_EQ(Take(), Concat({Made("A"), {"A.Deactivate", "A.Save", "A.Deactivate", "A.Save", "A.Free"}}));
  // Level 7 lacks right 8: nothing shown, but OK makes the page and saves it.
  bool empty = false;
  WhenModal([&](QWidget* form) {
    empty = PageIn(form, "B") == nullptr;
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditItem("TPageB"));
  EXPECT_TRUE(empty);
  // There is no Activate, since the page was never in view, but Deactivate is still called before
  // Save. A page must not count on the two coming in pairs.
  EXPECT_EQ(Take(), (Log{"B.SetFramework", "B.SetController", "B.SetData", "B.Deactivate", "B.Save", "B.Free"}));
  WhenModal([&](QWidget* form) { Click(form, "btnCancel"); });
  EXPECT_FALSE(list->EditItem("TPageB"));
  EXPECT_EQ(Take(), Log{});  // never loaded: no Cancel
}

// Cancel does not ask the page to deactivate, so a page that refuses OK can still be left. F1
// opens the help page by the item's caption, where "Server Setup" becomes "Server_Setup".
TEST_F(EditorTest, SingleFormRefusalHelpAndAMissingItem) {
  FakeXdgOpen desktop;
  Ref<TConfigItemList> list = ListOf({{"TRefusingPage", "Server Setup", 0}});
  WhenModal([&](QWidget* form) {
    Click(form, "btnOK");
    EXPECT_TRUE(form->isVisible());
    QTest::keyRelease(form, Qt::Key_F1);
    Click(form, "btnCancel");
  });
  EXPECT_FALSE(list->EditItem("TRefusingPage"));
  EXPECT_EQ(Take(), Concat({Made("R"), {"R.Deactivate", "R.Cancel", "R.Free"}}));
  EXPECT_EQ(boxes_.Boxes(), Log{"Finish this page first"});
  EXPECT_EQ(desktop.SortedLog(1), "[" + std::string(kConfigWikiBase) + "config_ui_tests/Configuration/Server_Setup]\n");
  try {
    // The class is not in this list, so EditItem raises before it shows a form, and no modal
    // callback is set up for it.
    list->EditItem("TPageA");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot find Config Class");
  }
}
