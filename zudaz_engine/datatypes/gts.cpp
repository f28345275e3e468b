/*
 * Keeps a timing as a bag of open time periods and answers questions about a time or an interval
 * by going through that bag. SetAsString cuts a text into pieces for AddInterval, which fills in
 * missing ends and zones; contains, overlaps, high and low then read the same bag, so a change
 * made to it shows in their next answer. The period text is stored beside the bag and has no
 * effect on these answers. RegisterType looks up the two time types by name, so they have to be
 * registered before it runs.
 */
#include "zudaz_engine/datatypes/gts.h"

#include "framework/core/configlist.h"
#include "hl7/datetime/hl7datetime.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

constexpr char kEarliest[] = "18000101";
constexpr char kLatest[] = "99990101";

// A time of a period's end: the default for an empty text, the site's zone
// for a text without one.
Ref<IOCLAbsoluteTime> PeriodEnd(const std::string& text, const char* fallback) {
  return TOCLAbsoluteTime::CreateFromText(AddConfiguredTimeZone(text.empty() ? std::string(fallback) : text));
}

// Each comparison of the timing operations must come out True or False;
// anything else stops the operation ("unknown boolean result").
bool Holds(const Ref<IOCLBoolean>& b) { return b->ToBoolean(); }

}  // namespace

// The bag exists from the start and is never replaced, only emptied and filled, so the loops below
// need no null check and a bag got from GetIntervals stays the current one.
TOCLGTS::TOCLGTS() : intervals_(ZudazCollection::TOCLBag::Create()) {}

Ref<IZudazType> TOCLGTS::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("GTS", ZudazTypes::zkClass, v.Any, &kOCLGTSClass, IOCLGTS::IID);
  t->SetClassName("TOCLGTS");
  Ref<IZudazType> time = registry->Find("AbsoluteTime");
  Ref<IZudazType> interval = registry->Find("AbsoluteTimeInterval");
  // low and high are computed from the periods, hence no setter; period below is stored and can be
  // written.
  t->AddProperty(
      "low", time, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLGTS>(s)->low(); }, nullptr);
  t->AddProperty(
      "high", time, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLGTS>(s)->high(); }, nullptr);
  t->AddProperty(
      "period", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLGTS>(s)->GetPeriod(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& value) {
        As<IOCLGTS>(s)->SetPeriod(As<IOCLString>(value));
      });
  // contains and intersects take one time and give the same answer, as intersects forwards to
  // contains; overlaps takes a whole interval.
  t->AddMethod("contains", {"x"}, {time}, v.Boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLGTS>(s)->contains(As<IOCLAbsoluteTime>(a->GetItem(0)));
               });
  t->AddMethod("intersects", {"x"}, {time}, v.Boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLGTS>(s)->intersects(As<IOCLAbsoluteTime>(a->GetItem(0)));
               });
  t->AddMethod("overlaps", {"x"}, {interval}, v.Boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLGTS>(s)->overlaps(As<IOCLAbsoluteTimeInterval>(a->GetItem(0)));
               });
  return t;
}

std::string TOCLGTS::AsString() {
  TConfigList texts;
  // Each item writes itself in the "lower=upper" form of TOCLAbsoluteTimeInterval, not the braces
  // of the general interval, and SetAsString relies on that "=".
  for (int i = 0; i < intervals_->Count(); ++i) texts.Add(intervals_->GetItem(i)->AsString());
  return texts.Join(',');
}

Ref<IZudazType> TOCLGTS::GetZudazType() { return ZudazTypeVariables().GTS; }

void TOCLGTS::SetAsString(const std::string& text) {
  TConfigList pieces;
  pieces.Split(text, ",");
  // New text replaces the old periods instead of adding to them.
  intervals_->Clear();
  for (int i = 0; i < pieces.Count(); ++i) {
    const std::string& piece = pieces[i];
    // The first "=" is the cut. "20080101=" gives an empty upper text and so a period up to
    // 99990101; "=20080131" gives an empty lower text and so one from 18000101.
    const size_t eq = piece.find('=');
    // A piece without "=" is a period from and to its one time, alone or
    // among others.
    if (eq == std::string::npos)
      AddInterval(piece, piece);
    else
      AddInterval(piece.substr(0, eq), piece.substr(eq + 1));
  }
}

// Adds without sorting, merging or looking for duplicates; the readers go through all periods and
// so depend on no order.
void TOCLGTS::AddInterval(const std::string& lower, const std::string& upper) {
  Ref<IOCLAbsoluteTimeInterval> period(new TOCLAbsoluteTimeInterval);  // both ends open
  period->set_lower_limit(PeriodEnd(lower, kEarliest));
  period->set_upper_limit(PeriodEnd(upper, kLatest));
  intervals_->Add(period);
}

Ref<IOCLBoolean> TOCLGTS::contains(const Ref<IOCLAbsoluteTime>& time) {
  if (IsUndefined() || IsAbsentOrUndefined(time)) return Zudaz::UndefinedBoolean();
  // The first period that holds the time settles the answer, and the later ones are not compared.
  // The time is passed as Ref<IOCLAny> to pick the overload for a single element over the one for
  // an interval.
  for (int i = 0; i < intervals_->Count(); ++i)
    if (Holds(As<IOCLInterval>(intervals_->GetItem(i))->contains(Ref<IOCLAny>(time))))
      return GetZudazGlobals()->GetTrue();
  return GetZudazGlobals()->GetFalse();
}

// Compares limits directly with inclusive tests instead of calling the interval's own overlaps.
// With the period 20080101=20080131, an interval from 20080115 to 20080215 starts inside it and
// gives True; one from 20080201 to 20080215 fails all three tests and gives False; one starting
// exactly on 20080131 still counts.
Ref<IOCLBoolean> TOCLGTS::overlaps(const Ref<IOCLAbsoluteTimeInterval>& interval) {
  if (IsUndefined() || IsAbsentOrUndefined(interval)) return Zudaz::UndefinedBoolean();
  const Ref<IOCLAny> low = interval->lower_limit(), high = interval->upper_limit();
  for (int i = 0; i < intervals_->Count(); ++i) {
    Ref<IOCLInterval> j = As<IOCLInterval>(intervals_->GetItem(i));
    const Ref<IOCLAny> jLow = j->lower_limit(), jHigh = j->upper_limit();
    // The interval starts inside J, ends inside J, or spans J.
    if ((Holds(low->GreaterOrEqual(jLow)) && Holds(low->LessOrEqual(jHigh))) ||
        (Holds(high->LessOrEqual(jHigh)) && Holds(high->GreaterOrEqual(jLow))) ||
        (Holds(low->LessOrEqual(jLow)) && Holds(high->GreaterOrEqual(jHigh))))
      return GetZudazGlobals()->GetTrue();
  }
  return GetZudazGlobals()->GetFalse();
}

// Shared search behind high and low. For "20080101=20080131,20080301=20080331" the latest search
// goes from 19000101 to 20080131 and then 20080331; the earliest goes from 99990101 to 20080101
// and stays there, since 20080301 is not less.
Ref<IOCLAbsoluteTime> TOCLGTS::Extreme(const char* start, bool latest) {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLAbsoluteTime>();
  Ref<IOCLAbsoluteTime> best = TOCLAbsoluteTime::CreateFromText(start);
  for (int i = 0; i < intervals_->Count(); ++i) {
    Ref<IOCLInterval> j = As<IOCLInterval>(intervals_->GetItem(i));
    Ref<IOCLAny> limit = latest ? j->upper_limit() : j->lower_limit();
    // The test is strict, so of equal limits the first one found is kept.
    if (Holds(latest ? limit->GreaterThan(best) : limit->LessThan(best))) best = As<IOCLAbsoluteTime>(limit);
  }
  return best;
}

Ref<IOCLAbsoluteTime> TOCLGTS::high() { return Extreme("19000101", true); }
Ref<IOCLAbsoluteTime> TOCLGTS::low() { return Extreme(kLatest, false); }

Ref<IOCLString> TOCLGTS::GetPeriod() {
  return IsUndefined() || !period_ ? TOCLAny::CreateUndefined<TOCLString>() : period_;
}

}  // namespace ZudazDatatypes
