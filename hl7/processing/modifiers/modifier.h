#pragma once
// Outgoing-message modifier chains. A modifier is a small named change to
// a reply or outgoing message for the receiving practice system; it wraps
// an inner modifier, and applying the outermost runs the innermost first.
// A preset is a named list of modifier class names (registered by name);
// the settings section "OUT_MODIFIERS" (key user^type^event) names the
// preset for a reply. The process-wide factory holds the 30 built-in
// presets, the custom presets of the settings ("CUSTOM_MODIFIERS") and the
// catalogue of descriptions.
//
//   Ref<IModifiedMessage> reply = GetMessageModifierFactory()->CreateFromText(text, "Standard HL72PIT");
//   std::string out = reply->HL7Response(false);   // innermost modifier first
//
// A chain and its message belong to one call on one thread; the factory is
// shared, and a reload of its presets waits for the chains being built.
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7translator.h"
#include "platform/classes.h"

class THL7Module;

class TDecoratorModifier : public TPersistent {
 public:
  TDecoratorModifier() = default;
  TDecoratorModifier(const TDecoratorModifier&) = delete;
  TDecoratorModifier& operator=(const TDecoratorModifier&) = delete;
  // Frees the whole inner chain.
  ~TDecoratorModifier() override;

  // What a class made by name runs after its parameterless constructor:
  // takes the inner modifier (owned) and forgets the translator.
  virtual void Create(std::unique_ptr<TDecoratorModifier> inner);
  // Changes the translator's segments in place, or builds a message of its
  // own and hands back its translator in place of the one given. The text
  // is not used.
  virtual void Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) = 0;
  virtual std::string GetDescription() { return "Undefined"; }

  // Runs the chain from its innermost modifier out; each gets the
  // translator the one before left. With currentMessageOnly false each sees
  // the whole message (IndividualMessages off); the translator given gets
  // its IndividualMessages back after each modifier.
  void Apply(THL7Translator*& translator, bool currentMessageOnly);
  // The current message's text (currentMessageOnly) or the whole message's
  // of the translator the last Apply left.
  std::string GetResultText();

  TDecoratorModifier* Inner() const { return inner_.get(); }
  THL7Translator* Translator() const { return translator_; }

 private:
  std::unique_ptr<TDecoratorModifier> inner_;
  THL7Translator* translator_ = nullptr;
  bool currentMessageOnly_ = false;
};

class TNullDecorator : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*&, bool, std::string&) override {}
  std::string GetDescription() override { return "No Changes"; }
};

struct IModifierChainInfo : IInterface {
  static constexpr TGUID IID = MakeGUID("{96C2EC70-CBCB-4F51-9810-7B6D59D30045}");
  using Parent = IInterface;
  // Appended innermost modifier first.
  virtual void ListDescriptions(TStringList& list) = 0;
  virtual void ListClassNames(TStringList& list) = 0;
};

struct IModifiedMessage : IInterface {
  static constexpr TGUID IID = MakeGUID("{72F48550-3F8E-46D4-898F-ED507D2ED698}");
  using Parent = IInterface;
  // Applies the chain (again on each call) and answers the text; logged at
  // level 3, "Message after Modification".
  virtual std::string HL7Response(bool currentMessageOnly) = 0;
};

// A chain over one message: a caller's translator, or a message of its own
// parsed from text.
class TDecoratedMessage : public Implements<TebInterfacedObject, IModifierChainInfo, IModifiedMessage> {
 public:
  // names: class names, the first outermost; none or empty: TNullDecorator.
  // EClassNotFound "Class <name> not found" for a name with no class.
  TDecoratedMessage(THL7Translator* translator, const TStringList* names);
  TDecoratedMessage(const std::string& text, const TStringList* names);

  void ListDescriptions(TStringList& list) override;
  void ListClassNames(TStringList& list) override;
  std::string HL7Response(bool currentMessageOnly) override;

  TDecoratorModifier& Chain() { return *chain_; }

 private:
  void BuildChain(const TStringList* names);

  std::unique_ptr<THL7ComboBase> own_;  // before chain_: modifiers may hold its translator
  THL7Translator* translator_;
  std::unique_ptr<TDecoratorModifier> chain_;
};

struct IMessageModifierFactory : IInterface {
  static constexpr TGUID IID = MakeGUID("{CF69936A-81E1-4DF9-8015-A3DDA1EB4C4C}");
  using Parent = IInterface;
  // The chain of the module's reply: the preset "OUT_MODIFIERS" names for
  // the module's user and the received message's MSH-9 type and event.
  virtual Ref<IModifiedMessage> CreateDecoratedMessage(THL7Module& module) = 0;
  // Replaces list's lines with the catalogue: class name=description.
  virtual void GetModifierDescriptions(TStringList& list) = 0;
  // Appends the preset names from position 3 on (variant 6: from 6 on).
  virtual void ListPresetNames(TStringList& list, uint8_t variant = 0) = 0;
  // The kind of the preset SERVER/HALVOST_MODIFIER names; 1 when empty.
  virtual int32_t GetConfiguredPresetKind() = 0;
  // Over text parsed into a message of its own ("MSH|^~\&|" for none); an
  // empty or unknown preset name gives the null chain.
  virtual Ref<IModifiedMessage> CreateFromText(const std::string& text, const std::string& preset) = 0;
  virtual Ref<IModifiedMessage> CreateForTranslator(THL7Translator* translator, const std::string& preset) = 0;
  // names: class names one a line.
  virtual Ref<IModifiedMessage> CreateForTranslatorFromList(THL7Translator* translator, const std::string& names) = 0;
  virtual Ref<IModifiedMessage> CreateFromTextWithList(const std::string& text, const std::string& names) = 0;
  virtual void Initialize() = 0;
  // The built-in preset's kind (name ignoring case); 0 for any other.
  virtual int32_t GetPresetKind(const std::string& name) = 0;
  virtual void ReloadPresets() = 0;
};

class TMessageModifierFactory : public Implements<TebInterfacedObject, IMessageModifierFactory> {
 public:
  Ref<IModifiedMessage> CreateDecoratedMessage(THL7Module& module) override;
  void GetModifierDescriptions(TStringList& list) override;
  void ListPresetNames(TStringList& list, uint8_t variant = 0) override;
  int32_t GetConfiguredPresetKind() override;
  Ref<IModifiedMessage> CreateFromText(const std::string& text, const std::string& preset) override;
  Ref<IModifiedMessage> CreateForTranslator(THL7Translator* translator, const std::string& preset) override;
  Ref<IModifiedMessage> CreateForTranslatorFromList(THL7Translator* translator, const std::string& names) override;
  Ref<IModifiedMessage> CreateFromTextWithList(const std::string& text, const std::string& names) override;
  void Initialize() override;
  int32_t GetPresetKind(const std::string& name) override;
  void ReloadPresets() override;

  // The first preset of that name (ignoring case), copied; false when none.
  bool FindPreset(const std::string& name, TStringList& names);
  // Sets a class's catalogue text (a later call replaces it).
  void RegisterDescription(const std::string& className, const std::string& description);

 private:
  void LoadPresets();
  void AddPreset(const std::string& name, const TStringList& names, int32_t kind);

  // Readers build chains from the presets while a reload may replace them.
  std::shared_mutex lock_;
  std::vector<std::pair<std::string, TStringList>> presets_;
  std::vector<std::pair<std::string, int32_t>> kinds_;  // built-in presets only, first kind kept
  TStringList catalogue_;
};

// The process's factory; Exception "Message modifier factory is nil" before
// start-up and after shutdown.
Ref<IMessageModifierFactory> GetMessageModifierFactory();

// The 47 catalogue class names, in order.
const std::vector<std::string>& ModifierCatalogueNames();
// The 30 built-in presets: name, kind, class names in list order.
struct TModifierPreset {
  const char* Name;
  int32_t Kind;
  std::vector<const char*> Names;
};
const std::vector<TModifierPreset>& BuiltInModifierPresets();

// Registers TNullDecorator and the start-up "HL7OutgoingMessageModify"
// (99), which makes and initialises the factory; shutdown releases it.
void RegisterMessageModifiers();
