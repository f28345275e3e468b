/*
 * Holds two process-wide factories behind one lock and makes tabular responses and message
 * segments through them. The setters must have run first, since both makers raise an exception
 * when no factory is set.
 */
#include "framework/threads/tabularresponse.h"

#include <mutex>

#include "platform/sysutils.h"

namespace {
std::mutex gLock;
TTabularResponseFactory gResponses;
TTabularSegmentsFactory gSegments;
}  // namespace

void SetTabularResponseFactory(TTabularResponseFactory factory) {
  std::lock_guard<std::mutex> g(gLock);
  gResponses = std::move(factory);
}

void SetTabularSegmentsFactory(TTabularSegmentsFactory factory) {
  std::lock_guard<std::mutex> g(gLock);
  gSegments = std::move(factory);
}

Ref<ITabularResponse> NewTabularResponse() {
  TTabularResponseFactory factory;
  {
    std::lock_guard<std::mutex> g(gLock);
    // The copy lets the factory run outside the lock, so it may itself call these functions.
    factory = gResponses;
  }
  Ref<ITabularResponse> response = factory ? factory() : Ref<ITabularResponse>();
  if (!response) throw Exception("Nothing to implement tabular responses with");
  return response;
}

Ref<ITabularSegments> TabularSegmentsOf(TdmTBR& message) {
  TTabularSegmentsFactory factory;
  {
    std::lock_guard<std::mutex> g(gLock);
    factory = gSegments;
  }
  Ref<ITabularSegments> segments = factory ? factory(message) : Ref<ITabularSegments>();
  // Covers a missing factory and one that answers nothing, so callers get a usable reference.
  if (!segments) throw Exception("Nothing to implement message segments with");
  return segments;
}
