/*
 * Edits the log and e-mail settings, moving each value directly between its control and its key in
 * the storage. No copy is kept besides the controls, so Check and Write both read what the user
 * sees. Check runs first and covers the two addresses and the SMTP host; the numbers are held in
 * range by their spin boxes.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>

#include "framework/core/checksums.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/smtpclient.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

using namespace pageparts;

TfraLogging::TfraLogging() {
  setObjectName(kLoggingFrame);
  auto* form = new QFormLayout(this);
  // Below 2 the log would drop errors.
  edLogLevel_ = NewSpin(this, "edLogLevel", 2, 9);
  edLogMaxSize_ = NewSpin(this, "edLogMaxSize", 1, 2000000000);
  edLogMaxParts_ = NewSpin(this, "edLogMaxParts", 1, 1000);
  edLogSetup_ = NewEdit(this, "edLogSetup");
  edSQLLog_ = NewEdit(this, "edSQLLog");
  edAdmin_ = NewEdit(this, "edAdmin");
  edFrom_ = NewEdit(this, "edFrom");
  edSMTPHost_ = NewEdit(this, "edSMTPHost");
  form->addRow("Log level", edLogLevel_);
  form->addRow("Log file size", edLogMaxSize_);
  form->addRow("Log file parts", edLogMaxParts_);
  form->addRow("Log setup", edLogSetup_);
  form->addRow("SQL log", edSQLLog_);
  form->addRow("Administrator e-mail", edAdmin_);
  form->addRow("Sender e-mail", edFrom_);
  form->addRow("SMTP host", edSMTPHost_);
  // Connected after the ranges are set: a new spin box holds 0, and setRange(2, 9) moves it to 2,
  // which is not a user's edit.
  for (QSpinBox* spin : {edLogLevel_, edLogMaxSize_, edLogMaxParts_})
    connect(spin, &QSpinBox::valueChanged, this, [this] { Changed(); });
  for (QLineEdit* edit : {edLogSetup_, edSQLLog_, edAdmin_, edFrom_, edSMTPHost_})
    connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void TfraLogging::Load(IebStorage& storage) {
  // The spin box clamps what it is given: a stored level of 0 shows as 2 and 12 as 9. Loading does
  // not mark the page modified, so the stored number stays until some edit leads to a save.
  edLogLevel_->setValue(storage.ReadInteger("GENERAL", "LOGLEVEL", 2));
  edLogMaxSize_->setValue(storage.ReadInteger("GENERAL", "LOGMAXSIZE", 4000));
  edLogMaxParts_->setValue(storage.ReadInteger("GENERAL", "LOGMAXPARTS", 3));
  edLogSetup_->setText(ToQString(storage.ReadString("GENERAL", "LOGSETUP", "")));
  edSQLLog_->setText(ToQString(storage.ReadString("GENERAL", "SQL_LOG", "")));
  edAdmin_->setText(ToQString(storage.ReadString("EMAIL", "ADMIN", "")));
  edFrom_->setText(ToQString(storage.ReadString("EMAIL", "FROM", "")));
  edSMTPHost_->setText(ToQString(storage.ReadString("EMAIL", "SMTPHOST", "")));
}

void TfraLogging::Check(TebErrorHandler& errors) {
  for (auto [field, edit] : {std::pair<const char*, QLineEdit*>{"Administrator e-mail", edAdmin_}, {"Sender e-mail", edFrom_}}) {
    const std::string address = Text(edit);
    // Blank is allowed. Each bad address gets its own entry, so one refused save can name both.
    if (!address.empty() && !CheckEmailAddress(address))
      errors.AddError(std::string(field) + ": " + address + " is not an e-mail address", kErrorSeverity);
  }
  // The e-mail thread reads the host with the same parser; one it refuses sends nothing.
  if (const std::string host = Text(edSMTPHost_); !host.empty()) {
    try {
      // Called only for its exception; the result is dropped. Any other exception type leaves Save
      // before anything is written.
      ParseSmtpHost(host);
    } catch (const ESmtpHostError& e) {
      errors.AddError("SMTP host: " + e.Message(), kErrorSeverity);
    }
  }
}

void TfraLogging::Write(IebStorage& storage) {
  storage.WriteInteger("GENERAL", "LOGLEVEL", edLogLevel_->value());
  storage.WriteInteger("GENERAL", "LOGMAXSIZE", edLogMaxSize_->value());
  storage.WriteInteger("GENERAL", "LOGMAXPARTS", edLogMaxParts_->value());
  // Text trims, so a field holding only spaces is stored as empty.
  storage.WriteString("GENERAL", "LOGSETUP", Text(edLogSetup_));
  storage.WriteString("GENERAL", "SQL_LOG", Text(edSQLLog_));
  storage.WriteString("EMAIL", "ADMIN", Text(edAdmin_));
  storage.WriteString("EMAIL", "FROM", Text(edFrom_));
  storage.WriteString("EMAIL", "SMTPHOST", Text(edSMTPHost_));
  // Comes after all eight writes, so the hook runs once the whole set has been handed to the
  // storage. Save calls UpdateFile when Write returns.
  CallLoggingSavedHook();
}
