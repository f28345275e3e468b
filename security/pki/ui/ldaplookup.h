#pragma once
// The national PKI directory's person search: the modal form "HIC Directory
// Lookup" (TFrmHicLdapLookup) and TLdapLookup, which shows it and hands back
// a copy of the chosen entry that stays valid for the component's life.
//
//   TLdapLookup lookup;
//   if (lookup.Execute()) Import(lookup.Selected()->GetValue("userCertificate;binary", 0));
//
// The server comes from the PKI settings unless one is given (the tests').
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "security/pki/directory/hicldap.h"

class QAction;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TFrmHicLdapLookup : public QDialog {
 public:
  explicit TFrmHicLdapLookup(QWidget* parent = nullptr, std::optional<THicLdapServer> server = {});
  ~TFrmHicLdapLookup() override;

  QLabel* lbSearchType;
  QLabel* Label3;
  QComboBox* cbxIdentifier;
  QLineEdit* Edit1;
  QLabel* Label2;
  QLineEdit* edMatches;
  QPushButton* sbELookup;
  QTreeWidget* PkiDirectoryView;
  QDialogButtonBox* ebDialogButtons;
  QAction* LookupAction;
  QAction* AcceptFormAction;
  QAction* CancelAction;

  int SelectedIndex = -1;
  // 0: no results shown, 1: results shown.
  uint8_t ResultState = 0;
  bool Busy = false;

  QPushButton* OKButton() const;
  // The data of the selected list item; null without results.
  ldapEntry* SelectedEntry() const;
  // Runs the search of the search type over Edit1's text; a failure is shown
  // as an error and leaves the list empty.
  void ExecuteLookup();
  void Accept();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void SearchTypeChanged(int index);
  void ClearResults();
  void UpdateActions();
  void FitColumns();
  void SavePlacement();
  void Lookup();

  std::optional<THicLdapServer> server_;
  std::unique_ptr<THicLdap> lookup_;
  bool placementSaved_ = false;
};

class TLdapLookup {
 public:
  explicit TLdapLookup(std::optional<THicLdapServer> server = {}) : server_(std::move(server)) {}
  // Shows the form modally; on OK keeps a copy of the chosen entry.
  bool Execute();
  ldapEntry* Selected() const { return selected_; }
  // The form while Execute shows it.
  TFrmHicLdapLookup* Form() const { return form_; }

 private:
  std::optional<THicLdapServer> server_;
  TFrmHicLdapLookup* form_ = nullptr;
  ldapEntry* selected_ = nullptr;
  std::vector<std::unique_ptr<ldapEntry>> kept_;
};
