// The reduce actions that give a program its shape: the program and its
// blocks, "let" and "context", type expressions and the module-level
// declarations of types, classes, methods and properties.
#include "zudaz_engine/compiler/zudazyacc.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/tree/expr.h"
#include "zudaz_engine/tree/statements.h"

namespace ZudazParser {

namespace {

using ZudazTypes::TSymbolList;
using ZudazTypes::TZudazVar;
using ZudazTypes::ZudazTypeVariables;

using E = TZudazStackElement;

// Production numbers (resources/grammars/zudaz_v3.y).
enum : int32_t {
  // SetZudazAction binds by these numbers alone, so each must match its production in the grammar;
  // adding or moving a rule there means renumbering here. The gaps are productions that get no
  // action from this file.
  kProgram = 1,
  kScopedBlock = 3,
  kScopeOpen = 4,
  kScopeClose = 5,
  kBlock = 6,
  kStatementList = 7,
  kEmptyStatementList = 8,
  kLet = 13,
  kContext = 14,
  kCollectionTypeSpec = 18,
  kInteger = 21,
  kString = 22,
  kReal = 23,
  kBoolean = 24,
  kSet = 27,
  kBag = 28,
  kSequence = 29,
  kTupleType = 30,
  kMoreTupleTypeParts = 31,
  kFirstTupleTypePart = 32,
  kTupleTypePart = 33,
  kEnumType = 34,
  kNamedType = 38,
  kTypeSpecified = 75,
  kNoTypeSpecified = 76,
  kTypeDecl = 153,
  kClassHead = 155,
  kClassHeadExtends = 156,
  kMethodDecl = 168,
  kPropertyWithReader = 169,
  kProperty = 170,
  kCollectionDeclType = 179,
  kQualifiedDeclType = 180,
  kParameters = 181,
  kNoParameters = 182,
  kMoreParameters = 183,
  kFirstParameter = 184,
  kParameter = 185,
};

// The result goes to the parser object rather than the stack: whoever ran the parse takes
// Statements from there and executes them, and ResultType is the static type of the program's
// value.
void Program(TZudazYacc& y, E&) {
  y.Statements = y.ElementAt(1)->StatementList;
  y.ResultType = y.ElementAt(1)->Type;
}

// The block sits at position 1, between the scope's opening and closing, so all four fields have
// to be carried over by hand. Leaving one out would lose it for the enclosing rule.
void ScopedBlock(TZudazYacc& y, E& r) {
  E* block = y.ElementAt(1);
  r.Expression = block->Expression;
  r.Type = block->Type;
  r.Statement = block->Statement;
  r.StatementList = block->StatementList;
}

// Types declared between these two reductions belong to the inner scope and can no longer be
// looked up once it closes, while enclosing declarations stay visible throughout.
void ScopeOpen(TZudazYacc& y, E&) { y.OpenScope(); }
void ScopeClose(TZudazYacc& y, E&) { y.CloseScope(); }

// The block's value is its result expression, run as a conclusion after its statements.
void Block(TZudazYacc& y, E& r) {
  E* result = y.ElementAt(1);
  r.Expression = result->Expression;
  r.Type = result->Type;
  // Without a result expression nothing is concluded and Expression stays null, which is how a
  // block of statements alone is told from one that returns a value.
  if (result->Expression)
    r.StatementList->Add(Ref<IZudazStatement>(new ZudazExpr::TZudazConcludeStatement(result->Line(), result->Expression)));
}

// Relies on r arriving with the list built so far, so only the new statement at position 1 is
// added, in source order.
void StatementList(TZudazYacc& y, E& r) { r.StatementList->Add(y.ElementAt(1)->Statement); }

void EmptyStatementList(TZudazYacc&, E& r) {
  // One object is held under both fields, so statements added later through StatementList are also
  // seen by whoever holds it as Statement.
  Ref<IZudazStatements> list(new ZudazExpr::TZudazStatements(0));
  r.StatementList = list;
  r.Statement = Ref<IZudazStatement>(list);
}

// "let" and "context": positions 0 keyword, 1 name, 2 declared type, 4 value.
void Assignment(TZudazYacc& y, E& r, bool widen) {
  E* keyword = y.ElementAt(0);
  E* name = y.ElementAt(1);
  E* declared = y.ElementAt(2);
  E* value = y.ElementAt(4);
  // The checks in these actions rely on RaiseError not returning; the code after them uses the
  // value without testing it again.
  if (!value->Expression) y.RaiseError("expression is undefined", value->Lexeme());
  Ref<IZudazVariable> variable = y.FindLocal(name->Text());
  // A local of mode 0 cannot be assigned twice: "let x = 1 let x = 2" stops at the second x. A
  // local of another mode is kept and bound to this statement, provided the types agree below.
  if (variable && variable->GetMode() == 0) y.RaiseError("variable has already been assigned.", name->Lexeme());
  Ref<IZudazExpression> expression = value->Expression;
  Ref<IZudazType> type = value->Type;
  if (declared->Type) {
    // With widen set, "let r : Real = 1" wraps the Integer in a conversion and r becomes Real.
    // Without it, "context r : Real from 1" goes to CheckTypes and fails as incompatible types
    // Real Integer.
    if (widen && declared->TypeIsReal() && value->TypeIsInteger())
      expression = Ref<IZudazExpression>(new ZudazExpr::TZudazToReal(expression, ZudazTypeVariables().Real));
    else
      y.CheckTypes(declared->Type, value->Type, declared->Lexeme());
    type = declared->Type;
  }
  if (variable) {
    y.CheckTypes(variable->GetType(), type, declared->Lexeme());
  } else {
    // The variable starts undefined; it gets its value only when the let statement runs.
    variable = Ref<IZudazVariable>(new Zudaz::TZudazVariable(type, Zudaz::GetZudazGlobals()->GetUndefined()));
  }
  // Registered while parsing, so that the text that follows can already refer to the name.
  y.AddVariable(name->Text(), variable);
  r.Statement = Ref<IZudazStatement>(new ZudazExpr::TZudazLetStatement(keyword->Line(), expression, variable));
  r.Type = type;
  // An assignment yields no value of its own, so no expression may be left here for an enclosing
  // rule to pick up.
  r.Expression = nullptr;
}

void Let(TZudazYacc& y, E& r) { Assignment(y, r, true); }
void Context(TZudazYacc& y, E& r) { Assignment(y, r, false); }

// These seven hand out the shared built-in type objects themselves. Anything that names a type or
// adds properties to it must first derive or specialize one, as the tuple and collection actions
// do.
void IntegerType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Integer; }
void StringType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().String; }
void RealType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Real; }
void BooleanType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Boolean; }
void SetType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Set; }
void BagType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Bag; }
void SequenceType(TZudazYacc&, E& r) { r.Type = ZudazTypeVariables().Sequence; }

// kind "(" element type ")": named after its kind.
void CollectionType(TZudazYacc& y, E& r) {
  Ref<IZudazType> kind = y.ElementAt(0)->Type;
  r.Type = y.SpecializeType(kind, y.ElementAt(2)->Type);
  r.Type->SetName(kind->GetName());
}

// Derives a new type for each tuple, since declaring the property on the shared Tuple type would
// give it to every tuple.
void FirstTupleTypePart(TZudazYacc& y, E& r) {
  E* part = y.ElementAt(0);
  r.Type = y.DeriveType(ZudazTypeVariables().Tuple);
  r.Type->DeclareProperty(part->Text(), part->Type);
}

// r arrives with the type begun by FirstTupleTypePart. For "Tuple(a : Integer, b : String)" that
// action declares a and this one adds b to the same type.
void MoreTupleTypeParts(TZudazYacc& y, E& r) {
  E* part = y.ElementAt(2);
  r.Type->DeclareProperty(part->Text(), part->Type);
}

void TupleType(TZudazYacc& y, E& r) { r.Type = y.ElementAt(2)->Type; }
// Only the type is set; the part's name stays readable through Text(), where the two actions above
// fetch it.
void TupleTypePart(TZudazYacc& y, E& r) { r.Type = y.ElementAt(2)->Type; }
// The value names are accepted and recorded nowhere.
void EnumType(TZudazYacc& y, E& r) { r.Type = y.DeriveType(ZudazTypeVariables().Integer); }

// Only the first identifier of a dotted or "::" name is looked up.
void NamedType(TZudazYacc& y, E& r) {
  E* name = y.ElementAt(0);
  r.Type = y.LookupType(name->Text());
  if (!r.Type) y.RaiseError("Class not defined yet.", name->Lexeme());
}

// The same lookup as NamedType, used in declarations such as a method's parameters, with a message
// of its own.
void QualifiedDeclType(TZudazYacc& y, E& r) {
  E* name = y.ElementAt(0);
  r.Type = y.LookupType(name->Text());
  if (!r.Type) y.RaiseError("zudaz type name not defined.", name->Lexeme());
}

void TypeSpecified(TZudazYacc& y, E& r) { r.Type = y.ElementAt(1)->Type; }
// Null tells Assignment that nothing was declared, and the variable then takes the type of its
// value.
void NoTypeSpecified(TZudazYacc&, E& r) { r.Type = nullptr; }

void TypeDecl(TZudazYacc& y, E&) {
  E* name = y.ElementAt(1);
  const Ref<IZudazType>& type = y.ElementAt(3)->Type;
  // Looks at the current scope only, so an inner block may reuse a name declared outside it.
  if (y.IsTypeDeclared(name->Text())) y.RaiseError("type name is already used. ", name->Lexeme());
  // A temporary type takes the name itself. Any other may be in use elsewhere under its own name,
  // so it is left unrenamed and the new name is declared from it.
  if (type->IsTempClass()) {
    type->SetName(name->Text());
    y.AddDeclaredType(type);
  } else {
    y.DeclareNamedType(name->Text(), type);
  }
}

void ClassHead(TZudazYacc& y, E&) {
  E* name = y.ElementAt(1);
  if (y.IsTypeDeclared(name->Text())) y.RaiseError("class name is already used. ", name->Lexeme());
  // CurrentClass is what later method and property declarations attach to; no action here clears
  // it when the class body ends.
  y.CurrentClass = y.DeclareClass(name->Text());
}

void ClassHeadExtends(TZudazYacc& y, E&) {
  E* name = y.ElementAt(1);
  if (y.IsTypeDeclared(name->Text())) y.RaiseError("class name is already used. ", name->Lexeme());
  E* baseName = y.ElementAt(3);
  // The base is looked up before the new name is declared, so a class cannot find itself as its
  // base; an outer class of that name can still be found.
  Ref<IZudazType> base = y.LookupType(baseName->Text());
  if (!base) y.RaiseError("Class not defined.", baseName->Lexeme());
  y.CurrentClass = y.DeclareNamedType(name->Text(), base);
}

// Before any class a method is ignored; after one it joins the last class.
void MethodDecl(TZudazYacc& y, E&) {
  if (!y.CurrentClass) return;
  y.CurrentClass->AddMethodWithParameters(y.ElementAt(1)->Text(), y.ElementAt(3)->ParameterList,
                                          y.ElementAt(6)->Type, nullptr);
}

void Property(TZudazYacc& y, E&, bool withReader) {
  if (!y.CurrentClass) return;
  E* name = y.ElementAt(1);
  if (y.CurrentClass->HasProperty(name->Text()))
    y.RaiseError("property is already defined for this class.", name->Lexeme());
  if (withReader) {
    E* reader = y.ElementAt(5);
    // The reader must already be declared when the property is reduced: in "property p : Integer =
    // m", method m has to come first in the class.
    if (!y.CurrentClass->HasMethod(reader->Text())) y.RaiseError("property read method is not defined.", reader->Lexeme());
  }
  y.CurrentClass->AddProperty(name->Text(), y.ElementAt(3)->Type, nullptr, nullptr);
}

void PropertyWithReader(TZudazYacc& y, E& r) { Property(y, r, true); }
void PlainProperty(TZudazYacc& y, E& r) { Property(y, r, false); }

void Parameter(TZudazYacc& y, E& r) {
  r.Parameter = Ref<IZudazVar>(new TZudazVar(y.ElementAt(0)->Text(), y.ElementAt(2)->Type));
}

void FirstParameter(TZudazYacc& y, E& r) {
  r.ParameterList = Ref<ISymbolList>(new TSymbolList);
  r.ParameterList->Add(y.ElementAt(0)->Parameter);
}

// Extends the list FirstParameter created instead of copying it, which keeps the parameters in
// written order.
void MoreParameters(TZudazYacc& y, E& r) {
  r.ParameterList = y.ElementAt(0)->ParameterList;
  r.ParameterList->Add(y.ElementAt(2)->Parameter);
}

void Parameters(TZudazYacc& y, E& r) { r.ParameterList = y.ElementAt(0)->ParameterList; }
// An empty list rather than null, so MethodDecl passes on a list for "m()" too.
void NoParameters(TZudazYacc&, E& r) { r.ParameterList = Ref<ISymbolList>(new TSymbolList); }

}  // namespace

// Has to run before a parse that needs these productions.
void InstallZudazStructureActions() {
  SetZudazAction(kProgram, Program);
  SetZudazAction(kScopedBlock, ScopedBlock);
  SetZudazAction(kScopeOpen, ScopeOpen);
  SetZudazAction(kScopeClose, ScopeClose);
  SetZudazAction(kBlock, Block);
  SetZudazAction(kStatementList, StatementList);
  SetZudazAction(kEmptyStatementList, EmptyStatementList);
  SetZudazAction(kLet, Let);
  SetZudazAction(kContext, Context);
  SetZudazAction(kCollectionTypeSpec, CollectionType);
  SetZudazAction(kInteger, IntegerType);
  SetZudazAction(kString, StringType);
  SetZudazAction(kReal, RealType);
  SetZudazAction(kBoolean, BooleanType);
  SetZudazAction(kSet, SetType);
  SetZudazAction(kBag, BagType);
  SetZudazAction(kSequence, SequenceType);
  SetZudazAction(kTupleType, TupleType);
  SetZudazAction(kMoreTupleTypeParts, MoreTupleTypeParts);
  SetZudazAction(kFirstTupleTypePart, FirstTupleTypePart);
  SetZudazAction(kTupleTypePart, TupleTypePart);
  SetZudazAction(kEnumType, EnumType);
  SetZudazAction(kNamedType, NamedType);
  SetZudazAction(kTypeSpecified, TypeSpecified);
  SetZudazAction(kNoTypeSpecified, NoTypeSpecified);
  SetZudazAction(kTypeDecl, TypeDecl);
  SetZudazAction(kClassHead, ClassHead);
  SetZudazAction(kClassHeadExtends, ClassHeadExtends);
  SetZudazAction(kMethodDecl, MethodDecl);
  SetZudazAction(kPropertyWithReader, PropertyWithReader);
  SetZudazAction(kProperty, PlainProperty);
  // Shares its action with kCollectionTypeSpec: both rules have the kind at position 0 and the
  // element type at position 2, and a change to CollectionType affects both.
  SetZudazAction(kCollectionDeclType, CollectionType);
  SetZudazAction(kQualifiedDeclType, QualifiedDeclType);
  SetZudazAction(kParameters, Parameters);
  SetZudazAction(kNoParameters, NoParameters);
  SetZudazAction(kMoreParameters, MoreParameters);
  SetZudazAction(kFirstParameter, FirstParameter);
  SetZudazAction(kParameter, Parameter);
}

}  // namespace ZudazParser
