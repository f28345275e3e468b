#pragma once
// A synthetic is-a hierarchy on the scripted terminology server:
//
//   root ─ parent ─ child ─ grandchild       root ─ unrelated
//   site ─ subsite                            otherSite
//
// each concept with its row (a clinical finding), its ancestors and a
// canonical form of one "Is a" pair naming root; the attribute concept
// finding site (363698007) has a row of its own.
#include <string>
#include <vector>

#include "terminology/snomed/tests/fixture.h"

namespace exprtest {

inline constexpr const char* kFindingSite = "363698007";
inline constexpr const char* kClinicalFinding = "404684003";

class ExpressionTest : public snomedtest::TerminologyTest {
 protected:
  void SetUp() override {
    TerminologyTest::SetUp();
    root = NewId(), parent = NewId(), child = NewId(), grandchild = NewId(), unrelated = NewId();
    site = NewId(), subsite = NewId(), otherSite = NewId();
    Define(root, "Root finding", {});
    Define(parent, "Parent finding", {root});
    Define(child, "Child finding", {parent, root});
    Define(grandchild, "Grandchild finding", {child, parent, root});
    Define(unrelated, "Unrelated finding", {root});
    Define(site, "Body site", {});
    Define(subsite, "Body subsite", {site});
    Define(otherSite, "Other body site", {});
    Define(kFindingSite, "Finding site", {});
  }

  // The concept's row, its ancestors (PARENT_IDS) and its canonical form.
  void Define(const std::string& id, const std::string& name, const std::vector<std::string>& ancestors) {
    using snomedtest::Server;
    Server().Script("CONCEPT_BY_ID", id, {snomedtest::ConceptRow(id, name, std::string("||||") + kClinicalFinding)});
    std::vector<std::string> rows;
    for (const std::string& a : ancestors) rows.push_back("RDT|" + a);
    Server().Script("PARENT_IDS", id, rows);
    Server().Script("SNOMED_CANONICAL_FORM", id, {"RDT|Is a(116680003)|Root finding(" + root + ")"});
  }

  std::string root, parent, child, grandchild, unrelated, site, subsite, otherSite;
};

}  // namespace exprtest
