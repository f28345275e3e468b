/*
 * Expands a template's element tree into text by a recursive walk in document order. Emit handles
 * each element by its name, and Parameter gives each parameter met the next number and keeps its
 * answer in the shared parameter list. Only the parameter numbered like the current page is
 * presented, and text is written only while the running counter has not passed that page. After
 * the walk the counter tells the caller whether parameters remain beyond the page. Visit, Append
 * and the depth checks stop a template that grows too large by raising an exception.
 */
#include "ide/wizard/templatewizard.h"

#include "platform/sysutils.h"

// ---- Parameter states ---------------------------------------------------

TStringList& TParameterState::GetStrings() {
  if (!strings_) strings_ = std::make_unique<TStringList>();
  return *strings_;
}

// The old rows are cleared even without results, so rows of an earlier query never remain.
void TParameterState::FillStrings(int32_t column) {
  TStringList& strings = GetStrings();
  strings.Clear();
  if (Results) Results->FillValues(strings, column);
}

void TParameterState::FilterStrings(TStringList& target, const std::string& filter) {
  target.Clear();
  // Both sides are lowered, so case does not matter; an empty filter is found at position 0 of any
  // row and keeps them all.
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

// Each state is allocated on its own, so a reference from GetState survives growth of the list,
// but not a shrink that deletes its state. A negative count empties the list.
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

// Called only for the parameter being presented, so a missing source raises when its page is
// shown, and not at all without a presenter.
Ref<IZudazWizardLookup> FindSource(const std::string& source) {
  Ref<IZudazWizardLookup> lookup = FindZudazWizardLookup(source);
  if (!lookup) throw Exception("Terminology source \"" + source + "\" not found.");
  return lookup;
}

}  // namespace

// Keeps the parameter list, presenter and root by reference or pointer, so they must outlive the
// expansion.
TTemplateExpansion::TTemplateExpansion(TParameterList& parameters, IWizardPresenter* presenter, const TXMLNode* root)
    : parameters_(parameters), presenter_(presenter), root_(root) {}

// The text starts empty on each call, but the work counts and the macro index stay with the
// object, so repeated calls share one allowance of elements and macro uses.
std::string TTemplateExpansion::Expand(const TXMLNode& element, int32_t& counter, int32_t page) {
  std::string text;
  Emit(element, counter, page, text);
  return text;
}

void TTemplateExpansion::Visit() {
  if (++work_.elements > kMaxExpansionElements)
    throw Exception("template is faulty: it visits more than " + std::to_string(kMaxExpansionElements) +
                    " elements");
}

void TTemplateExpansion::Append(std::string& out, const std::string& text) {
  // Subtracting avoids an overflowing sum, and cannot wrap because the buffer grows only here and
  // so never exceeds the limit. With 4194300 bytes written, 4 more fit and 5 raise.
  if (text.size() > kMaxExpansionText - out.size())
    throw Exception("template is faulty: it expands to more than " + std::to_string(kMaxExpansionText) + " bytes");
  out += text;
  work_.bytes += static_cast<int64_t>(text.size());
}

void TTemplateExpansion::Children(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out) {
  const TXMLNodeList& children = element.Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) Emit(*children.GetElement(i), counter, page, out);
}

// Only direct children of the root count as macros. The index holds pointers into the document, so
// the document must not be replaced while the expansion is in use.
const TXMLNode* TTemplateExpansion::FindMacro(const std::string& name) {
  if (!root_) return nullptr;
  if (!macrosIndexed_) {
    // Once per expansion: a template may name macros many times over.
    const TXMLNodeList& children = root_->Children();
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode* child = children.GetElement(i);
      if (child->Name() == "Macro") macros_.emplace(child->GetAttribute("name"), child);  // the first of a name
    }
    macrosIndexed_ = true;
  }
  const auto found = macros_.find(name);
  return found == macros_.end() ? nullptr : found->second;
}

// Display and Field have a meaning only as direct children of a lookup; deeper down, Emit treats
// them as plain containers. With fields false, Field elements are counted but write nothing.
void TTemplateExpansion::LookupChildren(const TXMLNode& element, int32_t& counter, int32_t page, bool fields,
                                        std::string& out) {
  const TXMLNodeList& children = element.Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    const TXMLNode& child = *children.GetElement(i);
    // Worked out anew for each child, because a child may hold parameters that raise the counter.
    // On page 0, once a nested parameter 1 has been met, the children after it write nothing.
    const bool open = counter <= page;
    if (child.Name() == "Display") {
      Visit();
      // The running counter: a parameter met before makes it that one's.
      if (open && counter >= 0 && counter < parameters_.Count()) Append(out, parameters_.GetState(counter).Value);
    } else if (child.Name() == "Field") {
      Visit();
      if (!fields || !open || counter < 0 || counter >= parameters_.Count()) continue;
      TParameterState& state = parameters_.GetState(counter);
      // The choice may not fit the current results, for instance when they are empty; the field
      // then writes nothing.
      if (!state.Results || state.Choice < 0 || state.Choice >= state.Results->Count()) continue;
      const int32_t column = WizardNumber(child.GetAttribute("index"));
      std::string value;
      try {
        value = state.Results->GetItems(state.Choice)->GetValue(column);
      } catch (const EListError&) {
        // A column past the item's values yields nothing.
      }
      Append(out, value);
    } else {
      Emit(child, counter, page, out);
    }
  }
}

// The counter moves on as nested parameters are met, while n keeps this element's own number.
// Starting from -1, the first parameter becomes 0 and the list grows to one state; states already
// present keep their answers.
void TTemplateExpansion::Parameter(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out) {
  const std::string& name = element.Name();
  ++counter;
  if (parameters_.Count() <= counter) parameters_.SetCount(counter + 1);
  const int32_t n = counter;
  const bool presented = n == page && presenter_;
  const std::string title = element.GetAttribute("title");
  const TXMLNodeList& children = element.Children();

  if (name == "Select") {
    std::vector<const TXMLNode*> whens;
    for (int32_t i = 0; i < children.ElementCount(); ++i)
      if (children.GetElement(i)->Name() == "When") whens.push_back(children.GetElement(i));
    if (presented) {
      std::vector<std::string> options;
      for (const TXMLNode* when : whens) options.push_back(when->GetAttribute("select"));
      TParameterState& state = parameters_.GetState(n);
      int32_t selected = state.Choice;
      // Keeps the shown index within the options: a choice of 5 among three options shows 2, and
      // no options give -1.
      if (selected > static_cast<int32_t>(options.size()) - 1) selected = static_cast<int32_t>(options.size()) - 1;
      presenter_->ShowChoiceBox(title, options, selected);
    }
    // Counts the When children only, so other elements between them do not shift the choice: with
    // When, Code, When, choice 1 picks the third child.
    int32_t when = 0;
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode& child = *children.GetElement(i);
      if (child.Name() == "When") {
        // Only the chosen option is visited: the others' parameters are not counted.
        if (when++ == parameters_.GetState(n).Choice) {
          Visit();
          Children(child, counter, page, out);
        }
      } else {
        Emit(child, counter, page, out);
      }
    }
    return;
  }

  if (name == "Checkbox") {
    if (presented) presenter_->ShowCheckBox(title, parameters_.GetState(n).Choice == 1);
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode& child = *children.GetElement(i);
      // Choice 1 takes IfChecked and 0 takes Else; any other value takes neither. Both branches
      // count as visited, but only the parameters inside the one taken get numbers.
      const int32_t choice = parameters_.GetState(n).Choice;
      if (child.Name() == "IfChecked" || child.Name() == "Else") {
        Visit();
        if (choice == (child.Name() == "IfChecked" ? 1 : 0)) Children(child, counter, page, out);
      } else {
        Emit(child, counter, page, out);
      }
    }
    return;
  }

  if (name == "Lookup") {
    if (presented) {
      // While the user's pick of a row is being applied, the filter and the listed rows are left
      // alone; the results are still fetched again.
      const bool selecting = presenter_->Selecting();
      Ref<IZudazWizardLookup> lookup = FindSource(element.GetAttribute("source"));
      presenter_->ShowLookupCombo(title, !selecting, lookup);
      TParameterState& state = parameters_.GetState(n);
      // Dropped before the query, so if it raises, the state does not keep an outdated list.
      state.Results = nullptr;
      Ref<IZudazWizardLookupList> results;
      lookup->GetValues(element.GetAttribute("key"), results);
      state.Results = results;
      state.FillStrings(WizardNumber(element.GetAttribute("display")));
      // Unanswered, the page's answer is its chosen row (the first): the
      // field shows it and Display writes it, as Field does.
      TStringList& strings = state.GetStrings();
      if (state.Value.empty() && state.Choice >= 0 && state.Choice < strings.Count())
        state.Value = strings[state.Choice];
      if (!selecting) {
        TStringList rows;
        state.FilterStrings(rows, "");
        presenter_->SetLookupRows(rows, state.Value);
      }
    }
    LookupChildren(element, counter, page, true, out);
    return;
  }

  // "LookupDialog"
  if (presented) {
    TParameterState& state = parameters_.GetState(n);
    Ref<IZudazWizardLookup> lookup = FindSource(element.GetAttribute("source"));
    presenter_->ShowLookupEdit(title, state.Value, lookup);
    // Comes after the edit is shown, and before LookupChildren reads the state's value for
    // Display.
    if (state.Value.empty()) presenter_->OpenLookupDialog();
  }
  LookupChildren(element, counter, page, false, out);
}

void TTemplateExpansion::Emit(const TXMLNode& element, int32_t& counter, int32_t page, std::string& out) {
  Visit();
  // Tested before the depth is raised, so 1000 nested elements pass and the next one raises.
  // TDepth lowers the count again on every return and on an exception.
  if (depth_ >= kMaxExpansionDepth)
    throw Exception("template is faulty: elements nest deeper than " + std::to_string(kMaxExpansionDepth));
  TDepth inside{depth_};
  const std::string& name = element.Name();
  if (name == "Code") {
    // Text after a parameter of a later page is held back: on page 0, code that follows parameter
    // 1 is skipped, while code before the first parameter has counter -1 and is written.
    if (counter > page) return;
    const std::string attribute = element.GetAttribute("text");
    Append(out, attribute.empty() ? element.GetText() : attribute);
    return;
  }
  // A Checkbox is a parameter at any count. Once the counter has reached 1000, the other three
  // fall through to the last line, so a Select then expands all its When children.
  if (name == "Checkbox" ||
      (counter < kParameterLimit && (name == "Select" || name == "Lookup" || name == "LookupDialog"))) {
    Parameter(element, counter, page, out);
    return;
  }
  if (name == "Macro") {
    const std::string ref = element.GetAttribute("ref");
    // Without a ref the element is a plain container, and its content expands where it stands.
    if (ref.empty()) {
      Children(element, counter, page, out);
      return;
    }
    // Counted before the look-up: a reference to a macro the file lacks costs a look-up too.
    if (++work_.macroUses > kMaxMacroExpansions)
      throw Exception("template is faulty: more than " + std::to_string(kMaxMacroExpansions) + " macro uses");
    const TXMLNode* macro = FindMacro(ref);
    if (!macro) return;
    if (macroDepth_ >= kMaxMacroNesting)
      throw Exception("template is faulty: macro nesting deeper than " + std::to_string(kMaxMacroNesting));
    TDepth macroInside{macroDepth_};
    // The body shares the running counter, so each use numbers its parameters afresh: a macro with
    // one parameter, used twice, takes two numbers and two answers.
    Children(*macro, counter, page, out);
    return;
  }
  // Any other name adds no text of its own and just passes the walk on to its children.
  Children(element, counter, page, out);
}
