/*
 * Reads sectioned wrapper text into a name-sorted list of rule modules, writes such modules back
 * as text, and joins the slots of one module into a ZUDAZ program. During a parse, Reduce gathers
 * text items in buffer_, a slot production moves that text into the current module under section
 * plus slot name, and a module production files the current module in the list. The buffer, the
 * pending module name and the current module with its Section carry state from one reduction to
 * the next, so Reset renews them while finished modules stay listed. RegisterArdenWrapper
 * registers the classes that CreateArdenWrapperParser asks for by name.
 */
#include "zudaz_engine/runtime/mlmwrapper.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "framework/grammar/genericparser.h"
#include "platform/sysutils.h"
#include "zudaz_engine/types/trace.h"

// Declared at global scope on purpose: inside the namespace below it would name a different
// function.
void RegisterArdenWrapperGrammar();

namespace ZudazMLMWrapper {

namespace {

constexpr size_t kBufferSize = 4096;
constexpr int64_t kBufferStep = 4096;
const char kLineEnd[] = "\r\n";

// Production numbers of the wrapper grammar (ardenwrapper.y).
enum : int32_t {
  // These must change in step with the grammar tables. Reduce compares bare numbers, so a
  // production whose number has moved would run the wrong case or drop into the default and lose
  // its text without an error.
  kModules = 2,
  kModule = 3,
  kMaintenanceKeyword = 6,
  kLibraryKeyword = 8,
  kSlot = 11,
  kFirstTextItem = 14,
  kLastTextItem = 22,
  kKnowledgeKeyword = 26,
  kTypeSlot = 27,
  kDataSlot = 28,
  kPrioritySlot = 29,
  kEvokeSlot = 31,
  kLogicSlot = 32,
  kActionSlot = 33,
  kUrgencySlot = 34,
};

}  // namespace

// The scan runs from the front, so of two slots keyed "KNOWLEDGE:DATA" the second is reachable
// only by index.
int64_t TMLM::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (SameText(slots_[i].first, key)) return static_cast<int64_t>(i);
  return -1;
}

// The module keeps ownership. Each slot is allocated on its own, so the pointer stays valid when a
// later Add makes the vector grow.
TSlot* TMLM::Find(const std::string& key) const {
  const int64_t i = IndexOf(key);
  return i < 0 ? nullptr : slots_[static_cast<size_t>(i)].second.get();
}

void TMLM::Add(const std::string& key, std::string text) {
  slots_.emplace_back(key, std::make_unique<TSlot>(std::move(text)));
}

std::vector<std::string> TMLM::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(slots_.size());
  for (const auto& [key, slot] : slots_) lines.push_back(key + "=" + slot->Text);
  return lines;
}

std::string TMLM::AsText() const {
  TStringBuffer out(kBufferSize, kBufferStep);
  static const char* const kSections[] = {"MAINTENANCE:", "LIBRARY:", "KNOWLEDGE:"};
  bool written[std::size(kSections)] = {};
  std::string previous;
  for (const auto& [key, slot] : slots_) {
    // The section keeps its colon: "KNOWLEDGE:DATA" splits into "KNOWLEDGE:" and "DATA". A key
    // without a colon has an empty section.
    const size_t colon = key.find(':');
    const std::string section = colon == std::string::npos ? std::string() : key.substr(0, colon + 1);
    const std::string name = colon == std::string::npos ? key : key.substr(colon + 1);
    if (section != previous) {
      // An empty section still gets its header, or the text would not read
      // back: the grammar wants all three sections in order.
      for (size_t i = 0; i < std::size(kSections) && section != kSections[i]; ++i) {
        if (written[i]) continue;
        // Headers are filled in only ahead of a known section that comes later. If the first slot
        // is "KNOWLEDGE:DATA", MAINTENANCE: and LIBRARY: are written before KNOWLEDGE:; a section
        // outside the table stops the loop at once and gets just its own header.
        bool later = false;
        for (size_t j = i + 1; j < std::size(kSections); ++j) later = later || section == kSections[j];
        if (!later) break;
        out.Append(kSections[i]);
        out.Append(kLineEnd);
        written[i] = true;
      }
      for (size_t i = 0; i < std::size(kSections); ++i) written[i] = written[i] || section == kSections[i];
      out.Append(section);
      out.Append(kLineEnd);
      previous = section;
    }
    out.Append("  ");
    out.Append(name);
    out.AppendChar(':');
    out.Append(slot->Text);
    out.Append(";;");
    out.Append(kLineEnd);
  }
  out.Append("END:");
  out.Append(kLineEnd);
  return out.GetText();
}

void TMLMList::AddCurrent(const std::string& name) {
  std::string key = UpperCase(name);
  // Called for its side effect: it makes a module when none is pending, so the list never holds a
  // null entry.
  Current();
  // After every equal name: modules of one name keep file order.
  auto at = std::upper_bound(modules_.begin(), modules_.end(), key,
                             [](const std::string& k, const auto& entry) { return k < entry.first; });
  // The move leaves current_ null, and the next Current call then starts an empty module. Adding
  // "b" to A, B, C places it between B and C.
  modules_.emplace(at, std::move(key), std::move(current_));
}

void TMLMList::Clear() {
  // Taken out first: nothing reaches a module while it is freed.
  auto modules = std::move(modules_);
  modules_.clear();
  current_.reset();
}

// Modules come out in the list's name order, so a file holding B and then A is written back with A
// first.
void TMLMList::AsText(std::string& text) {
  text.clear();
  for (const auto& entry : modules_) text += entry.second->AsText();
}

TMLM* TMLMList::Current() {
  if (!current_) current_ = std::make_unique<TMLM>();
  return current_.get();
}

TMLM* TMLMList::GetItem(int32_t index) {
  // The negative test comes first because the cast would turn -1 into a huge unsigned value.
  if (index < 0 || static_cast<size_t>(index) >= modules_.size())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return modules_[static_cast<size_t>(index)].second.get();
}

std::string TMLMList::GetName(int32_t index) {
  // Called only for its range check, which raises before the vector is indexed.
  GetItem(index);
  return modules_[static_cast<size_t>(index)].first;
}

std::string ArdenWrapperLexClass::TokenName(int32_t token) const {
  switch (token) {
    case awError: return "%error";
    case awEof: return "eof";
    case awComment: return "COMMENT";
    case awWhitespace: return "WHITESPACE";
    case awId: return "ID";
    case awInteger: return "INTEGER";
    case awReal: return "REAL";
    case awString1: return "STRING1";
    case awString2: return "STRING2";
    case awPunctuation: return "PUNCTUATION";
    case awSlotEnd: return ";;";
    case awColon: return ":";
    case awEnd: return "END:";
    case awMaintenance: return "MAINTENANCE:";
    case awLibrary: return "LIBRARY:";
    case awKnowledge: return "KNOWLEDGE:";
    case awType: return "TYPE:";
    case awData: return "DATA:";
    case awPriority: return "PRIORITY:";
    case awEvoke: return "EVOKE:";
    case awLogic: return "LOGIC:";
    case awAction: return "ACTION:";
    case awUrgency: return "URGENCY:";
    case awStrConstant: return "STRCONSTANT";
    default: return "Token Not Found";
  }
}

ZYaccAW::ZYaccAW(TLexer* lexer, const TYaccTable& table)
    : TYaccParser(lexer, table), Modules(new TMLMList), buffer_(kBufferSize, kBufferStep) {}

void ZYaccAW::Reset() {
  TYaccParser::Reset();
  Modules->NewCurrent();
  buffer_.Reset(kBufferSize, kBufferStep);
  moduleName_.clear();
}

void ArdenWrapperYaccClass::AddSlot(const std::string& name) {
  TMLM* module = Modules->Current();
  // Section already ends in a colon, so "KNOWLEDGE:" and "DATA" join to the key that
  // BuildZudazSource looks up.
  module->Add(module->Section + name, buffer_.CopyText());
  // Without this the next slot would begin with the text of this one.
  buffer_.Reset(kBufferSize, kBufferStep);
}

// Works through side effects on buffer_, moduleName_ and Modules; the returned element is a fresh
// one that carries none of the slot text.
Ref<TYaccStackElement> ArdenWrapperYaccClass::Reduce(int32_t production, int32_t length) {
  Ref<TYaccStackElement> element = NewStackElement();
  auto text = [this](int32_t index) { return std::string(ElementFromProduction(index)->TokenText()); };
  switch (production) {
    case kModules:
    case kModule:
      Modules->AddCurrent(moduleName_);
      // Otherwise a following module without a file name slot would be listed under this one's
      // name; it is listed under the empty name instead.
      moduleName_.clear();
      break;
    case kMaintenanceKeyword:
    case kLibraryKeyword:
    case kKnowledgeKeyword:
      Modules->Current()->Section = UpperCase(text(0));
      break;
    case kSlot: {
      const std::string name = text(0);
      // The module is listed under its file name's text, so modules with
      // different file names can share one file.
      if (SameText(name, "Filename")) moduleName_ = Trim(buffer_.CopyText());
      // Must follow the file name check, since AddSlot empties the buffer. The file name slot is
      // stored like any other.
      AddSlot(UpperCase(name));
      break;
    }
    case kTypeSlot: AddSlot("TYPE"); break;
    case kDataSlot: AddSlot("DATA"); break;
    case kPrioritySlot: AddSlot("PRIORITY"); break;
    case kEvokeSlot: AddSlot("EVOKE"); break;
    case kLogicSlot: AddSlot("LOGIC"); break;
    case kActionSlot: AddSlot("ACTION"); break;
    case kUrgencySlot: AddSlot("URGENCY"); break;
    default:
      if (production >= kFirstTextItem && production <= kLastTextItem) {
        const std::string_view item = ElementFromProduction(0)->TokenText();
        buffer_.Append(item.data(), item.size());
      }
      break;
  }
  (void)length;
  return element;
}

Ref<IArdenWrapperParser> CreateArdenWrapperParser() {
  Ref<TArdenWrapperParser> parser = TParserBase::CreateFromResources<TArdenWrapperParser>(
      "ARDENWRAPPERLEX", "ARDENWRAPPERYACC", "ArdenWrapperLexClass", "ArdenWrapperYaccClass");
  return Ref<IArdenWrapperParser>(static_cast<IArdenWrapperParser*>(parser.get()));
}

// The parts follow the table's order, whatever their order in the module, and a repeated slot
// contributes only its first text. The previous content of text is replaced.
void BuildZudazSource(const TMLM& module, std::string& text) {
  Zudaz::ZudazTraceLines("Slots", module.Lines());
  static const std::pair<const char*, const char*> kParts[] = {
      {"KNOWLEDGE:DATA", "/*DATA-SLOT*/"},
      {"KNOWLEDGE:LOGIC", "/*LOGIC-SLOT*/"},
      {"KNOWLEDGE:ACTION", "/*ACTION-SLOT*/"},
  };
  TStringBuffer out(kBufferSize, kBufferStep);
  for (const auto& [key, marker] : kParts) {
    out.Append(marker);
    out.Append(kLineEnd);
    if (const TSlot* slot = module.Find(key)) {
      out.Append(slot->Text);
      out.Append(kLineEnd);
    }
  }
  text = out.GetText();
}

void RegisterArdenWrapper() {
  static std::once_flag once;
  // Concurrent callers wait until the first has finished. If registration throws, the flag stays
  // unset and the next call tries again.
  std::call_once(once, [] {
    RegisterArdenWrapperGrammar();
    RegisterLexerClass("ArdenWrapperLexClass", LexerClassOf<ArdenWrapperLexClass>());
    RegisterYaccClass("ArdenWrapperYaccClass", YaccClassOf<ArdenWrapperYaccClass>());
  });
}

}  // namespace ZudazMLMWrapper
