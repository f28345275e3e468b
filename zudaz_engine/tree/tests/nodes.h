#pragma once
// Shorthands for the tree tests: literal and variable nodes over real
// values, a node that records when it runs, a value's display for tables,
// the outcome of running something (its value or the exception's class and
// message), and the strict-statements feature set for one scope.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/types/trace.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/tree/expr.h"
#include "zudaz_engine/tree/statements.h"

namespace zudaz_tree_test {

using namespace ZudazTypes;
using namespace ZudazExpr;
using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;

using Node = Ref<IZudazExpression>;
using Statement = Ref<IZudazStatement>;

inline TZudazTypeVariables& Types() { return ZudazTypeVariables(); }

inline Ref<IOCLAny> Int(int64_t v) { return TOCLInteger::CreateWithValue(v); }
inline Ref<IOCLAny> Str(const std::string& s) { return TOCLString::CreateWithText(s); }
inline Ref<IOCLAny> Bool(TOCLBool b) { return TOCLBoolean::CreateWithValue(b); }
inline Ref<IOCLAny> UndefinedBool() { return Zudaz::TOCLAny::CreateUndefined<TOCLBoolean>(); }
inline Ref<IOCLAny> UndefinedInt() { return Zudaz::TOCLAny::CreateUndefined<TOCLInteger>(); }
inline Ref<IOCLAny> Undefined(const std::string& message = "") {
  return ZudazCollection::TOCLUndefined::CreateWithMessage(message);
}

inline Node Lit(Ref<IOCLAny> v) { return Node(new TZudazLiteral(std::move(v))); }
inline Node LitInt(int64_t v) { return Lit(Int(v)); }

inline Ref<Zudaz::IZudazVariable> Var(Ref<IZudazType> type, Ref<IOCLAny> value = {}) {
  return Ref<Zudaz::IZudazVariable>(new Zudaz::TZudazVariable(std::move(type), std::move(value)));
}
inline Node Load(const Ref<Zudaz::IZudazVariable>& v) { return Node(new TZudazLoadVar(v)); }

template <class T>
Node Two(Node left, Node right, Ref<IZudazType> type = {}) {
  return Node(new T(std::move(left), std::move(type), std::move(right)));
}
template <class T>
Node One(Node operand, Ref<IZudazType> type = {}) {
  return Node(new T(std::move(operand), std::move(type)));
}

inline Ref<IZudazExpressionList> List(std::vector<Node> items) {
  Ref<IZudazExpressionList> list(new TZudazExpressionList);
  for (Node& n : items) list->Add(n);
  return list;
}

// Delivers a fixed value and appends its tag to a shared log when it runs.
class TRecordingNode : public TZudazExpression {
 public:
  TRecordingNode(std::string tag, Ref<IOCLAny> value, std::vector<std::string>& log)
      : TZudazExpression(value->GetZudazType()), tag_(std::move(tag)), value_(std::move(value)), log_(log) {}
  Ref<IOCLAny> Evaluate() override {
    log_.push_back(tag_);
    return value_;
  }

 private:
  std::string tag_;
  Ref<IOCLAny> value_;
  std::vector<std::string>& log_;
};

// "U Boolean" for an undefined value of a class, the text of anything else
// (the undefined value shows "<undefined> (message)"); "-" for none.
inline std::string Show(const Ref<IOCLAny>& v) {
  if (!v) return "-";
  if (v->IsUndefined() && v->GetTypeName() != "Undefined") return "U " + v->GetTypeName();
  return v->AsString();
}

// The shown value, or "!" with the exception's class and message.
inline std::string Outcome(const std::function<Ref<IOCLAny>()>& run) {
  try {
    return Show(run());
  } catch (const Exception& e) {
    return "!" + e.ClassName() + ": " + e.Message();
  }
}

// Turns the calling thread's strict statements on or off for the scope
// (no language version has them).
class TStrictScope {
 public:
  explicit TStrictScope(bool on) {
    const uint8_t bit = 1u << Zudaz::kFeatureStrictStatements;
    const uint8_t features = Zudaz::GetLanguageState().features;
    previous_ = Zudaz::SetLanguageFeaturesForTesting(on ? features | bit : features & ~bit);
  }
  ~TStrictScope() { Zudaz::SetLanguageFeaturesForTesting(previous_); }
  TStrictScope(const TStrictScope&) = delete;
  TStrictScope& operator=(const TStrictScope&) = delete;

 private:
  uint8_t previous_;
};

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override { Zudaz::RegisterZudazTypes(); }
};

}  // namespace zudaz_tree_test
