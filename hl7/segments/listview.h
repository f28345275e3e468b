#pragma once
// What a generated list view hands its adapter: the owner segment's
// routines over one repeating field. The adapter class an `adapter` record
// names (docs/hl7-tables.md) is made on every read of the list property by
//
//   static Ref<IHL7XPNList> TGenericXPNListAdapter::Create(IInterface* owner, THL7ListOps<IHL7XPN> ops);
//
// and keeps owner referenced for its lifetime, so the segment outlives the
// list. The routines capture the segment; they hold no items.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/interface.h"

template <class Item>
struct THL7ListOps {
  // A text list hands out texts, any other list the item's interface.
  using Value = std::conditional_t<std::is_same_v<Item, std::string>, std::string, Ref<Item>>;

  std::function<int32_t()> count;
  // Positions the field's one child on repetition index + 1 and returns it.
  std::function<Value(int32_t index)> item;
  // Text lists only: writes repetition index + 1.
  std::function<void(int32_t index, const std::string& value)> setItem;
  // Empty when the field offers no delete or no exchange.
  std::function<void(int32_t index)> remove;
  std::function<void(int32_t a, int32_t b)> exchange;
  // The stored field the repetitions are in, which tells two lists over
  // one field apart from others; 0 when the list is not one field.
  int32_t field = 0;
};
