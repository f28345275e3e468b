#pragma once
// The platform's class library: the persistent-object base (Assign/AssignTo),
// the string list with attached objects, the component with owner, name and
// notifications, and the registry of classes by name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/syncobjs.h"
#include "platform/sysutils.h"

// Base of objects that can copy their state from another object.
class TPersistent : public TObject {
 public:
  // Copies source into this object. The default asks the source to do it
  // (AssignTo); when neither side knows the other it raises EConvertError
  // "Cannot assign a <source class> to a <this class>" ("nil" for no source).
  virtual void Assign(const TPersistent* source);

 protected:
  // Copies this object into dest; the default raises the assignment error.
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// Raised by string lists on a bad index, a duplicate refused or a change
// that a sorted list does not allow.
class EStringListError : public EListError {
 public:
  using EListError::EListError;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// List of strings, each with an attached object. Comparisons ignore ASCII
// case unless CaseSensitive is set. A sorted list keeps its order on Add and
// applies Duplicates there; an unsorted list accepts every string.
class TStringList : public TPersistent {
 public:
  using TCompare = std::function<int(const TStringList& list, int32_t a, int32_t b)>;

  TStringList() = default;
  explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  // A copy shares the attached objects and does not own them.
  TStringList(const TStringList& other) : TPersistent() { Assign(&other); }
  TStringList& operator=(const TStringList& other);
  ~TStringList() override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // Index of the new string (for a sorted list its sorted position, or the
  // existing one when a duplicate is ignored).
  int32_t Add(const std::string& s) { return AddObject(s, nullptr); }
  int32_t AddObject(const std::string& s, TObject* obj);
  void AddStrings(const TStringList& other);
  // Raise EStringListError on a sorted list.
  void Insert(int32_t index, const std::string& s) { InsertObject(index, s, nullptr); }
  void InsertObject(int32_t index, const std::string& s, TObject* obj);
  void Delete(int32_t index);
  void Clear();
  void Exchange(int32_t a, int32_t b);
  void Move(int32_t from, int32_t to);

  // -1 when absent.
  int32_t IndexOf(const std::string& s) const;
  int32_t IndexOfName(const std::string& name) const;
  int32_t IndexOfObject(const TObject* obj) const;
  // Binary search of a sorted list: true when found; index is the first
  // match, or the position where s would be inserted.
  bool Find(const std::string& s, int32_t& index) const;

  const std::string& Strings(int32_t index) const;
  const std::string& operator[](int32_t index) const { return Strings(index); }
  void Put(int32_t index, const std::string& s);
  TObject* Objects(int32_t index) const;
  void PutObject(int32_t index, TObject* obj);

  // Text before the first "=" (empty when there is none) / after it.
  std::string Names(int32_t index) const;
  std::string ValueFromIndex(int32_t index) const;
  // Value of the first "name=value" entry with that name; empty when none.
  std::string Values(const std::string& name) const;
  // Replaces the entry's value, adds "name=value", or deletes the entry
  // when value is empty.
  void SetValue(const std::string& name, const std::string& value);

  // Every string followed by CR LF.
  std::string Text() const;
  // One string per line; lines end at CR, LF or CR LF; a final line break
  // adds no empty string.
  void SetText(const std::string& text);
  // Strings joined by the delimiter, quoted with QuoteChar when they hold a
  // blank, a control character, the quote or the delimiter.
  std::string DelimitedText() const;
  // Splits at the delimiter and at unquoted blanks; quoted parts may hold
  // both, a doubled quote stands for one.
  void SetDelimitedText(const std::string& text);
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char c) { delimiter_ = c; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char c) { quoteChar_ = c; }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool cs);
  // The list frees its objects on Delete, Clear and destruction.
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

  void Sort();
  void CustomSort(const TCompare& compare);
  // <0, 0, >0 under the list's case rule.
  int CompareStrings(const std::string& a, const std::string& b) const;

  void Assign(const TPersistent* source) override;

 private:
  struct Item {
    std::string s;
    TObject* obj;
  };
  void CheckIndex(int32_t index) const;
  std::string JoinDelimited(char delimiter, char quoteChar) const;
  void SplitDelimited(const std::string& text, char delimiter, char quoteChar);
  void FreeObject(TObject* obj) const {
    if (ownsObjects_) delete obj;
  }

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = dupIgnore;
  char delimiter_ = ',';
  char quoteChar_ = '"';
};

// ---- Components --------------------------------------------------------

// An event that only tells its sender; an empty handler is no handler.
using TNotifyEvent = std::function<void(TObject* sender)>;

enum TOperation { opInsert, opRemove };

class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// A named object that may own others: an owner frees the components it owns
// when it is destroyed. Components are not reference counted: _AddRef and
// _Release answer -1 and never free; QueryInterface answers the interfaces
// the class declares through GetInterface.
class TComponent : public TPersistent, public IInterface {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TComponent* Owner() const { return owner_; }
  int32_t ComponentCount() const { return static_cast<int32_t>(components_.size()); }
  TComponent* Components(int32_t index) const;
  // The owned component of that name (ignoring case), or nullptr.
  TComponent* FindComponent(const std::string& name) const;
  // Takes ownership (from a previous owner too) / gives it up without freeing.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees the owned components, last first. The destructor does it too; an
  // owner whose children use its own members calls it in its destructor.
  void DestroyComponents();

  const std::string& Name() const { return name_; }
  // An identifier or empty; unique among the owner's components (ignoring case).
  void SetName(const std::string& name);

  // Asks component to tell this one (Notification opRemove) when it goes.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // Told when a component is inserted into or removed from this owner, or
  // when a component this one asked about is destroyed. Passed on to the
  // owned components.
  virtual void Notification(TComponent* component, TOperation operation);
  // Class-level interface lookup: fills obj without adding a reference.
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};

// The message record handed to an object's message dispatch.
struct TMessage {
  uint32_t Msg = 0;
  int32_t WParam = 0;
  int32_t LParam = 0;
  int32_t Result = 0;
};

// ---- Class registry ----------------------------------------------------

// How to make an object of a class known by name. A component class has
// NewComponent (owner may be nullptr); a class with a parameterless
// constructor has NewObject. Either may be empty.
struct TClassInfo {
  std::string Name;
  const std::type_info* Type = nullptr;
  std::function<TComponent*(TComponent* owner)> NewComponent;
  std::function<TObject*()> NewObject;
};

class EClassNotFound : public Exception {
 public:
  using Exception::Exception;
};

// Registers a class under info.Name (matched ignoring case). Registering the
// same type again does nothing; another type under a taken name raises
// EComponentError "A class named <name> already exists".
void RegisterClass(TClassInfo info);
// Nothing when the name is unknown.
std::optional<TClassInfo> GetClass(const std::string& name);
// Raises EClassNotFound "Class <name> not found".
TClassInfo FindClass(const std::string& name);
void UnRegisterClass(const std::string& name);

// RegisterClass<TFoo>() registers TFoo under its class name ("TFoo");
// components get their owner constructor, other classes their parameterless one.
template <class T>
void RegisterClass(const std::string& name = TypeNameOf(typeid(T))) {
  TClassInfo info;
  info.Name = name;
  info.Type = &typeid(T);
  if constexpr (std::is_abstract_v<T>) {
    // Known by name, never made.
  } else if constexpr (std::is_base_of_v<TComponent, T>) {
    info.NewComponent = [](TComponent* owner) -> TComponent* { return new T(owner); };
  } else if constexpr (std::is_default_constructible_v<T>) {
    info.NewObject = []() -> TObject* { return new T(); };
  }
  RegisterClass(std::move(info));
}

// ---- Interface lists ---------------------------------------------------

// A list of interfaces (nil allowed). Index errors raise EListError
// "List index out of bounds (n)".
struct IInterfaceList : IInterface {
  static constexpr TGUID IID = MakeGUID("{285DEA8A-B865-11D1-AAA7-00C04FB17A72}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual int32_t Count() = 0;
  virtual Ref<IInterface> Get(int32_t index) = 0;
  virtual void Put(int32_t index, const Ref<IInterface>& item) = 0;
  // The new item's index.
  virtual int32_t Add(const Ref<IInterface>& item) = 0;
  virtual void Delete(int32_t index) = 0;
  // By identity of the IInterface view; -1 when absent.
  virtual int32_t IndexOf(const Ref<IInterface>& item) = 0;
  // Deletes the first occurrence; its former index, -1 when absent.
  virtual int32_t Remove(const Ref<IInterface>& item) = 0;
  // Hold the list across several calls (re-entrant for the holder).
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// The thread-safe interface list: every operation holds the list's lock.
// Reference counted; a class adding interfaces overrides GetInterface.
class TInterfaceList : public TObject, public IInterfaceList {
 public:
  TInterfaceList() = default;
  TInterfaceList(const TInterfaceList&) = delete;
  TInterfaceList& operator=(const TInterfaceList&) = delete;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return refCount_.fetch_add(1) + 1; }
  int32_t _Release() override;

  void Clear() override;
  int32_t Count() override;
  Ref<IInterface> Get(int32_t index) override;
  void Put(int32_t index, const Ref<IInterface>& item) override;
  int32_t Add(const Ref<IInterface>& item) override;
  void Delete(int32_t index) override;
  int32_t IndexOf(const Ref<IInterface>& item) override;
  int32_t Remove(const Ref<IInterface>& item) override;
  void Lock() override { lock_.Enter(); }
  void Unlock() override { lock_.Leave(); }

  // The items with the lock held until UnlockList.
  std::vector<Ref<IInterface>>& LockList() {
    lock_.Enter();
    return items_;
  }
  void UnlockList() { lock_.Leave(); }

 protected:
  ~TInterfaceList() override = default;
  // Fills obj (no reference added) for the interfaces the class answers.
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  void CheckIndex(int32_t index) const;
  TCriticalSection lock_;
  std::vector<Ref<IInterface>> items_;
  std::atomic<int32_t> refCount_{0};
};
