#pragma once
// The ZUDAZ type "GLIFDecisionResult": the outcome of a guideline decision,
// its question, Boolean answer, reason and integer weight. Hosts fill it
// through the setters, which keep the very values given; programs read the
// four members as read-only properties.
//
//   Ref<IOCLGLIFDecisionResult> d(new TOCLGLIFDecisionResult);
//   d->SetAnswer(GetZudazGlobals()->GetTrue());
//   d->GetAnswer();                           // the same object
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

struct IOCLGLIFDecisionResult : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{1637222F-E9A5-4E53-87B7-73F1C6C2FC37}");
  using Parent = IOCLAny;
  // Absent until set.
  virtual Ref<IOCLAny> GetAnswer() = 0;
  virtual Ref<IOCLAny> GetQuestion() = 0;
  virtual Ref<IOCLAny> GetReason() = 0;
  virtual Ref<IOCLAny> GetWeight() = 0;
  virtual void SetAnswer(const Ref<IOCLAny>& value) = 0;
  virtual void SetQuestion(const Ref<IOCLAny>& value) = 0;
  virtual void SetReason(const Ref<IOCLAny>& value) = 0;
  virtual void SetWeight(const Ref<IOCLAny>& value) = 0;
};

class TOCLGLIFDecisionResult : public ImplementsValue<TOCLAny, IOCLGLIFDecisionResult> {
 public:
  // Declares the type and keeps it for GetZudazType.
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "GLIFDecisionResult"; }

  Ref<IOCLAny> GetAnswer() override { return answer_; }
  Ref<IOCLAny> GetQuestion() override { return question_; }
  Ref<IOCLAny> GetReason() override { return reason_; }
  Ref<IOCLAny> GetWeight() override { return weight_; }
  void SetAnswer(const Ref<IOCLAny>& value) override { answer_ = value; }
  void SetQuestion(const Ref<IOCLAny>& value) override { question_ = value; }
  void SetReason(const Ref<IOCLAny>& value) override { reason_ = value; }
  void SetWeight(const Ref<IOCLAny>& value) override { weight_ = value; }

 private:
  Ref<IOCLAny> answer_;
  Ref<IOCLAny> question_;
  Ref<IOCLAny> reason_;
  Ref<IOCLAny> weight_;
};

inline const TZudazValueClass kOCLGLIFDecisionResultClass{"TOCLGLIFDecisionResult",
                                                          &TOCLAny::New<TOCLGLIFDecisionResult>};

}  // namespace Zudaz
