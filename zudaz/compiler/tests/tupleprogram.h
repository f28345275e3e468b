#pragma once
// Compiles ZUDAZ programs against a tuple context class and runs them: the
// test fixture's part shared by the compiler's tests and those of the model
// libraries. The context class lives in a package of its own, entered into
// the registry's globals while the object lives.
//
//   TTupleProgram program("Model", "Visit", {{"weight", TPQ::ClassSymbol}});
//   std::string answer = program.Run("weight >= factory.PQ(1, 'kg')", {{"weight", weight}});
//   Ref<IOCLAny> results = program.Results();   // the results tuple of that run
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"

class TTupleProgram {
 public:
  struct TProperty {
    const char* name;
    Ref<IRTTIClass> cls;
  };
  struct TValue {
    const char* name;
    Ref<IOCLAny> value;
  };
  // A defined value's text in Run's answer.
  using TDescribe = std::function<std::string(const Ref<IOCLAny>& value)>;

  TTupleProgram(const std::string& package, const std::string& context, std::initializer_list<TProperty> properties)
      : contextName_(context) {
    ClearZudazPackageCache();
    package_ = new TRTTIPackage(package);
    OCLClassRegistry().Globals()->AddMember(package_);
    context_ = new TRTTIClass(context, OCLSystemClass(scTuple));
    context_->SetIsTuple(true);
    context_->SetResolved(true);
    package_->AddMember(context_);
    for (const TProperty& p : properties) context_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(p.name, p.cls)));
  }
  ~TTupleProgram() {
    compilers_.clear();
    context_->Clear();
    Ref<IRTTIElementList> members = OCLClassRegistry().Globals()->GetMembers();
    members->Delete(members->IndexOf(package_));
    ClearZudazPackageCache();
  }
  TTupleProgram(const TTupleProgram&) = delete;
  TTupleProgram& operator=(const TTupleProgram&) = delete;

  // Where imports are looked for; none by default.
  void SetSearchPath(const std::string& path) { searchPath_ = path; }
  void SetDescribe(TDescribe describe) { describe_ = std::move(describe); }
  Ref<IRTTIClass> Context() const { return context_; }
  Ref<TRTTIPackage> Package() const { return package_; }

  // The source after imports and "context <class>"; false with the
  // messages in Messages() when it does not compile without errors.
  bool Compile(const std::string& source, const std::string& imports = "") {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.NoOutputFiles = true;
    c.SearchPath = searchPath_;
    return compilers_.back()->ParseString(imports + "context " + contextName_ + "\n" + source) && c.ErrorCount == 0;
  }
  // A context object holding values.
  Ref<IOCLAny> NewContext(const std::vector<TValue>& values) const {
    Ref<IOCLAny> context = NewOCLValue(OCLValueClasses().tuple, context_, true);
    for (const TValue& v : values) context->SetPropertyByName(v.name, v.value);
    return context;
  }
  // The last compiled program run on a context holding values; its results
  // tuple then in Results().
  Ref<IOCLAny> Execute(const std::vector<TValue>& values) { return ExecuteOn(Compiler(), NewContext(values)); }
  // The program of a compiler of the caller's own (one that searches a
  // folder or writes files, say) run the same way.
  Ref<IOCLAny> ExecuteOn(Zudaz_rev2a_norwYaccClass& compiler, const Ref<IOCLAny>& context) {
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    results_ = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    return compiler.CreateVM()->Execute(context, results_);
  }
  // "does not compile: <messages>", "absent", "undefined(<message>)" or the
  // value described.
  std::string Run(const std::string& source, const std::vector<TValue>& values = {}, const std::string& imports = "") {
    if (!Compile(source, imports)) return "does not compile: " + messages_.Text();
    return Text(Execute(values));
  }
  std::string Text(const Ref<IOCLAny>& value) const {
    if (!value) return "absent";
    if (value->GetunDefined()) return "undefined(" + value->GetExceptionMessage() + ")";
    return describe_ ? describe_(value) : value->GetasString();
  }
  // A property of the last run's results tuple, as Run answers it.
  std::string Result(const std::string& name) const {
    return results_ ? Text(As<IOCLAny>(results_->GetPropertyByName(name))) : "absent";
  }
  Ref<IOCLAny> Results() const { return results_; }
  const TStringList& Messages() const { return messages_; }
  Zudaz_rev2a_norwYaccClass& Compiler() { return *compilers_.back()->GetCompiler(); }

 private:
  std::string contextName_;
  std::string searchPath_ = "/nonexistent";
  TDescribe describe_;
  Ref<TRTTIPackage> package_;
  Ref<IRTTIClass> context_;
  // Kept while the object lives: the programs' values may refer to their classes.
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
  TStringList messages_;
  Ref<IOCLAny> results_;
};
