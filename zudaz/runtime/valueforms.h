#pragma once
// What the JSON and XML forms of values share: the properties of a value
// as the forms see them, the XML reader's instance stack and the element
// and attribute names that stand for a property.
//
//   for (const TValueProperty& p : ValueProperties(*value))
//     writer.Add(p.name, p.value);          // each name once, in property order
#include <cstdint>
#include <string>
#include <vector>

#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/element.h"

// The one nesting limit of values read from outside, the model files'
// (kMaxModelNesting): a reader meeting deeper input raises this, naming the
// form ("JSON", "XML") and the limit, rather than building a tree whose
// release or writing would run the stack out.
class EValueNesting : public EOCLException {
 public:
  explicit EValueNesting(const std::string& form)
      : EOCLException(form + " value nests deeper than " + std::to_string(kMaxModelNesting) + " levels") {}
};

// One property of a value: its name, the class it is declared with and
// its current value (absent allowed).
struct TValueProperty {
  std::string name;
  Ref<IRTTIClass> declared;
  Ref<IRTTIClassInstance> value;
};

// The value's properties in position order (inherited first), each name
// once: an interface that declares its parent's accessors again gives two
// properties of one name, and the one a lookup by name finds stands for both.
std::vector<TValueProperty> ValueProperties(IRTTIClassInstance& value);

// A String, Integer, Real or Boolean class without properties of its own:
// its values are read by making a new one, filling it and storing it.
bool IsPlainScalarClass(const Ref<IRTTIClass>& cls);

// A property served by a slot getter without a setter (TS's precision): the
// readers pass it over, as its value follows from the others.
bool IsReadOnlyProperty(const Ref<IRTTIProperty>& property);

// The property of cls that an element or attribute name stands for: the
// name itself, then "_" + name, then "XX" + name + "XX" (the escapes of
// names that are ZUDAZ keywords, such as "string" and "context").
Ref<IRTTIProperty> PropertyForXMLName(const Ref<IRTTIClass>& cls, const std::string& name);

// The XML reader's stack of values: a growable array and a count.
class TRTTIInstanceStack {
 public:
  void Push(const Ref<IRTTIClassInstance>& value);
  // Raises Exception " trying to pop from empty RTTI instance stack."
  Ref<IRTTIClassInstance> Pop();
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

 private:
  static constexpr size_t kGrowth = 16;
  std::vector<Ref<IRTTIClassInstance>> items_;
  int32_t count_ = 0;
};
