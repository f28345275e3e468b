#pragma once
// What the runtime and the units above it reach in units they may not
// include: the compiler (a module or rule module compiles and runs its ZUDAZ
// text), the clinical classes (the environment's default model and the
// predefined variables over it) and the declaration of the built-in types
// (a parser object runs it when it is made). The engine's start-up,
// RegisterZudazEngine, installs them once before anything runs.
//
//   Ref<IOCLAny> result;
//   Zudaz::ZudazEngineHooks().runVersioned("2 * 21", nullptr, nullptr, 2, result);   // 42
#include <cstdint>
#include <string>

#include "zudaz_engine/runtime/lib.h"
#include "zudaz_engine/runtime/model.h"
#include "zudaz_engine/types/oclintf.h"

namespace Zudaz {

struct IZudaz;

// What an environment's Bind binds.
struct TZudazBindParts {
  Ref<ZudazTypes::IOCLSequence> parameters;
  Ref<IOCLModel> model;
  Ref<ZudazLib::IOCLLib> lib;
};

struct TZudazEngineHooks {
  // Every built-in type, once per process (RegisterZudazTypes).
  void (*declareTypes)();
  // The source compiled by a fresh parser object and run against the model
  // and parameter under the language version (IZudazParser::RunVersioned).
  void (*runVersioned)(const std::string& source, const Ref<IOCLModel>& model, const Ref<ZudazTypes::IOCLAny>& parameter,
                       uint8_t version, Ref<ZudazTypes::IOCLAny>& result);
  // The source compiled by a fresh parser object and run over the default
  // model of no message (IZudazParser::RunWithMessage).
  void (*runText)(const std::string& source, Ref<ZudazTypes::IOCLAny>& result);
  // The environment's default model over the message and history texts.
  Ref<IOCLModel> (*newDefaultModel)(const std::string& messageText, const std::string& historyText);
  // Adds the predefined variables over the parts to the environment's
  // current scope.
  void (*bindPredefined)(IZudaz& environment, const TZudazBindParts& parts);
};

// Keeps the caller's hooks, which must outlive every use.
void InstallZudazEngineHooks(const TZudazEngineHooks& hooks);
// The installed hooks; EZudazException while RegisterZudazEngine has not run.
const TZudazEngineHooks& ZudazEngineHooks();

}  // namespace Zudaz
