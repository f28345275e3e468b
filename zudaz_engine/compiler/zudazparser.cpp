/*
 * Compiles a text and runs it against the caller's data. The Run operations store their inputs,
 * call Parse and then execute the statements that the grammar left in the semantic parser.
 * BeforeParse binds the environment and opens the node pool, and bound_ decides whether that
 * binding is done again. RegisterZudazCompiler has to run before CreateZudazParser, which finds
 * the tables and classes by name.
 */
#include "zudaz_engine/compiler/zudazparser.h"

#include <mutex>

#include "zudaz_engine/compiler/grammar.h"
#include "zudaz_engine/compiler/tokens.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/runtime/hooks.h"
#include "zudaz_engine/types/trace.h"

namespace ZudazParser {

uint8_t TZudazParser::TokenKind(int32_t code) {
  if (code == zId) return 2;
  if (code == zIntConstant || code == zRealConstant) return 5;
  if (code == zStrConstant) return 4;
  // The ranges rely on the numeric order of the token ids, so renumbering tokens means checking
  // them again. For example let (124) lies in 124 to 130 and gives 3, while select (90) lies in no
  // range and gives 0.
  if ((code >= zAnd && code <= zMod) || (code >= zLet && code <= zContinue) || (code >= zSet && code <= zTuple) ||
      (code >= zInteger && code <= zProperty))
    return 3;
  return 0;
}

bool TZudazParser::Parse(const std::string& text) {
  // The filling ends also when the parse leaves by an exception.
  struct TEnd {
    std::optional<TValuePoolFilling>& filling;
    // After a normal parse AfterParse has already emptied the optional, and resetting it again
    // does nothing.
    ~TEnd() { filling.reset(); }
  } end{filling_};
  return TParserBase::Parse(text);
}

void TZudazParser::RunWithMessage(const std::string& messageText, const std::string& source, Ref<IOCLAny>& result,
                                  Ref<IZudaz>& environment) {
  SetMessageText(messageText);
  Parse(source);
  Execute(result);
  // Assigned last, so an exception from the parse or the run leaves the caller's environment as it
  // was. It is the parser's own environment, not a copy.
  environment = GetYacc()->GetEnvironment();
}

void TZudazParser::RunWithModel(const std::string& source, const Ref<IOCLModel>& model, Ref<IOCLAny>& result,
                                Ref<IZudaz>& environment) {
  model_ = model;
  Parse(source);
  Execute(result);
  environment = GetYacc()->GetEnvironment();
}

void TZudazParser::RunWithVariables(const std::string& source, const Ref<IOCLModel>& model,
                                    const Ref<IZudazNamedValues>& variables, Ref<IOCLAny>& result) {
  model_ = model;
  SetVariables(variables);
  Parse(source);
  // Execute would set the variables just defined from the list to undefined before running.
  ExecuteKeepValues(result);
}

void TZudazParser::RunVersioned(const std::string& source, const Ref<IOCLModel>& model, const Ref<IOCLAny>& parameter,
                                uint8_t version, Ref<IOCLAny>& result) {
  model_ = model;
  SetParameter(parameter);
  Parse(source);
  const uint8_t previous = Zudaz::GetLanguageState().version;
  struct TRestore {
    uint8_t version;
    // A thread that had no version yet gets none back: its next use starts it anew.
    ~TRestore() {
      if (version != 0) Zudaz::SetLanguageVersion(version);
    }
  } restore{previous};
  // The guard already exists here, so the previous version also comes back when this call refuses
  // the new one.
  Zudaz::SetLanguageVersion(version);
  ExecuteKeepValues(result);
}

Ref<IOCLModel> TZudazParser::GetModel() {
  if (model_) return model_;
  Ref<IZudaz> environment = GetYacc()->GetEnvironment();
  environment->SetMessageText(messageText_);
  environment->SetHistoryText(historyText_);
  bound_ = true;
  return environment->GetModel();
}

void TZudazParser::SetMessageText(const std::string& text) {
  // A fresh parser holds an empty text, so setting "" counts as no change.
  if (text == messageText_) return;
  messageText_ = text;
  bound_ = false;
}

void TZudazParser::SetModel(const Ref<IOCLModel>& model) {
  if (model == model_) return;
  model_ = model;
  bound_ = false;
}

void TZudazParser::SetHistoryText(const std::string& text) {
  if (text == historyText_) return;
  historyText_ = text;
  bound_ = false;
}

// Reported as the parser base reports a syntax error: to the caller's
// parse-error handler, and to the diagnostic log while the engine's trace
// is on (the token's text may be patient data).
void TZudazParser::ReportCompileError(const TLexeme& lexeme) {
  Zudaz::ZudazTrace("Parse Error", std::to_string(lexeme.Token()) + " Line: " + std::to_string(lexeme.Line()) +
                                       " Offset: " + std::to_string(lexeme.Offset()) + " Value: " + lexeme.Text());
  // The handler gets only the token. The message travels in the exception that RaiseError throws
  // once this returns.
  if (TLexemeEvent handler = GetOnParseError()) handler(lexeme.Text(), lexeme.Line(), lexeme.Offset(), lexeme.Token());
}

void TZudazParser::BeforeParse() {
  GetYacc()->OnError = [this](const TLexeme& lexeme) { ReportCompileError(lexeme); };
  Bind();
  filling_.emplace();
}

void TZudazParser::Bind() {
  if (bound_) return;
  Ref<IZudaz> environment = GetYacc()->GetEnvironment();
  // The message text matters only without a model; when a model is set it is not passed on.
  if (!model_ && !messageText_.empty()) environment->SetMessageText(messageText_);
  // A model brings its own library (made on its first request).
  if (model_) lib_ = model_->GetLib();
  bound_ = true;
  ++bindCount_;
  environment->Bind(Supports<ZudazTypes::IOCLSequence>(parameter_), model_, lib_);
  // The list is defined after the environment is bound and before the grammar runs, so the source
  // can use its names. A null value gets a null type.
  if (variables_) {
    for (int32_t i = 0; i < variables_->Count(); ++i) {
      Ref<IOCLAny> value = variables_->GetValue(i);
      Ref<IZudazType> type = value ? value->GetZudazType() : nullptr;
      environment->AddVariable(variables_->GetName(i), Ref<IZudazVariable>(new Zudaz::TZudazVariable(type, value)));
    }
  }
}

void TZudazParser::Initialize() { Zudaz::ZudazEngineHooks().declareTypes(); }

Ref<IZudazParser> CreateZudazParser() {
  Ref<TZudazParser> parser =
      TParserBase::CreateFromResources<TZudazParser>("ZudazLEX", "ZudazYACC", "ZudazLexClass", "ZudazYaccClass");
  // The cast selects the interface part of the object, and the returned reference keeps the parser
  // alive after the local one ends.
  return Ref<IZudazParser>(static_cast<IZudazParser*>(parser.get()));
}

void RegisterZudazCompiler() {
  static std::once_flag once;
  // Further calls do nothing, and threads calling at the same time wait for the first to finish.
  // Reduce reads the process-wide action table without a lock, so it has to be filled before the
  // first parse.
  std::call_once(once, [] {
    RegisterZudazEngineGrammar();
    RegisterYaccClass("ZudazYaccClass", YaccClassOf<ZudazYaccClass>());
    InstallZudazStructureActions();
    InstallZudazOperatorActions();
    InstallZudazNameActions();
    InstallZudazCollectionActions();
  });
}

}  // namespace ZudazParser
