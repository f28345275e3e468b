// The template expansion over small template files, with a presenter that
// records what the current page shows and fake terminology providers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ide/wizard/templatewizard.h"
#include "ide/wizard/terminologylookups.h"
#include "zudaz/wizardpickers.h"

namespace {

// What the page showed, one line per call.
class TRecorder : public IWizardPresenter {
 public:
  // Step sets the flag before expanding. With true, the expansion is expected to leave the list's
  // filter and rows alone.
  bool Selecting() const override { return selecting; }
  // The line ends with the selected index after "@", so options one and two with index 0 give
  // "choice First: one two @0". The tests compare these lines literally, spaces included.
  void ShowChoiceBox(const std::string& label, const std::vector<std::string>& options, int32_t selected) override {
    std::string line = "choice " + label + ":";
    for (const std::string& o : options) line += " " + o;
    shown.push_back(line + " @" + std::to_string(selected));
  }
  void ShowCheckBox(const std::string& caption, bool checked) override {
    shown.push_back("check " + caption + (checked ? " on" : " off"));
  }
  // The provider's name is part of the line, so the expansion must have resolved the source to a
  // real provider before it calls this.
  void ShowLookupCombo(const std::string& label, bool clearFilter, const Ref<IZudazWizardLookup>& lookup) override {
    shown.push_back("combo " + label + (clearFilter ? " cleared" : " kept") + " " + lookup->GetName());
  }
  void SetLookupRows(const TStringList& rows, const std::string& text) override {
    std::string line = "rows";
    for (int32_t i = 0; i < rows.Count(); ++i) line += " " + rows[i];
    shown.push_back(line + " text=" + text);
  }
  void ShowLookupEdit(const std::string& label, const std::string& value, const Ref<IZudazWizardLookup>& lookup) override {
    shown.push_back("edit " + label + " =" + value + " " + lookup->GetName());
  }
  // Only records the request and answers nothing, so the parameter's value stays empty after the
  // dialog has "opened".
  void OpenLookupDialog() override { shown.push_back("dialog"); }

  bool selecting = false;
  std::vector<std::string> shown;
};

// A provider listing fixed items, each a text and three columns.
class TFixedLookup : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  std::string GetName() override { return "FIXED"; }
  bool Lookup(Ref<IZudazWizardLookupItem>&) override { return false; }
  bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) override {
    list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
    // In each row the first column doubles as the item's text. The third columns are chosen so
    // that a filter on digits can tell them apart.
    for (const char* row : {"Diabetes|E11|73211009", "Asthma|J45|195967001", "Angina|I20|194828000"}) {
      Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
      std::string text = row;
      item->SetText(text.substr(0, text.find('|')));
      size_t start = 0;
      // Cuts the row at each bar, the last column being the one with no bar after it. For
      // "Asthma|J45|195967001" the bars are at 6 and 10, so the pieces start at 0, 7 and 11. The
      // break must come after AddValue, or the last column would be lost.
      for (size_t bar = text.find('|');; bar = text.find('|', start)) {
        item->AddValue(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      // The key follows the three columns as value 3, so an item has the values 0 to 3 and index 9
      // in the tests lies past them.
      item->AddValue(key);
      list->Add(Ref<IInterface>(item));
    }
    return true;
  }
};

struct TRun {
  std::string text;
  // The index of the last parameter the expansion counted, or -1 when it met none.
  int32_t counter;
  std::vector<std::string> shown;
};

// The first "Template" of the file, expanded on page with the states given.
TRun Step(const std::string& xml, int32_t page, TParameterList& states, bool selecting = false) {
  TXMLDoc doc;
  doc.LoadFromString(xml);
  // The root is kept apart from the template because the expansion gets both: the template to
  // write and the root in which to find macros.
  const TXMLNode* root = doc.Root();
  const TXMLNode* tmpl = root->FindChild("Template");
  // A root without a template of its own must have a category holding one. The expansion still
  // gets the file's root, which is how a macro inside the category can be shown to stay out of
  // reach.
  if (!tmpl) tmpl = root->FindChild("Category")->FindChild("Template");
  TRecorder presenter;
  presenter.selecting = selecting;
  TTemplateExpansion expansion(states, &presenter, root);
  TRun run;
  // Expand raises the counter for each parameter it meets, so starting at -1 gives the first one
  // index 0, matching the indexes of states.
  run.counter = -1;
  run.text = expansion.Expand(*tmpl, run.counter, page);
  // Copied out because the presenter and the document both end with this function. TRun holds
  // values only, and changes to the parameters reach the test through states.
  run.shown = presenter.shown;
  return run;
}

class ExpansionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The set-up runs again when the suite is repeated in one process, as with --gtest_repeat. The
    // flag then keeps a second FIXED provider from being registered.
    static bool once = false;
    if (!once) RegisterZudazWizardLookup(Ref<IZudazWizardLookup>(new TFixedLookup));
    once = true;
  }
};

// Four rules in one template: a text attribute wins over the element's content, content is used
// where there is no attribute, loose text is dropped, and an unknown element still writes its
// children. With no parameter the counter keeps its starting value and no state is made.
TEST_F(ExpansionTest, ATemplateWithoutParametersIsWrittenWhole) {
  TParameterList states;
  const TRun run = Step(
      "<T><Template title='t'><Code text='let a = 1'>ignored</Code><Code>&lt;b&gt;</Code>stray text"
      "<Unknown colour='red'><Code text=' + c'/></Unknown></Template></T>",
      0, states);
  EXPECT_EQ(run.text, "let a = 1<b> + c");
  EXPECT_EQ(run.counter, -1);
  EXPECT_TRUE(run.shown.empty());
  EXPECT_EQ(states.Count(), 0);
}

TEST_F(ExpansionTest, TwoSelectsWriteAsFarAsThePageGoes) {
  const std::string xml =
      "<T><Template title='t'><Code text='A'/>"
      "<Select title='First'><When select='one'><Code text='1'/></When><When select='two'><Code text='2'/></When></Select>"
      "<Code text='B'/>"
      "<Select title='Second'><When select='x'><Code text='X'/></When><When select='y'><Code text='Y'/></When></Select>"
      "<Code text='C'/></Template></T>";
  // Each row gives the page, the two choices, and the text and page display expected from them.
  struct Row {
    int32_t page;
    int32_t first, second;
    std::string text;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {0, 0, 0, "A1B", {"choice First: one two @0"}},
      {1, 0, 0, "A1BXC", {"choice Second: x y @0"}},
      {1, 1, 1, "A2BYC", {"choice Second: x y @1"}},
      {0, 5, 0, "AB", {"choice First: one two @1"}},  // a choice past the options shows the last
  };
  // On page 0 the text stops before the second Select: "A", the chosen "1", then "B", but neither
  // "X" nor "C". The second Select is counted all the same, so the counter is 1 in every row and
  // the caller can tell that a page follows. In the last row choice 5 matches no When, so nothing
  // stands between "A" and "B".
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    TParameterList states;
    // The states must exist before their choices are set, because GetState throws for an index
    // past the end.
    states.SetCount(2);
    states.GetState(0).Choice = row.first;
    states.GetState(1).Choice = row.second;
    const TRun run = Step(xml, row.page, states);
    EXPECT_EQ(run.text, row.text);
    EXPECT_EQ(run.counter, 1);
    EXPECT_EQ(run.shown, row.shown);
  }
}

TEST_F(ExpansionTest, OnlyTheChosenWhenCountsItsParameters) {
  const std::string xml =
      "<T><Template title='t'><Select title='Kind'>"
      "<When select='plain'><Code text='p'/></When>"
      "<When select='boxed'><Checkbox title='Boxed?'><IfChecked><Code text='[b]'/></IfChecked>"
      "<Else><Code text='[-]'/></Else><Code text='!'/></Checkbox></When>"
      "<Code text='|'/></Select>"
      "<Checkbox title='Last'><IfChecked><Code text='L'/></IfChecked></Checkbox></Template></T>";
  TParameterList states;
  // Only the Select's state is prepared. The expansion adds the others as it meets the parameters.
  states.SetCount(1);
  states.GetState(0).Choice = 1;
  // Choice 1 takes the "boxed" option, whose check box becomes parameter 1 and, unticked, writes
  // "[-]" and then its common child "!". The bar belongs to the Select itself and is written for
  // either option. "Last" is parameter 2 and, unticked with no Else, writes nothing.
  TRun run = Step(xml, 2, states);
  EXPECT_EQ(run.text, "[-]!|");
  EXPECT_EQ(run.counter, 2);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"check Last off"}));
  // Another option: the inner box leaves the numbering and "Last" is parameter 1.
  states.GetState(0).Choice = 0;
  // State 1 can be reached without another SetCount because the first run grew the list to three.
  states.GetState(1).Choice = 1;  // what was the inner box's answer now belongs to "Last"
  run = Step(xml, 1, states);
  EXPECT_EQ(run.text, "p|L");
  EXPECT_EQ(run.counter, 1);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"check Last on"}));
  EXPECT_EQ(states.Count(), 3) << "states are not shrunk during a run";
}

TEST_F(ExpansionTest, MacrosAreTheRootsOnlyAndBounded) {
  struct Row {
    const char* name;
    std::string xml;
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"a root macro", "<T><Macro name='m'><Code text='M'/></Macro><Template><Macro ref='m'/></Template></T>", "M", ""},
      {"the first of two", "<T><Macro name='m'><Code text='1'/></Macro><Macro name='m'><Code text='2'/></Macro>"
                           "<Template><Macro ref='m'/></Template></T>", "1", ""},
      {"a macro inside a category is not found",
       "<T><Category><Macro name='m'><Code text='M'/></Macro><Template><Code text='['/><Macro ref='m'/>"
       "<Code text=']'/></Template></Category></T>", "[]", ""},
      {"no ref: the children", "<T><Template><Macro><Code text='K'/></Macro></Template></T>", "K", ""},
      {"names are case-sensitive", "<T><Macro name='M'><Code text='M'/></Macro><Template><Macro ref='m'/></Template></T>", "", ""},
      {"a macro reaching itself", "<T><Macro name='m'><Code text='.'/><Macro ref='m'/></Macro><Template><Macro ref='m'/></Template></T>",
       "", "template is faulty: macro nesting deeper than 64"},
  };
  // A row passes in one of two ways: it expands to its text and names no error, or it throws
  // exactly its error. If a row that names an error does not throw, the comparison with "" fails.
  // An unexpected exception fails in the catch.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TParameterList states;
    try {
      EXPECT_EQ(Step(row.xml, 0, states).text, row.text);
      EXPECT_EQ(row.error, "");
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), row.error);
    }
  }
  // 64 levels deep still expand.
  std::string deep = "<T>";
  // Macro m0 to m63 each write one dot and use the next, which makes 64 levels and 64 dots. The
  // last one refers to m64, which is not defined. That reference writes nothing and does not count
  // as a level too deep.
  for (int i = 0; i < 64; ++i)
    deep += "<Macro name='m" + std::to_string(i) + "'><Code text='.'/><Macro ref='m" + std::to_string(i + 1) + "'/></Macro>";
  deep += "<Template><Macro ref='m0'/></Template></T>";
  TParameterList states;
  EXPECT_EQ(Step(deep, 0, states).text, std::string(64, '.'));
}

TEST_F(ExpansionTest, ALookupListsItsColumnAndFieldsReadTheChosenItem) {
  const std::string xml =
      "<T><Template><Lookup title='Condition' source='FIXED' key='k1' display='2'>"
      "<Code text='code '/><Field index='1'/><Code text=' is '/><Display/><Field index='9'/><Code text=' ('/>"
      "<Field index='0'/><Code text=')'/></Lookup>"
      "<Code text=';'/></Template></T>";
  TParameterList states;
  // With display='2' the rows and the Display come from column 2, while each Field names its own
  // column. For choice 0 that gives E11 from column 1, 73211009 from column 2, nothing for index 9
  // and Diabetes from column 0.
  TRun run = Step(xml, 0, states);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"combo Condition cleared FIXED",
                                                  "rows 73211009 195967001 194828000 text=73211009"}));
  EXPECT_EQ(run.text, "code E11 is 73211009 (Diabetes);") << "untouched, choice 0 is the answer, shown and written";
  states.GetState(0).Choice = 1;
  // Choice and Value are separate answers: Field reads the item that Choice points at, and Display
  // writes Value as it stands. They have to be set together, or the text mixes two rows. The run
  // with choice -1 shows this, where the fields are empty but the value is still written.
  states.GetState(0).Value = "195967001";
  run = Step(xml, 0, states, true);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"combo Condition kept FIXED"})) << "no reset while selecting";
  EXPECT_EQ(run.text, "code J45 is 195967001 (Asthma);");
  states.GetState(0).Choice = -1;  // a text not among the items
  EXPECT_EQ(Step(xml, 0, states).text, "code  is 195967001 ();");
  // The filter: lower-case containment; an empty filter keeps all.
  TStringList rows;
  // The strings filtered here are the column 2 texts left by the runs above. "19" is found in
  // 195967001 and 194828000 but not in 73211009. The second call gives 3 and not 5, so
  // FilterStrings replaces the contents of rows.
  states.GetState(0).FilterStrings(rows, "19");
  EXPECT_EQ(rows.Count(), 2);
  states.GetState(0).FilterStrings(rows, "");
  EXPECT_EQ(rows.Count(), 3);
}

TEST_F(ExpansionTest, DisplayAndFieldFollowTheRunningCounter) {
  const std::string xml =
      "<T><Template><Lookup title='L' source='FIXED' key='k'><Checkbox title='Inner'/><Display/></Lookup></Template></T>";
  // The Lookup is parameter 0 and the check box inside it parameter 1. Display comes after the
  // box, when the counter stands at 1, so it writes the inner value although it is a child of the
  // Lookup. Page 5 lies past both parameters, so the whole template is written.
  TParameterList states;
  states.SetCount(2);
  states.GetState(0).Value = "outer";
  states.GetState(1).Value = "inner";
  EXPECT_EQ(Step(xml, 5, states).text, "inner");
}

TEST_F(ExpansionTest, ADialogLookupOpensAtOnceWithoutAValue) {
  const std::string xml =
      "<T><Template><LookupDialog title='Concept' source='FIXED'><Code text='('/><Display/><Field index='0'/>"
      "<Code text=')'/></LookupDialog></Template></T>";
  TParameterList states;
  // The edit has to be shown before the dialog opens, and the recorded order checks that. The
  // recorder picks nothing, so only the parentheses are written.
  TRun run = Step(xml, 0, states);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"edit Concept = FIXED", "dialog"}));
  EXPECT_EQ(run.text, "()");
  states.GetState(0).Value = "22298006";
  // With a value present the dialog stays shut. Display writes the value. Field adds nothing in
  // either run, as a dialog parameter has no listed item to read from.
  run = Step(xml, 0, states);
  EXPECT_EQ(run.shown, (std::vector<std::string>{"edit Concept =22298006 FIXED"}));
  EXPECT_EQ(run.text, "(22298006)");
}

TEST_F(ExpansionTest, AnUnknownSourceStopsTheStep) {
  TParameterList states;
  EXPECT_THROW(
      {
        try {
          Step("<T><Template><Lookup source='snomed-ct'/></Template></T>", 0, states);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Terminology source \"snomed-ct\" not found.");
          // The inner catch checks the message and then passes the exception on, because
          // EXPECT_THROW would otherwise see none.
          throw;
        }
      },
      std::exception);
  // Not on its page, a lookup needs no provider.
  EXPECT_EQ(Step("<T><Template><Code text='a'/><LookupDialog source='NONE'/></Template></T>", 1, states).text, "a");
}

// Macro m0 holds leaf; each m(k) uses m(k-1) `uses` times; the template uses
// m(levels) once: uses^levels copies of leaf from a file of a few hundred bytes.
std::string FanOut(int levels, int uses, const std::string& leaf) {
  // The macros are chained by number, so the text grows as a power while the file grows only
  // linearly: 10 levels of 2 uses give 1,024 leaves from about 20 references.
  std::string xml = "<T><Macro name='m0'><Code text='" + leaf + "'/></Macro>";
  for (int k = 1; k <= levels; ++k) {
    xml += "<Macro name='m" + std::to_string(k) + "'>";
    for (int i = 0; i < uses; ++i) xml += "<Macro ref='m" + std::to_string(k - 1) + "'/>";
    xml += "</Macro>";
  }
  return xml + "<Template><Macro ref='m" + std::to_string(levels) + "'/></Template></T>";
}

TEST_F(ExpansionTest, MacroFanOutIsBoundedInUsesAndInText) {
  struct Row {
    const char* name;
    int levels, uses;
    std::string leaf;
    std::string error;
  };
  const Row rows[] = {
      {"each of 40 uses the one below twice", 40, 2, "", "template is faulty: more than 100000 macro uses"},
      {"each of 8 uses the one below ten times", 8, 10, "x", "template is faulty: more than 100000 macro uses"},
      {"few uses of a long text", 1, 32, std::string(200000, 'x'),
       "template is faulty: it expands to more than 4194304 bytes"},
      {"within both bounds", 10, 2, "x", ""},
  };
  // The rows separate the two bounds. An empty leaf leaves only the count of uses to stop the
  // first row. In the second, 100,000 uses are reached long before one-byte leaves fill 4 MiB. The
  // third has 33 uses, but 32 times 200,000 bytes is 6,400,000. The last makes 1 + 2 + 4 up to
  // 1,024, or 2,047 uses, and passes.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TParameterList states;
    try {
      const std::string text = Step(FanOut(row.levels, row.uses, row.leaf), 0, states).text;
      EXPECT_EQ(row.error, "");
      // Only the row within both bounds gets this far without a failure, so its 2 to the power of
      // 10 leaves can be written here as a constant.
      EXPECT_EQ(text, std::string(1024, 'x'));
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), row.error);
    }
  }
}

// Expands the file's first template on page 0 without a presenter (the text
// Finish writes); error is the exception's text, "" without one.
struct TBounded {
  std::string error;
  // The expansion's own tally of bytes, elements and macro uses, also filled when it was refused.
  TExpansionWork work;
  int64_t fileElements = 0;  // the elements of the file
};
// The exception is caught here and not passed on, so that a test can look at both the message and
// the work done up to the refusal.
TBounded ExpandBounded(const std::string& xml) {
  TXMLDoc doc;
  doc.LoadFromString(xml);
  TBounded run;
  // Counts the elements with a list of open nodes and not by recursion, so a file nested a
  // thousand levels deep needs no call depth here. The root is counted too.
  std::vector<const TXMLNode*> open{doc.Root()};
  while (!open.empty()) {
    const TXMLNode* node = open.back();
    open.pop_back();
    ++run.fileElements;
    for (int32_t i = 0; i < node->Children().ElementCount(); ++i) open.push_back(node->Children().GetElement(i));
  }
  TParameterList states;
  // Without a presenter no page is shown, so the tally covers the expansion alone.
  TTemplateExpansion expansion(states, nullptr, doc.Root());
  int32_t counter = -1;
  try {
    expansion.Expand(*doc.Root()->FindChild("Template"), counter, 0);
  } catch (const std::exception& e) {
    run.error = e.what();
  }
  // Read after the try block, so the work is known whether Expand returned or threw.
  run.work = expansion.Work();
  return run;
}

// Macro "m" uses "leaf" (64 KiB) 64 times: 4 MiB, just inside the text
// bound. The template's one parameter, inside its own children, uses "m"
// 512 times (65 macro uses each, under the bound on uses): 75 KB of file
// whose text, unbounded inside the parameter, would reach 2 GiB.
TEST_F(ExpansionTest, TheTextBoundHoldsInsideEveryParameter) {
  const struct {
    const char* road;
    const char* open;
    const char* close;
  } rows[] = {
      {"the template itself", "", ""},
      {"a Checkbox's own children", "<Checkbox title='p'>", "</Checkbox>"},
      {"an unticked Checkbox's Else", "<Checkbox title='p'><Else>", "</Else></Checkbox>"},
      {"a Select's own children", "<Select title='p'><When select='a'/>", "</Select>"},
      {"a Select's chosen When", "<Select title='p'><When select='a'>", "</When></Select>"},
      {"a Lookup's children", "<Lookup title='p' source='FIXED'>", "</Lookup>"},
      {"a LookupDialog's children", "<LookupDialog title='p' source='FIXED'>", "</LookupDialog>"},
      {"a Macro without ref", "<Macro>", "</Macro>"},
  };
  // 64 times 65,536 bytes is 4,194,304, exactly the bound. One use of "m" is therefore still
  // allowed, and the first leaf of the second use goes over it.
  const std::string leaf = "<T><Macro name='leaf'><Code text='" + std::string(64 * 1024, 'x') + "'/></Macro>";
  std::string m = "<Macro name='m'>";
  for (int i = 0; i < 64; ++i) m += "<Macro ref='leaf'/>";
  m += "</Macro>";
  std::string uses;
  for (int i = 0; i < 512; ++i) uses += "<Macro ref='m'/>";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.road);
    // Each row puts the same 512 uses in a different place, so a bound kept only by the outermost
    // text would fail in the rows with a parameter around them.
    const std::string xml = leaf + m + "<Template title='t'>" + row.open + uses + row.close + "</Template></T>";
    const TBounded run = ExpandBounded(xml);
    EXPECT_EQ(run.error, "template is faulty: it expands to more than 4194304 bytes");
    EXPECT_LE(run.work.bytes, static_cast<int64_t>(kMaxExpansionText));
    // Refused on the second use of "m": far fewer visits than the file holds elements.
    EXPECT_LT(run.work.elements, run.fileElements) << "a " << xml.size() << "-byte template";
    // The first "m" and its 64 leaves are 65 uses, and the second "m" with its first leaf makes
    // 67. The limit of 200 leaves some room but would catch an expansion that went on to a fourth
    // "m".
    EXPECT_LT(run.work.macroUses, 200);
  }
}

// Every macro reference and every element visited counts, found or not,
// known or not, and nesting is bounded through macros too: a small file
// cannot buy hours of look-ups or visits, nor a deep recursion.
TEST_F(ExpansionTest, EveryReferenceAndEveryElementCountsTowardTheBounds) {
  // A macro "z" of `inner` copies of piece, the template using it `uses` times.
  const auto fanOut = [](const std::string& piece, int inner, int uses) {
    // The empty macro is defined in every file made here, but only the row that refers to it uses
    // it. The number of pieces visited is inner times uses, so 2,000 and 60 give 120,000.
    std::string xml = "<T><Macro name='empty'/><Macro name='z'>";
    for (int i = 0; i < inner; ++i) xml += piece;
    xml += "</Macro><Template title='t'>";
    for (int i = 0; i < uses; ++i) xml += "<Macro ref='z'/>";
    return xml + "</Template></T>";
  };
  // A template `levels` elements deep, itself and its Code included.
  const auto nested = [](int levels) {
    std::string xml = "<T><Template title='t'>";
    // The template and its Code are two of the levels, which leaves levels - 2 for the elements
    // between them: 998 for the deepest file still accepted.
    for (int i = 0; i < levels - 2; ++i) xml += "<a>";
    xml += "<Code text='x'/>";
    for (int i = 0; i < levels - 2; ++i) xml += "</a>";
    return xml + "</Template></T>";
  };
  // 60 macros, each 21 deep and using the next: 1,260 levels, none too deep alone.
  std::string throughMacros = "<T>";
  // 60 macros stay under the bound of 64 on macro nesting, so it is the depth of elements that
  // must stop this file. That works only if the depth is carried on through a macro use and not
  // started afresh.
  for (int k = 0; k < 60; ++k) {
    throughMacros += "<Macro name='m" + std::to_string(k) + "'>";
    for (int i = 0; i < 20; ++i) throughMacros += "<a>";
    throughMacros += "<Macro ref='m" + std::to_string(k + 1) + "'/>";
    for (int i = 0; i < 20; ++i) throughMacros += "</a>";
    throughMacros += "</Macro>";
  }
  throughMacros += "<Template title='t'><Macro ref='m0'/></Template></T>";
  const struct {
    const char* name;
    std::string xml;
    const char* error;
  } rows[] = {
      {"120,000 references to a macro the file lacks", fanOut("<Macro ref='none'/>", 2000, 60),
       "template is faulty: more than 100000 macro uses"},
      {"120,000 references to an empty macro", fanOut("<Macro ref='empty'/>", 2000, 60),
       "template is faulty: more than 100000 macro uses"},
      {"1,200,000 elements of no known name", fanOut("<x/>", 20000, 60),
       "template is faulty: it visits more than 1000000 elements"},
      {"1,000 levels deep", nested(1000), ""},
      {"1,001 levels deep", nested(1001), "template is faulty: elements nest deeper than 1000"},
      {"1,260 levels deep through macros", throughMacros, "template is faulty: elements nest deeper than 1000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TBounded run = ExpandBounded(row.xml);
    EXPECT_EQ(run.error, row.error);
    // One above the bound is allowed, since the use or visit that breaks it may be counted before
    // it is refused.
    EXPECT_LE(run.work.macroUses, kMaxMacroExpansions + 1);
    EXPECT_LE(run.work.elements, kMaxExpansionElements + 1);
  }
}

TEST(ParameterList, GrowsAndShrinksFromTheEndAndResetKeepsStrings) {
  TParameterList states;
  states.SetCount(3);
  states.GetState(2).Value = "kept";
  states.GetState(0).Choice = 4;
  // Growing keeps the states already there and adds one with default answers at the end.
  states.SetCount(4);
  EXPECT_EQ(states.GetState(2).Value, "kept");
  EXPECT_EQ(states.GetState(3).Choice, 0);
  // Shrinking drops states 1 to 3 for good and leaves state 0 with its choice of 4, so the later
  // check that Reset returns it to 0 means something.
  states.SetCount(1);
  EXPECT_EQ(states.Count(), 1);
  EXPECT_EQ(states.GetState(0).Choice, 4);
  EXPECT_THROW(states.GetState(1), EListError);
  TParameterState& state = states.GetState(0);
  state.GetStrings().Add("row");
  state.Value = "v";
  state.Results = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
  // Reset forgets the answer and the results but leaves the strings alone. They go only when
  // FillStrings rebuilds them, here from no results.
  state.Reset();
  EXPECT_EQ(state.Choice, 0);
  EXPECT_EQ(state.Value, "");
  EXPECT_FALSE(state.Results);
  EXPECT_EQ(state.GetStrings().Count(), 1);
  state.FillStrings(0);  // no results: empty
  EXPECT_EQ(state.GetStrings().Count(), 0);
}

TEST(TerminologyLookups, PickThroughTheirPickersOnly) {
  TLOINCWizardLookup loinc;
  TSnomedWizardLookup snomed;
  // Starts out non-null, so the check after the failed lookup proves that Lookup cleared it.
  Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
  EXPECT_FALSE(loinc.Lookup(item));  // no picker installed
  EXPECT_FALSE(item);
  SetLOINCCodeSelector([](std::string& code, std::string& second, std::string& sixth) {
    code = "2345-7";
    second = "Glucose";
    sixth = "mmol/L";
    return true;
  });
  // Asserted because the lines below read through item, which is null after a failed lookup.
  ASSERT_TRUE(loinc.Lookup(item));
  EXPECT_EQ(item->GetText(), "2345-7");
  EXPECT_EQ(item->GetValue(0), "Glucose");
  EXPECT_EQ(item->GetValue(1), "mmol/L");
  SetLOINCCodeSelector([](std::string&, std::string&, std::string&) { return false; });
  EXPECT_FALSE(loinc.Lookup(item));
  // The selectors outlive the test, so each is removed again. Otherwise a later lookup would still
  // be answered by this test's function.
  SetLOINCCodeSelector(nullptr);

  const std::pair<std::string, bool> picks[] = {{"22298006 |Myocardial infarction|", true}, {"-1", false}, {"", false}};
  for (const auto& [text, picked] : picks) {
    // The init-capture copies the string. C++17 does not let a lambda capture the name from a
    // structured binding directly, and the copy also stays valid while the selector is installed.
    SetSnomedConceptSelector([text = text](std::string& out) {
      out = text;
      // True for every pick, so it is Lookup's own check of the text that turns down "-1" and the
      // empty string.
      return true;
    });
    EXPECT_EQ(snomed.Lookup(item), picked) << text;
    if (picked) EXPECT_EQ(item->GetText(), text);
  }
  SetSnomedConceptSelector(nullptr);
  Ref<IZudazWizardLookupList> list;
  EXPECT_FALSE(snomed.GetValues("anything", list));
  // The list must exist even though GetValues returned false, and the next line reads through it.
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(loinc.GetValues("x", list));
  EXPECT_EQ(loinc.GetName(), "LOINC");
  EXPECT_EQ(snomed.GetName(), "SNOMED-CT");
}

}  // namespace
