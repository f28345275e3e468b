/*
 * Checks the Object Pascal text generated for type references, class declarations and whole
 * interface and implementation units. The fixture builds and resolves a small package before each
 * test and clears it afterwards. Expected units are put together by Lines and compared exactly.
 * Since interfaces carry new GUIDs on every call, their text first goes through MaskGUIDs, and a
 * separate test compares the raw texts to show that the GUIDs do change.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "zudaz/symbols/globals.h"

namespace {

// A generated method body (in two pieces, as in the writer).
const char* const kBody = "  // TO" "DO: method body";
// The GUID lines masked: every call makes new ones.
std::string MaskGUIDs(const std::string& text) {
  // Static, so the pattern is compiled once. It accepts only upper-case hex digits in groups of
  // 8-4-4-4-12 with the brackets, quotes and braces around them; a GUID in another form stays in
  // the text and makes the comparison fail.
  static const std::regex guid("\\['\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}'\\]");
  return std::regex_replace(text, guid, "['{GUID}']");
}

// Puts \r\n behind every line, the last one included, and turns an empty string into a blank line.
// Texts that stop without a line end are therefore written as Lines(...) + "end;" or "end.".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// Holds the package Ward with three classes: Code, a String with no members of its own, Visit with
// properties and methods, and the sequence of Visit. Both whole-unit tests and the GUID test read
// this one package, so a change in SetUp shows up in several expected texts.
class SourceUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals come first, because the classes below take their ancestors and types from them.
    root_ = TRTTIGlobals::Create();
    package_ = Ref<IRTTIPackage>(new TRTTIPackage("Ward"));
    Ref<IRTTIElementList> imports(new TRTTIElementList);
    // This import is what puts LabIntf, and in the implementation unit also LabImpl, into the uses
    // line.
    imports->Add(Ref<IRTTIElement>(new TRTTIElement("Lab")));
    package_->SetImports(imports);
    // With an ancestor but no members, Code comes out as a plain alias, ICode = IOCLString,
    // instead of an interface with a body.
    code_ = Ref<IRTTIClass>(new TRTTIClass("Code", root_->GetStringClass()));
    visit_ = Ref<IRTTIClass>(new TRTTIClass("Visit", root_->GetAnyClass()));
    // Needs visit_ to exist already, as its element type. That type gives the generated Items
    // property its IVisit.
    visits_ = Ref<IRTTIClass>(new TRTTIClass("Sequence(Visit)", root_->GetSequenceClass(), visit_));
    visit_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("ward", root_->GetStringClass())));
    // Resolve below gets only the built-in classes, so this placeholder stays open and the
    // expected units carry the unresolved marker wherever the type is named.
    visit_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("result", NewPlaceholderClass("Lab::Result"))));
    Ref<IRTTIElementList> days(new TRTTIElementList);
    days->Add(Ref<IRTTIProperty>(new TRTTIProperty("days", root_->GetIntegerClass())));
    visit_->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("stay", days, root_->GetRealClass())));
    Ref<IRTTIElementList> to(new TRTTIElementList);
    to->Add(Ref<IRTTIProperty>(new TRTTIProperty("to", code_)));
    Ref<IRTTIElementList> toAt(new TRTTIElementList);
    toAt->Add(Ref<IRTTIProperty>(new TRTTIProperty("to", code_)));
    toAt->Add(Ref<IRTTIProperty>(new TRTTIProperty("at", root_->GetIntegerClass())));
    // Two overloads as the last members: both are marked.
    visit_->GetMembers()->Add(Ref<IRTTIMethod>(new TRTTIMethod("move", to)));
    // This overload has one more parameter and a result type. The one without a result is still
    // written with the keyword function, just with nothing after its parameter list.
    visit_->GetMembers()->Add(Ref<IRTTIMethod>(new TRTTIMethod("move", toAt, visits_)));
    package_->AddMember(code_);
    package_->AddMember(visit_);
    package_->AddMember(visits_);
    // Runs after all three classes are members. From here on references to them, such as
    // ISequence_Visit, print without the unresolved marker.
    package_->Resolve(root_);
  }
  // Runs after a failed assertion too. The package goes before the globals, whose classes it
  // refers to.
  void TearDown() override {
    package_->Clear();
    root_->Clear();
  }
  Ref<IRTTIGlobals> root_;
  Ref<IRTTIPackage> package_;
  Ref<IRTTIClass> code_, visit_, visits_;
};

// Here the kind is a parameter, since the same element is written differently for an interface
// unit, an implementation unit and a method body.
std::string Text(const Ref<IRTTIElement>& element, int32_t kind, bool declaration, int32_t indent = 0) {
  std::string text;
  element->GetSourceText(kind, declaration, text, indent);
  return text;
}

TEST_F(SourceUnit, TypeReferences) {
  Ref<IRTTIClass> qualified(new TRTTIClass("Pkg::Foo"));
  qualified->SetResolved(true);
  // No element type is set, so Sequence_Foo has to come from the name alone.
  Ref<IRTTIClass> generic(new TRTTIClass("Sequence(Foo)"));
  generic->SetResolved(true);
  // The marker follows the reference in both unit kinds but is left out in a method body.
  Ref<IRTTIClass> unresolved = NewPlaceholderClass("Lab::Result");
  struct Case {
    Ref<IRTTIClass> cls;
    std::string kind1, kind2, kind3;
  };
  const std::vector<Case> cases = {
      {root_->GetRealClass(), "IOCLReal", "TOCLReal", "TOCLReal"},
      {root_->GetSequenceClass(), "IOCLSequence", "TOCLSequence", "TOCLSequence"},
      {qualified, "PkgIntf.IFoo", "PkgImpl.TFoo", "PkgImpl.TFoo"},
      {generic, "ISequence_Foo", "TSequence_Foo", "TSequence_Foo"},
      {visits_, "ISequence_Visit", "TSequence_Visit", "TSequence_Visit"},
      {unresolved, "LabIntf.IResult (* unresolved *)", "LabImpl.TResult (* unresolved *)", "LabImpl.TResult"},
  };
  for (const Case& c : cases) {
    // Adds the class name to the message of whichever of the three checks fails.
    SCOPED_TRACE(c.cls->GetName());
    EXPECT_EQ(Text(c.cls, txInterfaceUnit, false), c.kind1);
    EXPECT_EQ(Text(c.cls, txImplementationUnit, false), c.kind2);
    EXPECT_EQ(Text(c.cls, txMethodBody, false), c.kind3);
  }
}

TEST_F(SourceUnit, ClassDeclarations) {
  // A smaller Visit than the fixture's, without the open type and the overloads. It belongs to no
  // package that gets resolved, so its flag is set by hand below.
  Ref<IRTTIClass> visit(new TRTTIClass("Visit", root_->GetAnyClass()));
  visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("ward", root_->GetStringClass())));
  Ref<IRTTIElementList> days(new TRTTIElementList);
  days->Add(Ref<IRTTIProperty>(new TRTTIProperty("days", root_->GetIntegerClass())));
  visit->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("stay", days, root_->GetRealClass())));
  visit->SetResolved(true);
  // Only the interface form has a GUID line. The text stops after "end;" without a line end.
  EXPECT_EQ(MaskGUIDs(Text(visit, txInterfaceUnit, true)), Lines({"IVisit = interface(IOCLAny)",
                                                                  "['{GUID}']",
                                                                  "  function Getward: IOCLString;",
                                                                  "  property ward: IOCLString read Getward;",
                                                                  "  function stay(days: IOCLInteger): IOCLReal;"}) +
                                                               "end;");
  // At indent 2 the first line is not shifted, but all later ones are, down to the closing "end;".
  // The one property yields a private field, a private getter and a published property, while the
  // method appears only under published.
  EXPECT_EQ(Text(visit, txImplementationUnit, true, 2), Lines({"TVisit = class(TOCLAny,IVisit)",
                                                               "  private",
                                                               "    Fward: IOCLString;",
                                                               "    function Getward: IOCLString;",
                                                               "  published",
                                                               "    property ward: IOCLString read Getward;",
                                                               "    function stay(days: IOCLInteger): IOCLReal;"}) +
                                                            "  end;");
  // A property without type, and a class without ancestor or members.
  Ref<IRTTIClass> bare(new TRTTIClass("Bare"));
  // Without an ancestor the parentheses disappear, and without members so do the private and
  // published sections. The interface still gets its GUID.
  bare->SetResolved(true);
  EXPECT_EQ(MaskGUIDs(Text(bare, txInterfaceUnit, true)), Lines({"IBare = interface", "['{GUID}']"}) + "end;");
  EXPECT_EQ(Text(bare, txImplementationUnit, true), Lines({"TBare = class"}) + "end;");
  EXPECT_EQ(Text(Ref<IRTTIProperty>(new TRTTIProperty("x")), txInterfaceUnit, true), "property x: _NULL_ read Getx");
  visit->Clear();
}

TEST_F(SourceUnit, InterfaceUnit) {
  EXPECT_EQ(MaskGUIDs(package_->GetInterfaceText()),
            Lines({"unit WardIntf;",
                   "",
                   "interface",
                   "",
                   "uses ebOCLIntf, LabIntf;",
                   "",
                   "type",
                   "",
                   "  ICode = IOCLString;",
                   "",
                   "  IVisit = interface;",
                   "",
                   "  ISequence_Visit = interface;",
                   "",
                   "  IVisit = interface(IOCLAny)",
                   "  ['{GUID}']",
                   "    function Getward: IOCLString;",
                   "    function Getresult: LabIntf.IResult (* unresolved *);",
                   "    property ward: IOCLString read Getward;",
                   "    property result: LabIntf.IResult (* unresolved *) read Getresult;",
                   "    function stay(days: IOCLInteger): IOCLReal;",
                   "    function move(to: ICode); overload;",
                   "    function move(to: ICode; at: IOCLInteger): ISequence_Visit; overload;",
                   "  end;",
                   "",
                   "  ISequence_Visit = interface(IOCLSequence)",
                   "  ['{GUID}']",
                   "    function GetItems(Index: Integer): IVisit;",
                   "    property Items[Index: Integer]: IVisit read GetItems; default;",
                   "  end;",
                   "",
                   "implementation",
                   ""}) +
                "end.");
}

TEST_F(SourceUnit, ImplementationUnit) {
  // Compared without masking, since this unit contains no GUIDs. Signatures keep the interface
  // types, as in "to: ICode", even inside the T classes. The overload directive stands only in the
  // class declaration and not on the bodies. Getters return their field, GetItems casts the
  // inherited item to IVisit, and the other methods get kBody. TCode has a heading but no bodies.
  EXPECT_EQ(package_->GetImplementationText(),
            Lines({"unit WardImpl;",
                   "",
                   "interface",
                   "",
                   "uses ebOCLIntf, ebOCLImpl, LabIntf, LabImpl, WardIntf;",
                   "",
                   "type",
                   "",
                   "  TCode = TOCLString;",
                   "",
                   "  TVisit = class;",
                   "",
                   "  TSequence_Visit = class;",
                   "",
                   "  TVisit = class(TOCLAny,IVisit)",
                   "  private",
                   "    Fward: IOCLString;",
                   "    Fresult: LabIntf.IResult (* unresolved *);",
                   "    function Getward: IOCLString;",
                   "    function Getresult: LabIntf.IResult (* unresolved *);",
                   "  published",
                   "    property ward: IOCLString read Getward;",
                   "    property result: LabIntf.IResult (* unresolved *) read Getresult;",
                   "    function stay(days: IOCLInteger): IOCLReal;",
                   "    function move(to: ICode); overload;",
                   "    function move(to: ICode; at: IOCLInteger): ISequence_Visit; overload;",
                   "  end;",
                   "",
                   "  TSequence_Visit = class(TOCLSequence,ISequence_Visit)",
                   "    function GetItems(Index: Integer): IVisit;",
                   "    property Items[Index: Integer]: IVisit read GetItems; default;",
                   "  end;",
                   "",
                   "implementation",
                   "",
                   "{ TCode }",
                   "",
                   "{ TVisit }",
                   "",
                   "function TVisit.Getward: IOCLString;",
                   "begin",
                   "  Result := Fward;",
                   "end;",
                   "",
                   "function TVisit.Getresult: LabIntf.IResult (* unresolved *);",
                   "begin",
                   "  Result := Fresult;",
                   "end;",
                   "",
                   "function TVisit.stay(days: IOCLInteger): IOCLReal;",
                   "begin",
                   kBody,
                   "end;",
                   "",
                   "function TVisit.move(to: ICode);",
                   "begin",
                   kBody,
                   "end;",
                   "",
                   "function TVisit.move(to: ICode; at: IOCLInteger): ISequence_Visit;",
                   "begin",
                   kBody,
                   "end;",
                   "",
                   "{ TSequence_Visit }",
                   "",
                   "function TSequence_Visit.GetItems(Index: Integer): IVisit;",
                   "begin",
                   "  Result := inherited Items[Index] as IVisit;",
                   "end;",
                   "",
                   "end."}));
}

TEST_F(SourceUnit, EveryCallMakesNewGUIDs) {
  const std::string first = package_->GetInterfaceText();
  const std::string second = package_->GetInterfaceText();
  EXPECT_NE(first, second);
  // Together with the check above, this shows that the GUIDs are the only difference between two
  // calls.
  EXPECT_EQ(MaskGUIDs(first), MaskGUIDs(second));
  // The 36 characters are 32 hex digits and 4 hyphens.
  const std::regex guid("\\{[0-9A-F-]{36}\\}");
  // A set, so the count below is of different GUIDs: had both interfaces shared one, the size
  // would be 1. The alias and the forward declarations add none.
  std::set<std::string> guids;
  // The iterators refer to first and guid without copying them, so both have to be named variables
  // that outlive the loop.
  for (auto it = std::sregex_iterator(first.begin(), first.end(), guid); it != std::sregex_iterator(); ++it)
    guids.insert(it->str());
  EXPECT_EQ(guids.size(), 2u) << "one per interface";
}

TEST_F(SourceUnit, PackageWithoutImports) {
  // SetImports is never called here. The uses line keeps its fixed units and the package's own
  // interface unit, and the type keyword is written even with nothing below it.
  Ref<IRTTIPackage> empty(new TRTTIPackage("Empty"));
  EXPECT_EQ(empty->GetInterfaceText(),
            Lines({"unit EmptyIntf;", "", "interface", "", "uses ebOCLIntf;", "", "type", "", "implementation", ""}) +
                "end.");
  EXPECT_EQ(empty->GetImplementationText(),
            Lines({"unit EmptyImpl;", "", "interface", "", "uses ebOCLIntf, ebOCLImpl, EmptyIntf;", "", "type", "",
                   "implementation", "", "end."}));
}
}  // namespace
