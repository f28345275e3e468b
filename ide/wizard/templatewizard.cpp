#include "ide/wizard/templatewizard.h"

#include "platform/sysutils.h"

// ---- Parameter states ---------------------------------------------------

TStringList& TParameterState::GetStrings() {
  if (!strings_) strings_ = std::make_unique<TStringList>();
  return *strings_;
}

void TParameterState::FillStrings(int32_t column) {
  TStringList& strings = GetStrings();
  strings.Clear();
  if (Results) Results->FillValues(strings, column);
}

void TParameterState::FilterStrings(TStringList& target, const std::string& filter) {
  target.Clear();
  const std::string wanted = LowerCase(filter);
  TStringList& strings = GetStrings();
  for (int32_t i = 0; i < strings.Count(); ++i)
    if (LowerCase(strings[i]).find(wanted) != std::string::npos) target.Add(strings[i]);
}

void TParameterState::Reset() {
  Choice = 0;
  Value.clear();
  Results = nullptr;
}

void TParameterList::SetCount(int32_t count) {
  if (count < 0) count = 0;
  while (Count() < count) states_.push_back(std::make_unique<TParameterState>());
  while (Count() > count) states_.pop_back();
}

TParameterState& TParameterList::GetState(int32_t index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *states_[static_cast<size_t>(index)];
}

int32_t WizardNumber(const std::string& text) {
  int32_t number = 0;
  return TryStrToInt(Trim(text), number) ? number : 0;
}

// ---- Expansion -----------------------------------------------------------

namespace {

// Parameters numbered from here on are no longer "Select", "Lookup" or
// "LookupDialog" parameters, only containers.
constexpr int32_t kParameterLimit = 1000;

Ref<IZudazWizardLookup> FindSource(const std::string& source) {
  Ref<IZudazWizardLookup> lookup = FindZudazWizardLookup(source);
  if (!lookup) throw Exception("Terminology source \"" + source + "\" not found.");
  return lookup;
}

}  // namespace

TTemplateExpansion::TTemplateExpansion(TParameterList& parameters, IWizardPresenter* presenter, const TXMLNode* root)
    : parameters_(parameters), presenter_(presenter), root_(root) {}

std::string TTemplateExpansion::Children(const TXMLNode& element, int32_t& counter, int32_t page) {
  std::string text;
  const TXMLNodeList& children = element.Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    text += Expand(*children.GetElement(i), counter, page);
    if (text.size() > kMaxExpansionText)
      throw Exception("template is faulty: it expands to more than " + std::to_string(kMaxExpansionText) + " bytes");
  }
  return text;
}

const TXMLNode* TTemplateExpansion::FindMacro(const std::string& name) const {
  if (!root_) return nullptr;
  const TXMLNodeList& children = root_->Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    const TXMLNode* child = children.GetElement(i);
    if (child->Name() == "Macro" && child->GetAttribute("name") == name) return child;
  }
  return nullptr;
}

std::string TTemplateExpansion::LookupChildren(const TXMLNode& element, int32_t& counter, int32_t page,
                                               bool fields) {
  std::string text;
  const TXMLNodeList& children = element.Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    const TXMLNode& child = *children.GetElement(i);
    const bool open = counter <= page;
    if (child.Name() == "Display") {
      // The running counter: a parameter met before makes it that one's.
      if (open && counter >= 0 && counter < parameters_.Count()) text += parameters_.GetState(counter).Value;
    } else if (child.Name() == "Field") {
      if (!fields || !open || counter < 0 || counter >= parameters_.Count()) continue;
      TParameterState& state = parameters_.GetState(counter);
      if (!state.Results || state.Choice < 0 || state.Choice >= state.Results->Count()) continue;
      const int32_t column = WizardNumber(child.GetAttribute("index"));
      try {
        text += state.Results->GetItems(state.Choice)->GetValue(column);
      } catch (const EListError&) {
        // A column past the item's values yields nothing.
      }
    } else {
      text += Expand(child, counter, page);
    }
  }
  return text;
}

std::string TTemplateExpansion::Parameter(const TXMLNode& element, int32_t& counter, int32_t page) {
  const std::string& name = element.Name();
  ++counter;
  if (parameters_.Count() <= counter) parameters_.SetCount(counter + 1);
  const int32_t n = counter;
  const bool presented = n == page && presenter_;
  const std::string title = element.GetAttribute("title");
  const TXMLNodeList& children = element.Children();
  std::string text;

  if (name == "Select") {
    std::vector<const TXMLNode*> whens;
    for (int32_t i = 0; i < children.ElementCount(); ++i)
      if (children.GetElement(i)->Name() == "When") whens.push_back(children.GetElement(i));
    if (presented) {
      std::vector<std::string> options;
      for (const TXMLNode* when : whens) options.push_back(when->GetAttribute("select"));
      TParameterState& state = parameters_.GetState(n);
      int32_t selected = state.Choice;
      if (selected > static_cast<int32_t>(options.size()) - 1) selected = static_cast<int32_t>(options.size()) - 1;
      presenter_->ShowChoiceBox(title, options, selected);
    }
    int32_t when = 0;
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode& child = *children.GetElement(i);
      if (child.Name() == "When") {
        // Only the chosen option is visited: the others' parameters are not counted.
        if (when++ == parameters_.GetState(n).Choice) text += Children(child, counter, page);
      } else {
        text += Expand(child, counter, page);
      }
    }
    return text;
  }

  if (name == "Checkbox") {
    if (presented) presenter_->ShowCheckBox(title, parameters_.GetState(n).Choice == 1);
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode& child = *children.GetElement(i);
      const int32_t choice = parameters_.GetState(n).Choice;
      if (child.Name() == "IfChecked") {
        if (choice == 1) text += Children(child, counter, page);
      } else if (child.Name() == "Else") {
        if (choice == 0) text += Children(child, counter, page);
      } else {
        text += Expand(child, counter, page);
      }
    }
    return text;
  }

  if (name == "Lookup") {
    if (presented) {
      const bool selecting = presenter_->Selecting();
      Ref<IZudazWizardLookup> lookup = FindSource(element.GetAttribute("source"));
      presenter_->ShowLookupCombo(title, !selecting, lookup);
      TParameterState& state = parameters_.GetState(n);
      state.Results = nullptr;
      Ref<IZudazWizardLookupList> results;
      lookup->GetValues(element.GetAttribute("key"), results);
      state.Results = results;
      state.FillStrings(WizardNumber(element.GetAttribute("display")));
      if (!selecting) {
        TStringList rows;
        state.FilterStrings(rows, "");
        presenter_->SetLookupRows(rows, state.Value);
      }
    }
    return LookupChildren(element, counter, page, true);
  }

  // "LookupDialog"
  if (presented) {
    TParameterState& state = parameters_.GetState(n);
    Ref<IZudazWizardLookup> lookup = FindSource(element.GetAttribute("source"));
    presenter_->ShowLookupEdit(title, state.Value, lookup);
    if (state.Value.empty()) presenter_->OpenLookupDialog();
  }
  return LookupChildren(element, counter, page, false);
}

std::string TTemplateExpansion::Expand(const TXMLNode& element, int32_t& counter, int32_t page) {
  const std::string& name = element.Name();
  if (name == "Code") {
    if (counter > page) return "";
    const std::string attribute = element.GetAttribute("text");
    return attribute.empty() ? element.GetText() : attribute;
  }
  if (name == "Checkbox" ||
      (counter < kParameterLimit && (name == "Select" || name == "Lookup" || name == "LookupDialog")))
    return Parameter(element, counter, page);
  if (name == "Macro") {
    const std::string ref = element.GetAttribute("ref");
    if (ref.empty()) return Children(element, counter, page);
    const TXMLNode* macro = FindMacro(ref);
    if (!macro) return "";
    if (macroDepth_ >= kMaxMacroNesting)
      throw Exception("template is faulty: macro nesting deeper than " + std::to_string(kMaxMacroNesting));
    if (++macroExpansions_ > kMaxMacroExpansions)
      throw Exception("template is faulty: more than " + std::to_string(kMaxMacroExpansions) + " macro uses");
    ++macroDepth_;
    struct TLeave {
      int32_t& depth;
      ~TLeave() { --depth; }
    } leave{macroDepth_};
    return Children(*macro, counter, page);
  }
  return Children(element, counter, page);
}
