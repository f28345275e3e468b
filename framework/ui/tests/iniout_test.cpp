// The form state saver over a real per-user storage in a temporary folder:
// a round trip of a property of each kind, defaults, restore-only lines,
// Boolean texts, lines that fail alone, nested objects and the form check.
#include "framework/ui/iniout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCursor>
#include <QLabel>
#include <QWidget>
#include <filesystem>

#include "framework/settings/inistore.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/sysutils.h"

// Has two properties of its own beside the objectName that QObject brings, so its field list has
// three entries.
class TIniTestInner : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Size MEMBER size)
  Q_PROPERTY(QString Label MEMBER label)

 public:
  int size = 0;
  QString label;
};

// Carries one property for each kind of value the saver converts. The meta-object knows the
// capitalised property names, and those are what the item lines refer to; the lower-case members
// let a test set and check values without the saver.
class TIniTestForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(char Letter MEMBER letter)
  Q_PROPERTY(bool Checked MEMBER checked)
  Q_PROPERTY(TShape Shape MEMBER shape)
  Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(QString Title MEMBER title)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(QColor Shade MEMBER shade)
  Q_PROPERTY(QCursor Pointer MEMBER pointer)
  Q_PROPERTY(QObject* Partner MEMBER partner)
  Q_PROPERTY(TIniTestInner* Inner MEMBER inner)

 public:
  enum TShape { stCircle, stSquare, stTriangle };
  // Registers the enumerator names with the meta-object, which is what makes a text such as
  // stSquare convertible.
  Q_ENUM(TShape)
  enum TOption { opA = 1, opB = 2, opC = 4, opAll = 7 };
  // opAll covers the other three bits, so a value of 5 has to come out as [opA,opC] and only 7
  // contains all of it.
  Q_DECLARE_FLAGS(TOptions, TOption)
  Q_FLAG(TOptions)

  TIniTestForm() {
    // Item lines find their component by object name, so this name and the label's must match
    // those in kLines.
    setObjectName("TestForm");
    label = new QLabel(this);
    label->setObjectName("lblPartner");
    inner = new TIniTestInner;
    // The inner class declares no constructor that takes a parent, so ownership is given to the
    // form here.
    inner->setParent(this);
  }

  TOptions Options() const { return options; }
  void SetOptions(TOptions o) { options = o; }

  int count = 0;
  char letter = 'a';
  bool checked = false;
  TShape shape = stCircle;
  TOptions options;
  double ratio = 0;
  QString title;
  QStringList lines;
  QColor shade;
  QCursor pointer;
  // Not owned: it only points at another component, and is stored as that component's name.
  QObject* partner = nullptr;
  TIniTestInner* inner = nullptr;
  QLabel* label = nullptr;
};
// Without these operators, opA | opC would be a plain int, which does not convert to TOptions.
Q_DECLARE_OPERATORS_FOR_FLAGS(TIniTestForm::TOptions)

namespace {

// The fields are component, property, default, section and key; a 1 in the seventh makes the line
// restore-only. "TestForm;Count;7;VALUES;COUNT" reads COUNT from VALUES and falls back to 7. The
// second line shows that spaces and case do not matter, and the last, with blank names, must
// simply do nothing.
const char* const kLines[] = {
    "TestForm;Width;640;LAYOUT;WIDTH",
    "testform ; height ; 333 ; LAYOUT ; HEIGHT",
    "TestForm;Left;5;LAYOUT;LEFT",
    "TestForm;Count;7;VALUES;COUNT",
    "TestForm;Letter;z;VALUES;LETTER",
    "TestForm;Checked;0;VALUES;CHECKED",
    "TestForm;Shape;stSquare;VALUES;SHAPE",
    "TestForm;Options;[];VALUES;OPTIONS",
    "TestForm;Ratio;0.5;VALUES;RATIO",
    "TestForm;Title;Untitled;VALUES;TITLE",
    "TestForm;Lines;;VALUES;LINES",
    "TestForm;Shade;clBlack;VALUES;SHADE",
    "TestForm;Pointer;crArrow;VALUES;POINTER",
    "TestForm;Partner;;VALUES;PARTNER",
    "lblPartner;Text;label;VALUES;LABELTEXT;;1",
    "; ; note ; ;",
};

class IniOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("iniout_" + std::to_string(::getpid()));
    // A run that ended before TearDown may have left a folder under the same id, and its values
    // would spoil the checks on defaults.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = NewStore();
  }
  void TearDown() override {
    // The store is let go before its folder, so that nothing it may do on release happens after
    // the removal.
    store_ = nullptr;
    std::filesystem::remove_all(dir_);
  }
  // Each call builds a separate store over the same folder and user, so a value read through a
  // second one must have reached the file.
  Ref<TebIniStore> NewStore() {
    return Ref<TebIniStore>(
        new TebIniStore(TIniStorePlace{{}, "/opt/zudaz/zudaz_ide", dir_.string() + "/", "RUNTIME", "user1"}));
  }
  // Asks store_ anew on every call, so after store_ is replaced the reads go to the new one.
  Ref<IebStorage> User() { return Ref<IebStorage>(store_->GetUserStorage().get()); }
  TIniOut* SaverOf(QWidget& form) {
    auto* saver = new TIniOut(&form);
    for (const char* line : kLines) saver->Items().Add(line);
    // Uses the store in force at this moment; a test that wants a fresh one replaces store_ before
    // calling.
    saver->SetStorage(User());
    return saver;
  }

  std::filesystem::path dir_;
  Ref<TebIniStore> store_;
};

TEST_F(IniOutTest, DefaultsApplyWhenNothingWasSaved) {
  TIniTestForm form;
  SaverOf(form)->RestoreProperties();
  EXPECT_EQ(form.width(), 640);
  EXPECT_EQ(form.height(), 333);
  EXPECT_EQ(form.x(), 5);
  EXPECT_EQ(form.count, 7);
  EXPECT_EQ(form.letter, 'z');
  EXPECT_EQ(form.shape, TIniTestForm::stSquare);
  // The text [] means no options set, which is a value and not an error.
  EXPECT_EQ(form.options, TIniTestForm::TOptions());
  EXPECT_EQ(form.ratio, 0.5);
  EXPECT_EQ(form.title, "Untitled");
  // An empty text is an empty list, not a list holding one empty string.
  EXPECT_TRUE(form.lines.isEmpty());
  EXPECT_EQ(form.shade, QColor(Qt::black));
  EXPECT_EQ(form.pointer.shape(), Qt::ArrowCursor);
  // An empty component name gives a null pointer.
  EXPECT_EQ(form.partner, nullptr);
  EXPECT_EQ(form.label->text(), "label");
}

TEST_F(IniOutTest, EveryKindRoundTripsThroughTheUserStorage) {
  TIniTestForm saved;
  saved.setGeometry(12, 34, 500, 220);
  saved.count = -42;
  saved.letter = 'q';
  saved.checked = true;
  saved.shape = TIniTestForm::stTriangle;
  saved.options = TIniTestForm::opA | TIniTestForm::opC;
  saved.ratio = 2.25;
  // Holds a letter outside ASCII and the bar that separates list items. The storage keeps the
  // letter as the single byte E9, and the bar has no special meaning in a plain string.
  saved.title = "Caf\u00e9 | bar";
  saved.lines = {"one", "two", "three"};
  saved.shade = QColor(Qt::red);
  saved.pointer = QCursor(Qt::WaitCursor);
  saved.partner = saved.label;
  // Differs from the line's default, so if this text were saved after all, the restored label
  // would show it.
  saved.label->setText("never saved");
  SaverOf(saved)->SaveProperties();

  // What the storage holds, read back through a fresh store from the file.
  store_ = NewStore();
  const struct {
    const char* key;
    const char* text;
  } stored[] = {
      {"WIDTH", "500"},         {"HEIGHT", "220"},       {"LEFT", "12"},
      {"COUNT", "-42"},         {"LETTER", "q"},         {"CHECKED", "1"},
      {"SHAPE", "stTriangle"},  {"OPTIONS", "[opA,opC]"}, {"RATIO", "2.25"},
      {"TITLE", "Caf\xe9 | bar"}, {"LINES", "one|two|three"}, {"SHADE", "clRed"},
      {"POINTER", "crHourGlass"}, {"PARTNER", "lblPartner"},
  };
  for (const auto& s : stored) {
    // Size and position lines name the LAYOUT section in kLines; the remaining keys are under
    // VALUES.
    const std::string section = std::string(s.key) == "WIDTH" || std::string(s.key) == "HEIGHT" ||
                                        std::string(s.key) == "LEFT"
                                    ? "LAYOUT"
                                    : "VALUES";
    // The fallback is a text no property produces, so an absent key cannot pass for an empty
    // value.
    EXPECT_EQ(User()->ReadString(section, s.key, "<missing>"), s.text) << s.key;
  }
  EXPECT_FALSE(User()->ValueExists("VALUES", "LABELTEXT"));  // restore-only

  TIniTestForm restored;
  SaverOf(restored)->RestoreProperties();
  EXPECT_EQ(restored.x(), 12);
  EXPECT_EQ(restored.size(), QSize(500, 220));
  EXPECT_EQ(restored.count, -42);
  EXPECT_EQ(restored.letter, 'q');
  EXPECT_TRUE(restored.checked);
  EXPECT_EQ(restored.shape, TIniTestForm::stTriangle);
  EXPECT_EQ(restored.options, saved.options);
  EXPECT_EQ(restored.ratio, 2.25);
  EXPECT_EQ(restored.title, saved.title);
  EXPECT_EQ(restored.lines, saved.lines);
  EXPECT_EQ(restored.shade, QColor(Qt::red));
  EXPECT_EQ(restored.pointer.shape(), Qt::WaitCursor);
  EXPECT_EQ(restored.partner, restored.label);  // the restored form's own component
  // Nothing was stored for this line, so the default applies although the saved form showed
  // another text.
  EXPECT_EQ(restored.label->text(), "label");
}

TEST_F(IniOutTest, TextsOfEachKind) {
  // Only yes, T, true and 1 among these Boolean texts give true; J and the empty text give false.
  // A dollar sign starts a hexadecimal number, so $10 is 16. Colours have red in the lowest byte:
  // 197121 is 1 + 2 * 256 + 3 * 65536, or QColor(1, 2, 3), and $FF0000 is blue.
  const struct {
    const char* property;
    const char* text;
    std::function<bool(const TIniTestForm&)> check;
  } rows[] = {
      {"Checked", "yes", [](auto& f) { return f.checked; }},
      {"Checked", "no", [](auto& f) { return !f.checked; }},
      {"Checked", "T", [](auto& f) { return f.checked; }},
      {"Checked", "true", [](auto& f) { return f.checked; }},
      {"Checked", "1", [](auto& f) { return f.checked; }},
      {"Checked", "J", [](auto& f) { return !f.checked; }},
      {"Checked", "", [](auto& f) { return !f.checked; }},
      {"Shape", "STSQUARE", [](auto& f) { return f.shape == TIniTestForm::stSquare; }},
      {"Options", "[opC]", [](auto& f) { return f.options == TIniTestForm::opC; }},
      {"Options", "opB opA", [](auto& f) { return f.options == (TIniTestForm::opA | TIniTestForm::opB); }},
      {"Shade", "197121", [](auto& f) { return f.shade == QColor(1, 2, 3); }},
      {"Shade", "$FF0000", [](auto& f) { return f.shade == QColor(Qt::blue); }},
      {"Shade", "clnone", [](auto& f) { return !f.shade.isValid(); }},
      {"Pointer", "2", [](auto& f) { return f.pointer.shape() == Qt::CrossCursor; }},
      {"Count", "$10", [](auto& f) { return f.count == 16; }},
      {"Lines", "a||b", [](auto& f) { return f.lines == QStringList{"a", "", "b"}; }},
      {"Lines", "", [](auto& f) { return f.lines.isEmpty(); }},
  };
  for (const auto& r : rows) {
    TIniTestForm form;
    // Starts as the opposite of the expected answer, so a text that changed nothing would fail its
    // row.
    form.checked = std::string(r.text) == "no" || std::string(r.text) == "J" || std::string(r.text).empty();
    // Not empty at first, so the row with an empty text has to clear the list.
    form.lines = {"x"};
    TIniOut saver(&form);
    // No storage is set here: the conversion works on the object alone.
    saver.SetPropertyText(form, r.property, r.text);
    EXPECT_TRUE(r.check(form)) << r.property << " from '" << r.text << "'";
  }
  TIniTestForm form;
  TIniOut saver(&form);
  form.shade = QColor(1, 2, 3);
  // A colour without an identifier is written as its decimal number. The property name is matched
  // without regard to case.
  EXPECT_EQ(saver.GetPropertyText(form, "shade"), "197121");
  form.pointer = QCursor(Qt::DragLinkCursor);
  EXPECT_EQ(saver.GetPropertyText(form, "Pointer"), "crDragLink");
  // An unknown property reads as an empty text and does not throw.
  EXPECT_EQ(saver.GetPropertyText(form, "NoSuchProperty"), "");
}

TEST_F(IniOutTest, BadLinesAndValuesFailAlone) {
  // A number, an enumerator and a character that cannot be converted, followed by one good value.
  User()->WriteString("VALUES", "COUNT", "not a number");
  User()->WriteString("VALUES", "SHAPE", "stHexagon");
  User()->WriteString("VALUES", "LETTER", "");
  User()->WriteString("VALUES", "TITLE", "kept");
  TIniTestForm form;
  // These differ from the stored texts and from the defaults in the lines, so an unchanged
  // property shows that a bad stored value does not bring in the default: Count stays 3 and does
  // not become 1.
  form.count = 3;
  form.shape = TIniTestForm::stTriangle;
  form.letter = 'k';
  auto* saver = new TIniOut(&form);
  saver->SetStorage(User());
  // The one line that works comes last, so it is reached only if the failures before it do not
  // stop the loop.
  for (const char* line : {"NoSuchComponent;Count;1;VALUES;COUNT", "TestForm;NoSuchProperty;1;VALUES;COUNT",
                           "TestForm;Count;1;VALUES;COUNT", "TestForm;Shape;;VALUES;SHAPE",
                           "TestForm;Letter;x;VALUES;LETTER", "TestForm;;x;VALUES;TITLE", "TestForm;Title;;VALUES;TITLE"})
    saver->Items().Add(line);
  saver->RestoreProperties();
  EXPECT_EQ(form.count, 3);
  EXPECT_EQ(form.shape, TIniTestForm::stTriangle);
  EXPECT_EQ(form.letter, 'k');
  EXPECT_EQ(form.title, "kept");

  // Saving skips the same lines and writes the rest.
  form.title = "saved";
  saver->SaveProperties();
  EXPECT_EQ(User()->ReadString("VALUES", "TITLE", ""), "saved");
  // Count could not be restored, but its present value can be written, and it replaces the
  // unreadable text.
  EXPECT_EQ(User()->ReadString("VALUES", "COUNT", ""), "3");
}

TEST_F(IniOutTest, NestedObjectsAsFieldLists) {
  TIniTestForm form;
  form.inner->size = 5;
  form.inner->label = "lbl";
  TIniOut saver(&form);
  // Alphabetical: Label, objectName, Size.
  EXPECT_EQ(saver.GetPropertyText(*form.inner, ""), "lbl||5");
  // An empty property name stands for the object itself, so both calls give the same list. The
  // middle field is empty because the inner object has no name.
  EXPECT_EQ(saver.GetPropertyText(form, "Inner"), "lbl||5");
  saver.SetPropertyText(form, "Inner", "other||9");
  EXPECT_EQ(form.inner->label, "other");
  EXPECT_EQ(form.inner->size, 9);
  // A bad field leaves its property; a short text empties the rest.
  saver.SetPropertyText(*form.inner, "", "x||bad");
  EXPECT_EQ(form.inner->label, "x");
  // "bad" is not a number, so Size keeps the 9 set before, while Label in the same text is still
  // applied.
  EXPECT_EQ(form.inner->size, 9);
  // An object property is set by a component's name.
  saver.SetPropertyText(form, "Partner", "LBLPARTNER");
  EXPECT_EQ(form.partner, form.label);
}

TEST_F(IniOutTest, OwnerMustBeAForm) {
  QWidget window;
  auto* child = new QWidget(&window);
  // A widget with a parent is not a window, and a null owner is no widget at all; both must be
  // refused in the same way. The casts give the two list elements one type.
  for (QObject* owner : {static_cast<QObject*>(child), static_cast<QObject*>(nullptr)}) {
    TIniOut saver(owner);
    saver.SetStorage(User());
    saver.Items().Add("x;Width;1;S;K");
    // Caught by hand because the message is checked as well as the type.
    try {
      saver.RestoreProperties();
      ADD_FAILURE() << "restored";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message(), "Invalid class typecast");
    }
    EXPECT_THROW(saver.SaveProperties(), EInvalidCast);
  }
}

TEST_F(IniOutTest, ColourAndCursorIdentifiers) {
  // Each pair must convert both ways. An invalid QColor is the one written as clNone.
  const struct {
    QColor color;
    const char* text;
  } colors[] = {{QColor(Qt::red), "clRed"},
                {QColor(0, 0, 128), "clNavy"},
                {QColor(255, 255, 255), "clWhite"},
                {QColor(1, 2, 3), "197121"},
                {QColor(), "clNone"}};
  for (const auto& c : colors) {
    EXPECT_EQ(ColorToIdent(c.color), c.text);
    QColor back;
    ASSERT_TRUE(IdentToColor(c.text, back)) << c.text;
    EXPECT_EQ(back, c.color) << c.text;
  }
  QColor unchanged(Qt::green);
  // 16777216 is 256 cubed, one more than three colour bytes can hold. Trailing text after a number
  // is refused too.
  for (const char* bad : {"clPink", "", "-1", "16777216", "12abc"}) EXPECT_FALSE(IdentToColor(bad, unchanged)) << bad;
  Qt::CursorShape shape = Qt::ArrowCursor;
  EXPECT_TRUE(IdentToCursor("CRHOURGLASS", shape));
  EXPECT_EQ(shape, Qt::WaitCursor);
  EXPECT_EQ(CursorToIdent(Qt::IBeamCursor), "crIBeam");
  // 24 is Qt's BitmapCursor, which needs a bitmap and so cannot be chosen by number alone.
  for (const char* bad : {"crNothing", "24", "99", "-1"}) EXPECT_FALSE(IdentToCursor(bad, shape)) << bad;
}

}  // namespace

#include "iniout_test.moc"
