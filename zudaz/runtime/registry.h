#pragma once
// The OCL class registry: binds each ZUDAZ class ("package::class") to the
// interface its values implement, that interface's method information and
// the runtime class that implements it, and turns the interface's uniform
// methods into the class's ZUDAZ members. One registry per process.
//
//   InitOCLClassRegistry();                                   // System classes
//   TOCLClassRegistry& r = OCLClassRegistry();
//   r.AddIntf("Model::Patient", &IPatient::TypeInfo);          // pass 1, every class
//   Ref<IRTTIClass> patient = r.RegisterRTTIInterface("Model::Patient", &IPatient::TypeInfo,
//                                                     nullptr, &TPatient::kRuntimeClass);  // pass 2
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zudaz/runtime/oclany.h"
#include "zudaz/symbols/globals.h"

struct TOCLRegistryEntry {
  Ref<IRTTIClass> Class;
  const TRTTIRuntimeClass* NativeClass = nullptr;  // never set in this system
};

// Lookups answer as a scan of the entries in insertion order would (the
// first entry that matches), through indexes kept beside the list.
class TOCLClassRegistry {
 public:
  TOCLClassRegistry();
  ~TOCLClassRegistry();
  TOCLClassRegistry(const TOCLClassRegistry&) = delete;
  TOCLClassRegistry& operator=(const TOCLClassRegistry&) = delete;

  Ref<IRTTIGlobals> Globals() const { return globals_; }

  // Declares or finds the class of typeInfo; name is "package::class" or
  // "" for a class first met as a parameter or result type.
  Ref<IRTTIClass> AddIntf(const std::string& name, const TRTTIInterfaceInfo* typeInfo);
  // Declares the class, binds ancestor, element type and implementation,
  // and builds its members from the method records.
  Ref<IRTTIClass> RegisterRTTIInterface(const std::string& name, const TRTTIInterfaceInfo* typeInfo,
                                        const TRTTIInterfaceInfo* elementTypeInfo,
                                        const TRTTIRuntimeClass* implementation);

  Ref<IRTTIClass> FindClassByGUID(const TGUID& guid);
  // For the entry of cls itself, the implementing class recorded on the
  // symbol (own or ancestor's) when it derives from TOCLAny.
  const TRTTIRuntimeClass* ImplementationOf(const Ref<IRTTIClass>& cls);
  const TOCLRegistryEntry* FindEntryByClass(const Ref<IRTTIClass>& cls);
  const TOCLRegistryEntry* FindEntryByTypeInfo(const TRTTIInterfaceInfo* typeInfo);
  const TOCLRegistryEntry* FindEntryByGUID(const TGUID& guid);
  // Case-sensitive; null when no entry's interface has that name.
  const TRTTIInterfaceInfo* FindTypeInfo(const std::string& interfaceName);
  // "<unknown>" for a GUID no entry has.
  std::string InterfaceNameOfGUID(const TGUID& guid);
  void SetImplementation(const TRTTIInterfaceInfo* typeInfo, const TRTTIRuntimeClass* implementation);
  void AddEntry(const TRTTIInterfaceInfo* typeInfo, const Ref<IRTTIClass>& cls);

  size_t EntryCount() const { return entries_.size(); }
  const TOCLRegistryEntry& Entry(size_t index) const { return entries_[index]; }

 private:
  struct GUIDHash {
    size_t operator()(const TGUID& g) const;
  };
  using TCandidates = std::vector<size_t>;  // ascending entry positions
  static void AddCandidate(TCandidates& list, size_t index);
  // An entry's record, the receiver and parameter types resolved.
  void RegisterRecord(const TRTTIInterfaceInfo* info, const TRTTIMethodInfo& record, int32_t slot,
                      const Ref<IRTTIClass>& cls);
  const TRTTIInterfaceInfo* ResolveType(const std::string& name);
  const TOCLRegistryEntry* FirstMatch(const TCandidates* list, const TGUID* guid, const TRTTIInterfaceInfo* info,
                                      const std::string* name);

  Ref<IRTTIGlobals> globals_;
  std::vector<TOCLRegistryEntry> entries_;
  std::unordered_map<IRTTIClass*, TCandidates> byClass_;
  std::unordered_map<TGUID, TCandidates, GUIDHash> byGUID_;
  std::unordered_map<const TRTTIInterfaceInfo*, TCandidates> byTypeInfo_;
  std::unordered_map<std::string, TCandidates> byName_;
};

// EOCLException "Internal Error: OCL Registry has not been initialized."
// before InitOCLClassRegistry. Inside a TOCLRegistryHold, the held one.
TOCLClassRegistry& OCLClassRegistry();
// Keeps, for the run of work on one thread (a program's run, a record's
// load or conversion), the registry, its System class symbols and the
// shared Booleans as they were when the hold began: a replacement on
// another thread (a plug-in's stop and start) retires them, and the last
// hold to end frees them. Nested holds on one thread count once. Work
// outside any hold sees whatever registry is current.
class TOCLRegistryHold {
 public:
  TOCLRegistryHold();
  ~TOCLRegistryHold();
  TOCLRegistryHold(const TOCLRegistryHold&) = delete;
  TOCLRegistryHold& operator=(const TOCLRegistryHold&) = delete;
};
// Replaces the registry (and the System class symbols and shared Booleans)
// with a new one holding the System classes; the one before is freed once
// no hold keeps it (a thread replacing it inside its own hold goes on with
// the new one). The classes of the one before stay as they are while
// programs or values hold them (a plug-in's stop and start), and are freed
// once nothing does (ReleaseUnheldOCLClasses).
void InitOCLClassRegistry();
// Releases the registry, the System class symbols and the shared Booleans,
// and empties the classes of every registry so far, held or not (the
// program's end).
void ReleaseOCLClassRegistry();
// Frees the classes of earlier registries that nothing holds any more;
// done by InitOCLClassRegistry and after each model's registration.
void ReleaseUnheldOCLClasses();
// The symbols of earlier registries still kept.
size_t RetiredOCLSymbolCount();

// The twelve System classes as InitOCLClassRegistry registered them.
enum TOCLSystemClass {
  scAny,
  scT,
  scBoolean,
  scReal,
  scInteger,
  scString,
  scCollection,
  scBag,
  scSequence,
  scSet,
  scTuple,
  scIterator,
  kOCLSystemClassCount
};
// Absent before InitOCLClassRegistry.
Ref<IRTTIClass> OCLSystemClass(TOCLSystemClass which);

// The runtime classes of the System values that InitOCLClassRegistry
// registers: TOCLT, TOCLBooleanValue ... TOCLIterator unless replaced (tests
// put stand-ins here); an absent one leaves its class without an
// implementation.
struct TOCLValueClasses {
  const TRTTIRuntimeClass* t = nullptr;
  const TRTTIRuntimeClass* booleanValue = nullptr;
  const TRTTIRuntimeClass* real = nullptr;
  const TRTTIRuntimeClass* integer = nullptr;
  const TRTTIRuntimeClass* string = nullptr;
  const TRTTIRuntimeClass* stringDescendant = nullptr;
  const TRTTIRuntimeClass* collection = nullptr;
  const TRTTIRuntimeClass* bag = nullptr;
  const TRTTIRuntimeClass* sequence = nullptr;
  const TRTTIRuntimeClass* set = nullptr;
  const TRTTIRuntimeClass* tuple = nullptr;
  const TRTTIRuntimeClass* iterator = nullptr;
};
// Answers the classes it replaces.
TOCLValueClasses SetOCLValueClasses(const TOCLValueClasses& classes);
const TOCLValueClasses& OCLValueClasses();
// A new value of rc for cls; EOCLException naming cls when rc is absent.
Ref<IOCLAny> NewOCLValue(const TRTTIRuntimeClass* rc, const Ref<IRTTIClass>& cls, bool withList);

// The four shared Booleans made by InitOCLClassRegistry; never changed.
Ref<IOCLBoolean> OCLBoolean(bool value);
Ref<IOCLBoolean> OCLExtendedBoolean(TRTTIExtendedBoolean value);
Ref<IOCLBoolean> OCLUndefinedBoolean();
