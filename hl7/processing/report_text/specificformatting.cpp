/*
 * Builds a table of code sets per archetype once, in the constructor, and afterwards only reads
 * it. Each query goes through Find first, and an archetype that is not in the table gets false for
 * every answer. One shared instance is made under a mutex on the first request, and the routine
 * registered with the framework drops it. Callers hold a Ref of their own, so dropping the shared
 * one does not take the rules away from code still using them.
 */
#include "hl7/processing/report_text/specificformatting.h"

#include <mutex>

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"

TSpecificFormating::TSpecificFormating() {
  // A code listed twice in the same set throws while the table is being built. The same code in A
  // and in C of one archetype is not caught, since each set is checked on its own.
  auto add = [this](const char* name, std::initializer_list<const char*> a, std::initializer_list<const char*> c) {
    TFormater& f = archetypes_[UpperCase(name)];
    for (const char* code : a)
      if (!f.A.insert(code).second) throw Exception(std::string("Duplicate formatting code ") + code);
    for (const char* code : c)
      if (!f.C.insert(code).second) throw Exception(std::string("Duplicate formatting code ") + code);
  };
  add("CEN-ELFTS.v1", {"14749-6", "1558-6", "14937-7", "2885-2", "2000-8"}, {});
  add("CEN-FULL-BLOOD-COUNT.v1", {}, {});
  add("CEN-FULL-BLOOD-COUNT.v2", {}, {});
  add("CEN-GASTROTRACT.v3", {"at0012", "at0018", "at0019", "at0020", "at0022", "at0023", "at0032"}, {});
  add("CEN-PapSmear.v3", {}, {"at0014", "at0015", "at0016", "at0017"});
}

const TSpecificFormating::TFormater* TSpecificFormating::Find(const std::string& archetype) const {
  auto found = archetypes_.find(UpperCase(archetype));
  return found == archetypes_.end() ? nullptr : &found->second;
}

bool TSpecificFormating::BlankLineBefore(IHL7CE* code, const std::string& archetype) {
  const TFormater* f = Find(archetype);
  if (!f) return false;
  if (code->GetNameOfCodingSystem() == "LN") return f->A.count(code->GetIdentifier()) > 0;
  // The alternate identifier is tried whatever its coding system is, while NameSuppressed insists
  // on LN there.
  const std::string alternate = code->GetAlternateIdentifier();
  return !alternate.empty() && f->A.count(alternate) > 0;
}

bool TSpecificFormating::NameSuppressed(IHL7CE* code, const std::string& archetype) {
  const TFormater* f = Find(archetype);
  if (!f) return false;
  if (code->GetNameOfCodingSystem() == "LN") return f->B.count(code->GetIdentifier()) > 0;
  if (code->GetNameOfAlternateCodingSystem() == "LN") return f->B.count(code->GetAlternateIdentifier()) > 0;
  return false;
}

void TSpecificFormating::GetFlags(IHL7CE* code, const std::string& archetype, bool& inC, bool& inA, bool& inB) {
  inC = inA = inB = false;
  const TFormater* f = Find(archetype);
  if (!f) return;
  std::string key = code->GetIdentifier();
  // The alternate identifier is used only when it alone is LN. With LN in neither place the
  // primary identifier is still looked up, which the other two queries do not do.
  if (code->GetNameOfCodingSystem() != "LN" && code->GetNameOfAlternateCodingSystem() == "LN")
    key = code->GetAlternateIdentifier();
  inB = f->B.count(key) > 0;
  inA = f->A.count(key) > 0;
  // B wins over C, so inB and inC are never both true; inA is independent of them.
  inC = !inB && f->C.count(key) > 0;
}

namespace {
std::mutex gFormattingLock;
Ref<ISpecificFormatting> gFormatting;
}  // namespace

Ref<ISpecificFormatting> GetSpecificFormatting() {
  std::lock_guard<std::mutex> guard(gFormattingLock);
  if (!gFormatting) gFormatting = Ref<ISpecificFormatting>(new TSpecificFormating);
  return gFormatting;
}

void RegisterSpecificFormatting() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(360, "HL7SpecificFormatting", [] {}, [] {
      // Declared before the guard, so it is destroyed after the mutex is released, and a
      // destructor run by this last reference does not run under the lock.
      Ref<ISpecificFormatting> old;
      std::lock_guard<std::mutex> guard(gFormattingLock);
      old.swap(gFormatting);
    });
  });
}

