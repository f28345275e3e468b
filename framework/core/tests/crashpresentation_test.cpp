// How the process factory presents what reaches the crash reporter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/emailmanager.h"
#include "framework/core/exceptions.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/streams.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the mailer and records the texts. The records live in the fixture and are held by
// reference, because a new object is made for each request and may be gone before the test looks.
class TFakeMail : public Implements<TebInterfacedObject, IEMailManager> {
 public:
  explicit TFakeMail(std::vector<std::string>& sent) : sent_(sent) {}
  void SendAdminMessage(const std::string& text, const std::string& attachment) override {
    // The report has to travel in the message text itself, with no file attached.
    EXPECT_EQ(attachment, "");
    sent_.push_back(text);
  }
  void SendMail(const std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
                bool) override {
    ADD_FAILURE() << "the crash reporter sends through SendAdminMessage";
  }

 private:
  std::vector<std::string>& sent_;
};

// Redirects the outlets of the crash reporter (report folder, message box and mailer) to places
// the tests can inspect. The hooks are process-wide, so SetUp and TearDown must stay a matching
// pair.
class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers exist once the factory does. Without this call HandleException would have none
    // of the factory's handlers to consult, and the tables below would not hold.
    ASSERT_NE(E_Factory(), nullptr);  // registers its handlers
    fs::create_directories(dir_);
    SetCrashReportFolder(dir_.string());
    // Returning IDOK at once keeps a dialog from waiting for a user during the run.
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t flags) {
      EXPECT_EQ(flags, MB_OK | MB_ICONINFORMATION);
      dialogs_.push_back(text);
      return IDOK;
    });
    SetEMailManagerSource([this] { return Ref<IEMailManager>(new TFakeMail(mails_)); });
  }
  void TearDown() override {
    // The hooks capture this fixture and the factory outlives it, so they must go before the
    // fixture does; a later exception would otherwise call into a destroyed object.
    SetEMailManagerSource({});
    SetMessageBoxHook({});
    SetCrashReportFolder("");
    // Comes after the report folder has been reset, so that the reporter no longer points at a
    // removed directory.
    fs::remove_all(dir_);
  }
  // Counts directory entries. Reports pile up over the rows of one test, so callers compare with a
  // count taken beforehand.
  size_t ReportCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir_ = fs::path(testing::TempDir()) / ("presentation_" + std::to_string(::getpid()));
  std::vector<std::string> dialogs_, mails_;
};

// Makes an exception that carries the tier it came from, which decides the heading put before the
// message in the dialog.
EHL7Exception At(TApplicationTier tier, const std::string& message) {
  EHL7Exception e(message);
  e.SetLocation(tier);
  return e;
}

// Makes an ENativeError that carries the name of another exception class. The presentation goes by
// that name: with "eabort" nothing is shown, stored or sent.
ENativeError Wrapped(const std::string& nativeClass) {
  ENativeError e("Operation aborted");
  e.SetNativeClassName(nativeClass);
  return e;
}

TEST_F(Presentation, MainThreadDialogsReportsAndMailOnlyForForeignExceptions) {
  struct Row {
    const char* what;
    std::exception_ptr e;
    bool mainThread;
    std::vector<std::string> dialogs;
    bool report;
    bool mailed;
  };
  // On the main thread a family exception is shown and leaves no report, while a foreign one is
  // reported and mailed without a dialog. EPKIException gets all three. A worker thread shows no
  // dialog, so there even a family exception leaves a report, though no mail.
  // std::make_exception_ptr copies by static type, so each row throws exactly the type it names.
  const std::vector<Row> rows = {
      {"family on the client", std::make_exception_ptr(EHL7ConfigError("No server")), true, {"No server"}, false, false},
      {"family from the server", std::make_exception_ptr(At(atServer, "Denied")), true,
       {"Server reports an error\r\n\r\nDenied"}, false, false},
      {"family from the database", std::make_exception_ptr(At(atDatabase, "Locked")), true,
       {"Database reports an error\r\n\r\nLocked"}, false, false},
      {"a wrapped abort", std::make_exception_ptr(Wrapped("eabort")), true, {}, false, false},
      {"a PKI failure", std::make_exception_ptr(EPKIException("No token")), true, {"No token"}, true, true},
      {"foreign", std::make_exception_ptr(EConvertError("bad number")), true, {}, true, true},
      {"family on a worker thread", std::make_exception_ptr(EHL7ConfigError("No server")), false, {}, true, false},
      {"foreign on a worker thread", std::make_exception_ptr(EListError("index")), false, {}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dialogs_.clear();
    mails_.clear();
    const size_t before = ReportCount();
    std::string file;
    if (row.mainThread) {
      file = HandleException(row.e);
    } else {
      // The thread that calls HandleException decides the presentation, so the call itself must
      // run on another thread. The join makes file and the recorded vectors ready to read.
      std::thread([&] { file = HandleException(row.e); }).join();
    }
    EXPECT_EQ(dialogs_, row.dialogs);
    EXPECT_EQ(!file.empty(), row.report);
    EXPECT_EQ(ReportCount(), before + (row.report ? 1 : 0));
    // Has to be an ASSERT: with no mail recorded, the access to mails_[0] below would read past
    // the end.
    ASSERT_EQ(mails_.size(), row.mailed ? 1u : 0u);
    if (row.mailed) {
      EXPECT_NE(mails_[0].find("stack:\n"), std::string::npos);
    }
  }
}

// An empty source means there is no mailer. A foreign exception would be mailed otherwise, so this
// shows that the report does not depend on the sending.
TEST_F(Presentation, WithoutAMailerTheReportStaysOnDisk) {
  SetEMailManagerSource({});
  const std::string file = HandleException(std::make_exception_ptr(EConvertError("bad number")));
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(mails_.empty());
}

// The mailer itself throws here. HandleException is the last stop for an exception, so a failure
// while sending must end inside it and must not cost the caller the report file name.
TEST_F(Presentation, AMailThatCannotBeQueuedLeavesTheReportOnDisk) {
  class TFailingMail : public Implements<TebInterfacedObject, IEMailManager> {
   public:
    void SendAdminMessage(const std::string&, const std::string&) override {
      throw EFCreateError("Cannot create file \"EMAIL_OUT\". No space left on device");
    }
    void SendMail(const std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
                  bool) override {}
  };
  SetEMailManagerSource([] { return Ref<IEMailManager>(new TFailingMail); });
  std::string file;
  EXPECT_NO_THROW(file = HandleException(std::make_exception_ptr(EConvertError("bad number"))));
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(fs::exists(file));
}

// A handler left behind would call into a destroyed factory or show a dialog twice. The inner
// block first proves that two live factories still give one dialog.
TEST_F(Presentation, AFactoryRemovesItsHandlersWhenItGoes) {
  {
    TE_Factory second("v");  // now two factories answer
    HandleException(std::make_exception_ptr(EHL7ConfigError("twice")));
    EXPECT_EQ(dialogs_.size(), 1u);  // the first to take it ends the round
  }
  SetEMailManagerSource({});
  dialogs_.clear();
  // EPKIException suits this check because it goes on to the report after its dialog, whereas a
  // family exception ends the round. A handler left over from second could therefore show it
  // again.
  HandleException(std::make_exception_ptr(EPKIException("once")));
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"once"}));
}

}  // namespace
