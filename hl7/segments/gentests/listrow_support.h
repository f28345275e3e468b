#pragma once
// The test's own list adapters, list copies and row base for the generated
// views of gentests/listrow.tsv. The adapters keep their owner referenced
// and call its routines, as the real ones do; the copies empty Dest and
// append Source's items.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/listrow.h"
#include "hl7/segments/listview.h"
#include "platform/sysutils.h"

template <class List, class Item>
class TTestList : public Implements<TebInterfacedObject, List> {
 public:
  using Value = typename THL7ListOps<Item>::Value;

  static Ref<List> Create(IInterface* owner, THL7ListOps<Item> ops) {
    auto* list = new TTestList;
    list->owner_ = Ref<IInterface>(owner);
    list->ops_ = std::move(ops);
    return Ref<List>(list);
  }
  // Whether the owner offered each routine.
  bool CanDelete() const { return static_cast<bool>(ops_.remove); }
  bool CanExchange() const { return static_cast<bool>(ops_.exchange); }
  const THL7ListOps<Item>& Ops() const { return ops_; }

  int32_t Count() override { return ops_.count(); }
  Value GetItem(int32_t index) override { return ops_.item(index); }
  void Delete(int32_t index) override {
    if (!ops_.remove) throw Exception("Not Supported");
    ops_.remove(index);
  }
  void Exchange(int32_t a, int32_t b) override {
    if (!ops_.exchange) throw Exception("Swap not supported");
    ops_.exchange(a, b);
  }

 private:
  Ref<IInterface> owner_;
  THL7ListOps<Item> ops_;
};

using TTestTextList = TTestList<IZLVTextList, std::string>;
using TTestHDList = TTestList<IZLVHDList, IHL7HD>;

// Dest ends with Source's items: emptied from its last item, then refilled.
inline void AssignTestTextList(IZLVTextList* source, IZLVTextList* dest) {
  if (!dest) return;
  for (int32_t i = dest->Count() - 1; i >= 0; --i) dest->Delete(i);
  if (!source) return;
  auto* list = static_cast<TTestTextList*>(dest);
  for (int32_t i = 0, n = source->Count(); i < n; ++i) list->Ops().setItem(i, source->GetItem(i));
}

inline void AssignTestHDList(IZLVHDList* source, IZLVHDList* dest) {
  if (!dest) return;
  for (int32_t i = dest->Count() - 1; i >= 0; --i) dest->Delete(i);
  if (!source) return;
  for (int32_t i = 0, n = source->Count(); i < n; ++i) {
    Ref<IHL7HD> from = source->GetItem(i);
    const std::string ns = from->GetNameSpaceID();
    dest->GetItem(i)->SetNameSpaceID(ns);
  }
}

// A row of texts held by the test; column c is cells[c].
class TTestRowBase : public TebInterfacedObject {
 public:
  explicit TTestRowBase(std::vector<std::string> cells) : cells_(std::move(cells)) {}

 protected:
  std::string Column(int32_t c) const { return c < static_cast<int32_t>(cells_.size()) ? cells_[c] : std::string(); }

 private:
  std::vector<std::string> cells_;
};
