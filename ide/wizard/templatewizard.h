#pragma once
// The template wizard's model: the parameter states of one run and the
// expansion of a template of the wizard template file ("ZudazTemplates.xml")
// into ZUDAZ text for the answers given so far. The expansion presents the
// parameter of the current page through IWizardPresenter, which the wizard
// form implements (ide/wizard/ui), so it runs without windows too.
//
//   TParameterList states;
//   TTemplateExpansion expansion(states, presenter, document.Root());
//   int32_t counter = -1;
//   std::string text = expansion.Expand(*templateElement, counter, page);
//   bool complete = page >= counter;
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/xml/xmldoc.h"
#include "platform/classes.h"
#include "zudaz/wizardlookup.h"

// One parameter's answer.
class TParameterState {
 public:
  // The display texts of the lookup's items, made empty on first use.
  TStringList& GetStrings();
  // Strings := each item's value at column, in order; empty without results.
  void FillStrings(int32_t column);
  // target := the Strings containing filter (lower case); "" keeps all.
  void FilterStrings(TStringList& target, const std::string& filter);
  // Choice 0, no value, no results; Strings are kept.
  void Reset();

  int32_t Choice = 0;
  Ref<IZudazWizardLookupList> Results;
  std::string Value;

 private:
  std::unique_ptr<TStringList> strings_;
};

// The states of a run, by parameter number from 0.
class TParameterList {
 public:
  int32_t Count() const { return static_cast<int32_t>(states_.size()); }
  // Appends fresh states, or deletes them from the end, until there are count.
  void SetCount(int32_t count);
  // EListError outside 0 .. Count - 1.
  TParameterState& GetState(int32_t index);

 private:
  std::vector<std::unique_ptr<TParameterState>> states_;
};

// How the form shows the parameter of the current page.
class IWizardPresenter {
 public:
  virtual ~IWizardPresenter() = default;
  // True while the form applies the user's choice of a lookup row.
  virtual bool Selecting() const = 0;
  // A "Select": the options, the one chosen shown as the list's text.
  virtual void ShowChoiceBox(const std::string& label, const std::vector<std::string>& options, int32_t selected) = 0;
  virtual void ShowCheckBox(const std::string& caption, bool checked) = 0;
  // A "Lookup": its label; clearFilter unless Selecting.
  virtual void ShowLookupCombo(const std::string& label, bool clearFilter, const Ref<IZudazWizardLookup>& lookup) = 0;
  // Unless Selecting: the rows the drop-down lists and the combo's text.
  virtual void SetLookupRows(const TStringList& rows, const std::string& text) = 0;
  // A "LookupDialog": the term edit with its value, its button bound to lookup.
  virtual void ShowLookupEdit(const std::string& label, const std::string& value,
                              const Ref<IZudazWizardLookup>& lookup) = 0;
  // Opens the lookup's dialog for the current page at once (an empty value).
  virtual void OpenLookupDialog() = 0;
};

// Macros reaching themselves recurse: deeper than this is a faulty template.
constexpr int32_t kMaxMacroNesting = 64;
// The template file is outside input: macros that each use the one below
// twice stay inside the nesting bound yet double the work per level, so one
// expansion is bounded in macro references (found or not), in the elements
// it visits, in the text it builds and in how deep its elements nest (the
// expansion recurses).
constexpr int32_t kMaxMacroExpansions = 100000;
constexpr int64_t kMaxExpansionElements = 1000000;
constexpr size_t kMaxExpansionText = 4u << 20;
constexpr int32_t kMaxExpansionDepth = 1000;

// What one expansion has cost so far.
struct TExpansionWork {
  int64_t elements = 0;   // elements visited
  int64_t macroUses = 0;  // macro references met, to a macro the file holds or not
  int64_t bytes = 0;      // text written
};

class TTemplateExpansion {
 public:
  // root is the template file's root element (its "Macro" children are the
  // macros); presenter may be nullptr (nothing is shown then).
  TTemplateExpansion(TParameterList& parameters, IWizardPresenter* presenter, const TXMLNode* root);

  // The text of element for the answers so far; counter (start it at -1)
  // ends as the number of the last parameter met. Raises Exception
  // "Terminology source "x" not found." for a lookup without provider,
  // "template is faulty: macro nesting deeper than 64" and "template is
  // faulty: ..." past any other of the bounds above.
  std::string Expand(const TXMLNode& element, int32_t& counter, int32_t page);
  const TExpansionWork& Work() const { return work_; }

 private:
  struct TDepth {
    explicit TDepth(int32_t& depth) : depth_(depth) { ++depth_; }
    ~TDepth() { --depth_; }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
    int32_t& depth_;
  };
  // Every element visited counts here, and every text goes through Append,
  // so no road past the bounds remains; the text is one buffer throughout.
  void Visit();
  void Append(std::string& out, const std::string& text);
  void Emit(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out);
  void Children(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out);
  void Parameter(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out);
  void LookupChildren(const TXMLNode& element, int32_t& counter, int32_t page, bool fields, std::string& out);
  const TXMLNode* FindMacro(const std::string& name);

  TParameterList& parameters_;
  IWizardPresenter* presenter_;
  const TXMLNode* root_;
  std::unordered_map<std::string, const TXMLNode*> macros_;
  bool macrosIndexed_ = false;
  int32_t macroDepth_ = 0;
  int32_t depth_ = 0;
  TExpansionWork work_;
};

// Parses the decimal attribute, 0 when absent or not a number.
int32_t WizardNumber(const std::string& text);
