#pragma once
// The declaration tests' fixture: a fresh class registry with a model
// package (a tuple-backed Patient with name and age, through the shared
// tuple-program fixture, which also runs programs), a temporary folder
// for package sources and model files, a compiler recording its
// diagnostics, and a one-line description of a class to compare graphs by.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "zudaz/compiler/tests/tupleprogram.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/tests/capture.h"

namespace decl_test {

class Declarations : public ::testing::Test {
 protected:
  Declarations() {
    InitOCLClassRegistry();
    program_.reset(new TTupleProgram("Model", "Patient",
                                     {{"name", OCLSystemClass(scString)}, {"age", OCLSystemClass(scInteger)}}));
    model_ = program_->Package();
    patient_ = program_->Context();
    dir_ = std::filesystem::temp_directory_path() / ("zudaz_decl_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~Declarations() override {
    compilers_.clear();
    patient_ = nullptr;
    model_ = nullptr;
    program_.reset();
    ReleaseOCLClassRegistry();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A compiler recording into Messages, searching the folder; one per
  // call, kept until the test ends so that its symbols stay alive.
  Zudaz_rev2a_norwYaccClass& NewCompiler(bool outputFiles = false) {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.KeepParseTree = true;
    c.NoOutputFiles = !outputFiles;
    c.SearchPath = Dir();
    return c;
  }
  // Compiles text with a new compiler.
  Zudaz_rev2a_norwYaccClass& Compile(const std::string& text, bool outputFiles = false) {
    Zudaz_rev2a_norwYaccClass& c = NewCompiler(outputFiles);
    EXPECT_TRUE(compilers_.back()->ParseString(text)) << text;
    return c;
  }
  // Compiles the file with a new compiler that writes its end products.
  Zudaz_rev2a_norwYaccClass& CompileFile(const std::string& fileName) {
    Zudaz_rev2a_norwYaccClass& c = NewCompiler(true);
    c.SourceFileName = PathOf(fileName);
    EXPECT_TRUE(compilers_.back()->ParseFile(PathOf(fileName)));
    return c;
  }

  std::string Dir() const { return dir_.string(); }
  std::string PathOf(const std::string& fileName) const { return (dir_ / fileName).string(); }
  bool Exists(const std::string& fileName) const { return std::filesystem::exists(dir_ / fileName); }
  void Write(const std::string& fileName, const std::string& text) {
    std::filesystem::create_directories((dir_ / fileName).parent_path());
    std::ofstream out(dir_ / fileName, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < messages_.Count(); ++i) lines.push_back(messages_[i]);
    return lines;
  }

  static std::string TypeText(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : "<nil>"; }

  // "Name<Ancestor>" with "[literals]" for an enumeration, "=Actual" for an
  // alias, "?" when unresolved, then "{members}": "x:T", "f(p:T):R", and a
  // "*" after a method with a result value.
  static std::string Describe(const Ref<IRTTIClass>& cls) {
    if (!cls) return "<nil>";
    if (Ref<IRTTIClassAlias> alias = Supports<IRTTIClassAlias>(cls))
      return cls->GetName() + "=" + TypeText(alias->GetActualClass());
    std::string text = cls->GetName() + "<" + TypeText(cls->GetAncestor()) + ">" + (cls->GetResolved() ? "" : "?");
    if (Ref<IRTTIElementList> enums = cls->GetEnums()) {
      text += "[";
      for (int32_t i = 0; i < enums->Count(); ++i) text += (i ? "," : "") + enums->Get(i)->GetName();
      text += "]";
    }
    text += "{";
    Ref<IRTTIElementList> members = cls->GetMembers();
    for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
      Ref<IRTTIElement> member = members->Get(i);
      text += i ? "," : "";
      if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member)) {
        text += member->GetName() + ":" + TypeText(property->GetPropertyType());
      } else if (Ref<IRTTIMethod> method = Supports<IRTTIMethod>(member)) {
        text += member->GetName() + "(";
        Ref<IRTTIElementList> params = method->GetParams();
        for (int32_t j = 0; j < params->Count(); ++j) {
          Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(j));
          text += (j ? "," : "") + params->Get(j)->GetName() + ":" + TypeText(param ? param->GetPropertyType() : nullptr);
        }
        text += "):" + TypeText(method->GetResultType()) + (method->GetResultValue() ? "*" : "");
      } else if (member) {
        text += member->GetName();
      }
    }
    return text + "}";
  }

  // Every member class of the package that is no generic instance, described.
  static std::vector<std::string> Classes(const Ref<IRTTIPackage>& package) {
    std::vector<std::string> out;
    Ref<IRTTIElementList> members = package ? package->GetMembers() : nullptr;
    for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
      if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(i)); cls && cls->GetName().find('(') == std::string::npos)
        out.push_back(Describe(cls));
    return out;
  }

  static Ref<IRTTIPackage> PackageOf(const Zudaz_rev2a_norwYaccClass& c, const std::string& name) {
    return Supports<IRTTIPackage>(c.SymbolTable->FindMember(name, IRTTIPackage::IID));
  }

  TDiagnosticCapture diagnostics_;
  // The model package and its context class; runs programs on a Patient.
  std::unique_ptr<TTupleProgram> program_;
  Ref<TRTTIPackage> model_;
  Ref<IRTTIClass> patient_;
  std::filesystem::path dir_;
  TStringList messages_;
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
};

}  // namespace decl_test
