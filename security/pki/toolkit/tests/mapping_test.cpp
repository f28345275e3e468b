// The code mapping: each (code, text) the toolkit or the system reports
// raises its class with its code and message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "security/pki/toolkit/pkierrors.h"

namespace {

// Feeds a table of codes and texts to RaisePKIError and checks the exception that comes out. A Row
// holds the two inputs beside the class, code and message expected back, because the raised code
// and message can differ from those passed in. One loop runs the rows through a single try block,
// so covering another code takes one more row. The rows share no state, and their order has no
// meaning.
struct Row {
  int32_t code;
  std::string text;
  // A std::type_info cannot be copied, so the class is kept as a type_index, which a vector
  // element can hold and compare.
  std::type_index expectedClass;
  // Not always equal to code: -1 with "Unknown Error Code" comes back as 105.
  int32_t expectedCode;
  // May be built from the text or replace it: "wrong tag" under 0x0D0680A8 becomes "Corrupt
  // Signature: wrong tag", while "digest mismatch" under 0x21071065 is dropped for a fixed
  // sentence.
  std::string expectedMessage;
};

TEST(PKICodeMapping, EachCodeRaisesItsClassCodeAndMessage) {
  // Text counts as well as code. With -1, "Unknown Error Code" must give EPKITokenRemoved, but the
  // same words with a trailing space fall to EPKIZVException with code and text unchanged, so the
  // match is exact.
  const std::vector<Row> rows = {
      {0, "PsiFoo is not available", typeid(EPKIFunctionNotAvailable), 0, "PsiFoo is not available"},
      {1, "t", typeid(EPKINullArgument), 1, "t"},
      {2, "t", typeid(EPKIInvalidArgument), 2, "t"},
      {3, "t", typeid(EPKIInvalidHeader), 3, "t"},
      {4, "empty", typeid(EPKIInvalidPassword), 4, "empty"},
      {5, "wrong", typeid(EPKIBadPassword), 5, "wrong"},
      {6, "t", typeid(EPKIInvalidRootCertificate), 6, "t"},
      {7, "t", typeid(EPKIUnsupportedAlgorithm), 7, "t"},
      {8, "t", typeid(EPKIWrongObject), 8, "t"},
      {9, "t", typeid(EPKIInappropriateCertificateUsage), 9, "t"},
      {10, "t", typeid(EPKINop12Certificates), 10, "t"},
      {11, "t", typeid(EPKINoP12Keys), 11, "t"},
      {12, "t", typeid(EPKINoCertificatesinList), 12, "t"},
      {13, "t", typeid(EPKICertificateListOnly), 13, "t"},
      {14, "t", typeid(EPKIBlankMessage), 14, "t"},
      {15, "t", typeid(EPKIBrokenCertificateChain), 15, "t"},
      {16, "t", typeid(EPKINoPrivateKey), 16, "t"},
      {17, "t", typeid(EPKINoToken), 17, "t"},
      {18, "t", typeid(EPKITokenNotLoggedin), 18, "t"},
      {19, "t", typeid(EPKIInvalidList), 19, "t"},
      {20, "t", typeid(EPKITokenUnavailable), 20, "t"},
      {21, "t", typeid(EPKIInvalidMimeMessage), 21, "t"},
      {22, "Invalid Date stamp in certificate", typeid(EPKIVerificationFailed), 22,
       "Invalid Date stamp in certificate"},
      {23, "t", typeid(EPKINoObject), 23, "t"},
      {24, "t", typeid(EPKIIterationEnd), 24, "t"},
      {25, "t", typeid(EPKICertificateNotFound), 25, "t"},
      {26, "damaged", typeid(EPKINoStore), 26, "damaged"},
      {27, "t", typeid(EPKIStoreNotConnected), 27, "t"},
      {34, "t", typeid(EPKICertificateNotPresent), 34, "t"},
      {100, "t", typeid(EPKIUnsignedMessage), 100, "t"},
      {101, "t", typeid(EPKINotEncrypted), 101, "t"},
      {103, "t", typeid(EPKISigningCertificateNotFound), 103, "t"},
      {104, "t", typeid(EPKIEncryptionCertificateNotFound), 104, "t"},
      // 105: the root class itself, the text or "Token Removed!".
      {105, "", typeid(EPKIException), 105, "Token Removed!"},
      {105, "Reader gone", typeid(EPKIException), 105, "Reader gone"},
      {0x0D0680A8, "wrong tag", typeid(EPKIInvalidSignatureFile), 0x0D0680A8, "Corrupt Signature: wrong tag"},
      {0x0D06B08E, "short", typeid(EPKIInvalidSignatureFile), 0x0D06B08E, "Corrupt Signature: short"},
      {0x0D07207B, "", typeid(EPKIInvalidSignatureFile), 0x0D07207B, "Corrupt Signature: "},
      {0x21071065, "digest mismatch", typeid(EPKISignatureVerificationFailed), 0x21071065,
       "Signature verification failed"},
      {-1, "Unknown Error Code", typeid(EPKITokenRemoved), 105, "Token Removed!"},
      {-1, "Unknown Error Code ", typeid(EPKIZVException), -1, "Unknown Error Code "},
      {-1, "Store already exists", typeid(EPKIZVException), -1, "Store already exists"},
      {28, "t", typeid(EPKIZVException), 28, "t"},
      {33, "t", typeid(EPKIZVException), 33, "t"},
      {102, "No store has been opened [GetStore]", typeid(EPKIZVException), 102,
       "No store has been opened [GetStore]"},
      {99999, "t", typeid(EPKIZVException), 99999, "t"},
  };
  for (const Row& row : rows) {
    // All rows share the assertions below, so the trace is what tells which row failed.
    SCOPED_TRACE(std::to_string(row.code) + " \"" + row.text + "\"");
    try {
      RaisePKIError(row.code, row.text);
      // Reached when nothing was thrown; the failure is not fatal, so the remaining rows still
      // run.
      ADD_FAILURE() << "returned";
    } catch (const EPKIException& e) {
      // On a reference to a polymorphic class typeid gives the dynamic type, so a row expecting
      // EPKIException fails if a subclass is raised.
      EXPECT_EQ(std::type_index(typeid(e)), row.expectedClass) << typeid(e).name();
      EXPECT_EQ(e.ErrorCode(), row.expectedCode);
      EXPECT_EQ(e.Message(), row.expectedMessage);
    }
  }
}

}  // namespace
