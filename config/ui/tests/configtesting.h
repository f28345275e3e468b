#pragma once
// Shared by the editor tests: pages that log every call of the page contract
// into one call log, a page class without the contract, the fake login's
// state, and a recorder of message boxes.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "config/ui/configeditor.h"
#include "framework/ui/messagebox.h"
#include "framework/ui/qttext.h"
#include "platform/dialogs.h"

inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

// What the refusing page does when asked to deactivate.
enum class TRefusal { None, WithMessage, Silent };
inline TRefusal& Refusal() {
  static TRefusal refusal = TRefusal::WithMessage;
  return refusal;
}

// A page with a label and an edit; "<Name>.<Operation>" for every call,
// "<Name>.Free" when a page the editor gave its framework goes (the
// instances it only makes to measure are not logged).
class TLogPage : public TConfigPage {
 public:
  explicit TLogPage(const std::string& name) : name_(name) {
    setObjectName(ToQString(name));
    resize(300, 200);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQString("Settings of " + name)));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edValue");
    edit_->setText(ToQString("value of " + name));
    layout->addWidget(edit_);
    layout->addStretch(1);
  }
  ~TLogPage() override {
    if (given_) Log("Free");
  }

  void Save() override { Log("Save"); }
  void Cancel() override { Log("Cancel"); }
  void Help() override { Log("Help"); }
  void SetController(TConfigController* controller) override {
    controller_ = controller;
    Log("SetController");
  }
  void Activate() override { Log("Activate"); }
  void Deactivate() override { Log("Deactivate"); }
  void GetFramework(Ref<IFramework>& framework) override { framework = framework_; }
  int32_t GetEditorValue() override { return 0; }
  void SetFramework(const Ref<IFramework>& framework) override {
    framework_ = framework;
    given_ = true;
    Log("SetFramework");
  }
  void SetData(TObject* data) override {
    data_ = data;
    Log("SetData");
  }

  // The user changes / reverts the page.
  void Edit() { controller_->AddModifiedFrame(this); }
  void Revert() { controller_->RemoveModifiedFrame(this); }
  TConfigController* Controller() const { return controller_; }
  TObject* Data() const { return data_; }
  const Ref<IFramework>& Framework() const { return framework_; }

 protected:
  void Log(const std::string& op) { CallLog().push_back(name_ + "." + op); }
  bool given_ = false;

 private:
  std::string name_;
  QLineEdit* edit_;
  TConfigController* controller_ = nullptr;
  TObject* data_ = nullptr;
  Ref<IFramework> framework_;
};

struct TPageA : TLogPage {
  TPageA() : TLogPage("A") {}
};
struct TPageB : TLogPage {
  TPageB() : TLogPage("B") {}
};
// Refuses to be left as Refusal() says.
struct TRefusingPage : TLogPage {
  TRefusingPage() : TLogPage("R") {}
  void Deactivate() override {
    TLogPage::Deactivate();
    if (Refusal() == TRefusal::WithMessage) throw Exception("Finish this page first");
    if (Refusal() == TRefusal::Silent) throw EAbort();
  }
};
// A widget class without the contract.
struct TNoContractPage : QWidget {};

inline void RegisterTestPages() {
  RegisterConfigPage<TPageA>();
  RegisterConfigPage<TPageB>();
  RegisterConfigPage<TRefusingPage>();
  RegisterConfigPage<TNoContractPage>();
}

// Every message box: "caption|text".
class BoxRecorder {
 public:
  BoxRecorder() {
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) {
      boxes_.push_back(text);
      flags_.push_back(flags);
      (void)caption;
      return IDOK;
    });
  }
  ~BoxRecorder() { SetMessageBoxHook(QtMessageBox); }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  const std::vector<uint32_t>& Flags() const { return flags_; }

 private:
  std::vector<std::string> boxes_;
  std::vector<uint32_t> flags_;
};

inline void Click(QWidget* form, const char* name) {
  auto* button = form->findChild<QPushButton*>(name);
  if (button) button->click();
}
