// The list copies: empty Dest from its last item, then copy item by item,
// Dest's item fetched before Source's (both may be views that one fetch
// moves).
#include "hl7/typed/listcopies.h"

#include "hl7/typed/hl7objects.h"
#include "hl7/typed/hl7types_gen.h"

bool SameHL7List(IInterface* a, IInterface* b) {
  if (!a || !b) return false;
  Ref<IInterface> x = Supports<IInterface>(a), y = Supports<IInterface>(b);
  if (x == y) return true;
  Ref<IHL7ListPlace> pa = Supports<IHL7ListPlace>(a), pb = Supports<IHL7ListPlace>(b);
  if (!pa || !pb) return false;
  const int32_t field = pa->GetListField();
  return field > 0 && field == pb->GetListField() && SameHL7Segment(pa->GetListOwner(), pb->GetListOwner());
}

namespace {

template <class List>
bool EmptyDest(List* source, List* dest) {
  if (!dest || SameHL7List(source, dest)) return false;
  for (int32_t i = dest->GetCount() - 1; i >= 0; --i) dest->Delete(i);
  return source != nullptr;
}

template <class List, class Copy>
void CopyItems(List* source, List* dest, Copy copy) {
  if (!EmptyDest(source, dest)) return;
  for (int32_t i = 0, n = source->GetCount(); i < n; ++i) {
    auto to = dest->GetItem(i);
    auto from = source->GetItem(i);
    copy(from.get(), to.get());
  }
}

}  // namespace

void AssignXPNList(IHL7XPNList* source, IHL7XPNList* dest) { CopyItems(source, dest, AssignXPN); }
void AssignXADList(IHL7XADList* source, IHL7XADList* dest) { CopyItems(source, dest, AssignXAD); }
void AssignXTNList(IHL7XTNList* source, IHL7XTNList* dest) { CopyItems(source, dest, AssignXTN); }
void AssignCXList(IHL7CXList* source, IHL7CXList* dest) { CopyItems(source, dest, AssignCX); }
void AssignXCNList(IHL7XCNList* source, IHL7XCNList* dest) { CopyItems(source, dest, AssignXCN); }
void AssignCEList(IHL7CEList* source, IHL7CEList* dest) { CopyItems(source, dest, AssignCE); }
void AssignHDList(IHL7HDList* source, IHL7HDList* dest) { CopyItems(source, dest, AssignHD); }

void AssignStringList(IHL7StringList* source, IHL7StringList* dest) {
  if (!EmptyDest(source, dest)) return;
  for (int32_t i = 0, n = source->GetCount(); i < n; ++i)
    dest->SetItem(i, HL7CopiedText(source, &IHL7StringList::GetItem, i));
}
