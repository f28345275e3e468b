#pragma once
// ZUDAZ programs compiled from text against the registry that holds the
// record service's classes, run on a context value, their lets read back
// from the results tuple.
#include <fstream>
#include <sstream>

#include "framework/xml/xmltext.h"
#include "platform/streams.h"
#include "proxy_fixture.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/zudazvm.h"

namespace stavreltest {

inline std::string ReplyFixture(const std::string& name) {
  std::ifstream in(std::string(STAVREL_REPLIES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Ref<IRTTIClass> StavrelClassNamed(const std::string& name) {
  Ref<IRTTIScope> package = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
  return package ? Supports<IRTTIClass>(package->Lookup(name, IRTTIClass::IID)) : Ref<IRTTIClass>();
}

// A reply fixture read into the named class, as the GET proxy reads it.
inline Ref<IOCLAny> ReadReply(const std::string& cls, const std::string& file) {
  TStringStream in(ReplyFixture(file));
  Ref<IXMLTextReader> reader(new TXMLTextReader(in));
  return TOCLAny::CreateFromXML(StavrelClassNamed(cls), reader);
}

// A result's text: "undefined(<message>)", "null" for an absent value, else
// its asString.
inline std::string ResultText(const Ref<IOCLAny>& results, const std::string& name) {
  Ref<IOCLAny> v = As<IOCLAny>(results->GetPropertyByName(name));
  if (!v) return "null";
  if (v->GetunDefined()) return "undefined(" + v->GetExceptionMessage() + ")";
  return v->GetasString();
}

class StavrelProgram : public StavrelProxy {
 protected:
  void SetUp() override {
    StavrelProxy::SetUp();
    ClearZudazPackageCache();
  }
  void TearDown() override {
    compilers_.clear();
    ClearZudazPackageCache();
    StavrelProxy::TearDown();
  }

  // The compiled program's machine, its code generated once; nothing when
  // it does not compile (its messages in Messages()). The preamble goes
  // ahead of the context line (a package's text).
  Ref<IZudazVM> Compile(const std::string& source, const std::string& context, const std::string& preamble = "") {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.NoOutputFiles = true;
    c.SearchPath = "/nonexistent";
    const bool parsed = compilers_.back()->ParseString(preamble + "context " + context + "\n" + source);
    if (!parsed || c.ErrorCount > 0) return nullptr;
    return c.CreateVM();
  }

  // The results tuple of a compiled program run on the context value.
  static Ref<IOCLAny> Execute(const Ref<IZudazVM>& program, const Ref<IOCLAny>& context) {
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    program->Execute(context, results);
    return results;
  }

  // Compiled and run; absent (with a failure) when it does not compile.
  Ref<IOCLAny> Run(const std::string& source, const std::string& context, const Ref<IOCLAny>& value,
                   const std::string& preamble = "") {
    Ref<IZudazVM> program = Compile(source, context, preamble);
    EXPECT_TRUE(program) << source << "\n" << messages_.Text();
    return program ? Execute(program, value) : Ref<IOCLAny>();
  }

  // Drops the compiled programs and with them what they hold.
  void ClearCompilers() { compilers_.clear(); }

  std::string Messages() { return messages_.Text(); }

 private:
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
  TStringList messages_;
};

}  // namespace stavreltest
