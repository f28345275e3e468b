#include "ide/completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "platform/classes.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"

namespace {

// A package of a person, a patient inheriting it, and their visits; the
// second package imports the first, so the first is reachable twice.
const char* const kClinic =
    "package Clinic\n"
    "  class Person\n"
    "    age : Integer\n"
    "    'a-b' : Integer\n"
    "    name : String\n"
    "    older(years : Integer) : Integer = age + years\n"
    "  class Patient extends Person\n"
    "    mrn : String\n"
    "    visits : Sequence(Visit)\n"
    "  class Inpatient extends Patient\n"
    "    ward : String\n"
    "  class Visit\n"
    "    day : Integer\n"
    "    patient : Inpatient\n"
    "endpackage\n";

class Completion : public ::testing::Test {
 protected:
  Completion() {
    InitOCLClassRegistry();
    ClearZudazPackageCache();
    dir_ = std::filesystem::temp_directory_path() /
           ("ide_completion_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write("Clinic.zudaz_model", kClinic);
  }
  ~Completion() override {
    parser_ = nullptr;
    ClearZudazPackageCache();
    ReleaseOCLClassRegistry();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Parses text as the editor's text up to the caret.
  Zudaz_rev2a_norwYaccClass& Parse(const std::string& text) {
    parser_ = new TZudazV1_1Parser;
    Zudaz_rev2a_norwYaccClass& c = *parser_->GetCompiler();
    c.Messages = &messages_;
    c.KeepParseTree = true;
    c.NoOutputFiles = true;
    c.SearchPath = dir_.string();
    c.Reset();
    parser_->ParseString(text);
    return c;
  }

  std::vector<std::string> Display(const std::string& text) { return BuildCompletionList(Parse(text)).DisplayTexts; }
  // The same where the lexer raises (a string open at the caret): the list of where the parse stopped.
  std::vector<std::string> DisplayOfPrefix(const std::string& text) {
    try {
      return Display(text);
    } catch (const std::exception&) {
      return BuildCompletionList(*parser_->GetCompiler()).DisplayTexts;
    }
  }

  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }

  std::filesystem::path dir_;
  TStringList messages_;
  Ref<TZudazV1_1Parser> parser_;
};

TEST_F(Completion, AfterADotTheMembersOfTheClassAndItsAncestors) {
  TCompletionList list = BuildCompletionList(Parse("imports Clinic\ncontext Visit\npatient."));
  // Inpatient's own, Patient's, Person's, and Any's operations.
  for (const char* member : {"ward: String", "mrn: String", "visits: Sequence(Visit)", "age: Integer", "name: String",
                             "older(years: Integer): Integer", "oclIsKindOf(baseType: T): Boolean"})
    EXPECT_TRUE(Has(list.DisplayTexts, member)) << member;
  for (const char* other : {"day: Integer", "Patient", "Integer"}) EXPECT_FALSE(Has(list.DisplayTexts, other)) << other;
  EXPECT_TRUE(std::is_sorted(list.DisplayTexts.begin(), list.DisplayTexts.end()));
  // A pick inserts the bare name.
  const auto at = std::find(list.DisplayTexts.begin(), list.DisplayTexts.end(), "older(years: Integer): Integer");
  EXPECT_EQ(list.InsertTexts[at - list.DisplayTexts.begin()], "older");
}

TEST_F(Completion, AfterAnArrowOnlyTheCollectionOperations) {
  const auto list = Display("imports Clinic\ncontext Patient\nvisits->x");
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const std::string& s) { return s.rfind("size(", 0) == 0; }));
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const std::string& s) { return s.rfind("select(", 0) == 0; }));
  for (const char* member : {"day: Integer", "mrn: String", "age: Integer"}) EXPECT_FALSE(Has(list, member));
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST_F(Completion, AfterAPackagePrefixThePackagesClassesAndAtATypeTheClassesInScope) {
  // Asked for with a name begun: the prefix is complete once a name follows it.
  const auto prefixed = Display("imports Clinic\ncontext Clinic::P");
  for (const char* cls : {"Inpatient", "Patient", "Person", "Visit"}) EXPECT_TRUE(Has(prefixed, cls)) << cls;
  // Where the parse stops on the prefix itself: the package's classes and members only.
  Zudaz_rev2a_norwYaccClass& c = Parse("imports Clinic\n1");
  Ref<IRTTIPackage> clinic = Supports<IRTTIPackage>(c.SymbolTable->FindMember("Clinic", IRTTIPackage::IID));
  ASSERT_TRUE(clinic);
  c.SetCompletion(clinic, nullptr, 3);
  EXPECT_EQ(BuildCompletionList(c).DisplayTexts, (std::vector<std::string>{"Inpatient", "Patient", "Person", "Visit"}));

  const auto typed = Display("imports Clinic\nlet x : ");
  for (const char* cls : {"Patient", "Visit", "Integer", "String"}) EXPECT_TRUE(Has(typed, cls)) << cls;
  EXPECT_FALSE(Has(typed, "age: Integer"));
  EXPECT_EQ(std::count(typed.begin(), typed.end(), "Patient"), 1) << "a class reached twice is listed once";
}

TEST_F(Completion, MembersWithOtherCharactersAreNeverListed) {
  const auto list = Display("imports Clinic\ncontext Person\nself.");
  EXPECT_TRUE(Has(list, "age: Integer"));
  for (const std::string& item : list) EXPECT_EQ(item.find("a-b"), std::string::npos) << item;
  for (const char* plain : {"", "abc_9", "ABC"}) EXPECT_TRUE(IsPlainIdentifier(plain)) << plain;
  for (const char* other : {"a-b", "a b", "\xe9t\xe9", "x.y"}) EXPECT_FALSE(IsPlainIdentifier(other)) << other;
}

TEST_F(Completion, ASyntaxErrorGivesAShorterOrEmptyList) {
  const auto full = Display("imports Clinic\ncontext Patient\nself.");
  const auto broken = Display("imports Clinic\ncontext Patient\n) ) self.");
  EXPECT_LT(broken.size(), full.size());
}

TEST_F(Completion, TheListSortsBothListsByTheDisplayedText) {
  TCompletionList list;
  list.Add("b", "b: Integer");
  list.Add("a", "a(x: Integer)");
  list.Add("c", "Alpha");
  list.Sort();
  EXPECT_EQ(list.DisplayTexts, (std::vector<std::string>{"Alpha", "a(x: Integer)", "b: Integer"}));
  EXPECT_EQ(list.InsertTexts, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(Completion, AHintNamesTheTypeAndEachAncestor) {
  Zudaz_rev2a_norwYaccClass& c = Parse("imports Clinic\ncontext Visit\n  patient.ward");
  ASSERT_EQ(c.ErrorCount, 0);
  // "patient" on line 2 (from 0), columns 2 to 8.
  for (int32_t column : {2, 8}) {
    const std::string hint = TokenHint(c, 2, column);
    EXPECT_EQ(hint.substr(0, hint.find('\n')), "patient: class Inpatient extends Patient") << hint;
    EXPECT_NE(hint.find("\ninherits class Patient extends Person\n"), std::string::npos) << hint;
    EXPECT_NE(hint.find("\ninherits class Person"), std::string::npos) << hint;
    EXPECT_LT(hint.find("inherits class Patient"), hint.find("inherits class Person")) << hint;
  }
  // Blanks and places past the text give none.
  EXPECT_EQ(TokenHint(c, 2, 0), "");
  EXPECT_EQ(TokenHint(c, 7, 0), "");
}

// The look-up of its own parses the caret's statement with the declarations
// and stands-ins for the lets before it: at every caret of these programs its
// list is the one the whole text up to the caret gives.
TEST_F(Completion, TheLookUpsListIsTheWholePrefixsListAtEveryCaret) {
  const char* const programs[] = {
      "imports Clinic\ncontext Patient\nlet a : Integer = age\nlet v : Sequence(Visit) = visits\n"
      "let b : Integer = a + 1\nlet w : Visit = v->first()\n"
      "let c : Integer = if b > 1 then let d : Integer = 2 in d + b else 3 endif\nlet e : Integer = c\n"
      "w.patient.ward.size() + e",
      "imports Clinic\n-- let x : Integer = 1\ncontext Inpatient\nlet s : String = 'let t : Integer ='\n"
      "/* let y : Integer = 2 */ let n : String = name\nLet m : String = s.concat(n)\nm.size()",
      "imports Clinic\ncontext Visit\nlet p : Inpatient = patient\nlet q : Inpatient = p\nlet r : Integer = day\n"
      "in q.age + r",
      "imports Clinic\nlet k : Integer = 1\ncontext Patient\ndef: f : Integer = let a : Integer = k let b : Integer = a in b\n"
      "let q : Inpatient = visits->first().patient\nq.ward",
      kClinic,
  };
  const TCompletionSettings settings{dir_.string(), "", ""};
  for (const char* program : programs) {
    const std::string text = program;
    // One kept look-up as the editor has it, the caret moving on and then back; and a fresh one.
    TCompletionLookup kept;
    std::vector<size_t> carets(text.size() + 1);
    std::iota(carets.begin(), carets.end(), size_t{0});
    for (size_t i = text.size(); i-- > 0;) carets.push_back(i);
    for (size_t caret : carets) {
      std::string prefix = text.substr(0, caret);
      SCOPED_TRACE(prefix);
      std::string whole = prefix;
      if (!whole.empty() && whole.back() == '>') whole += 'x';
      const auto expected = DisplayOfPrefix(whole);
      ASSERT_EQ(CompletionListFor(prefix, settings).DisplayTexts, expected)
          << "looked up: " << CompletionLookupText(prefix).Text;
      ASSERT_EQ(kept.ListFor(prefix, settings).DisplayTexts, expected) << "looked up: " << kept.LookupText(prefix).Text;
    }
  }
}

TEST_F(Completion, TheLookUpTextHoldsTheDeclarationsTheUsedLetsAndOneLetPerType) {
  std::string program = "imports Clinic\ncontext Patient\n";
  for (int i = 0; i < 100; ++i) program += "let v" + std::to_string(i) + " : Integer = age + " + std::to_string(i) + "\n";
  program += "let r : Real = 1.5\nlet z : Integer = v42 + v7.";
  const TCompletionText lookup = CompletionLookupText(program);
  EXPECT_EQ(lookup.Text,
            "imports Clinic\ncontext Patient\nlet v0 : Integer = null\nlet v7 : Integer = null\n"
            "let v42 : Integer = null\nlet r : Real = 1.5\nlet z : Integer = v42 + v7.");
  ASSERT_EQ(lookup.Omitted.size(), 97u);
  EXPECT_EQ(lookup.Omitted[0].Name, "v1");
  EXPECT_EQ(lookup.Omitted[0].TypeOf, "v0");
  // The omitted lets are in the list where the full parse lists them.
  for (const std::string& tail : {"", "\nv", "\nlet q : Integer = ", "\nlet q : Integer = v5 + "}) {
    SCOPED_TRACE(tail);
    const std::string prefix = program.substr(0, program.size() - 1) + tail;
    EXPECT_EQ(CompletionListFor(prefix, {dir_.string(), "", ""}).DisplayTexts, Display(prefix));
  }
}

// The look-up is no compile: a complete program before the caret writes no
// compiled output beside its source, whatever the settings say.
TEST_F(Completion, TheLookUpWritesNoFile) {
  const std::string source = (dir_ / "prog.zudaz").string();
  Write("prog.zudaz", "");
  const auto before = std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator());
  CompletionListFor("let a : Integer = 1\na\n", {dir_.string(), "", source});
  CompletionListFor("package Lab class Result endpackage\n", {dir_.string(), "", source});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), before);
}

}  // namespace
