#pragma once
// Rule-module wrapper files (".mlm"): the sectioned slot format of medical
// logic modules (MAINTENANCE:, LIBRARY:, KNOWLEDGE:, slots ending in ";;",
// "END:" after each module). A parse fills the parser object's module list;
// BuildZudazSource puts together the ZUDAZ program of one module from its
// data, logic and action slots; AsText writes modules back as wrapper text.
//
//   Ref<ZudazMLMWrapper::IArdenWrapperParser> p = ZudazMLMWrapper::CreateArdenWrapperParser();
//   p->Parse(LoadFileToString("check.mlm"));        // raises on a syntax error
//   IMLMList* list = p->GetYacc()->Modules.get();
//   std::string program;
//   ZudazMLMWrapper::BuildZudazSource(*list->GetItem(0), program);
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/parserbase.h"
#include "framework/grammar/yacc.h"

namespace ZudazMLMWrapper {

enum TArdenWrapperToken : int32_t {
  awEof = -1,
  awError = -2,
  awComment = 51,
  awWhitespace = 52,
  awId = 53,
  awInteger = 54,
  awReal = 55,
  awString1 = 56,
  awString2 = 57,
  awPunctuation = 58,
  awSlotEnd = 59,
  awColon = 60,
  awEnd = 61,
  awMaintenance = 62,
  awLibrary = 63,
  awKnowledge = 64,
  awType = 65,
  awData = 66,
  awPriority = 67,
  awEvoke = 68,
  awLogic = 69,
  awAction = 70,
  awUrgency = 71,
  awStrConstant = 72,
};

// A slot's text exactly as written between its colon and its ";;".
class TSlot {
 public:
  explicit TSlot(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

// One rule module: its slots in file order under keys such as
// "KNOWLEDGE:DATA" (section and upper-cased slot name). Duplicate keys are
// kept; lookup ignores case and finds the first.
class TMLM {
 public:
  // The section being filled while parsing ("MAINTENANCE:", ...).
  std::string Section;

  size_t Count() const { return slots_.size(); }
  const std::string& Key(size_t index) const { return slots_.at(index).first; }
  TSlot& Slot(size_t index) const { return *slots_.at(index).second; }
  // -1 when no slot has that key.
  int64_t IndexOf(const std::string& key) const;
  TSlot* Find(const std::string& key) const;
  void Add(const std::string& key, std::string text);
  // "KEY=text" per slot, for the diagnostic log.
  std::vector<std::string> Lines() const;
  // Header line per section, "  NAME:" text ";;" per slot, "END:", CR LF
  // line ends. An empty maintenance or library section before a written
  // one gets its header line too.
  std::string AsText() const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TSlot>>> slots_;
};

// The modules of one file, sorted by upper-cased name; modules of equal
// names keep file order. The list owns its modules and hands out pointers
// that live as long as it does.
struct IMLMList : IInterface {
  static constexpr TGUID IID = MakeGUID("{2971CE3A-37C0-48B9-928F-375761216BFA}");
  using Parent = IInterface;
  virtual int32_t Count() = 0;
  // Adds Current (made when there is none) under the upper-cased name.
  virtual void AddCurrent(const std::string& name) = 0;
  virtual void Clear() = 0;
  virtual void AsText(std::string& text) = 0;
  virtual TMLM* Current() = 0;
  // Raises EListError for an index outside the list.
  virtual TMLM* GetItem(int32_t index) = 0;
  // The name a module is listed under.
  virtual std::string GetName(int32_t index) = 0;
  // Current := a new empty module; the one it replaces is freed.
  virtual void NewCurrent() = 0;
};

class TMLMList : public Implements<TebInterfacedObject, IMLMList> {
 public:
  int32_t Count() override { return static_cast<int32_t>(modules_.size()); }
  void AddCurrent(const std::string& name) override;
  void Clear() override;
  void AsText(std::string& text) override;
  TMLM* Current() override;
  TMLM* GetItem(int32_t index) override;
  std::string GetName(int32_t index) override;
  void NewCurrent() override { current_ = std::make_unique<TMLM>(); }

 private:
  std::unique_ptr<TMLM> current_;
  std::vector<std::pair<std::string, std::unique_ptr<TMLM>>> modules_;
};

class ArdenWrapperLexClass : public TLexer {
 public:
  using TLexer::TLexer;
  // "COMMENT" ... "STRCONSTANT", "%error", "eof"; "Token Not Found" otherwise.
  std::string TokenName(int32_t token) const override;
};

class TAWStackElement : public TYaccStackElement {};

// The wrapper parser's state: the slot text being put together and the
// module list, which a parse adds to and never empties.
class ZYaccAW : public TYaccParser {
 public:
  ZYaccAW(TLexer* lexer, const TYaccTable& table);

  // Every parse starts here: a failed one leaves no half-read module,
  // slot text or file name for the next.
  void Reset() override;

  Ref<IMLMList> Modules;

 protected:
  TYaccStackElement* NewStackElement() override { return new TAWStackElement; }
  TStringBuffer buffer_;
  // The trimmed text of the module's "filename" slot, empty without one.
  std::string moduleName_;
};

class ArdenWrapperYaccClass : public ZYaccAW {
 public:
  using ZYaccAW::ZYaccAW;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;

 private:
  void AddSlot(const std::string& name);
};

struct IArdenWrapperParser : IParserBase {
  static constexpr TGUID IID = MakeGUID("{7E3F2A61-0B9C-4C85-A1D4-6F28B5E09C3D}");
  using Parent = IParserBase;
  virtual ZYaccAW* GetYacc() = 0;
};

class TArdenWrapperParser : public Implements<TParserBase, IArdenWrapperParser> {
 public:
  using Implements::Implements;

  TLexer* GetLexer() override { return TParserBase::GetLexer(); }
  TLexemeEvent GetOnLexeme() override { return TParserBase::GetOnLexeme(); }
  TLexemeEvent GetOnParseError() override { return TParserBase::GetOnParseError(); }
  TExpectedEvent GetOnExpected() override { return TParserBase::GetOnExpected(); }
  TYaccParser* GetParser() override { return TParserBase::GetParser(); }
  bool Parse(const std::string& text) override { return TParserBase::Parse(text); }
  // 4 (comment) for COMMENT, 0 for every other token.
  uint8_t TokenKind(int32_t code) override { return code == awComment ? 4 : 0; }
  void SetOnLexeme(TLexemeEvent handler) override { TParserBase::SetOnLexeme(std::move(handler)); }
  void SetOnParseError(TLexemeEvent handler) override { TParserBase::SetOnParseError(std::move(handler)); }
  void SetOnExpected(TExpectedEvent handler) override { TParserBase::SetOnExpected(std::move(handler)); }
  ZYaccAW* GetYacc() override { return static_cast<ZYaccAW*>(GetParser()); }
};

// A new parser over "ARDENWRAPPERLEX" / "ARDENWRAPPERYACC".
Ref<IArdenWrapperParser> CreateArdenWrapperParser();
// The module's ZUDAZ program: "/*DATA-SLOT*/", "/*LOGIC-SLOT*/" and
// "/*ACTION-SLOT*/", each with CR LF and, when the module has that slot,
// the slot's text and CR LF. Logs the slots under "Slots".
void BuildZudazSource(const TMLM& module, std::string& text);
// Registers the tables and both classes; RegisterZudazEngine calls it.
void RegisterArdenWrapper();

}  // namespace ZudazMLMWrapper
