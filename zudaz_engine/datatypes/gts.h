#pragma once
// The engine's general timing specifications (ZUDAZ type "GTS"): a bag of
// time periods, each an open absolute-time interval, and a period text
// that is stored and handed back but never read.
//
//   Ref<IOCLGTS> g(new TOCLGTS);
//   g->SetAsString("20080101=20080131,20080301=20080331");
//   g->contains(TOCLAbsoluteTime::CreateFromText("20080115"));   // True
#include <string>

#include "zudaz_engine/datatypes/intervals.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLBag;

struct IOCLGTS : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{4F2B8D61-A93C-4E57-9B10-6D3E7C25A8F4}");
  using Parent = IOCLAny;
  // Whether a period holds the time (ends excluded: the periods are open).
  virtual Ref<IOCLBoolean> contains(const Ref<IOCLAbsoluteTime>& time) = 0;
  // Appends one period; an empty lower text is 18000101, an empty upper
  // 99990101, and a text without a zone gets the site's.
  virtual void AddInterval(const std::string& lower, const std::string& upper) = 0;
  // The latest upper limit (19000101 for no periods).
  virtual Ref<IOCLAbsoluteTime> high() = 0;
  // The bag itself: changes made through it change the timing.
  virtual Ref<IOCLBag> GetIntervals() = 0;
  // The earliest lower limit (99990101 for no periods).
  virtual Ref<IOCLAbsoluteTime> low() = 0;
  // A new undefined String when absent or this value is undefined.
  virtual Ref<IOCLString> GetPeriod() = 0;
  virtual Ref<IOCLBoolean> intersects(const Ref<IOCLAbsoluteTime>& time) = 0;
  // Whether the interval touches a period, its closed flags unread.
  virtual Ref<IOCLBoolean> overlaps(const Ref<IOCLAbsoluteTimeInterval>& interval) = 0;
  virtual void SetPeriod(const Ref<IOCLString>& period) = 0;
};

class TOCLGTS : public ImplementsValue<Zudaz::TOCLAny, IOCLGTS> {
 public:
  TOCLGTS();
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // The periods' texts (lower "=" upper) joined by ","; the period text is
  // not part of it.
  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  // Replaces the periods (not the period text): pieces split at ",", each
  // lower "=" upper; one piece without "=" is a period from and to it.
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "GTS"; }

  Ref<IOCLBoolean> contains(const Ref<IOCLAbsoluteTime>& time) override;
  void AddInterval(const std::string& lower, const std::string& upper) override;
  Ref<IOCLAbsoluteTime> high() override;
  Ref<IOCLBag> GetIntervals() override { return intervals_; }
  Ref<IOCLAbsoluteTime> low() override;
  Ref<IOCLString> GetPeriod() override;
  Ref<IOCLBoolean> intersects(const Ref<IOCLAbsoluteTime>& time) override { return contains(time); }
  Ref<IOCLBoolean> overlaps(const Ref<IOCLAbsoluteTimeInterval>& interval) override;
  void SetPeriod(const Ref<IOCLString>& period) override { period_ = period; }

 private:
  // The limit (upper when latest, else lower) that wins over the others,
  // starting from the time of start.
  Ref<IOCLAbsoluteTime> Extreme(const char* start, bool latest);

  Ref<IOCLBag> intervals_;
  Ref<IOCLString> period_;
};

inline const ZudazTypes::TZudazValueClass kOCLGTSClass{"TOCLGTS", &Zudaz::TOCLAny::New<TOCLGTS>};

}  // namespace ZudazDatatypes
