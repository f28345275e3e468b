#pragma once
// Message-source exception rules: results whose filler (the HD part of
// OBR-3) is a given source are presented as coming from another source,
// the target. One rule is one ZME segment (ZME-3 the source, ZME-4 the
// target); the rules live in the settings store, section
// "MESSAGE_SOURCE_EXCEPTIONS" (key HDToText of ZME-3, value the ZME text),
// and a first set may come as "MsgSrcExpt.hl7" in the data directory,
// imported once and then renamed "MsgSrcExpt.hl7.imported".
//
//   Ref<IMessageSourceExceptions> rules = GetMessageSourceExceptions();
//   rules->AddRule(source, target, "moved to the new laboratory");
//   Ref<IZME> rule = rules->FindRule(obr->GetFiller_Order_No().get());  // a copy, or none
//
// The table keeps one rule per source, as the store does (a rule added or
// updated to a source replaces the one there), so lookups do not change at
// the next start. Every operation runs under the table's lock, and FindRule
// answers a stand-alone copy, safe to read after the lock is gone.
// TOverrideOBRFillerOrderHDWithSourceExceptions (registered by name)
// applies the rules to outgoing results.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/gen/system-segments.h"

struct IMessageSourceExceptions : IInterface {
  static constexpr TGUID IID = MakeGUID("{4D007281-994B-4527-BAFB-F0AA2AD8B9D3}");
  using Parent = IInterface;
  // A rule with ZME-3 source, ZME-4 target, ZME-6 comment and ZME-7 now
  // (precision 5, local zone), stored; ZME-1 and ZME-2 stay empty.
  virtual void AddRule(IHL7HD* source, IHL7HD* target, const std::string& comment) = 0;
  // A rule of the seven fields of rule (empty for none), stored.
  virtual void AddRuleFrom(IZME* rule) = 0;
  virtual int32_t Count() = 0;
  // The rule whose ZME-3 text equals source's (exactly), from the table and
  // the store; nothing when there is none.
  virtual void DeleteRule(IHL7HD* source) = 0;
  // Imports "MsgSrcExpt.hl7", then reads the store's rules in; meant to
  // run once (GetMessageSourceExceptions runs it).
  virtual void Load() = 0;
  // A copy of the rule whose ZME-3 equals source in all three parts, exactly.
  virtual Ref<IZME> FindRule(IHL7HD* source) = 0;
  virtual bool HasRule(IHL7HD* source) = 0;
  // Appends a copy of every rule to translator; answers 0.
  virtual int32_t CopyRulesTo(THL7Translator* translator) = 0;
  // The rule of rule's ZME-1 (ignoring case) takes all seven fields, when
  // its ZME-2 (1 when no number) is rule's. EHL7ParameterError "Message
  // Source Exception Rule not found" or "Multiuser conflict" otherwise, and
  // nothing changes. The update number is taken over as sent.
  virtual void UpdateRule(IZME* rule) = 0;
};

class TMessageSourceExceptions : public Implements<TebInterfacedObject, IMessageSourceExceptions> {
 public:
  explicit TMessageSourceExceptions(Ref<IFramework> framework);

  void AddRule(IHL7HD* source, IHL7HD* target, const std::string& comment) override;
  void AddRuleFrom(IZME* rule) override;
  int32_t Count() override;
  void DeleteRule(IHL7HD* source) override;
  void Load() override;
  Ref<IZME> FindRule(IHL7HD* source) override;
  bool HasRule(IHL7HD* source) override;
  int32_t CopyRulesTo(THL7Translator* translator) override;
  void UpdateRule(IZME* rule) override;
  std::string GetClassName() override { return "TMessageSourceExceptions"; }

 private:
  // All below run with lock_ held.
  Ref<IZME> Rule(int32_t segment);
  // The segment index of the first rule whose source passes the test; -1.
  template <class Test>
  int32_t FindSegment(Test&& test);
  // A new ZME at the end, after the rule of the same store key is removed.
  Ref<IZME> AppendRule(const std::string& key);
  void RemoveSegment(int32_t segment);
  void Import();

  std::recursive_mutex lock_;
  Ref<IFramework> framework_;
  THL7ComboBase rules_{nullptr};
};

// The process's table, made with the default framework and loaded on first
// use. A load that fails (an import file that does not parse) raises to
// this caller and keeps no table, so the next caller tries again.
Ref<IMessageSourceExceptions> GetMessageSourceExceptions();
// Drops the process's table without shutting down (tests start afresh).
void ReleaseMessageSourceExceptions();
// The import file and its name once imported, in the framework's data directory.
std::string MessageSourceExceptionsImportFile(IFramework* framework);

// Registers TOverrideOBRFillerOrderHDWithSourceExceptions and the shutdown
// "HL7MessageSourceExceptions" (2530), which releases the table; calling it
// again does nothing.
void RegisterMessageSourceExceptions();
