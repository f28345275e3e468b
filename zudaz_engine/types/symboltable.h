#pragma once
// Named symbols, ordered symbol lists and sorted name-to-symbol tables of
// the ZUDAZ engine. The type registry keeps its types in a table, each type
// its methods and properties, a method its parameters in a list.
//
//   Ref<ISymbolTable> t(new TSymbolTable);
//   t->SetDuplicates(dupAccept);
//   t->Add(Ref<ISymbol>(new TSymbol("size")));
//   Ref<ISymbol> s = t->Find("SIZE");   // names compare ignoring ASCII case
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/classes.h"

namespace ebSymbolTable {

struct ISymbol : IInterface {
  static constexpr TGUID IID = MakeGUID("{C57C179B-17A1-4179-AE57-DCFBDC1DC5C8}");
  using Parent = IInterface;
  // Releases what the symbol owns so that cycles between descriptors break.
  virtual void Clear() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& name) = 0;
};

struct ISymbolList : IInterface {
  static constexpr TGUID IID = MakeGUID("{396C7987-BB34-4B1E-A936-A38B103806C3}");
  using Parent = IInterface;
  virtual int Add(const Ref<ISymbol>& symbol) = 0;
  virtual void AddAll(const Ref<ISymbolList>& list) = 0;
  // Empties the list; the symbols' own Clear is not called.
  virtual void Clear() = 0;
  virtual int Count() = 0;
  virtual void Delete(int index) = 0;
  virtual Ref<ISymbol> GetItem(int index) = 0;
};

struct ISymbolTable : IInterface {
  static constexpr TGUID IID = MakeGUID("{32D6B5C3-BFCA-438C-8DB9-F69B4E7D9C41}");
  using Parent = IInterface;
  virtual int Add(const Ref<ISymbol>& symbol) = 0;
  // Calls every symbol's Clear in table order, then empties the table.
  virtual void Clear() = 0;
  virtual void AddAll(const Ref<ISymbolTable>& other) = 0;
  virtual int Count() = 0;
  virtual bool Contains(const std::string& name) = 0;
  virtual bool GetCaseSensitive() = 0;
  virtual TDuplicates GetDuplicates() = 0;
  virtual Ref<ISymbol> GetItem(int index) = 0;
  virtual Ref<ISymbol> Find(const std::string& name) = 0;
  virtual Ref<ISymbolList> FindAll(const std::string& name) = 0;
  virtual int IndexOf(const std::string& name) = 0;
  virtual Ref<ISymbol> Lookup(const std::string& name) = 0;
  // Removes the entry holding this very object; another object of the same
  // name is left alone.
  virtual void Remove(const Ref<ISymbol>& symbol) = 0;
  virtual void SetCaseSensitive(bool value) = 0;
  virtual void SetDuplicates(TDuplicates value) = 0;
};

class TSymbol : public Implements<TebInterfacedObject, ISymbol> {
 public:
  explicit TSymbol(std::string name = "") : name_(std::move(name)) {}
  void Clear() override {}
  std::string GetName() override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }

 private:
  std::string name_;
};

class TSymbolList : public Implements<TebInterfacedObject, ISymbolList> {
 public:
  int Add(const Ref<ISymbol>& symbol) override;
  void AddAll(const Ref<ISymbolList>& list) override;
  void Clear() override { items_.clear(); }
  int Count() override { return static_cast<int>(items_.size()); }
  void Delete(int index) override;
  Ref<ISymbol> GetItem(int index) override;

 private:
  void CheckIndex(int index) const;
  std::vector<Ref<ISymbol>> items_;
};

class TSymbolTable : public Implements<TebInterfacedObject, ISymbolTable> {
 public:
  TSymbolTable() = default;
  ~TSymbolTable() override;
  int Add(const Ref<ISymbol>& symbol) override;
  void Clear() override;
  void AddAll(const Ref<ISymbolTable>& other) override;
  int Count() override { return static_cast<int>(entries_.size()); }
  bool Contains(const std::string& name) override { return IndexOf(name) >= 0; }
  bool GetCaseSensitive() override { return caseSensitive_; }
  TDuplicates GetDuplicates() override { return duplicates_; }
  Ref<ISymbol> GetItem(int index) override;
  Ref<ISymbol> Find(const std::string& name) override;
  Ref<ISymbolList> FindAll(const std::string& name) override;
  int IndexOf(const std::string& name) override;
  Ref<ISymbol> Lookup(const std::string& name) override { return Find(name); }
  void Remove(const Ref<ISymbol>& symbol) override;
  void SetCaseSensitive(bool value) override;
  void SetDuplicates(TDuplicates value) override { duplicates_ = value; }

 private:
  struct TEntry {
    std::string name;  // the symbol's name when it was added
    Ref<ISymbol> symbol;
  };
  int Compare(const std::string& a, const std::string& b) const;
  // First entry whose name is not below name.
  size_t LowerBound(const std::string& name) const;

  std::vector<TEntry> entries_;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupError;
};

}  // namespace ebSymbolTable
