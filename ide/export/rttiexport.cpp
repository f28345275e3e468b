#include "ide/export/rttiexport.h"

#include <algorithm>
#include <set>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "platform/datetime.h"

namespace {

// A soft limit in bytes: WriteItem measures the line before it adds an item, so a line can run
// past it by about one item.
constexpr int32_t kMaxLineLength = 512;
constexpr int32_t kTraceLevel = 5;
// Split so that the marker the generated bodies carry is not read as one of ours.
const char* const kBodyMarker = "  // TO" "DO - ";

using TClassList = std::vector<Ref<IRTTIClass>>;

template <class I>
std::vector<Ref<I>> OwnMembers(const Ref<IRTTIScope>& scope) {
  std::vector<Ref<I>> out;
  Ref<IRTTIElementList> list = scope->FindMembers("", I::IID);
  for (int32_t i = 0; i < list->Count(); ++i)
    if (Ref<I> item = Supports<I>(list->Get(i))) out.push_back(item);
  return out;
}

// An alias adds nothing to its ancestor: it has no members and no element type of its own. A class
// with neither members nor an ancestor is not an alias and gets a full declaration.
bool IsAlias(const Ref<IRTTIClass>& cls) {
  Ref<IRTTIElementList> members = cls->GetMembers();
  return (!members || members->Count() == 0) && !cls->GetImmediateElementType() && cls->GetAncestor();
}

bool IsCollection(const Ref<IRTTIClass>& cls) { return static_cast<bool>(cls->GetImmediateElementType()); }

// Tracing is optional: without a framework or a log the text is dropped and the export goes on.
void Trace(const std::string& text) {
  if (Ref<IFramework> framework = GetFramework())
    if (Ref<IebLog> log = framework->GetLog()) log->Log(kTraceLevel, "RTTI export", text);
}

// " overload;" when the class and its ancestors hold the name more than once.
std::string Overload(const Ref<IRTTIClass>& cls, const std::string& name) {
  // With a member "type" in both List and its ancestor Item, the count for List is 2 and the
  // directive is written; for Item it is 1 and nothing is. Model names are compared, before Ident
  // or OpName change them, and properties and methods count alike.
  int count = 0;
  std::set<IRTTIClass*> seen;
  // The insert fails for a class met before, so a looped ancestry ends the walk instead of running
  // forever.
  for (Ref<IRTTIClass> c = cls; c && seen.insert(c.get()).second; c = c->GetAncestor()) {
    Ref<IRTTIElementList> members = c->GetMembers();
    if (!members) continue;
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIElement> m = members->Get(i); m && m->GetName() == name) ++count;
  }
  return count > 1 ? " overload;" : "";
}

// Checks the type before a caller dereferences it. The last argument is empty for a property and
// holds the method name with a dot for a parameter, so parameter q of method m in Holder is
// reported as "no type for Holder.m.q".
Ref<IRTTIClass> PropertyType(const Ref<IRTTIClass>& owner, const Ref<IRTTIProperty>& p, const std::string& where) {
  Ref<IRTTIClass> type = p->GetPropertyType();
  if (!type) throw Exception("no type for " + owner->GetName() + "." + where + p->GetName());
  return type;
}

// Each method becomes a Pascal function, which cannot be declared without a result type.
Ref<IRTTIClass> ResultType(const Ref<IRTTIClass>& owner, const Ref<IRTTIMethod>& m) {
  Ref<IRTTIClass> type = m->GetResultType();
  if (!type) throw Exception("no result type for " + owner->GetName() + "." + m->GetName());
  return type;
}

// A method may have no parameter list at all. The null check in the loop condition turns that into
// an empty vector, and the callers then leave out the brackets.
std::vector<Ref<IRTTIProperty>> Params(const Ref<IRTTIMethod>& m) {
  std::vector<Ref<IRTTIProperty>> out;
  Ref<IRTTIElementList> list = m->GetParams();
  for (int32_t i = 0; list && i < list->Count(); ++i)
    if (Ref<IRTTIProperty> q = Supports<IRTTIProperty>(list->Get(i))) out.push_back(q);
  return out;
}

std::string LiteralText(const Ref<IRTTIElement>& element) {
  Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(element);
  return literal ? literal->GetValueText() : std::string();
}

}  // namespace

TRTTIPackageExportDelphi::TRTTIPackageExportDelphi(const std::string& fileName)
    : Buffer(4096, 4096), FileName(fileName) {}

bool TRTTIPackageExportDelphi::ExportToFile(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) {
  // An Exception from Export leaves before the save, so a failed export does not touch the file.
  const bool result = Export(package, context);
  SaveStringToFile(FileName, GetText());
  return result;
}

void TRTTIPackageExportDelphi::Write(const std::string& text) {
  Buffer.Append(text);
  // Counts the bytes since the last WriteLine. Text passed here should hold no line breaks of its
  // own, or WriteItem would work with too large a length.
  LineLength += static_cast<int32_t>(text.size());
}

void TRTTIPackageExportDelphi::WriteLine(const std::string& text) {
  Buffer.Append(text);
  Buffer.Append("\r\n");
  LineLength = 0;
}

// The separator goes out before the length check, so a broken line ends in "; " and the next one
// starts with the item. A line of 510 bytes grows to 512 and still takes the item; one of 511
// grows to 513 and breaks.
void TRTTIPackageExportDelphi::WriteItem(bool first, const std::string& item, bool breakLines) {
  if (!first) Write("; ");
  if (breakLines && LineLength > kMaxLineLength) WriteLine("");
  Write(item);
}

std::string TRTTIPackageExportDelphi::TypeName(const Ref<IRTTIClass>& cls) {
  std::string name = cls->GetRuntimeName();
  if (name.empty()) name = cls->GetName();
  if (size_t open = name.find('('); open != std::string::npos) {
    name[open] = '_';
    // Relies on the closing bracket being the last character: "Bag(Code)" becomes "Bag_Code_".
    name.back() = '_';
  }
  return name;
}

std::string TRTTIPackageExportDelphi::Ident(const std::string& name) {
  // The comparison is in lower case but the spelling is kept: "Type" gives "_Type_". Declarations
  // and bodies both get their names here, so a word added to this set changes them together.
  static const std::set<std::string> keywords{"unit", "type", "string", "class", "case", "procedure"};
  return keywords.count(LowerCase(name)) ? "_" + name + "_" : name;
}

std::string TRTTIPackageExportDelphi::OpName(const std::string& name) {
  static const std::pair<const char*, const char*> operators[] = {
      {"=", "_EQ_"},        {"<>", "_NE_"},      {"<", "_LT_"},          {">", "_GT_"},    {"<=", "_LE_"},
      {">=", "_GE_"},       {"+", "_PLUS_"},     {"-", "_MINUS_"},       {"*", "_MULTIPLY_"},
      {"/", "_DIVIDE_"},    {"mod", "_MOD_"},    {"div", "_DIV_"},       {"and", "_AND_"}, {"or", "_OR_"},
      {"xor", "_XOR_"},     {"not", "_NOT_"},    {"implies", "_IMPLIES_"}};
  // Case matters here, unlike in Ident: "mod" becomes "_MOD_" and "Mod" stays. Ordinary method
  // names fall through unchanged.
  for (const auto& [op, replacement] : operators)
    if (name == op) return replacement;
  return name;
}

void TRTTIPackageExportDelphi::OrderClasses(TClassList& classes) {
  const size_t n = classes.size();
  // Compares object identity, not names, and searches the list as it stands at the moment, so the
  // answer stays right after swaps. The result is -1 for no ancestor or for one outside the list.
  auto indexOf = [&](const Ref<IRTTIClass>& cls) -> ptrdiff_t {
    if (!cls) return -1;
    auto it = std::find_if(classes.begin(), classes.end(), [&](const Ref<IRTTIClass>& c) { return c.get() == cls.get(); });
    return it == classes.end() ? -1 : it - classes.begin();
  };
  // Positions before i are settled: their ancestors stand earlier or are not in the list. If the
  // ancestor of class i stands later, the two swap and position i is checked again. For List,
  // Code, Bag, Item with List derived from Item, i is 0 and j is 3, which gives Item, Code, Bag,
  // List. Unrelated classes can change their relative order on the way.
  size_t i = 0;
  size_t swapsHere = 0;
  while (i + 1 < n) {
    Ref<IRTTIClass> ancestor = classes[i]->GetAncestor();
    const ptrdiff_t j = indexOf(ancestor);
    if (j >= 0)
      Trace("i = " + std::to_string(i) + " " + classes[i]->GetName() + " " + ancestor->GetName() + " j=" +
            std::to_string(j) + " " + classes[j]->GetName());
    // The cast keeps the comparison signed. Unsigned, the -1 for a missing ancestor would become a
    // huge index and lead to a swap out of range.
    if (j > static_cast<ptrdiff_t>(i)) {
      // Without a cycle the ancestors brought here form a chain of at most n classes.
      if (++swapsHere > n) throw Exception("ancestry cycle at " + classes[i]->GetName());
      std::swap(classes[i], classes[j]);
    } else {
      ++i;
      // The count belongs to one position; the next may again need a whole chain of swaps.
      swapsHere = 0;
    }
  }
}

void TRTTIPackageExportDelphi::WriteUnit(const Ref<IRTTIPackage>& package, bool impl) {
  const std::string P = impl ? "T" : "I";
  const std::string pkg = package->GetName();
  // The package's own order serves the forward declarations, where order does not matter. The
  // sorted copy serves the full declarations, since Pascal wants an ancestor declared completely
  // before its heir.
  const TClassList classes = OwnMembers<IRTTIClass>(package);
  TClassList ordered = classes;
  OrderClasses(ordered);
  std::vector<Ref<IRTTIElement>> imports;
  if (Ref<IRTTIElementList> list = package->GetImports())
    for (int32_t i = 0; i < list->Count(); ++i)
      if (Ref<IRTTIElement> m = list->Get(i)) imports.push_back(m);

  WriteLine("unit " + pkg + (impl ? "Impl" : "Intf") + "; // Imported from ZUDAZ package " + pkg + " " +
            FormatDateTime("ddddd tt", Now()));
  WriteLine("");
  WriteLine("interface");
  WriteLine("");
  if (impl) {
    // The classes implement interfaces declared in the package's own interface unit, so that unit
    // is needed too. An import Lab adds LabIntf and LabImpl here, but LabIntf alone in the
    // interface unit.
    Write("uses ebOCLIntf, ebOCLImpl, ebRTTIIntf, " + pkg + "Intf");
    for (const auto& m : imports) Write(", " + m->GetName() + "Intf, " + m->GetName() + "Impl");
  } else {
    Write("uses ebOCLIntf");
    for (const auto& m : imports) Write(", " + m->GetName() + "Intf");
  }
  WriteLine(";");
  WriteLine("");
  WriteLine("type");
  for (const auto& c : classes)
    if (!IsAlias(c)) WriteLine("  " + P + TypeName(c) + (impl ? " = class;" : " = interface;"));
  // Aliases come after the forward declarations because the name on the right of the equals sign
  // must be known by then.
  for (const auto& c : classes)
    if (IsAlias(c)) WriteLine("  " + P + TypeName(c) + " = " + P + TypeName(c->GetAncestor()) + ";");
  WriteLine("");

  // The typed items of a method's parameter list.
  auto paramItems = [&](const Ref<IRTTIClass>& c, const Ref<IRTTIMethod>& m) {
    std::vector<std::string> items;
    for (const auto& q : Params(m))
      items.push_back(Ident(q->GetName()) + ": I" + TypeName(PropertyType(c, q, m->GetName() + ".")));
    return items;
  };
  auto writeItems = [&](const std::vector<std::string>& items, bool breakLines) {
    for (size_t k = 0; k < items.size(); ++k) WriteItem(k == 0, items[k], breakLines);
  };
  // The A goes outside Ident: a property "type" gives the argument A_type_, which the body of
  // CreateValued assigns to F_type_.
  auto valuedItems = [&](const Ref<IRTTIClass>& c, const std::vector<Ref<IRTTIProperty>>& props) {
    std::vector<std::string> items;
    for (const auto& p : props) items.push_back("A" + Ident(p->GetName()) + ": I" + TypeName(PropertyType(c, p, "")));
    return items;
  };

  for (const auto& c : ordered) {
    if (IsAlias(c)) continue;
    const std::string T = TypeName(c);
    const auto props = OwnMembers<IRTTIProperty>(c);
    const auto methods = OwnMembers<IRTTIMethod>(c);
    std::string head = "  " + P + T + (impl ? " = class" : " = interface");
    // List derived from Item gives "TList = class(TItem,IList)" in one unit and "IList =
    // interface(IItem)" in the other.
    if (Ref<IRTTIClass> a = c->GetAncestor()) head += impl ? "(T" + TypeName(a) + ",I" + T + ")" : "(I" + TypeName(a) + ")";
    WriteLine(head);
    if (impl)
      WriteLine("    function GetInstanceType: IRTTIClass; override;");
    else
      WriteLine("  ['" + CreateGUID().ToString() + "']");
    // A collection gets a typed default property; the bodies written further down pass on to the
    // inherited Items.
    if (IsCollection(c)) {
      const std::string E = TypeName(c->GetElementType());
      if (impl) WriteLine("  private");
      WriteLine("    function GetItems(Index: Integer): I" + E + "; overload; stdcall;");
      WriteLine("    procedure SetItems(Index: Integer; Value: I" + E + "); overload; stdcall;");
      if (impl) WriteLine("  public");
      WriteLine("    property Items[Index: Integer]: I" + E + " read GetItems write SetItems; default;");
    }
    if (!props.empty()) {
      WriteLine("  // properties");
      // In the class, fields and accessors fall into the private section, which lasts until the
      // "public" line before the constructors.
      if (impl) {
        WriteLine("  private");
        for (const auto& p : props)
          WriteLine("    F" + Ident(p->GetName()) + ": I" + TypeName(PropertyType(c, p, "")) + ";");
      }
      for (const auto& p : props)
        WriteLine("    function Get" + Ident(p->GetName()) + ": I" + TypeName(PropertyType(c, p, "")) + ";" +
                  Overload(c, p->GetName()) + " stdcall;");
      for (const auto& p : props)
        WriteLine("    procedure Set" + Ident(p->GetName()) + "(Value: I" + TypeName(PropertyType(c, p, "")) + ");" +
                  Overload(c, p->GetName()) + " stdcall;");
      if (impl) {
        WriteLine("  public");
        WriteLine("    constructor Create;");
        Write("    constructor CreateValued(");
        writeItems(valuedItems(c, props), true);
        WriteLine(");");
      }
      for (const auto& p : props) {
        const std::string id = Ident(p->GetName());
        WriteLine("    property " + id + ": I" + TypeName(PropertyType(c, p, "")) + " read Get" + id + " write Set" + id +
                  ";");
      }
    }
    if (!methods.empty()) {
      WriteLine("  // methods");
      if (impl) WriteLine("  public");
      for (const auto& m : methods) {
        const auto items = paramItems(c, m);
        // A method "<=" with a parameter "string" of type Item is written as "function
        // _LE_(_string_: IItem)".
        Write("    function " + OpName(m->GetName()));
        if (!items.empty()) {
          Write("(");
          writeItems(items, true);
          Write(")");
        }
        WriteLine(": I" + TypeName(ResultType(c, m)) + ";" + Overload(c, m->GetName()) + " stdcall;");
      }
    }
    WriteLine("  end;");
    WriteLine("");
  }

  if (impl) {
    // One global per class holds its registered type. RegisterInterfaces fills it and
    // GetInstanceType returns it, so the value is nil until that procedure has run.
    WriteLine("var");
    for (const auto& c : ordered)
      if (!IsAlias(c)) WriteLine("  Class_" + TypeName(c) + ": IRTTIClass;");
    WriteLine("");
    WriteLine("procedure RegisterInterfaces;");
    WriteLine("");
  }
  WriteLine("implementation");
  WriteLine("");

  if (impl) {
    for (const auto& c : ordered) {
      const auto props = OwnMembers<IRTTIProperty>(c);
      const auto methods = OwnMembers<IRTTIMethod>(c);
      if (props.empty() && methods.empty() && !IsCollection(c)) continue;
      const std::string T = TypeName(c);
      WriteLine("{ T" + c->GetName() + " }");
      WriteLine("");
      if (!props.empty()) {
        WriteLine("constructor T" + T + ".Create;");
        WriteLine("begin");
        WriteLine("  inherited;");
        WriteLine("end;");
        WriteLine("");
        Write("constructor T" + T + ".CreateValued(");
        writeItems(valuedItems(c, props), true);
        WriteLine(");");
        WriteLine("begin");
        WriteLine("  inherited Create;");
        for (const auto& p : props) WriteLine("  F" + Ident(p->GetName()) + ":= A" + Ident(p->GetName()) + ";");
        WriteLine("end;");
        WriteLine("");
      }
      WriteLine("function T" + T + ".GetInstanceType: IRTTIClass;");
      WriteLine("begin");
      WriteLine("  Result := Class_" + T + ";");
      WriteLine("end;");
      WriteLine("");
      if (IsCollection(c)) {
        const std::string E = TypeName(c->GetElementType());
        WriteLine("function T" + T + ".GetItems(Index: Integer): I" + E + ";");
        WriteLine("begin");
        // Reading needs a cast to the element interface, while SetItems hands its value on as it
        // is.
        WriteLine("  Result := inherited Items[Index] as I" + TypeName(c->GetImmediateElementType()) + ";");
        WriteLine("end;");
        WriteLine("");
        WriteLine("procedure T" + T + ".SetItems(Index: Integer; Value: I" + E + ");");
        WriteLine("begin");
        WriteLine("  inherited Items[Index] := Value;");
        WriteLine("end;");
        WriteLine("");
      }
      for (const auto& p : props) {
        const std::string id = Ident(p->GetName());
        WriteLine("function T" + T + ".Get" + id + ": I" + TypeName(PropertyType(c, p, "")) + ";");
        WriteLine("begin");
        WriteLine("  Result := F" + id + ";");
        WriteLine("end;");
        WriteLine("");
      }
      for (const auto& p : props) {
        const std::string id = Ident(p->GetName());
        WriteLine("procedure T" + T + ".Set" + id + "(Value: I" + TypeName(PropertyType(c, p, "")) + ");");
        WriteLine("begin");
        WriteLine("  F" + id + " := Value;");
        WriteLine("end;");
        WriteLine("");
      }
      for (const auto& m : methods) {
        const auto params = Params(m);
        const auto items = paramItems(c, m);
        const std::string result = TypeName(ResultType(c, m));
        Write("function T" + T + "." + OpName(m->GetName()));
        if (!items.empty()) {
          Write("(");
          // The head of a body stays on one line whatever its length; the declaration in the class
          // may be broken.
          writeItems(items, false);
          Write(")");
        }
        WriteLine(": I" + result + ";");
        WriteLine("begin");
        Ref<IRTTIValue> body = m->GetResultValue();
        if (Ref<IRTTIPragma> pragma = Supports<IRTTIPragma>(body)) {
          Ref<IRTTIElementList> args = pragma->GetPragmas();
          if (pragma->GetDirective() == "webservice" && args && args->Count() == 2 && Supports<IRTTILiteral>(args->Get(0)) &&
              LiteralText(args->Get(0)) == "GET") {
            // The first list holds the model names as string literals, the second the matching
            // Pascal parameters in the same order. For find(id, type) and "findItem" the line is:
            // result := HttpGETMessage('findItem',['id', 'type'],[id, _type_],Class_Item) as
            // IItem;
            std::string names, idents;
            for (size_t k = 0; k < params.size(); ++k) {
              names += (k ? ", '" : "'") + params[k]->GetName() + "'";
              idents += (k ? ", " : "") + Ident(params[k]->GetName());
            }
            WriteLine("result := HttpGETMessage('" + LiteralText(args->Get(1)) + "',[" + names + "],[" + idents + "]," +
                      "Class_" + result + ") as I" + result + ";");
          }
        } else {
          WriteLine(kBodyMarker + c->GetName() + "." + OpName(m->GetName()));
        }
        WriteLine("end;");
        WriteLine("");
      }
    }
    WriteLine("procedure RegisterInterfaces;");
    WriteLine("begin");
    // The registry gets the model name, not the Pascal one: IBag_Code_ is added as
    // "Ward::Bag(Code)". All interfaces are added before the first class is registered.
    for (const auto& c : ordered)
      if (!IsAlias(c))
        WriteLine("  Registry.AddIntf('" + pkg + "::" + c->GetName() + "',TypeInfo(I" + TypeName(c) + "));");
    WriteLine("");
    for (const auto& c : ordered) {
      if (IsAlias(c)) continue;
      const std::string T = TypeName(c);
      std::string line = "  Class_" + T + " := Registry.RegisterRTTIInterface('" + pkg + "::" + c->GetName() +
                         "',TypeInfo(I" + T + "),T" + T;
      // A collection passes the type info of its element interface as a fourth argument.
      if (IsCollection(c)) line += ",TypeInfo(I" + TypeName(c->GetImmediateElementType()) + ")";
      WriteLine(line + ");");
    }
    WriteLine("");
    WriteLine("end;");
    WriteLine("");
  }
  WriteLine("end.");
}

// The context is not used, so callers may pass null. A call that returns gives true; problems come
// out as exceptions.
bool TRTTIPackageExportDelphiIntf::Export(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>&) {
  WriteUnit(package, false);
  return true;
}

bool TRTTIPackageExportDelphiImpl::Export(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>&) {
  WriteUnit(package, true);
  return true;
}
