/*
 * Implements the value nodes of the model: resolving their parts, moving them to and from XML and
 * JSON, and measuring how deeply they nest. Each override calls its base class first and then
 * handles its own parts through the small helpers below, which accept parts that are not set. The
 * child and attribute names used in a LoadFromXML must match those in the SaveToXML of the same
 * class, or a part is lost on the way. ModelNestingOf at the end walks the same parts from
 * outside, through the interfaces.
 */
#include "zudaz/symbols/nodes.h"

#include <algorithm>
#include <mutex>

#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/rttitext.h"

namespace {
// Takes a plain pointer so that values and properties, held in different Ref types, can all be
// passed with get(). A part that is not set is skipped.
void ResolvePart(const Ref<IRTTIScope>& scope, IRTTIElement* part) {
  if (part) part->Resolve(scope);
}

void ResolveList(const Ref<IRTTIScope>& scope, const Ref<IRTTIElementList>& list) {
  if (list) list->ResolveAll(scope);
}

// A child element that builds something other than a value comes back as null, without an error.
// Callers assign the answer unconditionally, so loading replaces the former part even when the new
// one is null.
Ref<IRTTIValue> ValueChild(TXMLNode* node, const char* name, const Ref<IRTTIGlobals>& root) {
  return Supports<IRTTIValue>(CreateFromXMLNode(node->FindChild(name), root));
}

Ref<IRTTIProperty> PropertyChild(TXMLNode* node, const char* name, const Ref<IRTTIGlobals>& root) {
  return Supports<IRTTIProperty>(CreateFromXMLNode(node->FindChild(name), root));
}

// The member's present list is offered for filling, but callers must store the returned list and
// not count on it being the one they passed.
Ref<IRTTIElementList> ListChild(TXMLNode* node, const char* name, const Ref<IRTTIElementList>& existing,
                                const Ref<IRTTIGlobals>& root) {
  return LoadListFromXML(node->FindChild(name), existing, root);
}

// The child when the part is set; "always" children are written empty.
void SavePart(TXMLNode* node, const char* name, const Ref<IRTTIElement>& part, bool always) {
  if (part || always) SaveElementToXML(node, name, part);
}

Ref<IJSONObject> AsObject(const Ref<IJSONValue>& value) { return As<IJSONObject>(value); }

// A part that does not offer the JSON adapter leaves no key in the object at all, rather than a
// null entry.
void AddJSONPart(const Ref<IJSONObject>& object, const char* name, const Ref<IInterface>& part) {
  if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(part)) object->Add(name, adapter->GetAsJSON());
}

// The decimal text of a whole number, optionally signed; nothing else.
bool IsDecimalText(const std::string& text) {
  // The index of the first digit: 1 for "-12", 0 for "12". For "" and for a lone "-" it equals the
  // size, so both are refused on the next line.
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}
}  // namespace

// ---- Value base -------------------------------------------------------------

template <class I>
void TRTTIValueBase<I>::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase<I>::LoadFromXML(node, root);
  // Without the attribute, the type set before stays in place.
  if (node->HasAttribute("type")) valueType_ = FindModelClass(root, node->GetAttribute("type"));
}

template <class I>
void TRTTIValueBase<I>::SaveToXML(TXMLNode* node) {
  TRTTIElementBase<I>::SaveToXML(node);
  // Only the name is stored, so loading has to find the class again through the root.
  if (valueType_) node->AddAttribute("type", valueType_->GetName());
}

template <class I>
Ref<IJSONValue> TRTTIValueBase<I>::GetAsJSON() {
  // The object made by the base class is extended and passed on, so the keys of all levels end up
  // side by side in one object.
  Ref<IJSONObject> object = AsObject(TRTTIElementBase<I>::GetAsJSON());
  if (valueType_) object->AddString("type", valueType_->GetName());
  return object;
}

template <class I>
void TRTTIValueBase<I>::LoadFromJSON(const Ref<IJSONValue>& value) {
  // No root is passed in here to search for the class, unlike in LoadFromXML, so the type becomes
  // a placeholder that carries just the name.
  TRTTIElementBase<I>::LoadFromJSON(value);
  if (Ref<IJSONObject> object = Supports<IJSONObject>(value))
    if (object->Find("type")) valueType_ = NewPlaceholderClass(object->GetString("type"));
}

// The member bodies above exist only in this source file, so each interface that serves as a base
// needs its instantiation here; leaving one out shows up as unresolved symbols at link time.
template class TRTTIValueBase<IRTTIValue>;
template class TRTTIValueBase<IRTTILiteral>;
template class TRTTIValueBase<IRTTIMethodCall>;
template class TRTTIValueBase<IRTTIPropertyRef>;
template class TRTTIValueBase<IRTTIClassLiteral>;
template class TRTTIValueBase<IRTTICollectionMethod>;
template class TRTTIValueBase<IRTTIConditional>;
template class TRTTIValueBase<IRTTIStatements>;
template class TRTTIValueBase<IRTTITupleValue>;
template class TRTTIValueBase<IRTTICollectionValue>;
template class TRTTIValueBase<IRTTIFactory>;
template class TRTTIValueBase<IRTTIPragma>;

// ---- Literals ---------------------------------------------------------------

void TRTTILiteral::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // The text goes through SetValueText, so each kind of literal parses its own notation and an
  // integer literal can refuse the text by throwing. Without the attribute the present value
  // stays.
  if (node->HasAttribute("value")) SetValueText(node->GetAttribute("value"));
}

void TRTTILiteral::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  node->AddAttribute("value", GetValueText());
}

Ref<IJSONValue> TRTTILiteral::GetAsJSON() {
  Ref<IJSONObject> object = AsObject(TRTTIValueBase::GetAsJSON());
  object->AddString("value", GetValueText());
  return object;
}

void TRTTILiteral::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIValueBase::LoadFromJSON(value);
  if (Ref<IJSONObject> object = Supports<IJSONObject>(value))
    if (object->Find("value")) SetValueText(object->GetString("value"));
}

std::string TRTTIIntegerLiteral::GetValueText() { return IntToStr(value_); }

void TRTTIIntegerLiteral::SetValueText(const std::string& text) {
  int64_t value = 0;
  // Two tests in turn: " 7" and "12a" fail the digit test, while "9223372036854775808" passes it
  // but is one more than an int64_t can hold and fails the conversion. value_ is assigned only
  // after both, so a refused text leaves the old value intact.
  if (!IsDecimalText(text) || !TryStrToInt64(text, value))
    throw EConvertError("'" + text + "' is not a valid integer value");
  value_ = value;
}

std::string TRTTIRealLiteral::GetValueText() { return RTTIFloatToStr(value_, true, -1); }

void TRTTIRealLiteral::SetValueText(const std::string& text) { value_ = RTTIStrToFloat(text); }

std::string TRTTIBooleanLiteral::GetValueText() { return ExtendedBooleanToString(value_); }

void TRTTIBooleanLiteral::SetValueText(const std::string& text) { value_ = StringToExtendedBoolean(text); }

// ---- Class literal ----------------------------------------------------------

void TRTTIClassLiteral::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // The literal refers to its class by name only, so loading it looks up no class for the value;
  // only the type attribute handled by the base class does that.
  if (node->HasAttribute("value")) className_ = node->GetAttribute("value");
}

void TRTTIClassLiteral::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  node->AddAttribute("value", className_);
}

Ref<IJSONValue> TRTTIClassLiteral::GetAsJSON() {
  Ref<IJSONObject> object = AsObject(TRTTIValueBase::GetAsJSON());
  object->AddString("value", className_);
  return object;
}

void TRTTIClassLiteral::LoadFromJSON(const Ref<IJSONValue>& value) {
  TRTTIValueBase::LoadFromJSON(value);
  if (Ref<IJSONObject> object = Supports<IJSONObject>(value))
    if (object->Find("value")) className_ = object->GetString("value");
}

// ---- Method call ------------------------------------------------------------

void TRTTIMethodCall::Clear() {
  TRTTIValueBase::Clear();
  classRef_ = nullptr;
  // The list is emptied in place, not replaced, so anyone who shares it sees it empty as well.
  if (params_) params_->Clear();
}

void TRTTIMethodCall::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  ResolvePart(scope, classRef_.get());
  ResolvePart(scope, method_.get());
  ResolveList(scope, params_);
}

// method_ has no place in the XML: SaveToXML below writes neither the method nor a reference to
// it, and loading leaves the member as it was.
void TRTTIMethodCall::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  classRef_ = ValueChild(node, "classref", root);
  params_ = ListChild(node, "params", params_, root);
}

void TRTTIMethodCall::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  // A call without a class reference still gets an empty classref child, whereas a property
  // reference leaves the child out.
  SavePart(node, "classref", classRef_, true);
  SaveListToXML(node, "params", params_);
}

Ref<IJSONValue> TRTTIMethodCall::GetAsJSON() {
  Ref<IJSONObject> object = AsObject(TRTTIValueBase::GetAsJSON());
  AddJSONPart(object, "classref", classRef_);
  AddJSONPart(object, "params", params_);
  return object;
}

// ---- Property reference -----------------------------------------------------

void TRTTIPropertyRef::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  ResolvePart(scope, classRef_.get());
}

void TRTTIPropertyRef::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // Replaced on each load, so a class reference from an earlier load does not linger.
  classRef_ = ValueChild(node, "classref", root);
}

void TRTTIPropertyRef::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  SavePart(node, "classref", classRef_, false);
}

Ref<IJSONValue> TRTTIPropertyRef::GetAsJSON() {
  Ref<IJSONObject> object = AsObject(TRTTIValueBase::GetAsJSON());
  AddJSONPart(object, "classref", classRef_);
  return object;
}

// ---- Iterator call ----------------------------------------------------------

void TRTTICollectionMethod::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  ResolvePart(scope, classRef_.get());
  ResolvePart(scope, accumulator_.get());
  ResolvePart(scope, iterator_.get());
  ResolveList(scope, params_);
}

void TRTTICollectionMethod::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  iterator_ = PropertyChild(node, "iterator", root);
  accumulator_ = PropertyChild(node, "accum", root);
  classRef_ = ValueChild(node, "classref", root);
  params_ = ListChild(node, "params", params_, root);
}

void TRTTICollectionMethod::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  // The iterator and the accumulator are optional and leave no trace when unset, but classref is
  // written even when empty, as for a method call.
  SavePart(node, "iterator", iterator_, false);
  SavePart(node, "accum", accumulator_, false);
  SavePart(node, "classref", classRef_, true);
  SaveListToXML(node, "params", params_);
}

// ---- Conditional ------------------------------------------------------------

void TRTTIConditional::Resolve(const Ref<IRTTIScope>& scope) {
  // Both branches are resolved along with the condition, since nothing is evaluated at this stage.
  TRTTIValueBase::Resolve(scope);
  ResolvePart(scope, condition_.get());
  ResolvePart(scope, thenPart_.get());
  ResolvePart(scope, elsePart_.get());
}

void TRTTIConditional::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  condition_ = ValueChild(node, "condition", root);
  thenPart_ = ValueChild(node, "thenpart", root);
  elsePart_ = ValueChild(node, "elsepart", root);
}

void TRTTIConditional::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  // All three children are written in any case, so a conditional without an else part still has an
  // empty elsepart element.
  SavePart(node, "condition", condition_, true);
  SavePart(node, "thenpart", thenPart_, true);
  SavePart(node, "elsepart", elsePart_, true);
}

// ---- Block ------------------------------------------------------------------

void TRTTIStatements::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  // The declarations and the return value get the same scope that was passed in; no scope for the
  // block is opened here. The declarations are resolved before the return value.
  ResolveList(scope, declaratives_);
  ResolvePart(scope, returnValue_.get());
}

void TRTTIStatements::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  declaratives_ = ListChild(node, "declaratives", declaratives_, root);
  returnValue_ = ValueChild(node, "returnvalue", root);
}

void TRTTIStatements::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  // A block without a list still gets a bare declaratives element, so the child is there in both
  // cases. The return value, in contrast, is left out when unset.
  if (declaratives_)
    SaveListToXML(node, "declaratives", declaratives_);
  else
    node->AddChild("declaratives");
  SavePart(node, "returnvalue", returnValue_, false);
}

// ---- Tuple value ------------------------------------------------------------

void TRTTITupleValue::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  ResolveList(scope, values_);
}

void TRTTITupleValue::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // The values must be loaded before the class is built, because its members are taken from them:
  // values a and b give a class "Tuple" with members a and b.
  values_ = ListChild(node, "values", values_, root);
  // The tuple's class is not stored: it is made again from the members.
  Ref<IRTTIClass> tuple(new TRTTIClass("Tuple", root ? root->GetTupleClass() : nullptr));
  tuple->SetIsTuple(true);
  tuple->SetResolved(true);
  // Runs once before and once after the members are added, so the log shows whether AddMember
  // changed the names or types of the properties, which the value list and the class are both
  // given.
  const auto logMembers = [this] {
    for (int32_t i = 0, n = values_ ? values_->Count() : 0; i < n; ++i) {
      Ref<IRTTIElement> member = values_->Get(i);
      if (!member) continue;
      Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member);
      Ref<IRTTIClass> type = property ? property->GetPropertyType() : nullptr;
      DiagnosticLog("Tuple." + member->GetName() + " " + (type ? type->GetName() : std::string()));
    }
  };
  logMembers();
  // Only properties become members of the class; any other item stays in the value list alone.
  for (int32_t i = 0, n = values_ ? values_->Count() : 0; i < n; ++i)
    if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(values_->Get(i))) tuple->AddMember(property);
  logMembers();
  // Comes last because it replaces the type that the base class may have set from the type
  // attribute.
  SetValueType(tuple);
}

void TRTTITupleValue::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  SaveListToXML(node, "values", values_);
}

// ---- Collection value -------------------------------------------------------

void TRTTICollectionValue::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIValueBase::Resolve(scope);
  ResolveList(scope, elements_);
}

void TRTTICollectionValue::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // Only the elements are handled here; the collection's own type is read by the base class from
  // the type attribute.
  elements_ = ListChild(node, "elements", elements_, root);
}

void TRTTICollectionValue::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  SaveListToXML(node, "elements", elements_);
}

// ---- Pragma -----------------------------------------------------------------

void TRTTIPragma::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIValueBase::LoadFromXML(node, root);
  // Read without testing for the attribute, so unlike the value of a class literal, the former
  // directive does not survive a load.
  directive_ = node->GetAttribute("directive");
  pragmas_ = ListChild(node, "pragmas", pragmas_, root);
}

void TRTTIPragma::SaveToXML(TXMLNode* node) {
  TRTTIValueBase::SaveToXML(node);
  node->AddAttribute("directive", directive_);
  SaveListToXML(node, "pragmas", pragmas_);
}

// ---- Nesting ----------------------------------------------------------------

namespace {
int32_t ListNesting(const Ref<IRTTIElementList>& list, const TKnownNesting& known);

// A property counts as a level of its own: 0 when there is none, 1 when it holds no value, 2 when
// it holds a literal.
int32_t PropertyNesting(const Ref<IRTTIProperty>& property, const TKnownNesting& known) {
  return property ? 1 + ModelNestingOf(property->GetPropertyValue(), known) : 0;
}

// A list's items: values, or properties holding a value.
int32_t ListNesting(const Ref<IRTTIElementList>& list, const TKnownNesting& known) {
  if (!list) return 0;
  // An answer of 0 or more from known is taken as the finished depth and ends the walk here; a
  // negative one means the list has to be measured.
  if (const int32_t n = known(list.get()); n >= 0) return n;
  int32_t deepest = 0;
  for (int32_t i = 0, n = list->Count(); i < n; ++i) {
    Ref<IRTTIElement> item = list->Get(i);
    if (Ref<IRTTIValue> value = Supports<IRTTIValue>(item))
      deepest = std::max(deepest, ModelNestingOf(value, known));
    else if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(item))
      deepest = std::max(deepest, PropertyNesting(property, known));
  }
  // The list adds no level itself, so an empty one gives 0 and a list of literals gives 1. Items
  // that are neither values nor properties do not count.
  return deepest;
}
}  // namespace

// The depth of a value is one more than that of its deepest part. No value gives 0 and a literal
// gives 1; a property reference whose class reference is a literal gives 2, and a call on that
// reference gives 3.
int32_t ModelNestingOf(const Ref<IRTTIValue>& value, const TKnownNesting& known) {
  if (!value) return 0;
  // Lets a caller supply depths it already has, so that those subtrees are not walked again.
  if (const int32_t n = known(value.get()); n >= 0) return n;
  int32_t deepest = 0;
  // Both helpers raise the same maximum, so parts side by side do not add up; only parts inside
  // one another do.
  const auto part = [&](const Ref<IRTTIValue>& v) { deepest = std::max(deepest, ModelNestingOf(v, known)); };
  const auto list = [&](const Ref<IRTTIElementList>& l) { deepest = std::max(deepest, ListNesting(l, known)); };
  // The first interface that matches decides which parts are visited. A value that matches none
  // counts as a leaf, so a new kind of value with children needs its own branch here, or its
  // children are not measured.
  if (Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(value)) {
    part(call->GetClassRef());
    list(call->GetParams());
  } else if (Ref<IRTTIPropertyRef> ref = Supports<IRTTIPropertyRef>(value)) {
    part(ref->GetClassRef());
  } else if (Ref<IRTTICollectionMethod> iterator = Supports<IRTTICollectionMethod>(value)) {
    part(iterator->GetClassRef());
    list(iterator->GetParams());
    // These two are properties, not plain values, so their own level counts: an iterator property
    // holding a literal gives 2 and makes the whole call at least 3.
    deepest = std::max({deepest, PropertyNesting(iterator->GetIterator(), known),
                        PropertyNesting(iterator->GetAccumulator(), known)});
  } else if (Ref<IRTTIConditional> conditional = Supports<IRTTIConditional>(value)) {
    // With a call on one literal parameter as condition (2), a literal as then part (1) and no
    // else part (0), the deepest is 2 and the conditional gives 3.
    part(conditional->GetCondition());
    part(conditional->GetThenPart());
    part(conditional->GetElsePart());
  } else if (Ref<IRTTIStatements> block = Supports<IRTTIStatements>(value)) {
    list(block->GetDeclaratives());
    part(block->GetReturnValue());
  } else if (Ref<IRTTITupleValue> tuple = Supports<IRTTITupleValue>(value)) {
    list(tuple->GetValues());
  } else if (Ref<IRTTICollectionValue> collection = Supports<IRTTICollectionValue>(value)) {
    list(collection->GetElements());
  } else if (Ref<IRTTIPragma> pragma = Supports<IRTTIPragma>(value)) {
    list(pragma->GetPragmas());
  }
  return 1 + deepest;
}
