/*
 * Holds two replaceable factories behind one mutex and builds tabular responses and segment adders
 * through them. The setters replace a factory; the two getters copy it out under the lock, run the
 * copy unlocked and turn an empty result into an exception.
 */
#include "framework/app/tabularresponse.h"

#include <mutex>

#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {
struct TFactories {
  std::mutex lock;  // guards both
  TTabularResponseFactory responses;
  TTabularSegmentsFactory segments;
};
TFactories& Factories() {
  // A function-local static is built on first use, so a factory can be installed during static
  // initialisation.
  static TNoDestructor<TFactories> factories;
  return *factories;
}
}  // namespace

void SetTabularResponseFactory(TTabularResponseFactory factory) {
  std::lock_guard<std::mutex> g(Factories().lock);
  Factories().responses = std::move(factory);
}

void SetTabularSegmentsFactory(TTabularSegmentsFactory factory) {
  std::lock_guard<std::mutex> g(Factories().lock);
  Factories().segments = std::move(factory);
}

Ref<ITabularResponse> NewTabularResponse() {
  TTabularResponseFactory factory;
  {
    std::lock_guard<std::mutex> g(Factories().lock);
    // The copy lets the factory run unlocked, so it may call back into these functions without
    // deadlocking.
    factory = Factories().responses;
  }
  // A missing factory and one that returns an empty reference end in the same exception, so
  // callers never receive an empty response.
  Ref<ITabularResponse> response = factory ? factory() : Ref<ITabularResponse>();
  if (!response) throw Exception("Nothing to implement tabular responses with");
  return response;
}

Ref<ITabularSegments> TabularSegmentsOf(TdmTBR& message) {
  TTabularSegmentsFactory factory;
  {
    std::lock_guard<std::mutex> g(Factories().lock);
    factory = Factories().segments;
  }
  Ref<ITabularSegments> segments = factory ? factory(message) : Ref<ITabularSegments>();
  if (!segments) throw Exception("Nothing to implement message segments with");
  return segments;
}
