#pragma once
// The framework ZUDAZ engine's compile and run entry: a parser object that
// couples the "Zudaz_v3" lexer and LALR tables ("ZUDAZLEX", "ZUDAZYACC")
// with the semantic parser, binds its environment to the caller's data,
// compiles a text and runs the compiled statements.
//
//   Ref<IZudazParser> p = CreateZudazParser();     // declares the built-in types once
//   Ref<IOCLAny> result;
//   p->RunVersioned("let a = 2 a * 3", nullptr, nullptr, 2, result);   // result 6
//
// Every lexical, syntax or semantic error leaves Parse (and so every Run
// operation) as an exception before anything runs. Callers make a fresh
// parser object for every run; one object belongs to one thread.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/valuepool.h"
#include "framework/grammar/parserbase.h"
#include "zudaz_engine/compiler/zudazyacc.h"

namespace ZudazParser {

using Zudaz::IOCLModel;
using ZudazLib::IOCLLib;

// Named values a run defines as variables before it compiles.
struct IZudazNamedValues : IInterface {
  static constexpr TGUID IID = MakeGUID("{3B0C9E52-7A41-4D0B-9E6A-52C1F08D7E19}");
  using Parent = IInterface;
  virtual int32_t Count() = 0;
  virtual Ref<IOCLAny> GetValue(int32_t index) = 0;
  virtual std::string GetName(int32_t index) = 0;
};

struct IZudazParser : IParserBase {
  static constexpr TGUID IID = MakeGUID("{C0E87B3A-2F5D-4E61-8B4C-9D1A7F3E6B20}");
  using Parent = IParserBase;
  virtual TZudazYacc* GetYacc() = 0;
  // Runs the compiled statements after setting every variable of the
  // current scope to undefined; the result, empty when nothing concluded.
  virtual void Execute(Ref<IOCLAny>& result) = 0;
  virtual void RunWithMessage(const std::string& messageText, const std::string& source, Ref<IOCLAny>& result,
                              Ref<IZudaz>& environment) = 0;
  virtual void RunWithModel(const std::string& source, const Ref<IOCLModel>& model, Ref<IOCLAny>& result,
                            Ref<IZudaz>& environment) = 0;
  virtual void RunWithVariables(const std::string& source, const Ref<IOCLModel>& model,
                                const Ref<IZudazNamedValues>& variables, Ref<IOCLAny>& result) = 0;
  // Only the execution runs under version; the thread's version is back
  // afterwards, also when the run fails.
  virtual void RunVersioned(const std::string& source, const Ref<IOCLModel>& model, const Ref<IOCLAny>& parameter,
                            uint8_t version, Ref<IOCLAny>& result) = 0;
  virtual Ref<IZudazNamedValues> GetVariables() = 0;
  virtual std::string GetMessageText() = 0;
  virtual Ref<IOCLLib> GetLib() = 0;
  // The model; without one the environment's default model from the
  // message and history texts (which binds the environment).
  virtual Ref<IOCLModel> GetModel() = 0;
  virtual Ref<IOCLAny> GetParameter() = 0;
  virtual std::string GetHistoryText() = 0;
  virtual void ExecuteKeepValues(Ref<IOCLAny>& result) = 0;
  virtual void SetVariables(const Ref<IZudazNamedValues>& variables) = 0;
  // The three setters below clear the binding only when the value changes.
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetLib(const Ref<IOCLLib>& lib) = 0;
  virtual void SetModel(const Ref<IOCLModel>& model) = 0;
  virtual void SetParameter(const Ref<IOCLAny>& parameter) = 0;
  virtual void SetHistoryText(const std::string& text) = 0;
};

class TZudazParser : public Implements<TParserBase, IZudazParser> {
 public:
  using Implements::Implements;

  TLexer* GetLexer() override { return TParserBase::GetLexer(); }
  TLexemeEvent GetOnLexeme() override { return TParserBase::GetOnLexeme(); }
  TLexemeEvent GetOnParseError() override { return TParserBase::GetOnParseError(); }
  TExpectedEvent GetOnExpected() override { return TParserBase::GetOnExpected(); }
  TYaccParser* GetParser() override { return TParserBase::GetParser(); }
  // The program's nodes take their storage from one pool, filled while the
  // grammar runs (after the binding, whose objects live apart from it).
  bool Parse(const std::string& text) override;
  // The editor's class of a token: 2 identifier, 3 reserved word, 4 string, 5 number, else 0.
  uint8_t TokenKind(int32_t code) override;
  void SetOnLexeme(TLexemeEvent handler) override { TParserBase::SetOnLexeme(std::move(handler)); }
  void SetOnParseError(TLexemeEvent handler) override { TParserBase::SetOnParseError(std::move(handler)); }
  void SetOnExpected(TExpectedEvent handler) override { TParserBase::SetOnExpected(std::move(handler)); }

  TZudazYacc* GetYacc() override { return static_cast<TZudazYacc*>(GetParser()); }
  void Execute(Ref<IOCLAny>& result) override { result = GetYacc()->Execute(); }
  void RunWithMessage(const std::string& messageText, const std::string& source, Ref<IOCLAny>& result,
                      Ref<IZudaz>& environment) override;
  void RunWithModel(const std::string& source, const Ref<IOCLModel>& model, Ref<IOCLAny>& result,
                    Ref<IZudaz>& environment) override;
  void RunWithVariables(const std::string& source, const Ref<IOCLModel>& model,
                        const Ref<IZudazNamedValues>& variables, Ref<IOCLAny>& result) override;
  void RunVersioned(const std::string& source, const Ref<IOCLModel>& model, const Ref<IOCLAny>& parameter,
                    uint8_t version, Ref<IOCLAny>& result) override;
  Ref<IZudazNamedValues> GetVariables() override { return variables_; }
  std::string GetMessageText() override { return messageText_; }
  Ref<IOCLLib> GetLib() override { return lib_; }
  Ref<IOCLModel> GetModel() override;
  Ref<IOCLAny> GetParameter() override { return parameter_; }
  std::string GetHistoryText() override { return historyText_; }
  void ExecuteKeepValues(Ref<IOCLAny>& result) override { result = GetYacc()->ExecuteKeepValues(); }
  void SetVariables(const Ref<IZudazNamedValues>& variables) override { variables_ = variables; }
  void SetMessageText(const std::string& text) override;
  void SetLib(const Ref<IOCLLib>& lib) override { lib_ = lib; }
  void SetModel(const Ref<IOCLModel>& model) override;
  void SetParameter(const Ref<IOCLAny>& parameter) override { parameter_ = parameter; }
  void SetHistoryText(const std::string& text) override;

  // How often BeforeParse bound the environment (for tests).
  int32_t BindCount() const { return bindCount_; }

 protected:
  void AfterParse() override { filling_.reset(); }
  // Binds, then starts the pool the program's nodes are made in.
  void BeforeParse() override;
  // Declares the engine's built-in types once per process.
  void Initialize() override;

 private:
  // Binds the environment to the parameter, model and library (a model's
  // own), and defines the variables list, unless nothing changed since the
  // last binding.
  void Bind();
  void ReportCompileError(const TLexeme& lexeme);

  std::string messageText_;
  std::string historyText_;
  bool bound_ = false;
  Ref<IOCLLib> lib_;
  Ref<IZudazNamedValues> variables_;
  Ref<IOCLModel> model_;
  Ref<IOCLAny> parameter_;
  int32_t bindCount_ = 0;
  std::optional<TValuePoolFilling> filling_;  // while the grammar runs
};

// A new parser object over the built-in tables.
Ref<IZudazParser> CreateZudazParser();

// Registers the grammar's tables and its lexer and parser classes by name,
// and installs the reduce actions. The engine's registration calls it.
void RegisterZudazCompiler();

}  // namespace ZudazParser
