#pragma once
// The process-wide guard against a parse started on a thread that is already
// inside one. The ADL readers and the terminology query-box language keep
// state outside their parser objects, so a nested parse would corrupt it;
// different threads pass freely.
//
//   Ref<IParserGuard> guard = GetParserGuard();
//   guard->Enter();  // "Parsing recursion is not allowed" when nested
//   try { ...parse... } catch (...) { guard->Leave(); throw; }
//   guard->Leave();
#include <cstdint>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "platform/interface.h"

struct IParserGuard : IInterface {
  static constexpr TGUID IID = MakeGUID("{BFA7AA47-BA6F-4CF0-B49D-148AB6554FB7}");
  using Parent = IInterface;
  // Lists the calling thread; Exception "Parsing recursion is not allowed"
  // when it was listed already (it stays listed for its outer parse).
  virtual void Enter() = 0;
  // Unlists the calling thread; Exception "You do not have a lock on Parser!"
  // when it was not listed.
  virtual void Leave() = 0;
};

class TParserGuard : public Implements<TebInterfacedObject, IParserGuard> {
 public:
  void Enter() override;
  void Leave() override;

 private:
  TMclCriticalSection lock_;
  std::vector<uint32_t> threads_;  // guarded by lock_
};

// The one guard of the process, made on first use and never freed (a thread
// may still parse while the process ends).
Ref<IParserGuard> GetParserGuard();
