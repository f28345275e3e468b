/*
 * Turns lists of modifier class names into chains over one HL7 message and runs them to get the
 * outgoing text. The factory finds the names, from a preset or from the caller, and
 * TDecoratedMessage makes the objects through the class registry; its HL7Response then applies the
 * chain and reads the text from the translator that the outermost modifier left. One factory, made
 * at start-up, is shared by the process and guards its presets, kinds and catalogue with a lock,
 * while each chain belongs to its caller. Modifier classes must be registered before a chain names
 * them.
 */
#include "hl7/processing/modifiers/modifier.h"

#include <mutex>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/settings/syncbracket.h"
#include "hl7/processing/hl7module.h"
#include "hl7/processing/security.h"
#include "platform/sysutils.h"

// ---- TDecoratorModifier --------------------------------------------------

TDecoratorModifier::~TDecoratorModifier() {
  // One level at a time: a long custom preset must not nest destructor calls.
  std::unique_ptr<TDecoratorModifier> next = std::move(inner_);
  while (next) next = std::move(next->inner_);
}

void TDecoratorModifier::Create(std::unique_ptr<TDecoratorModifier> inner) {
  inner_ = std::move(inner);
  translator_ = nullptr;
}

void TDecoratorModifier::Apply(THL7Translator*& translator, bool currentMessageOnly) {
  // Each level remembers the translator given and its setting before any
  // inner level runs, so all remember the same: walk the chain innermost
  // first instead of recursing.
  std::vector<TDecoratorModifier*> chain;
  for (TDecoratorModifier* m = this; m; m = m->inner_.get()) chain.push_back(m);
  THL7Translator* given = translator;
  auto* givenMessages = dynamic_cast<THL7MsgTranslator*>(given);
  const bool individual = givenMessages && givenMessages->GetIndividualMessages();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TDecoratorModifier& m = **it;
    // Cleared before Modify, so a level whose Modify throws answers an empty text instead of
    // reading the translator of an earlier run.
    m.translator_ = nullptr;
    m.currentMessageOnly_ = currentMessageOnly;
    // Repeated for each level: the previous level's restore may have switched the given translator
    // back, and a modifier may have put another translator in hand.
    if (!currentMessageOnly)
      if (auto* inHand = dynamic_cast<THL7MsgTranslator*>(translator)) inHand->SetIndividualMessages(false);
    std::string discarded;
    m.Modify(translator, currentMessageOnly, discarded);
    // Read after Modify, which may have replaced the pointer. It is not owned, so the message
    // behind it must live until GetResultText has run.
    m.translator_ = translator;
    // Only the translator first given gets its setting back; one that a modifier put in its place
    // keeps individual messages off.
    if (givenMessages) givenMessages->SetIndividualMessages(individual);
  }
}

std::string TDecoratorModifier::GetResultText() {
  if (!translator_) return {};
  if (currentMessageOnly_) return translator_->GetMessageText();
  return translator_->GetMessageIntf()->GetHL7MessageString();
}

// ---- TDecoratedMessage ---------------------------------------------------

TDecoratedMessage::TDecoratedMessage(THL7Translator* translator, const TStringList* names) : translator_(translator) {
  BuildChain(names);
}

TDecoratedMessage::TDecoratedMessage(const std::string& text, const TStringList* names)
    : own_(std::make_unique<THL7ComboBase>(nullptr)) {
  // Text that is empty becomes a bare MSH with the usual separators, so the modifiers find a
  // header segment to work on.
  own_->SetMessageText(text.empty() ? "MSH|^~\\&|" : text);
  translator_ = own_->GetHL7Decoder();
  BuildChain(names);
}

void TDecoratedMessage::BuildChain(const TStringList* names) {
  std::unique_ptr<TDecoratorModifier> modifier;
  // Built from the end of the list, as each object takes the one made before it as its inner. For
  // A, B, C: C gets no inner, B wraps C, A wraps B; A is outermost and Apply runs C, B, A. A null
  // list starts at -1 and skips the loop.
  for (int32_t i = names ? names->Count() - 1 : -1; i >= 0; --i) {
    const std::string& name = (*names)[i];
    const TClassInfo info = FindClass(name);
    std::unique_ptr<TObject> made(info.NewObject ? info.NewObject() : nullptr);
    auto* next = dynamic_cast<TDecoratorModifier*>(made.get());
    // Also reached for a class that cannot be instantiated: made is then null, and so is the cast.
    // The object and the part of the chain already built are freed as the exception leaves.
    if (!next) throw Exception("Class " + name + " is not a message modifier");
    // Ownership moves from made to outer through next; without the release both would delete the
    // object.
    made.release();
    std::unique_ptr<TDecoratorModifier> outer(next);
    outer->Create(std::move(modifier));
    modifier = std::move(outer);
  }
  // Keeps chain_ from ever being null, which HL7Response and both list methods rely on.
  if (!modifier) modifier = std::make_unique<TNullDecorator>();
  chain_ = std::move(modifier);
}

// Collected from the outermost in and added in reverse, so the list shows the order of running: a
// preset A, B, C gives C, B, A.
void TDecoratedMessage::ListDescriptions(TStringList& list) {
  std::vector<TDecoratorModifier*> chain;
  for (TDecoratorModifier* m = chain_.get(); m; m = m->Inner()) chain.push_back(m);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) list.Add((*it)->GetDescription());
}

void TDecoratedMessage::ListClassNames(TStringList& list) {
  std::vector<TDecoratorModifier*> chain;
  for (TDecoratorModifier* m = chain_.get(); m; m = m->Inner()) chain.push_back(m);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) list.Add((*it)->ClassName());
}

std::string TDecoratedMessage::HL7Response(bool currentMessageOnly) {
  // translator_ is passed by reference, so a replacement made by a modifier stays for the next
  // call, which modifies the already modified message again.
  chain_->Apply(translator_, currentMessageOnly);
  const std::string text = chain_->GetResultText();
  try {
    GetFramework()->GetLog()->Log(3, "Message after Modification", text);
  } catch (const EFrameworkShutdown&) {
    // No framework to log to: the reply still goes out.
  }
  return text;
}

// ---- TMessageModifierFactory ---------------------------------------------

void TMessageModifierFactory::AddPreset(const std::string& name, const TStringList& names, int32_t kind) {
  presets_.emplace_back(name, names);
  // A negative kind marks a custom preset: it gets no entry in kinds_, so GetPresetKind answers 0
  // for it.
  if (kind < 0) return;
  for (const auto& entry : kinds_)
    if (SameText(entry.first, name)) return;  // a reload keeps the first kind
  kinds_.emplace_back(name, kind);
}

void TMessageModifierFactory::LoadPresets() {
  std::vector<std::pair<std::string, TStringList>> custom;
  Ref<IModifierConfig> config = GetFrameworkConfig()->GetModifierConfig();
  TStringList keys;
  config->GetCustomModifierNames(keys);
  for (int32_t i = 0; i < keys.Count(); ++i) {
    const std::string value = config->GetCustomModifier(keys[i]);
    if (value.empty()) continue;
    TStringList names;
    names.SetCommaText(value);
    custom.emplace_back(keys[i], std::move(names));
  }
  // The settings are read before the lock: readers wait only for the swap.
  std::unique_lock<std::shared_mutex> guard(lock_);
  // Only the presets are emptied; kinds_ stays, which is why AddPreset has to look for an existing
  // entry.
  presets_.clear();
  for (const TModifierPreset& preset : BuiltInModifierPresets()) {
    TStringList names;
    for (const char* name : preset.Names) names.Add(name);
    AddPreset(preset.Name, names, preset.Kind);
  }
  // Added after the built-in presets, and FindPreset takes the first match, so a custom preset
  // cannot replace a built-in one of the same name. Its class names are not checked here; an
  // unknown one throws when a chain is built.
  for (auto& [name, names] : custom) AddPreset(name, names, -1);
}

bool TMessageModifierFactory::FindPreset(const std::string& name, TStringList& names) {
  std::shared_lock<std::shared_mutex> guard(lock_);
  for (const auto& [presetName, list] : presets_) {
    if (!SameText(presetName, name)) continue;
    // Copied under the lock, so the caller can build its chain after the lock is gone, even while
    // a reload replaces the presets.
    names.Assign(&list);
    return true;
  }
  return false;
}

void TMessageModifierFactory::RegisterDescription(const std::string& className, const std::string& description) {
  std::unique_lock<std::shared_mutex> guard(lock_);
  catalogue_.SetValue(className, description);
}

void TMessageModifierFactory::Initialize() {
  LoadPresets();
  for (const std::string& name : ModifierCatalogueNames()) {
    // The description is the class's own; a class not registered (yet)
    // answers the base's.
    std::string description = "Undefined";
    // GetClass answers an empty optional where FindClass would throw, so a missing class does not
    // stop start-up.
    if (const std::optional<TClassInfo> info = GetClass(name); info && info->NewObject) {
      std::unique_ptr<TObject> made(info->NewObject());
      if (auto* modifier = dynamic_cast<TDecoratorModifier*>(made.get())) description = modifier->GetDescription();
    }
    // Takes lock_ itself, and that lock is not recursive, so this loop must not run with it held.
    RegisterDescription(name, description);
  }
}

void TMessageModifierFactory::ReloadPresets() { LoadPresets(); }

void TMessageModifierFactory::GetModifierDescriptions(TStringList& list) {
  std::shared_lock<std::shared_mutex> guard(lock_);
  list.Assign(&catalogue_);
}

void TMessageModifierFactory::ListPresetNames(TStringList& list, uint8_t variant) {
  std::shared_lock<std::shared_mutex> guard(lock_);
  // Positions count from 0. With 32 presets the default lists 29 names and variant 6 lists 26; the
  // order in which LoadPresets adds them therefore matters.
  for (size_t i = variant == 6 ? 6 : 3; i < presets_.size(); ++i) list.Add(presets_[i].first);
}

int32_t TMessageModifierFactory::GetPresetKind(const std::string& name) {
  std::shared_lock<std::shared_mutex> guard(lock_);
  for (const auto& entry : kinds_)
    if (SameText(entry.first, name)) return entry.second;
  return 0;
}

int32_t TMessageModifierFactory::GetConfiguredPresetKind() {
  const std::string name = GetFrameworkConfig()->GetServerParameters()->GetHalvostModifier();
  // No setting gives 1, while a setting that names a custom or unknown preset gives 0.
  return name.empty() ? 1 : GetPresetKind(name);
}

Ref<IModifiedMessage> TMessageModifierFactory::CreateFromText(const std::string& text, const std::string& preset) {
  TStringList names;
  const bool found = !preset.empty() && FindPreset(preset, names);
  return Ref<IModifiedMessage>(new TDecoratedMessage(text, found ? &names : nullptr));
}

Ref<IModifiedMessage> TMessageModifierFactory::CreateForTranslator(THL7Translator* translator,
                                                                   const std::string& preset) {
  TStringList names;
  const bool found = !preset.empty() && FindPreset(preset, names);
  // The translator stays the caller's and must outlive the returned object's use of it.
  return Ref<IModifiedMessage>(new TDecoratedMessage(translator, found ? &names : nullptr));
}

Ref<IModifiedMessage> TMessageModifierFactory::CreateForTranslatorFromList(THL7Translator* translator,
                                                                           const std::string& names) {
  TStringList lines;
  lines.SetText(names);
  return Ref<IModifiedMessage>(new TDecoratedMessage(translator, &lines));
}

Ref<IModifiedMessage> TMessageModifierFactory::CreateFromTextWithList(const std::string& text,
                                                                      const std::string& names) {
  TStringList lines;
  lines.SetText(names);
  return Ref<IModifiedMessage>(new TDecoratedMessage(text, &lines));
}

Ref<IModifiedMessage> TMessageModifierFactory::CreateDecoratedMessage(THL7Module& module) {
  Ref<IMSH> msh = Supports<IMSH>(module.InTranslator().GetSegment(0));
  std::string type, event;
  if (msh) {
    // The reply to a message whose MSH-9 does not decode takes no preset.
    type = ReadReceivedField([&] { return msh->GetMessage_Type()->GetMessageType(); }).value_or("");
    event = ReadReceivedField([&] { return msh->GetMessage_Type()->GetTriggerEvent(); }).value_or("");
  }
  const std::string user = module.Security() ? module.Security()->GetName() : std::string();
  std::string preset;
  {
    Ref<IFramework> framework = GetFramework();
    TSyncReadBracket bracket(framework->GetSync());
    // User LAB with a received ORU^R01 reads the key LAB^ORU^R01; without a security object the
    // key is ^ORU^R01. The bracket covers this read alone and ends before the chain is built.
    preset = framework->GetGlobalStorage()->ReadString("OUT_MODIFIERS", user + "^" + type + "^" + event, "");
  }
  TStringList names;
  const bool found = !preset.empty() && FindPreset(preset, names);
  // The key came from the received message, but the chain works on the module's outgoing one.
  return Ref<IModifiedMessage>(new TDecoratedMessage(&module.OutTranslator(), found ? &names : nullptr));
}

// ---- The process's factory -----------------------------------------------

namespace {

std::mutex gFactoryLock;
Ref<IMessageModifierFactory> gFactory;

}  // namespace

Ref<IMessageModifierFactory> GetMessageModifierFactory() {
  std::lock_guard<std::mutex> guard(gFactoryLock);
  if (!gFactory) throw Exception("Message modifier factory is nil");
  return gFactory;
}

void RegisterMessageModifiers() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TDecoratorModifier>();
    RegisterClass<TNullDecorator>();
    GetFrameworkReg().Register(
        99, "HL7OutgoingMessageModify",
        [] {
          Ref<IMessageModifierFactory> factory(new TMessageModifierFactory);
          {
            std::lock_guard<std::mutex> guard(gFactoryLock);
            gFactory = factory;
          }
          // Called after the block above has released gFactoryLock: GetMessageModifierFactory
          // locks the same mutex and would otherwise deadlock.
          GetMessageModifierFactory()->Initialize();
        },
        [] {
          // Declared before the guard, so it is destroyed after it: the factory's last release
          // happens with the mutex already free.
          Ref<IMessageModifierFactory> old;
          std::lock_guard<std::mutex> guard(gFactoryLock);
          old = std::move(gFactory);
        });
  });
}
