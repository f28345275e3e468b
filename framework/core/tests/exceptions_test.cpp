/*
 * Checks how TE_Factory turns class names, texts and foreign exceptions into exceptions of the
 * EHL7Exception family, and how it writes an exception as text. Most tests run a table of rows
 * through one raising call; Caught turns what was thrown into an owned copy, whose class is
 * compared by typeid with the one the row expects. The lines ExceptionToText writes are what
 * RaiseFromText reads, so the tests of both directions hold one shared format and must change
 * together. A class keeps its identity on that path only if the factory's class map knows its
 * name; other names arrive as EHL7Exception.
 */
#include "framework/core/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <vector>

#include "framework/core/ebobject.h"

namespace {

// Senders that matter only for their class names: the expected RaisedBy strings spell "TOrderDesk"
// and "TRouter", so a rename here has to be followed in those rows.
class TOrderDesk : public TObject {};
class TRouter : public TObject {};

// Runs f, which must raise, and answers the family exception it raised.
template <class F>
std::unique_ptr<EHL7Exception> Caught(F&& f) {
  // Only the family is caught. An exception of another class leaves this function and is reported
  // by gtest as a failure of the running test.
  try {
    f();
  } catch (const EHL7Exception& e) {
    // The copy has to keep the class that was thrown, because callers look at typeid of the
    // result. Copying e by value into an EHL7Exception would slice it to the root.
    return e.Clone();
  }
  // ADD_FAILURE records the failure but does not stop the test, and callers dereference the result
  // at once, so a plain root exception is returned instead of null.
  ADD_FAILURE() << "nothing of the family was raised";
  return std::make_unique<EHL7Exception>();
}

// The first forty rows are the map's entries, which is what the count of 40 refers to; the rows
// after them probe letter case and names that fall back to EHL7Exception. A class added to the map
// needs a new row and a new count.
TEST(ExceptionFactory, ClassMapHoldsTheFortyNamesAndFallsBackToTheRoot) {
  TE_Factory factory("1.0 [test]");
  EXPECT_EQ(factory.ClassMap().Count(), 40u);

  struct Row {
    const char* name;
    // A type_index because std::type_info cannot be copied into a row.
    std::type_index expected;
  };
  const Row rows[] = {
      {"EHL7Exception", typeid(EHL7Exception)},
      {"EHL7Overloaded", typeid(EHL7Overloaded)},
      {"EHL7ServerNotAccessible", typeid(EHL7ServerNotAccessible)},
      {"EHL7AccessException", typeid(EHL7AccessException)},
      {"EHL7AuthenticationError", typeid(EHL7AuthenticationError)},
      {"EHL7UnknownMessage", typeid(EHL7UnknownMessage)},
      {"EHL7UnknownMethod", typeid(EHL7UnknownMethod)},
      {"ENativeError", typeid(ENativeError)},
      {"EHL7BadExceptionClass", typeid(EHL7BadExceptionClass)},
      {"EHL7EncryptionError", typeid(EHL7EncryptionError)},
      {"EHL7ParserException", typeid(EHL7ParserException)},
      {"EHL7ResponseException", typeid(EHL7ResponseException)},
      {"EHL7ValidationError", typeid(EHL7ValidationError)},
      {"EHL7FailedMethod", typeid(EHL7FailedMethod)},
      {"EHL7ParameterError", typeid(EHL7ParameterError)},
      {"EHL7SocketError", typeid(EHL7SocketError)},
      {"EHL7ConfigError", typeid(EHL7ConfigError)},
      {"EHL7RoutingException", typeid(EHL7RoutingException)},
      {"EHL7RoutingInsufficientConfiguration", typeid(EHL7RoutingInsufficientConfiguration)},
      {"EHL7RoutingRecipientUnroutable", typeid(EHL7RoutingRecipientUnroutable)},
      {"EHL7RoutingServerIsInactive", typeid(EHL7RoutingServerIsInactive)},
      {"EHL7RoutingBadHL7Exception", typeid(EHL7RoutingBadHL7Exception)},
      {"EHL7RoutingExternalError", typeid(EHL7RoutingExternalError)},
      {"EHL7RoutingInternalError", typeid(EHL7RoutingInternalError)},
      {"EHL7RountingEncryptionError", typeid(EHL7RoutingEncryptionError)},
      {"EHL7RoutingBadSourceDataFormat", typeid(EHL7RoutingBadSourceDataFormat)},
      {"EHL7RoutingCommandFailed", typeid(EHL7RoutingCommandFailed)},
      {"EPGP_QVError", typeid(EPGP_QVError)},
      {"EGNUPGError", typeid(EGNUPGError)},
      {"EPGPException", typeid(EPGPException)},
      {"EHL7RoutingHTTPForwardException", typeid(EHL7RoutingHTTPForwardException)},
      {"EHL7PoolError", typeid(EHL7PoolError)},
      {"EHL7PoolUnableToLockConnectionShuttingDown", typeid(EHL7PoolUnableToLockConnectionShuttingDown)},
      {"EHL7PoolOverflow", typeid(EHL7PoolOverflow)},
      {"EHL7PoolShutdownError", typeid(EHL7PoolShutdownError)},
      {"EHL7PoolShutdownErorrConnectionInUse", typeid(EHL7PoolShutdownErorrConnectionInUse)},
      {"EHL7ConnectException", typeid(EHL7ConnectException)},
      {"EHL7NetworkError", typeid(EHL7NetworkError)},
      {"EADLNotAvailableError", typeid(EADLNotAvailableError)},
      {"EHL7MessageRuleException", typeid(EHL7MessageRuleException)},
      // Any case finds the entry.
      {"ehl7configerror", typeid(EHL7ConfigError)},
      // Not in the map: the correctly spelled routing class, the parser
      // descendants, the date-time class and unknown or empty names.
      {"EHL7RoutingEncryptionError", typeid(EHL7Exception)},
      {"EHL7ParserTooFewSegmentsException", typeid(EHL7Exception)},
      {"EHl7ParserSegmentTooShortException", typeid(EHL7Exception)},
      {"EHL7DateTimeConversion", typeid(EHL7Exception)},
      {"EConvertError", typeid(EHL7Exception)},
      {"", typeid(EHL7Exception)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // CreateByClassName only builds the exception. It already carries the factory's version text
    // and the client tier before Raise is called, also when the name was unknown and the root
    // class was chosen.
    auto made = factory.CreateByClassName(row.name, "m");
    EXPECT_EQ(std::type_index(typeid(*made)), row.expected);
    EXPECT_EQ(made->Version(), "1.0 [test]");
    EXPECT_EQ(made->Location(), atClient);
    // Raise throws the class itself, not its base.
    auto raised = Caught([&] { made->Raise(); });
    EXPECT_EQ(std::type_index(typeid(*raised)), row.expected);
    EXPECT_EQ(raised->Message(), "m");
  }
}

// A class of the family is raised as itself and keeps its message, even an empty one. A foreign
// class becomes ENativeError with its own name kept as the native class name, and an empty message
// is then filled in: EConvertError with "" gives "Unknown Error (Type: EConvertError)".
TEST(ExceptionFactory, RaiseErrorKeepsFamilyMessagesAndWrapsForeignClasses) {
  TE_Factory factory("v");
  TOrderDesk desk;
  struct Row {
    ExceptClass cls;
    std::string message;
    std::type_index expectedClass;
    std::string expectedMessage;
    std::string expectedNative;
    std::string expectedRaisedBy;
    // Null is allowed and is reported as "Unknown" in RaisedBy.
    const TObject* sender;
  };
  const std::vector<Row> rows = {
      {ClassOf<EHL7ConfigError>(), "", typeid(EHL7ConfigError), "", "", "TOrderDesk", &desk},
      {ClassOf<EHL7PoolOverflow>(), "full", typeid(EHL7PoolOverflow), "full", "", "Unknown", nullptr},
      {ClassOf<EConvertError>(), "", typeid(ENativeError), "Unknown Error (Type: EConvertError)", "EConvertError",
       "TOrderDesk", &desk},
      {ClassOf<EAbort>(), "stop", typeid(ENativeError), "stop", "EAbort", "Unknown", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls->Name);
    auto e = Caught([&] { factory.RaiseError(row.sender, row.cls, row.message); });
    EXPECT_EQ(std::type_index(typeid(*e)), row.expectedClass);
    EXPECT_EQ(e->Message(), row.expectedMessage);
    EXPECT_EQ(e->NativeClassName(), row.expectedNative);
    EXPECT_EQ(e->RaisedBy(), row.expectedRaisedBy);
    EXPECT_EQ(e->Location(), atClient);
  }
  // The typed form reaches the caller's own catch clause.
  EXPECT_THROW(factory.RaiseError<EHL7PoolShutdownErorrConnectionInUse>(&desk, "busy"), EHL7PoolShutdownError);
}

// The keys come in a fixed order, joined by CR LF with no line end after the last. LOCATION,
// ERRORCODE and CLASSNAME appear in each expected text, zero or not, while MESSAGE, VERSION,
// RAISEDBY and NATIVECLASSNAME are left out when empty.
TEST(ExceptionFactory, TextFormWritesItsKeysInOrderAndLeavesEmptyOnesOut) {
  TE_Factory factory("App : 3.4.2 (Build 118) [SysV-64-x86_64]");
  // A foreign exception has no sender and no code of its own, so the text says RAISEDBY=UNKNOWN
  // and ERRORCODE=-1. Its class goes to NATIVECLASSNAME, and CLASSNAME names ENativeError, which
  // the reader can find in its map.
  EXPECT_EQ(factory.ExceptionToText(EConvertError("'x' is not a valid integer value")),
            "MESSAGE='x' is not a valid integer value\r\n"
            "LOCATION=2\r\n"
            "VERSION=App : 3.4.2 (Build 118) [SysV-64-x86_64]\r\n"
            "RAISEDBY=UNKNOWN\r\n"
            "ERRORCODE=-1\r\n"
            "NATIVECLASSNAME=EConvertError\r\n"
            "CLASSNAME=ENativeError");

  EHL7AccessException denied("Denied");
  denied.SetErrorCode(403);
  denied.SetRaisedBy("TOrderDesk, TRouter");
  denied.SetLocation(atDatabase);  // the writer always names its own tier
  EXPECT_EQ(factory.ExceptionToText(denied),
            "MESSAGE=Denied\r\nLOCATION=2\r\nVERSION=App : 3.4.2 (Build 118) [SysV-64-x86_64]\r\n"
            "RAISEDBY=TOrderDesk, TRouter\r\nERRORCODE=403\r\nCLASSNAME=EHL7AccessException");

  // With neither version nor message, three lines remain. ERRORCODE=0 is still written, because a
  // reader takes a missing code as -1 and not as 0.
  TE_Factory unversioned("");
  EXPECT_EQ(unversioned.ExceptionToText(EHL7Exception("")), "LOCATION=2\r\nERRORCODE=0\r\nCLASSNAME=EHL7Exception");

  // The class the map knows by the peers' spelling only is written so, and
  // reads back as itself.
  const std::string routing = unversioned.ExceptionToText(EHL7RoutingEncryptionError("No key"));
  EXPECT_EQ(routing, "MESSAGE=No key\r\nLOCATION=2\r\nERRORCODE=0\r\nCLASSNAME=EHL7RountingEncryptionError");
  try {
    unversioned.RaiseFromText(routing);
    ADD_FAILURE() << "returned without raising";
  } catch (const EHL7Exception& e) {
    // e is a reference, so typeid answers the class that was thrown and not the one named in the
    // catch clause.
    EXPECT_EQ(std::type_index(typeid(e)), std::type_index(typeid(EHL7RoutingEncryptionError)));
  }
}

// Keys may come in any order. The raised message is the text's message below a line naming the
// tier, so LOCATION=0 with MESSAGE=Denied reads "Error in Database Layer", CR LF, "Denied".
// CLASSNAME goes through the same map as CreateByClassName, which is why the correctly spelled
// EHL7RoutingEncryptionError arrives as the root here.
TEST(ExceptionFactory, RaiseFromTextRaisesTheDescribedClass) {
  TE_Factory factory("mine");
  struct Row {
    std::string text;
    std::type_index expectedClass;
    std::string expectedMessage;
    // A missing ERRORCODE and one that is not a number, such as "x", both give -1.
    int32_t expectedCode;
    // Values 0, 1 and 2 stand for database, server and client. A number outside them, such as 7,
    // gives atUnknown, but a missing LOCATION or a word such as "server" gives atServer.
    TApplicationTier expectedLocation;
  };
  // A line that does not begin with a known key belongs to the message before it. In the last row
  // "second" and "key=third" therefore stay in the message, and LOCATION=1 ends it.
  const std::vector<Row> rows = {
      {"CLASSNAME=EHL7AccessException\r\nERRORCODE=403\r\nLOCATION=0\r\nMESSAGE=Denied", typeid(EHL7AccessException),
       "Error in Database Layer\r\nDenied", 403, atDatabase},
      {"CLASSNAME=EHL7ConfigError\r\nERRORCODE=12\r\nLOCATION=1\r\nMESSAGE=T", typeid(EHL7ConfigError),
       "Error in Application Server\r\nT", 12, atServer},
      {"MESSAGE=T\r\nLOCATION=2\r\nCLASSNAME=EHL7ConfigError", typeid(EHL7ConfigError),
       "Error in Client Application\r\nT", -1, atClient},
      {"MESSAGE=T\r\nLOCATION=7\r\nCLASSNAME=EHL7RoutingEncryptionError", typeid(EHL7Exception),
       "Error in Unknown\r\nT", -1, atUnknown},
      {"MESSAGE=T\r\nCLASSNAME=EHL7RountingEncryptionError\r\nERRORCODE=x", typeid(EHL7RoutingEncryptionError),
       "Error in Application Server\r\nT", -1, atServer},
      {"MESSAGE=T\r\nLOCATION=server\r\nCLASSNAME=EHL7ParserNoMSHFHSException", typeid(EHL7Exception),
       "Error in Application Server\r\nT", -1, atServer},
      // Names are read without regard to case; LF alone ends a line too.
      {"message=T\nclassname=EHL7PoolOverflow\nerrorcode=5", typeid(EHL7PoolOverflow),
       "Error in Application Server\r\nT", 5, atServer},
      // No MESSAGE, or an empty one: the whole text is the message.
      {"CLASSNAME=EHL7Overloaded\r\nERRORCODE=3", typeid(EHL7Overloaded),
       "Error in Application Server\r\nCLASSNAME=EHL7Overloaded\r\nERRORCODE=3", 3, atServer},
      {"MESSAGE=\r\nCLASSNAME=EHL7Overloaded", typeid(EHL7Overloaded),
       "Error in Application Server\r\nMESSAGE=\r\nCLASSNAME=EHL7Overloaded", -1, atServer},
      // Plain text from a peer that does not speak the form.
      {"connection refused", typeid(EHL7Exception), "Error in Application Server\r\nconnection refused", -1, atServer},
      // A message of three lines stays whole, and so does a line with an
      // "=" that is not one of the names.
      {"MESSAGE=first\r\nsecond\r\nkey=third\r\nLOCATION=1\r\nCLASSNAME=EHL7ValidationError", typeid(EHL7ValidationError),
       "Error in Application Server\r\nfirst\r\nsecond\r\nkey=third", -1, atServer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto e = Caught([&] { factory.RaiseFromText(row.text); });
    EXPECT_EQ(std::type_index(typeid(*e)), row.expectedClass);
    EXPECT_EQ(e->Message(), row.expectedMessage);
    EXPECT_EQ(e->ErrorCode(), row.expectedCode);
    EXPECT_EQ(e->Location(), row.expectedLocation);
  }
  EXPECT_THROW(factory.RaiseFromText("CLASSNAME=EHL7ConfigError\r\nMESSAGE=x"), EHL7ConfigError);
}

// The two factories have different version texts, so the test can tell whose version arrives: it
// is the writer's, read from the VERSION line.
TEST(ExceptionFactory, TextRoundTripCarriesEveryField) {
  TE_Factory writer("Writer : 2.1 (Build 57) [win32-i386]");
  TE_Factory reader("Reader");
  // Line breaks in a message are written as they are, so this one spreads over three lines of the
  // text and the reader has to join them again.
  EHL7ConfigError threeLines("line one\r\nline two\r\nline three");
  threeLines.SetRaisedBy("TRouter");
  EHL7PoolShutdownErorrConnectionInUse coded("busy");
  coded.SetErrorCode(-7);
  coded.SetNativeClassName("EOSError");
  coded.SetRaisedBy("TOrderDesk, TRouter");
  struct Row {
    // A reference keeps the real class of the exception, which a by-value std::exception would
    // slice off. The row does not own it, so the exceptions are named locals that outlive the
    // table; a temporary in a row would dangle.
    const std::exception& e;
    std::type_index expectedClass;
    std::string expectedMessage;
    int32_t expectedCode;
    std::string expectedNative;
    std::string expectedRaisedBy;
  };
  const EConvertError foreign("bad number");
  const std::vector<Row> rows = {
      {threeLines, typeid(EHL7ConfigError), "line one\r\nline two\r\nline three", 0, "", "TRouter"},
      {coded, typeid(EHL7PoolShutdownErorrConnectionInUse), "busy", -7, "EOSError", "TOrderDesk, TRouter"},
      {foreign, typeid(ENativeError), "bad number", -1, "EConvertError", "UNKNOWN"},
  };
  for (const Row& row : rows) {
    // The foreign row comes back with "UNKNOWN" in capitals, since that word was written into the
    // text; RaiseError with a null sender says "Unknown".
    const std::string text = writer.ExceptionToText(row.e);
    SCOPED_TRACE(text);
    auto back = Caught([&] { reader.RaiseFromText(text); });
    EXPECT_EQ(std::type_index(typeid(*back)), row.expectedClass);
    // The message is the one field that differs after the trip. The writer put LOCATION=2, so the
    // reader sets the line for the client tier before it.
    EXPECT_EQ(back->Message(), "Error in Client Application\r\n" + row.expectedMessage);
    EXPECT_EQ(back->ErrorCode(), row.expectedCode);
    EXPECT_EQ(back->NativeClassName(), row.expectedNative);
    EXPECT_EQ(back->RaisedBy(), row.expectedRaisedBy);
    EXPECT_EQ(back->Location(), atClient);
    EXPECT_EQ(back->Version(), "Writer : 2.1 (Build 57) [win32-i386]");
  }
}

// ReRaise adds the passing object's class name to the end of RaisedBy, after a comma if there is a
// name already: "TOrderDesk" passed on by a TRouter becomes "TOrderDesk, TRouter". An empty list
// takes the name alone, and a null sender adds "Unknown". Unlike the text form, it puts no tier
// line before the message.
TEST(ExceptionFactory, ReRaiseAppendsThePassingObjectOnce) {
  TE_Factory factory("v");
  TRouter router;
  EHL7ConfigError named("m");
  named.SetRaisedBy("TOrderDesk");
  EHL7ConfigError unnamed("m");
  EHL7ParserTooFewSegmentsException unmapped("short");
  unmapped.SetRaisedBy("TParser");
  unmapped.SetErrorCode(9);
  const EConvertError foreign("bad");
  struct Row {
    // Held by reference for the real class, so the exceptions declared above must live as long as
    // the table.
    const std::exception& e;
    const TObject* sender;
    std::type_index expectedClass;
    std::string expectedMessage;
    std::string expectedRaisedBy;
    std::string expectedNative;
  };
  const std::vector<Row> rows = {
      {named, &router, typeid(EHL7ConfigError), "m", "TOrderDesk, TRouter", ""},
      {unnamed, &router, typeid(EHL7ConfigError), "m", "TRouter", ""},
      {named, nullptr, typeid(EHL7ConfigError), "m", "TOrderDesk, Unknown", ""},
      // Passed on by name: a class outside the map arrives as the root.
      {unmapped, &router, typeid(EHL7Exception), "short", "TParser, TRouter", ""},
      {foreign, &router, typeid(ENativeError), "bad", "TRouter", "EConvertError"},
  };
  for (const Row& row : rows) {
    auto e = Caught([&] { factory.ReRaise(row.sender, row.e); });
    EXPECT_EQ(std::type_index(typeid(*e)), row.expectedClass);
    EXPECT_EQ(e->Message(), row.expectedMessage);
    EXPECT_EQ(e->RaisedBy(), row.expectedRaisedBy);
    EXPECT_EQ(e->NativeClassName(), row.expectedNative);
    // The exception passed on carries the version of the factory that raised it again.
    EXPECT_EQ(e->Version(), "v");
  }
}

// Answers error repetitions from a fixed list of identifier and text pairs, counted from 0. An
// index outside the list, negative ones included after the cast to size_t, makes at() throw
// std::out_of_range, so a caller that reads beyond ErrorRepetitionCount fails the test.
class TFakeErr : public Implements<TebInterfacedObject, IHL7ErrorCodes> {
 public:
  explicit TFakeErr(std::vector<std::pair<std::string, std::string>> reps) : reps_(std::move(reps)) {}
  int32_t ErrorRepetitionCount() override { return static_cast<int32_t>(reps_.size()); }
  std::string ErrorIdentifier(int32_t i) override { return reps_.at(static_cast<size_t>(i)).first; }
  std::string ErrorText(int32_t i) override { return reps_.at(static_cast<size_t>(i)).second; }

 private:
  std::vector<std::pair<std::string, std::string>> reps_;
};

// Message and code come from the first repetition, in the order given and not by number: 207
// before 103 gives code 207. Errors() keeps the whole list. An identifier that is not a number,
// such as "E12", counts as code 0, and an empty list gives "Unknown HL7 Error" with code 0.
TEST(ExceptionFactory, ResponseErrorReadsEveryRepetition) {
  TE_Factory factory("v");
  TOrderDesk desk;
  struct Row {
    std::vector<std::pair<std::string, std::string>> reps;
    std::string expectedMessage;
    int32_t expectedCode;
    std::vector<THL7ResponseError> expectedErrors;
  };
  const std::vector<Row> rows = {
      {{}, "Unknown HL7 Error", 0, {}},
      {{{"E12", "Bad field"}}, "Bad field", 0, {{"Bad field", 0}}},
      {{{"207", "Application error"}, {"103", "Table value not found"}},
       "Application error",
       207,
       {{"Application error", 207}, {"Table value not found", 103}}},
  };
  for (const Row& row : rows) {
    // The Ref keeps the fake alive for the whole pass through the loop; the call below gets only a
    // plain pointer from it.
    Ref<IHL7ErrorCodes> err(new TFakeErr(row.reps));
    try {
      factory.RaiseResponseError(&desk, err.get());
      ADD_FAILURE() << "no exception";
    } catch (const EHL7ResponseException& e) {
      EXPECT_EQ(e.Message(), row.expectedMessage);
      EXPECT_EQ(e.ErrorCode(), row.expectedCode);
      EXPECT_EQ(e.Errors(), row.expectedErrors);
      EXPECT_EQ(e.RaisedBy(), "TOrderDesk");
      EXPECT_EQ(e.Location(), atClient);
    }
  }
  // Neither a sender nor an error object is required: the call still raises the response class.
  EXPECT_THROW(factory.RaiseResponseError(nullptr, nullptr), EHL7ResponseException);
}

// The top bit is ignored: 130 is 128 + 2 and reads as 2, "Validation", and 132 reads as 4,
// "Simple". Above 4 the two functions differ, as severities answer "Other" and framework types
// raise.
TEST(ExceptionNames, SeverityAndFrameworkTypeUseTheLowSevenBits) {
  const std::vector<std::pair<uint8_t, std::string>> severities = {
      {0, "Normal"}, {1, "Warning"}, {2, "Validation"}, {3, "Critical"}, {4, "System"},
      {5, "Other"},  {127, "Other"}, {130, "Validation"}, {128, "Normal"}};
  // The cast makes a failure print the number; a uint8_t would be streamed as a character.
  for (const auto& [code, name] : severities) EXPECT_EQ(SeverityName(code), name) << int(code);
  const std::vector<std::pair<uint8_t, std::string>> types = {
      {0, "Setup"}, {1, "Client"}, {2, "Server"}, {3, "Remote"}, {4, "Simple"}, {132, "Simple"}};
  for (const auto& [code, name] : types) EXPECT_EQ(FrameworkTypeName(code), name) << int(code);
  // 255 loses its top bit and becomes 127, which is still outside 0 to 4.
  for (uint8_t bad : {uint8_t{5}, uint8_t{127}, uint8_t{255}}) {
    try {
      FrameworkTypeName(bad);
      ADD_FAILURE() << int(bad);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unknown Framework Type");
      // The catch clause would also take a descendant, so the exact class is compared here.
      EXPECT_EQ(typeid(e), typeid(Exception));
    }
  }
}

// The two CreateWithCode functions take their arguments in opposite order: message then code for
// EPGP_QVError, code then message for EPKIException.
TEST(ExceptionClasses, CodedConstructorsAndReportAreas) {
  const EPGP_QVError qv = EPGP_QVError::CreateWithCode("pass phrase", 17);
  EXPECT_EQ(qv.Message(), "pass phrase");
  EXPECT_EQ(qv.ErrorCode(), 17);
  EXPECT_EQ(qv.Location(), atClient);
  const EPKIException pki = EPKIException::CreateWithCode(-3, "no token");
  EXPECT_EQ(pki.Message(), "no token");
  EXPECT_EQ(pki.ErrorCode(), -3);
  // EPKIException stands outside the family, so a handler for EHL7Exception does not catch it.
  // Going through Exception makes the cast a check at run time.
  EXPECT_EQ(dynamic_cast<const EHL7Exception*>(static_cast<const Exception*>(&pki)), nullptr);
  EXPECT_EQ(int(raAnaesthetic), 11);
  // The tier's number is part of the text form, as LOCATION carries it, so the enumerators must
  // keep their values.
  EXPECT_EQ(int(atUnknown), 3);
}

TEST(ExceptionFactory, ProcessFactoryIsOneAndKnowsItsVersion) {
  TE_Factory* f = E_Factory();
  // Fatal on purpose, because the lines below dereference f.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f, E_Factory());
  EXPECT_FALSE(f->GetVersionText().empty());
  EXPECT_THROW(f->RaiseFromText("CLASSNAME=EHL7ConfigError"), EHL7ConfigError);
}

}  // namespace
