#pragma once
// The transport's configuration pages. Each follows the editor's page
// contract: SetData loads the stored settings, an edit marks the page
// modified, Save writes only a modified page and refuses bad input through
// the page's error handler, naming the field (the dialog, then EAbort, so
// the editor stays open).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "config/ui/configeditor.h"
#include "framework/ui/errorhandler.h"
#include "transport/serverdefs.h"

// Shared by the pages: the contract's bookkeeping.
class TTransportConfigPage : public TConfigPage {
 public:
  TTransportConfigPage();
  void Cancel() override {}
  // The page's configuration help page, as the list editor's Help opens it.
  void Help() override;
  void SetController(TConfigController* controller) override { controller_ = controller; }
  void Activate() override {}
  void Deactivate() override {}
  void GetFramework(Ref<IFramework>& framework) override { framework = framework_; }
  int32_t GetEditorValue() override { return 0; }
  void SetFramework(const Ref<IFramework>& framework) override { framework_ = framework; }
  void SetData(TObject*) override { Reload(); }
  void Save() override;

  bool Modified() const { return modified_; }
  // The entries of the last refused save.
  TebErrorHandler& Errors() { return *errors_; }
  // Fills the controls from the store.
  void Reload();

 protected:
  // The user changed something.
  void Changed();
  Ref<IebStorage> Storage() const;
  virtual void Load(IebStorage& storage) = 0;
  // Adds an entry for each bad field.
  virtual void Check(TebErrorHandler& errors) = 0;
  virtual void Write(IebStorage& storage) = 0;

  bool loading_ = false;

 private:
  Ref<IFramework> framework_;
  TConfigController* controller_ = nullptr;
  std::unique_ptr<TebErrorHandler> errors_;
  bool modified_ = false;
};

// The messaging servers ([HL7SERVER\<name>]) and the default server or group.
class TfraServerSetup : public TTransportConfigPage {
 public:
  TfraServerSetup();
  // The buttons without their name prompts.
  void AddServer(const std::string& name);
  void RenameServer(const std::string& name);
  void DeleteServer();
  // Connects to the selected server and shows the outcome in lblTestResult.
  void TestServer();

 protected:
  void Load(IebStorage& storage) override;
  void Check(TebErrorHandler& errors) override;
  void Write(IebStorage& storage) override;

 private:
  struct TServer {
    std::string Stored;  // the section's name when loaded; empty for a new one
    std::string Name, Host, Port, Protocol, Path, Encryption, KeyName, SigningKey, Timeout, MaxReply;
  };
  void ShowServer(int index);
  void KeepServer();
  void FillDefaults();
  // The name a stored server goes by once saved: its new one when renamed.
  std::string RenamedTo(const std::string& name) const;
  // The stored groups and this page's servers and default as the save
  // would leave them, renames carried through.
  THL7DefinitionNames NamesAfterSave(IebStorage& storage) const;

  std::vector<TServer> servers_;
  std::vector<std::string> deleted_;
  int current_ = -1;
  QListWidget* lbServers_;
  QLineEdit *edHost_, *edPort_, *edPath_, *edKeyName_, *edSigningKey_, *edTimeout_, *edMaxReply_;
  QComboBox *cbProtocol_, *cbEncryption_, *cbDefault_;
  QLabel* lblTestResult_;
  QLabel* lblQueueRenamed_;  // what the last save did to the offline queue
};

// The server groups ([HL7GROUP\<name>]): members in order, MASTER and SECOND.
class TfraServerGroups : public TTransportConfigPage {
 public:
  TfraServerGroups();
  void AddGroup(const std::string& name);
  void DeleteGroup();
  // Adds the server chosen in cbServer to the selected group's members.
  void AddMember();
  void RemoveMember();
  void MoveMember(int delta);

 protected:
  void Load(IebStorage& storage) override;
  void Check(TebErrorHandler& errors) override;
  void Write(IebStorage& storage) override;

 private:
  struct TGroup {
    std::string Stored, Name, Master, Second;
    std::vector<std::string> Members;
  };
  void ShowGroup(int index);
  void KeepGroup();

  std::vector<TGroup> groups_;
  std::vector<std::string> deleted_, servers_;
  int current_ = -1;
  QListWidget *lbGroups_, *lbMembers_;
  QComboBox *cbServer_, *cbMaster_, *cbSecond_;
};

// The servers particular traffic goes to (SERVER section): each server key
// offers the defined servers and groups, the cancer registry's keys are HL7 text.
class TfraSpecificServers : public TTransportConfigPage {
 public:
  TfraSpecificServers();

 protected:
  void Load(IebStorage& storage) override;
  // A server key names a defined server or group, or nothing.
  void Check(TebErrorHandler& errors) override;
  void Write(IebStorage& storage) override;

 private:
  struct TField {
    const char* Key;
    const char* Caption;
    QWidget* Control;  // a QComboBox for a server, a QLineEdit otherwise
  };
  std::vector<TField> fields_;
};

// The log settings (GENERAL) and the administrator's e-mail (EMAIL).
class TfraLogging : public TTransportConfigPage {
 public:
  TfraLogging();

 protected:
  void Load(IebStorage& storage) override;
  void Check(TebErrorHandler& errors) override;
  void Write(IebStorage& storage) override;

 private:
  QSpinBox *edLogLevel_, *edLogMaxSize_, *edLogMaxParts_;
  QLineEdit *edLogSetup_, *edSQLLog_, *edAdmin_, *edFrom_, *edSMTPHost_;
};

// The automatic upgrade (UPGRADE_CONFIG, through IUpgradeConfig): whether
// the program asks a server for upgrades, whether it asks the user before
// downloading, which server or group (blank: the default) and how often,
// shown as days and hours and stored as hours.
class TfraAutoUpgrade : public TTransportConfigPage {
 public:
  TfraAutoUpgrade();

 protected:
  void Load(IebStorage& storage) override;
  void Check(TebErrorHandler& errors) override;
  void Write(IebStorage& storage) override;

 private:
  Ref<IUpgradeConfig> Config();

  QCheckBox *cbEnabled_, *cbPromptUser_;
  QComboBox* cbServer_;
  QSpinBox *edDays_, *edHours_;
};
