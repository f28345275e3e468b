#include "hl7/processing/modifiers/sourceexceptions.h"

#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/settings/syncbracket.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/modifiers/modifierwalk.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/header.h"
#include "hl7/segments/gen/system-segments.h"
#include "hl7/typed/gen/order-query.h"
#include "hl7/typed/hl7types.h"
#include "platform/sysutils.h"

namespace {

constexpr char kSection[] = "MESSAGE_SOURCE_EXCEPTIONS";
constexpr char kImportFile[] = "MsgSrcExpt.hl7";
constexpr char kImportedSuffix[] = ".imported";

std::string SourceKey(IZME* rule) { return HDToText(rule->GetSource_ID().get()); }

int32_t UpdateNumber(const std::string& text) {
  int32_t value = 0;
  return TryStrToInt(text, value) ? value : 1;
}

}  // namespace

std::string MessageSourceExceptionsImportFile(IFramework* framework) {
  return framework->GetMainDir() + kImportFile;
}

// ---- The table -----------------------------------------------------------

TMessageSourceExceptions::TMessageSourceExceptions(Ref<IFramework> framework) : framework_(std::move(framework)) {
  Ref<IMSH> msh = rules_.AddMSH();
  msh->GetMessage_Type()->SetMessageType("ZME");
  rules_.GetHL7Message()->SetClearSubItemsOnWrite(true);
}

Ref<IZME> TMessageSourceExceptions::Rule(int32_t segment) {
  return Supports<IZME>(rules_.GetHL7Decoder()->GetSegment(segment));
}

template <class Test>
int32_t TMessageSourceExceptions::FindSegment(Test&& test) {
  THL7MsgTranslator& translator = *rules_.GetHL7Decoder();
  const int32_t count = translator.GetSegmentCount();
  for (int32_t i = 1; i < count; ++i)
    if (Ref<IZME> rule = Rule(i); rule && test(*rule)) return i;
  return -1;
}

void TMessageSourceExceptions::RemoveSegment(int32_t segment) {
  rules_.GetHL7Message()->DeleteSegment(segment);
  rules_.GetHL7Decoder()->Refresh();
}

// The store keeps one value per key, and its keys ignore case: a rule whose
// key the new one takes would come back as the new one at the next start.
Ref<IZME> TMessageSourceExceptions::AppendRule(const std::string& key) {
  const int32_t old = FindSegment([&](IZME& rule) { return SameText(SourceKey(&rule), key); });
  if (old >= 0) RemoveSegment(old);
  return Supports<IZME>(rules_.AddSegment("ZME"));
}

void TMessageSourceExceptions::AddRule(IHL7HD* source, IHL7HD* target, const std::string& comment) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Ref<IZME> rule = AppendRule(HDToText(source));
  rule->SetSource_ID(source);
  rule->SetTarget_ID(target);
  rule->SetUpdate_date(NowToHL7DateTime(5, true));
  rule->SetComment(comment);
  const int32_t segment = rules_.GetHL7Decoder()->GetSegmentCount() - 1;
  TSyncWriteBracket bracket(framework_->GetSync());
  framework_->GetGlobalStorage()->WriteString(kSection, SourceKey(rule.get()),
                                               rules_.GetHL7Message()->GetSegmentText(segment));
}

void TMessageSourceExceptions::AddRuleFrom(IZME* from) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Ref<IZME> rule = AppendRule(from ? SourceKey(from) : std::string());
  THL7ZME::AssignFromSourceRule(from, rule.get());
  const int32_t segment = rules_.GetHL7Decoder()->GetSegmentCount() - 1;
  TSyncWriteBracket bracket(framework_->GetSync());
  framework_->GetGlobalStorage()->WriteString(kSection, SourceKey(rule.get()),
                                               rules_.GetHL7Message()->GetSegmentText(segment));
}

int32_t TMessageSourceExceptions::Count() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return rules_.GetHL7Decoder()->GetSegmentCount() - 1;
}

void TMessageSourceExceptions::DeleteRule(IHL7HD* source) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const std::string key = HDToText(source);
  const int32_t segment = FindSegment([&](IZME& rule) { return SourceKey(&rule) == key; });
  if (segment < 0) return;
  {
    TSyncWriteBracket bracket(framework_->GetSync());
    framework_->GetGlobalStorage()->DeleteKey(kSection, key);
  }
  RemoveSegment(segment);
}

void TMessageSourceExceptions::Import() {
  const std::string file = MessageSourceExceptionsImportFile(framework_.get());
  if (!FileExists(file)) return;
  THL7ComboBase imported(nullptr);
  imported.LoadFromFile(file);
  THL7MsgTranslator& translator = *imported.GetHL7Decoder();
  {
    Ref<IebStorage> storage = framework_->GetGlobalStorage();
    TSyncWriteBracket bracket(framework_->GetSync());
    for (int32_t i = 0, n = translator.GetSegmentCount(); i < n; ++i) {
      if (translator.GetSegmentName(i) != "ZME") continue;
      Ref<IZME> rule = Supports<IZME>(translator.GetSegment(i));
      if (!rule) continue;
      storage->WriteString(kSection, SourceKey(rule.get()), imported.GetHL7Message()->GetSegmentText(i));
    }
  }
  // Never over an earlier import: when that name is taken the file stays
  // and is imported again at the next load.
  const std::string done = file + kImportedSuffix;
  RenameNoReplace(file, done);
}

void TMessageSourceExceptions::Load() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Import();
  TStringList keys;
  TStringList values;
  {
    TSyncReadBracket bracket(framework_->GetSync());
    Ref<IebStorage> storage = framework_->GetGlobalStorage();
    storage->ReadSection(kSection, keys);
    for (int32_t i = 0; i < keys.Count(); ++i) values.Add(storage->ReadString(kSection, keys[i], ""));
  }
  THL7Message& message = *rules_.GetHL7Message();
  for (int32_t i = 0; i < values.Count(); ++i) {
    const int32_t segment = message.AddSegment("ZME");
    message.SetSegmentText(segment, values[i]);
  }
  rules_.GetHL7Decoder()->Refresh();
}

Ref<IZME> TMessageSourceExceptions::FindRule(IHL7HD* source) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!source) return {};
  const int32_t segment = FindSegment([&](IZME& rule) { return SameHDValue(rule.GetSource_ID().get(), source); });
  if (segment < 0) return {};
  // A copy of its own: the caller reads it after the lock is released.
  Ref<IZME> rule = Rule(segment);
  return Supports<IZME>(CreateHL7Segment("ZME", rule.get()));
}

bool TMessageSourceExceptions::HasRule(IHL7HD* source) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!source) return false;
  return FindSegment([&](IZME& rule) { return SameHDValue(rule.GetSource_ID().get(), source); }) >= 0;
}

int32_t TMessageSourceExceptions::CopyRulesTo(THL7Translator* translator) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  THL7MsgTranslator& own = *rules_.GetHL7Decoder();
  for (int32_t i = 1, n = own.GetSegmentCount(); i < n; ++i)
    if (Ref<IZME> rule = Rule(i)) translator->AddSegmentFrom("ZME", rule.get());
  return 0;
}

void TMessageSourceExceptions::UpdateRule(IZME* rule) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!rule) E_Factory()->RaiseError<EHL7ParameterError>(this, "Message Source Exception Rule not found");
  const std::string id = rule->GetInstance_ID();
  int32_t segment = FindSegment([&](IZME& held) { return SameText(held.GetInstance_ID(), id); });
  if (segment < 0) E_Factory()->RaiseError<EHL7ParameterError>(this, "Message Source Exception Rule not found");
  if (UpdateNumber(Rule(segment)->GetUpdate_No()) != UpdateNumber(rule->GetUpdate_No()))
    E_Factory()->RaiseError<EHL7ParameterError>(this, "Multiuser conflict");
  const std::string oldKey = SourceKey(Rule(segment).get());
  const std::string newKey = SourceKey(rule);
  // Another rule holding the new source loses its store entry to this
  // one, so it goes from the table too.
  for (int32_t i = rules_.GetHL7Decoder()->GetSegmentCount() - 1; i >= 1; --i) {
    if (i == segment) continue;
    Ref<IZME> held = Rule(i);
    if (!held || !SameText(SourceKey(held.get()), newKey)) continue;
    held = nullptr;
    RemoveSegment(i);
    if (i < segment) --segment;
  }
  Ref<IZME> held = Rule(segment);
  THL7ZME::AssignFromSourceRule(rule, held.get());
  TSyncWriteBracket bracket(framework_->GetSync());
  Ref<IebStorage> storage = framework_->GetGlobalStorage();
  // The old key would bring the old rule back at the next start.
  if (!SameText(oldKey, newKey)) storage->DeleteKey(kSection, oldKey);
  storage->WriteString(kSection, newKey, rules_.GetHL7Message()->GetSegmentText(segment));
}

// ---- The process's table -------------------------------------------------

namespace {

TebCreationLock gCreationLock;
std::mutex gInstanceLock;
Ref<IMessageSourceExceptions> gInstance;

}  // namespace

Ref<IMessageSourceExceptions> GetMessageSourceExceptions() {
  {
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  std::lock_guard<TebCreationLock> creation(gCreationLock);
  {
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  Ref<IMessageSourceExceptions> table(new TMessageSourceExceptions(GetFramework()));
  // Kept only once loaded: a table without the stored rules would answer
  // "no rule" for every source until the next start.
  table->Load();
  std::lock_guard<std::mutex> guard(gInstanceLock);
  gInstance = table;
  return table;
}

void ReleaseMessageSourceExceptions() {
  Ref<IMessageSourceExceptions> old;
  std::lock_guard<std::mutex> guard(gInstanceLock);
  old = std::move(gInstance);
}

// ---- The modifier --------------------------------------------------------

// Every OBR after an MSH whose filler has a rule: a rule without a target
// presents the message as coming from its filler (MSH-4 := the HD part of
// OBR-3); one with a target puts it into OBR-3, MSH-4 and the ORC-3 of the
// message's last ORC.
class TOverrideOBRFillerOrderHDWithSourceExceptions : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) override {
    SetClearSubItemsOnWrite(*translator);
    Ref<IMessageSourceExceptions> rules = GetMessageSourceExceptions();
    Ref<IMSH> msh;
    Ref<IORC> orc;
    WalkSegments(*translator, [&](const std::string& id, int32_t index) {
      if (id == "MSH") {
        msh = Supports<IMSH>(translator->GetSegment(index));
        orc = nullptr;  // an ORC belongs to its own message
        return true;
      }
      if (id == "ORC") {
        orc = Supports<IORC>(translator->GetSegment(index));
        return true;
      }
      if (id != "OBR" || !msh) return true;
      Ref<IOBR> obr = Supports<IOBR>(translator->GetSegment(index));
      if (!obr) return true;
      Ref<IHL7EI> filler = obr->GetFiller_Order_No();
      if (Ref<IZME> rule = rules->FindRule(filler.get())) {
        Ref<IHL7HD> target = rule->GetTarget_ID();
        if (target->GetNameSpaceID().empty() && target->GetUniversalID().empty()) {
          AssignHD(filler.get(), msh->GetSending_Facility().get());
        } else {
          AssignHD(target.get(), filler.get());
          AssignHD(target.get(), msh->GetSending_Facility().get());
          if (orc) AssignHD(target.get(), orc->GetFiller_Order_Number().get());
        }
      }
      return !currentMessageOnly;
    });
  }
  std::string GetDescription() override { return "Replace Filler HD with Src Exceptions"; }
};

void RegisterMessageSourceExceptions() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TOverrideOBRFillerOrderHDWithSourceExceptions>();
    GetFrameworkReg().Register(2530, "HL7MessageSourceExceptions", nullptr, [] { ReleaseMessageSourceExceptions(); });
  });
}
