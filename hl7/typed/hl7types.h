#pragma once
// The root of every typed HL7 object (THL7Object), the copy interface all of
// them answer, and the small routines of the HL7 type unit.
//
// A THL7Object is not reference counted: _AddRef and _Release answer -1 and
// never free, so it lives until its creator frees it. The typed segment and
// field objects (hl7/typed/hl7objects.h) derive from it and count on their
// segment instead. It works with Implements<> like TebInterfacedObject:
//
//   class TNote : public Implements<THL7Object, INote> { ... };
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"
#include "platform/interface.h"

// Copying one typed HL7 object into another of the same kind.
struct IHL7Assignable : IInterface {
  static constexpr TGUID IID = MakeGUID("{65D3BC20-5CA5-11D2-8F2C-444553540000}");
  using Parent = IInterface;
  // source may be empty; each class says what that means.
  virtual void HL7Assign(IInterface* source) = 0;
};

class THL7MessageBase;

class THL7Object : public TPersistent, public IHL7Assignable, public IebObjectIdentity {
 public:
  THL7Object() = default;
  THL7Object(const THL7Object&) = delete;
  THL7Object& operator=(const THL7Object&) = delete;

  // Answers the interfaces the class declares (GetInterface).
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  // Nothing is counted and nothing is freed.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Raises Exception "HL7Assign needs to be implemented for this object -
  // this should be overridden"; the classes that can copy override it.
  void HL7Assign(IInterface* source) override;

  std::string GetClassName() override { return ClassName(); }
  TObject* GetObject() override { return this; }
  // This object as a typed message object, or nullptr (HL7TypedObject,
  // without a cast search).
  virtual THL7MessageBase* AsMessageBase() { return nullptr; }

 protected:
  // Class-level interface lookup: fills obj without adding a reference.
  virtual bool GetInterface(const TGUID& iid, void** obj);
};

// The name of a message's one-byte processing type: "ASync", "Sync",
// "NoDatabase", "Routing", else "Unknown Processing Type".
std::string ProcessingTypeToStr(uint8_t type);

// Empties the namespace id, universal id and universal id type of hd, in
// this order.
void ClearHD(IHL7HD* hd);
// The three parts of a and b compared exactly, in order; both are given.
bool SameHDValue(IHL7HD* a, IHL7HD* b);
// The HL7 text of hd: its three parts escaped and joined by "^", trailing
// empty parts dropped; "" for none.
std::string HDToText(IHL7HD* hd);
// AssignHD(source, dest seen as IHL7HD). A missing dest copies nothing; a
// dest without IHL7HD raises EIntfCastError "Interface not supported" before
// anything is copied.
void AssignHDFromInterface(IHL7HD* source, IInterface* dest);

// Dest's rows cleared, then each of source's rows copied in. Nothing when
// either is missing or both are over the same field: clearing Dest first
// would otherwise wipe the source too.
void AssignMA(IHL7MA* source, IHL7MA* dest);
inline void AssignNA(IHL7NA* source, IHL7NA* dest) { AssignMA(source, dest); }
