// The hand-written rules of IVL_TS and IVL_PQ: their closedness defaults,
// the bounds and closedness derived on each read, containment and the text
// of IVL_PQ. Reading never changes the stored fields.
#include <limits>

#include "iso21090/TBL.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// A new TS or PQ at +/- infinity in the very units of bound's measure
// (never units looked up by their text); none when the bound holds no measure.
template <class T>
Ref<T> Infinite(const Ref<T>& bound, long double infinity) {
  Ref<IZudazMeasure> m = bound->GetasMeasure();
  if (!m) return {};
  Ref<IZudazMeasureUnits> units = m->GetUnits();
  return T::CreateFromMeasure(TZudazMeasure::CreateWithUnits(units.get(), infinity));
}

// The reported closedness as a plain truth value; absent raises, unknown
// raises the runtime's conversion error.
bool Closed(const Ref<IOCLBoolean>& closed, const char* cls, const char* end) {
  if (!closed) throw EOCLException(std::string(cls) + ".contains: the interval's " + end + " closedness is not set");
  return closed->GetasBoolean();
}

template <class T>
void NeedBounds(const Ref<T>& low, const Ref<T>& high, const char* cls) {
  if (!low || !high) throw EOCLException(std::string(cls) + ".contains: the interval has no bound");
}

}  // namespace

// Half-open by default: [low, high).
void TIVL_TS::Defaults() {
  highClosed_ = TOCLBoolean::FromBoolean(false);
  lowClosed_ = TOCLBoolean::FromBoolean(true);
}

Ref<TIVL_TS> TIVL_TS::CreateFromBounds(const Ref<TTS>& low, const Ref<TTS>& high) {
  Ref<TIVL_TS> interval(new TIVL_TS);
  interval->low_ = low;
  interval->high_ = high;
  return interval;
}

Ref<TTS> TIVL_TS::Gethigh() {
  if (high_ || !low_) return high_;
  return Infinite(low_, kInfinity);
}
Ref<TTS> TIVL_TS::Getlow() {
  if (low_ || !high_) return low_;
  return Infinite(high_, -kInfinity);
}
// An end open to infinity counts as closed there.
Ref<IOCLBoolean> TIVL_TS::GethighClosed() {
  if (high_ || !low_) return highClosed_;
  return TOCLBoolean::FromBoolean(true);
}
Ref<IOCLBoolean> TIVL_TS::GetlowClosed() {
  if (low_ || !high_) return lowClosed_;
  return TOCLBoolean::FromBoolean(true);
}

Ref<TBL> TIVL_TS::contains(const Ref<TTS>& x) {
  const bool highClosed = Closed(GethighClosed(), "IVL_TS", "upper");
  const bool lowClosed = Closed(GetlowClosed(), "IVL_TS", "lower");
  if (!x) throw EOCLException("IVL_TS.contains: no point in time given");
  Ref<TTS> high = Gethigh();
  Ref<TTS> low = Getlow();
  NeedBounds(low, high, "IVL_TS");
  Ref<IOCLBoolean> upper = highClosed ? x->opLE_TS(high) : x->opLT_TS(high);
  Ref<IOCLBoolean> lower = lowClosed ? x->opGE_TS(low) : x->opGT_TS(low);
  return TBL::CreateValued(lower->_AND_(upper));
}

void TIVL_PQ::Defaults() {
  highClosed_ = TOCLBoolean::FromBoolean(false);
  lowClosed_ = TOCLBoolean::FromBoolean(true);
}

Ref<TPQ> TIVL_PQ::Gethigh() {
  if (high_ || !low_) return high_;
  return Infinite(low_, kInfinity);
}
Ref<TPQ> TIVL_PQ::Getlow() {
  if (low_ || !high_) return low_;
  return Infinite(high_, -kInfinity);
}
Ref<IOCLBoolean> TIVL_PQ::GethighClosed() {
  if (high_ || !low_) return highClosed_;
  return TOCLBoolean::FromBoolean(true);
}
Ref<IOCLBoolean> TIVL_PQ::GetlowClosed() {
  if (low_ || !high_) return lowClosed_;
  return TOCLBoolean::FromBoolean(true);
}

Ref<TBL> TIVL_PQ::containsPQ(const Ref<TPQ>& x) {
  const bool highClosed = Closed(GethighClosed(), "IVL_PQ", "upper");
  const bool lowClosed = Closed(GetlowClosed(), "IVL_PQ", "lower");
  if (!x) throw EOCLException("IVL_PQ.contains: no quantity given");
  Ref<TPQ> high = Gethigh();
  Ref<TPQ> low = Getlow();
  NeedBounds(low, high, "IVL_PQ");
  Ref<IOCLBoolean> upper = highClosed ? x->opLE_PQ(high) : x->opLT_PQ(high);
  Ref<IOCLBoolean> lower = lowClosed ? x->opGE_PQ(low) : x->opGT_PQ(low);
  return TBL::CreateValued(lower->_AND_(upper));
}

// Only this interval's closedness counts; y's bounds are read through y's
// own readers, so a missing one is y's infinite bound.
Ref<TBL> TIVL_PQ::containsIVL_PQ(const Ref<TIVL_PQ>& y) {
  const bool highClosed = Closed(GethighClosed(), "IVL_PQ", "upper");
  const bool lowClosed = Closed(GetlowClosed(), "IVL_PQ", "lower");
  if (!y) throw EOCLException("IVL_PQ.contains: no interval given");
  Ref<TPQ> high = Gethigh();
  Ref<TPQ> low = Getlow();
  NeedBounds(low, high, "IVL_PQ");
  Ref<TPQ> yHigh = y->Gethigh();
  Ref<TPQ> yLow = y->Getlow();
  if (!yHigh || !yLow) throw EOCLException("IVL_PQ.contains: the interval given has no bound");
  Ref<IOCLBoolean> upper = highClosed ? yHigh->opLE_PQ(high) : yHigh->opLT_PQ(high);
  Ref<IOCLBoolean> lower = lowClosed ? yLow->opGE_PQ(low) : yLow->opGT_PQ(low);
  return TBL::CreateValued(lower->_AND_(upper));
}

// The stored bounds only: a derived infinite bound is never written out.
std::string TIVL_PQ::GetasString() {
  if (GetunDefined() || !low_ || !high_) return TQSET_PQ::GetasString();
  return low_->GetasString() + " to " + high_->GetasString();
}
