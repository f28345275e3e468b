// The form storage: window placement per form and screen size, and options,
// all in the per-user storage, on a view that records what it was told.
#include <gtest/gtest.h>

#include "framework/settings/inistore.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

// Stands in for a real form: the getters return fields that a test sets, and the two setters store
// their value and count the call. The count tells a view that was left alone from one that was set
// to the values it already had.
class TFakeFormView : public TFormView {
 public:
  std::string Name() const override { return name; }
  TWindowState WindowState() const override { return state; }
  void SetWindowState(TWindowState s) override {
    state = s;
    ++changes;
  }
  TFormBounds Bounds() const override { return bounds; }
  void SetBounds(const TFormBounds& b) override {
    bounds = b;
    ++changes;
  }
  TFormBounds NormalBounds() const override { return normal; }
  bool Sizeable() const override { return sizeable; }
  int32_t ScreenWidth() const override { return screenWidth; }
  int32_t ScreenHeight() const override { return screenHeight; }

  std::string name = "Main";
  TWindowState state = TWindowState::wsNormal;
  TFormBounds bounds{1, 2, 300, 200};
  // Held apart from bounds, and not changed by SetBounds, so a test can give the two different
  // values and see which one SaveForm read.
  TFormBounds normal{1, 2, 300, 200};
  bool sizeable = true;
  int32_t screenWidth = 1280;
  int32_t screenHeight = 1024;
  int changes = 0;
};

class FormStorageTest : public TempFolder {
 protected:
  // The base class goes first because the store's data directory is taken from dir_.
  void SetUp() override {
    TempFolder::SetUp();
    store_ = Ref<TebIniStore>(
        new TebIniStore(TIniStorePlace{{}, "/opt/zudaz/zudaz_ide", dir_.string() + "/", "RUNTIME", "user1"}));
    forms_ = store_->GetFormStorage();
  }
  // Reads past the form storage, straight from the user storage, so the tests check the stored
  // text itself. A key that is not there gives "absent", which differs from every value expected
  // in these tests.
  std::string Stored(const std::string& section, const std::string& key) {
    return store_->GetUserStorage()->ReadString(section, key, "absent");
  }

  Ref<TebIniStore> store_;
  Ref<IebFormStorage> forms_;
};

// Saves Main at 1280x1024, then looks under another name and at another screen size. Both must
// miss, because the section is named after the form and the screen together, as in Main-1280x1024.
// A miss returns false and calls neither setter.
TEST_F(FormStorageTest, AFormNeverSavedOnThisScreenIsLeftAlone) {
  TFakeFormView saved;
  forms_->SaveForm(saved);
  struct Row {
    const char* name;
    int32_t width, height;
  };
  for (const Row& r : {Row{"Other", 1280, 1024}, Row{"Main", 1920, 1080}}) {
    TFakeFormView view;
    view.name = r.name;
    view.screenWidth = r.width;
    view.screenHeight = r.height;
    EXPECT_FALSE(forms_->RestoreForm(view)) << r.name;
    EXPECT_EQ(view.changes, 0);
  }
}

// Each row saves a form that has two different rectangles, checks the stored keys, then restores
// into a fresh view. The rows share one section, so each save must also overwrite what the row
// before left there.
TEST_F(FormStorageTest, PlacementRoundTripsPerWindowState) {
  struct Row {
    const char* label;
    TWindowState state;
    bool sizeable;
    const char* storedState;
    TFormBounds restored;  // on a fresh view at {1, 2, 300, 200}
  };
  const TFormBounds now{10, 20, 800, 600};
  const TFormBounds normal{5, 6, 700, 500};
  const Row rows[] = {
      {"normal", TWindowState::wsNormal, true, "0", now},
      // Position only: the user cannot size it, so it keeps its own size.
      {"fixed border", TWindowState::wsNormal, false, "0", {10, 20, 300, 200}},
      // The restored rectangle is stored; a maximised window is not moved.
      {"maximised", TWindowState::wsMaximized, true, "2", {1, 2, 300, 200}},
      {"minimised", TWindowState::wsMinimized, true, "1", {1, 2, 300, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    TFakeFormView form;
    form.state = r.state;
    form.bounds = now;
    form.normal = normal;
    forms_->SaveForm(form);
    // A normal window stores its current bounds, 10, 20, 800, 600. A maximised or minimised one
    // stores its normal bounds, 5, 6, 700, 500, while its current bounds are left out of the
    // storage.
    const TFormBounds& kept = r.state == TWindowState::wsNormal ? now : normal;
    EXPECT_EQ(Stored("Main-1280x1024", "WindowState"), r.storedState);
    EXPECT_EQ(Stored("Main-1280x1024", "Left"), std::to_string(kept.Left));
    EXPECT_EQ(Stored("Main-1280x1024", "Top"), std::to_string(kept.Top));
    EXPECT_EQ(Stored("Main-1280x1024", "Width"), std::to_string(kept.Width));
    EXPECT_EQ(Stored("Main-1280x1024", "Height"), std::to_string(kept.Height));

    // Only the restoring view gets the row's sizeable flag; the saving view stays sizeable. The
    // fixed border row thus shows that 800 by 600 is stored but held back on restore: the view
    // moves to 10, 20 and stays 300 by 200.
    TFakeFormView fresh;
    fresh.sizeable = r.sizeable;
    EXPECT_TRUE(forms_->RestoreForm(fresh));
    EXPECT_EQ(fresh.state, r.state);
    EXPECT_EQ(fresh.bounds, r.restored);
  }
}

// Writes the keys by hand, so that RestoreForm meets sections SaveForm would not leave behind. It
// still returns true for each of them, since the section exists.
TEST_F(FormStorageTest, StoredValuesAreReadAsTheyAre) {
  struct Row {
    const char* label;
    std::vector<std::pair<const char*, const char*>> keys;
    TWindowState state;
    TFormBounds bounds;
  };
  const Row rows[] = {
      // Any state but 1 and 2 restores a normal window.
      {"unknown state", {{"WindowState", "7"}, {"Left", "3"}, {"Top", "4"}, {"Width", "50"}, {"Height", "60"}},
       TWindowState::wsNormal, {3, 4, 50, 60}},
      // Without a positive size nothing is moved, but the state is set.
      {"state only", {{"WindowState", "2"}}, TWindowState::wsMaximized, {1, 2, 300, 200}},
      {"no size", {{"WindowState", "0"}, {"Left", "3"}, {"Top", "4"}}, TWindowState::wsNormal, {1, 2, 300, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The rows reuse one section. Without this the "state only" row would find the Width 50 and
    // Height 60 of the first row and move the view.
    store_->GetUserStorage()->EraseSection("Main-1280x1024");
    for (const auto& [key, value] : r.keys) store_->GetUserStorage()->WriteString("Main-1280x1024", key, value);
    TFakeFormView view;
    // No row expects the minimised state, so the check on view.state proves that RestoreForm set
    // it.
    view.state = TWindowState::wsMinimized;
    EXPECT_TRUE(forms_->RestoreForm(view));
    EXPECT_EQ(view.state, r.state);
    EXPECT_EQ(view.bounds, r.bounds);
  }
}

// The store is put in global scope, 1, with different values under one key. A form operation that
// switched the scope to reach the user storage and left it there would show in GetScope and in the
// text read through the store. The missing Options section in the global storage shows that
// WriteOption did not follow the scope.
TEST_F(FormStorageTest, FormOperationsLeaveTheStoresScopeAlone) {
  store_->GetGlobalStorage()->WriteString("S", "K", "global");
  store_->GetUserStorage()->WriteString("S", "K", "user");
  store_->SetScope(1);
  TFakeFormView view;
  forms_->SaveForm(view);
  forms_->RestoreForm(view);
  forms_->WriteOption("Opt", 1);
  forms_->ReadOptionString("Opt");
  EXPECT_EQ(store_->GetScope(), 1);
  EXPECT_EQ(store_->ReadString("S", "K", ""), "global");
  EXPECT_FALSE(store_->GetGlobalStorage()->SectionExists("Options"));
}

// An option never written reads as -1, or as empty text for a string, so a caller cannot tell
// those values from a missing key. Names compare without case: "split" finds what was written as
// "Split".
TEST_F(FormStorageTest, OptionsLiveInOptionsAndComponentsInTheirOwnersSection) {
  EXPECT_EQ(forms_->ReadOption("Split"), -1);
  EXPECT_EQ(forms_->ReadOptionString("LastFile"), "");
  forms_->WriteOption("Split", 240);
  forms_->WriteOptionString("LastFile", "/a/b.zudaz");
  EXPECT_EQ(forms_->ReadOption("split"), 240);
  EXPECT_EQ(forms_->ReadOptionString("LASTFILE"), "/a/b.zudaz");
  EXPECT_EQ(Stored("Options", "Split"), "240");

  // A component with an owner is stored under the owner's name, here SearchDialog and MatchCase.
  // One without an owner falls back to the Options section, here with the key Toolbar.
  TComponent owner(nullptr);
  owner.SetName("SearchDialog");
  auto* owned = new TComponent(&owner);
  owned->SetName("MatchCase");
  TComponent alone(nullptr);
  alone.SetName("Toolbar");
  EXPECT_EQ(forms_->ReadComponentOption(*owned), -1);
  forms_->WriteComponentOption(*owned, 1);
  forms_->WriteComponentOption(alone, 3);
  EXPECT_EQ(forms_->ReadComponentOption(*owned), 1);
  EXPECT_EQ(forms_->ReadComponentOption(alone), 3);
  EXPECT_EQ(Stored("SearchDialog", "MatchCase"), "1");
  EXPECT_EQ(Stored("Options", "Toolbar"), "3");
}

}  // namespace
