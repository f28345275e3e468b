/*
 * Runs both Delphi exporters over small models built in memory and checks the text they return.
 * The fixture's Ward package combines the special cases of naming, ordering and method bodies, and
 * its two units are compared with golden files after Normalise has replaced the parts that vary.
 * Further tests build their own packages for line endings, line breaking and model errors. Unit is
 * the common path: it makes a fresh exporter, runs Export and hands back the buffer's text.
 */
#include "ide/export/rttiexport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "framework/core/strutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

std::string ReadGolden(const std::string& name) {
  // Binary mode keeps the CR LF pairs as they are in the file. A file that cannot be opened reads
  // as empty text and shows up as a failed comparison.
  std::ifstream in(std::string(EXPORT_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The generated bodies' marker word, kept out of the golden files.
  static const std::regex marker("\\{MARKER\\}");
  return std::regex_replace(s.str(), marker, "TO" "DO");
}

// The date in the head line and the interfaces' GUIDs change at every export.
std::string Normalise(const std::string& text) {
  // Keeps the package name and replaces the rest of the head line: "package Ward" and its date
  // become "package Ward DATE". The name group stops at a space, so it must not contain one.
  static const std::regex date("(// Imported from ZUDAZ package [^ \\r]+) [^\\r]*\\r\\n");
  static const std::regex guid("\\['\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}'\\]");
  return std::regex_replace(std::regex_replace(text, date, "$1 DATE\r\n", std::regex_constants::format_first_only),
                            guid, "['{GUID}']");
}

// The text after the last CR LF is added too, even when empty: "a", CR LF, "b" gives two lines,
// and a text ending in CR LF gives an empty last one.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  return lines;
}

template <class E>
std::string Unit(const Ref<IRTTIPackage>& package) {
  // A new exporter for each call, because a used one would return its earlier unit as well. The
  // file name plays no part, since ExportToFile is not called.
  Ref<IRTTIPackageExport> exporter(new E(""));
  // The fatal ASSERT macros need a void function, so this check is a non-fatal one.
  EXPECT_TRUE(exporter->Export(package, nullptr));
  return exporter->GetText();
}

// The type may be null; the model fault cases depend on that.
Ref<IRTTIProperty> Prop(const std::string& name, const Ref<IRTTIClass>& type) {
  return Ref<IRTTIProperty>(new TRTTIProperty(name, type));
}

// The symbol model refuses an ancestry cycle; a class from elsewhere may still have one.
class TLoopedClass final : public TRTTIClass {
 public:
  using TRTTIClass::TRTTIClass;
  Ref<IRTTIClass> GetAncestor() override { return next; }
  void Clear() override {
    // Drops the link so that classes pointing at each other in a ring do not keep one another
    // alive.
    next = nullptr;
    TRTTIClass::Clear();
  }
  Ref<IRTTIClass> next;
};

class RTTIExport : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TRTTIGlobals::Create();
    package_ = Ref<IRTTIPackage>(new TRTTIPackage("Ward"));
    Ref<IRTTIElementList> imports(new TRTTIElementList);
    imports->Add(Ref<IRTTIElement>(new TRTTIElement("Lab")));
    package_->SetImports(imports);
    Ref<IRTTIClass> string = root_->GetStringClass();
    Ref<IRTTIClass> item(new TRTTIClass("Item"));
    // The heir first: the declarations put Item before it.
    Ref<IRTTIClass> list(new TRTTIClass("List", item));
    Ref<IRTTIClass> code(new TRTTIClass("Code", string));  // an alias
    // The brackets in the name make the exporter write Bag_Code_, and the element type Code makes
    // the class a collection with Items accessors.
    Ref<IRTTIClass> bag(new TRTTIClass("Bag(Code)", root_->GetBagClass(), code));
    Ref<IRTTIClass> service(new TRTTIClass("Service"));
    // This name and the parameter "string" below are in the keyword set, so they come out as
    // _type_ and _string_.
    item->AddMember(Prop("type", string));
    Ref<IRTTIElementList> le(new TRTTIElementList);
    le->Add(Prop("string", item));
    item->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("<=", le, root_->GetBooleanClass())));
    // AddMember refuses a name the ancestor has; the model files still hold such overloads.
    list->GetMembers()->Add(Prop("type", code));
    list->AddMember(Prop("count", root_->GetIntegerClass()));
    Ref<IRTTIElementList> find(new TRTTIElementList);
    find->Add(Prop("id", string));
    // A keyword as a web service parameter shows the two spellings in the generated call: 'type'
    // as the message name and _type_ as the Pascal argument.
    find->Add(Prop("type", string));
    Ref<IRTTIMethod> get(new TRTTIMethod("find", find, item));
    Ref<IRTTIElementList> args(new TRTTIElementList);
    args->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(string, "GET")));
    args->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(string, "findItem")));
    get->SetResultValue(Ref<IRTTIValue>(new TRTTIPragma(string, "webservice", args)));
    service->AddMember(get);
    // No parameter list and no result value: the function is written without brackets and its body
    // holds the marker line.
    service->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("ping", nullptr, root_->GetBooleanClass())));
    // List stands before its ancestor Item, so the export has to swap them to get valid Pascal.
    for (const auto& c : {list, code, bag, item, service}) package_->AddMember(c);
    root_->AddMember(package_);
  }
  void TearDown() override { root_->Clear(); }

  Ref<IRTTIGlobals> root_;
  Ref<IRTTIPackage> package_;
};

TEST_F(RTTIExport, BothUnitsMatchTheirGoldenText) {
  EXPECT_EQ(Normalise(Unit<TRTTIPackageExportDelphiIntf>(package_)), ReadGolden("WardIntf.pas"));
  EXPECT_EQ(Normalise(Unit<TRTTIPackageExportDelphiImpl>(package_)), ReadGolden("WardImpl.pas"));
}

TEST_F(RTTIExport, AnEmptyPackageGivesTheFrameOnly) {
  Ref<IRTTIPackage> empty(new TRTTIPackage("Empty"));
  EXPECT_EQ(Normalise(Unit<TRTTIPackageExportDelphiIntf>(empty)), ReadGolden("EmptyIntf.pas"));
  EXPECT_EQ(Normalise(Unit<TRTTIPackageExportDelphiImpl>(empty)), ReadGolden("EmptyImpl.pas"));
}

TEST_F(RTTIExport, EveryLineEndsWithCRLFAndTwoExportsDifferOnlyInDateAndGUIDs) {
  const std::string first = Unit<TRTTIPackageExportDelphiIntf>(package_);
  const std::string second = Unit<TRTTIPackageExportDelphiIntf>(package_);
  ASSERT_EQ(first.substr(first.size() - 6), "end.\r\n");
  // Looks for a line feed without a carriage return before it.
  for (size_t i = 0; i < first.size(); ++i)
    if (first[i] == '\n') EXPECT_TRUE(i > 0 && first[i - 1] == '\r') << i;
  static const std::regex guid("\\{[0-9A-F-]{36}\\}");
  // The matches hold iterators into first and second, so both strings must outlive them.
  std::smatch a, b;
  ASSERT_TRUE(std::regex_search(first, a, guid));
  ASSERT_TRUE(std::regex_search(second, b, guid));
  EXPECT_NE(a.str(), b.str());
  EXPECT_EQ(Normalise(first), Normalise(second));
}

TEST_F(RTTIExport, ALongConstructorListBreaksBeforeTheItemOnceTheLinePassed512) {
  Ref<IRTTIClass> wide(new TRTTIClass("Wide"));
  // Builds the constructor list as it would look on a single line; the pieces of the broken text
  // must add up to it again.
  std::string unbroken = "    constructor CreateValued(";
  for (int i = 0; i < 40; ++i) {
    const std::string name = "aRatherLongPropertyNameForTheBreakTest" + std::to_string(i);
    wide->AddMember(Prop(name, root_->GetStringClass()));
    unbroken += (i ? "; A" : "A") + name + ": I" + TRTTIPackageExportDelphi::TypeName(root_->GetStringClass());
  }
  Ref<IRTTIPackage> package(new TRTTIPackage("Wide"));
  package->AddMember(wide);
  const std::string text = Unit<TRTTIPackageExportDelphiImpl>(package);
  // The four spaces and the bare name find the declaration in the class; the body's head reads
  // "constructor TWide.CreateValued(".
  const size_t start = text.find("    constructor CreateValued(");
  const size_t end = text.find(");\r\n", start);
  ASSERT_NE(end, std::string::npos);
  std::vector<std::string> lines = SplitLines(text.substr(start, end - start));
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    joined += lines[i];
    // The last line ends with the list, so it may be short and has no separator at its end.
    if (i + 1 == lines.size()) break;
    EXPECT_GT(lines[i].size(), 512u) << i;
    // The separator stays on the old line. The search after this starts three characters from the
    // end to skip it and finds the one before, behind which the line's last item starts.
    ASSERT_EQ(lines[i].substr(lines[i].size() - 2), "; ") << i;
    // The item before the break still started within the limit.
    EXPECT_LE(lines[i].rfind("; ", lines[i].size() - 3) + 2, 512u) << i;
  }
  EXPECT_EQ(joined, unbroken);
}

TEST_F(RTTIExport, ModelFaultsRaiseInsteadOfWritingNonsense) {
  Ref<TLoopedClass> a(new TLoopedClass("A"));
  Ref<TLoopedClass> b(new TLoopedClass("B"));
  Ref<TLoopedClass> c(new TLoopedClass("C"));
  // A leads to B, B to C and C back to A, all inside the package, so no order puts every ancestor
  // first.
  a->next = b;
  b->next = c;
  c->next = a;
  Ref<IRTTIPackage> cyclic(new TRTTIPackage("Cyclic"));
  for (const auto& cls : {a, b, c}) cyclic->AddMember(Ref<IRTTIClass>(cls));
  try {
    Unit<TRTTIPackageExportDelphiIntf>(cyclic);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // With three classes, three swaps at position 0 bring B, C and then A to the front. The fourth
    // exceeds the class count, and the error names the class standing there, A.
    EXPECT_EQ(e.Message(), "ancestry cycle at A");
  }
  cyclic->Clear();

  struct Case {
    const char* what;
    Ref<IRTTIElement> member;
    const char* message;
  };
  Ref<IRTTIElementList> untypedParam(new TRTTIElementList);
  // The method in this case has a valid result type, so the parameter is the one fault, and the
  // message includes the method name.
  untypedParam->Add(Prop("q", nullptr));
  const Case cases[] = {
      {"property", Prop("p", nullptr), "no type for Holder.p"},
      {"method", Ref<IRTTIMethod>(new TRTTIMethod("m", nullptr, nullptr)), "no result type for Holder.m"},
      {"parameter", Ref<IRTTIMethod>(new TRTTIMethod("m", untypedParam, root_->GetStringClass())),
       "no type for Holder.m.q"},
  };
  for (const Case& c : cases) {
    Ref<IRTTIClass> holder(new TRTTIClass("Holder"));
    holder->AddMember(c.member);
    Ref<IRTTIPackage> package(new TRTTIPackage("P"));
    package->AddMember(holder);
    // Both units look up member types, so each must raise the same message.
    for (bool impl : {false, true}) {
      try {
        impl ? Unit<TRTTIPackageExportDelphiImpl>(package) : Unit<TRTTIPackageExportDelphiIntf>(package);
        ADD_FAILURE() << c.what << " " << impl;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.message) << c.what;
      }
    }
    holder->Clear();
  }
}

TEST(RTTIExportNames, TypeNamesIdentsAndOperators) {
  // Mixed case must be recognised and kept. "types" shows that whole names are compared, and
  // "begin" that words outside the set pass unchanged.
  const std::pair<const char*, const char*> idents[] = {
      {"type", "_type_"}, {"Type", "_Type_"}, {"STRING", "_STRING_"}, {"unit", "_unit_"}, {"class", "_class_"},
      {"case", "_case_"}, {"procedure", "_procedure_"}, {"types", "types"}, {"begin", "begin"}};
  for (const auto& [in, out] : idents) EXPECT_EQ(TRTTIPackageExportDelphi::Ident(in), out) << in;
  // "Mod" stays as it is because operators match by exact case.
  const std::pair<const char*, const char*> ops[] = {
      {"=", "_EQ_"},  {"<>", "_NE_"},   {"<", "_LT_"},        {">", "_GT_"},      {"<=", "_LE_"},  {">=", "_GE_"},
      {"+", "_PLUS_"}, {"-", "_MINUS_"}, {"*", "_MULTIPLY_"}, {"/", "_DIVIDE_"}, {"mod", "_MOD_"}, {"div", "_DIV_"},
      {"and", "_AND_"}, {"or", "_OR_"}, {"xor", "_XOR_"},     {"not", "_NOT_"},  {"implies", "_IMPLIES_"},
      {"Mod", "Mod"},   {"size", "size"}};
  for (const auto& [in, out] : ops) EXPECT_EQ(TRTTIPackageExportDelphi::OpName(in), out) << in;
  Ref<IRTTIClass> seq(new TRTTIClass("Sequence(Visit)"));
  EXPECT_EQ(TRTTIPackageExportDelphi::TypeName(seq), "Sequence_Visit_");
  // Once set, the runtime name takes the place of the model name, and without brackets it is
  // returned unchanged.
  seq->SetRuntimeName("TVisitList");
  EXPECT_EQ(TRTTIPackageExportDelphi::TypeName(seq), "TVisitList");
}

}  // namespace
