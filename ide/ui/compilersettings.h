#pragma once
// TFCompilerSettings: the model search path as an ordered list of folders.
// Created once and reused; SetSearchPath refills the list each time it is
// shown, so Cancel discards the edits.
#include <QDialog>
#include <string>

class QAction;
class QListWidget;
class QPushButton;

class TFCompilerSettings : public QDialog {
  Q_OBJECT

 public:
  explicit TFCompilerSettings(QWidget* parent = nullptr);

  // Search-path text: entries joined by ";", quoted when they hold a blank,
  // a ";", a double quote or a control character.
  void SetSearchPath(const std::string& searchPath);
  std::string GetSearchPath() const;

  QListWidget* lbPathList() const { return list_; }
  QAction* actAddPath() const { return add_; }
  QAction* actRemovePath() const { return remove_; }
  QAction* actMoveUp() const { return up_; }
  QAction* actMoveDown() const { return down_; }

 private:
  void UpdateActions();
  void Exchange(int from, int to);

  QListWidget* list_;
  QAction *add_, *remove_, *up_, *down_;
};

// The one instance the program uses, created on first use.
TFCompilerSettings& FCompilerSettings();
