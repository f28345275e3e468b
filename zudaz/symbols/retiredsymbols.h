#pragma once
// Symbols a class registry leaves behind when a new one replaces it. Their
// references among themselves form cycles (a property typed by a class
// whose method answers the property's class), so counting alone never
// frees them; clearing them would empty classes that programs compiled
// earlier and values read earlier still use. They are kept as they are
// while anything outside holds them or reaches them; the rest has its
// references dropped by ReleaseUnheld, and is freed.
//
//   TRTTIRetiredSymbols retired;
//   retired.Add({globals, ...});   // with every symbol they reach
//   retired.ReleaseUnheld();        // whenever holders may have gone
//
// Only symbols of the model's own classes have their references followed
// and dropped; any other object met is kept while held and keeps what it
// holds, so an unfamiliar kind can delay freeing, never cause it.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "zudaz/symbols/rttiintf.h"

class TebInterfacedObject;

class TRTTIRetiredSymbols {
 public:
  TRTTIRetiredSymbols() = default;
  ~TRTTIRetiredSymbols() { ReleaseAll(); }
  TRTTIRetiredSymbols(const TRTTIRetiredSymbols&) = delete;
  TRTTIRetiredSymbols& operator=(const TRTTIRetiredSymbols&) = delete;

  void Add(const std::vector<Ref<IInterface>>& roots);
  // Frees what nothing outside holds, directly or through what it holds.
  void ReleaseUnheld();
  // Drops every reference among the symbols, held or not (the program's
  // end): what is still held from outside is left empty.
  void ReleaseAll();
  size_t Count() const { return nodes_.size(); }

 private:
  struct TNode {
    TebInterfacedObject* object;
    Ref<IInterface> hold;
    std::vector<size_t> targets;  // the symbols it holds, by node
  };
  // Finds the references of every node, entering the symbols they lead to.
  void Expand();
  void Enter(IInterface* object);
  // Drops the references of one node's object, nothing else; false for an
  // object of a kind whose references are not known.
  static bool DropReferences(TebInterfacedObject* object);

  std::vector<TNode> nodes_;
  std::unordered_map<TebInterfacedObject*, size_t> index_;
};
