#pragma once
// The site the identifier tests run at: a site registrar of the tests' own,
// made by GetHL7Registrar through the service registrar as the transport's
// is, with the maker's authority, a home authority and one further local
// authority (those of site_fixture.h). The identifier checks and defaults
// ask no more of a registrar than this.
#include <atomic>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7reg.h"
#include "hl7/typed/hl7types.h"
#include "hl7/core/identifiertests/site_fixture.h"

namespace testing_site {

inline const char kMakerID[] = "7EB1FEF6-2A2C-4905-8394-FE778414AE97";

class TSiteRegistrar : public THL7RegistrarBase {
 public:
  Ref<IHL7HD> GetQuendrixAuthority() override { return maker_; }
  Ref<IHL7HD> GetHomeAuthority() override { return home_; }
  Ref<IHL7HD> GetSiteHD() override { return home_; }
  bool IsLocalAuthority(IHL7HD* hd) override {
    return hd && (SameHDValue(hd, home_.get()) || SameHDValue(hd, local_.get()));
  }
  int32_t NextSequenceNo() override { return sequence_.fetch_add(1) + 1; }
  // The namespace id as a caption, else the universal id.
  std::string GetAuthorityName(IHL7HD* hd, bool) override {
    if (!hd) return {};
    const std::string name = UnderscoreToCaption(hd->GetNameSpaceID());
    return name.empty() ? hd->GetUniversalID() : name;
  }

 private:
  Ref<IHL7HD> maker_{new TDefaultHD("Quendrix", kMakerID, "GUID")};
  Ref<IHL7HD> home_{new TDefaultHD("NORTH", "1.2.36.1", "ISO")};
  Ref<IHL7HD> local_{new TDefaultHD("EAST", "1.2.36.2", "ISO")};
  std::atomic<int32_t> sequence_{0};
};

}  // namespace testing_site
