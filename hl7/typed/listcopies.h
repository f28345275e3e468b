#pragma once
// Copies of whole repeating-field lists (source first, then dest), the
// routines a segment's copy order names for its list properties:
//
//   AssignXPNList(source->GetPatient_Name_List().get(), dest->GetPatient_Name_List().get());
//
// Dest is emptied from its last item through its Delete (a list without
// delete raises when it has items), then gets Source's items in order: for
// every index Dest's item is fetched first, then Source's, and the item
// copied with the type's routine (a text list writes through SetItem).
// Nothing happens when Dest is none, or when both name the same list: the
// same interface, or two lists over one field of one segment (IHL7ListPlace),
// since emptying Dest would empty Source. A none Source leaves Dest empty.
#include <cstdint>

#include "hl7/typed/gen/lists.h"
#include "platform/interface.h"

// Where a list's items live: the owner segment and the stored field number
// (0 when the list is not one field of a segment). The field list adapters
// answer it.
struct IHL7ListPlace : IInterface {
  static constexpr TGUID IID = MakeGUID("{A27339A3-8C15-4EE2-B81F-728D6164EE12}");
  using Parent = IInterface;
  virtual IInterface* GetListOwner() = 0;
  virtual int32_t GetListField() = 0;
};

// True when a and b are the same list object or two lists over one field of
// one segment.
bool SameHL7List(IInterface* a, IInterface* b);

void AssignXPNList(IHL7XPNList* source, IHL7XPNList* dest);
void AssignXADList(IHL7XADList* source, IHL7XADList* dest);
void AssignXTNList(IHL7XTNList* source, IHL7XTNList* dest);
void AssignCXList(IHL7CXList* source, IHL7CXList* dest);
void AssignStringList(IHL7StringList* source, IHL7StringList* dest);
void AssignXCNList(IHL7XCNList* source, IHL7XCNList* dest);
void AssignCEList(IHL7CEList* source, IHL7CEList* dest);
void AssignHDList(IHL7HDList* source, IHL7HDList* dest);
