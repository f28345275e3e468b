// Encapsulated data and reference pointers: the code tables, loading and
// saving the document, the wrapping of Data, the digest and the copy policies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/typed/edcodes.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"
#include "platform/streams.h"

namespace {

using namespace hl7_values;

// Runs f and returns the text of the parameter error it raises. An exception of another kind is
// not caught and fails the test.
template <class F>
std::string ParameterError(F f) {
  try {
    f();
  } catch (const EHL7ParameterError& e) {
    return e.what();
  }
  // A text no routine raises, so a missing exception shows up as an ordinary mismatch.
  return "no EHL7ParameterError";
}

// Catches the more general HL7 exception, so that one table can hold parameter errors beside other
// failures, and a row can expect this function's closing text to say that nothing is raised.
template <class F>
std::string HL7Error(F f) {
  try {
    f();
  } catch (const EHL7Exception& e) {
    return e.what();
  }
  return "no EHL7Exception";
}

TEST(HL7EDCodes, TypeCodesBothWays) {
  // code, text written, code the text reads back as
  struct TRow {
    // Codes 1 to 8 are written as two letters and 9 to 15 as words. A word that has a two-letter
    // twin reads back as the twin: 9 is written "application" and read as 1. Only 12, 14 and 15,
    // which have no twin, survive the round trip among the words.
    uint8_t code;
    const char* text;
    uint8_t readBack;
  } rows[] = {{1, "AP", 1},           {2, "AU", 2},     {3, "FT", 3},     {4, "IM", 4},
              {5, "NS", 5},           {6, "SD", 6},     {7, "SI", 7},     {8, "TX", 8},
              {9, "application", 1},  {10, "audio", 2}, {11, "image", 4}, {12, "model", 12},
              {13, "text", 8},        {14, "video", 14}, {15, "multipart", 15}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(EDDataTypeToStr(r.code), r.text);
    EXPECT_EQ(StrToEDDataType(r.text), r.readBack);
  }
  struct TRead {
    // Reading ignores case and takes "jpg" for an image, but does not trim: "TX " is unknown.
    // Unknown text gives 0 and raises nothing.
    const char* text;
    uint8_t code;
  } reads[] = {{"tx", 8}, {"TEXT", 8}, {"Text", 8}, {"jpg", 4}, {"IMAGE", 4}, {"AUDIO", 2}, {"MODEL", 12},
               {"Video", 14}, {"MULTIPART", 15}, {"ap", 1}, {"", 0}, {"XX", 0}, {"TX ", 0}};
  for (const TRead& r : reads) EXPECT_EQ(StrToEDDataType(r.text), r.code) << r.text;
  // Writing is strict where reading is lenient: the 0 that stands for unknown text cannot be
  // written back.
  for (uint8_t bad : {0, 16, 255}) EXPECT_EQ(ParameterError([&] { EDDataTypeToStr(bad); }), "Unknown ED Datatype");
}

TEST(HL7EDCodes, SubtypeCodesBothWays) {
  // The position in this list fixes the code, the first entry being 1, so the order must stay as
  // it is.
  const std::vector<std::string> texts = {"BASIC", "DICOM", "FAX",  "GIF",  "HTML", "JOT", "JPEG", "Octet-stream",
                                          "PICT",  "PostScript", "RTF", "TIFF", "PNG", "SGML", "XML", "EMF", "PDF"};
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const auto code = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(EDDataSubtypeToStr(code), texts[i]);
    EXPECT_EQ(StrToEDDataSubtype(texts[i]), code);
    std::string lower = texts[i], upper = texts[i];
    // The detour through unsigned char is needed because tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(StrToEDDataSubtype(lower), code);
    EXPECT_EQ(StrToEDDataSubtype(upper), code);
  }
  // Unlike the type, a subtype may be absent: 0 writes an empty text, and an empty text reads as
  // 0.
  EXPECT_EQ(EDDataSubtypeToStr(0), "");
  EXPECT_EQ(StrToEDDataSubtype(""), 0);
  // The beginning of a known name is not enough.
  EXPECT_EQ(StrToEDDataSubtype("octet"), 0);
  for (uint8_t bad : {18, 255})
    EXPECT_EQ(ParameterError([&] { EDDataSubtypeToStr(bad); }), "Unknown ED Data Subtype");
}

TEST(HL7ED, LoadsBase64AndSavesItBack) {
  auto m = Message("");
  auto h = Hold<THL7ED>(m);
  IHL7ED& ed = h->value;
  // The numbers are type, subtype and encoding: 8 writes TX, 0 leaves the subtype empty and 2
  // stores the data as Base64. The source application in component 1 is not touched.
  ed.LoadFromString("hello world", 8, 0, 2);
  EXPECT_EQ(Field3(m), "^TX^^Base64^aGVsbG8gd29ybGQ=");
  // The second load goes into the same field, so it must replace the type, subtype and data of the
  // first.
  ed.LoadFromString("%PDF-1.4", 1, 17, 2);
  EXPECT_EQ(ed.GetMainTypeData(), "AP");
  EXPECT_EQ(ed.GetDataSubType(), "PDF");
  uint8_t type = 0, subtype = 0;
  std::string text;
  ed.SaveToString(type, subtype, text);
  EXPECT_EQ(text, "%PDF-1.4");
  EXPECT_EQ(type, 1);
  EXPECT_EQ(subtype, 17);
}

TEST(HL7ED, EveryByteRoundTripsThroughBase64) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // The lengths 256, 257 and 258 leave remainders of 1, 2 and 0 when divided by three, which
  // covers each form of Base64 padding.
  for (const std::string& input : {bytes, bytes + bytes.substr(0, 1), bytes + bytes.substr(0, 2)}) {
    auto m = Message("");
    auto h = Hold<THL7ED>(m);
    h->value.LoadFromString(input, 4, 13, 2);
    std::string text;
    h->value.GetDecodedData(text);
    EXPECT_EQ(text, input);
    // The stored text travels as one component: no delimiter leaks out of it.
    EXPECT_EQ(m->GetSegmentText(1).find_first_of("~&\r\n", 8), std::string::npos);
  }
}

TEST(HL7ED, PlainTextIsStoredAsItIs) {
  auto m = Message("");
  auto h = Hold<THL7ED>(m);
  TStringStream stream("a^b|c&d");
  stream.SetPosition(3);  // the whole stream is taken, from its start
  h->value.LoadFromStream(stream, 8, 0, 0);
  // Encoding 0 is stored as "A", and the data comes back with its delimiters although they are
  // escaped inside the message.
  EXPECT_EQ(h->value.GetEncoding(), "A");
  EXPECT_EQ(h->value.GetData(), "a^b|c&d");
  TStringStream out("xy");
  // Moves to the end of "xy", so the document is added after it and does not overwrite it.
  out.Seek(0, soEnd);
  uint8_t type = 0, subtype = 0;
  h->value.SaveToStream(out, type, subtype);
  EXPECT_EQ(out.DataString(), "xya^b|c&d");  // written at the stream's position
  EXPECT_EQ(type, 8);
  EXPECT_EQ(subtype, 0);
}

// A document loaded as plain text is saved back as it was loaded: line ends,
// tabs and other control bytes are part of it, stored as hexadecimal data
// (the value's ordinary encoding would make a line end CR LF and a tab blanks).
TEST(HL7ED, PlainTextDocumentComesBackByteForByte) {
  std::string everyByte;  // but NUL, which no text value holds
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  struct TRow {
    // The stored column shows the escapes: a run of control bytes shares one hexadecimal sequence,
    // so CR LF becomes \X0D0A\, delimiters get their letter escapes, and bytes above 7F stay as
    // they are. An empty stored text means that only the round trip is checked.
    std::string document, stored;
  } rows[] = {
      {"line 1\nline 2\n", "^TX^^A^line 1\\X0A\\line 2\\X0A\\"},
      {"col1\tcol2\tcol3\r\n", "^TX^^A^col1\\X09\\col2\\X09\\col3\\X0D0A\\"},
      {std::string("a\x01" "b\r\n"), "^TX^^A^a\\X01\\b\\X0D0A\\"},
      {"a|b^c~d&e\\f", "^TX^^A^a\\F\\b\\S\\c\\R\\d\\T\\e\\E\\f"},
      {"caf\xC3\xA9\r", "^TX^^A^caf\xC3\xA9\\X0D\\"},
      {"\"\"", "^TX^^A^\\X2222\\"},  // a document of two quotes is no HL7 null
      {everyByte, ""},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.stored);
    // Wrapping is a setting of the message for formatted text; the document must come back the
    // same whether it is on or off.
    for (const bool wrap : {false, true}) {
      auto m = Message("");
      m->SetWrapFormattedText(wrap);
      auto h = Hold<THL7ED>(m);
      h->value.LoadFromString(r.document, 8, 0, 0);
      if (!r.stored.empty()) {
        EXPECT_EQ(Field3(m), r.stored);
      }
      EXPECT_EQ(m->GetSegmentText(1).find_first_of("~&\r\n", 8), std::string::npos);
      std::string saved;
      h->value.GetDecodedData(saved);
      EXPECT_EQ(saved, r.document);
      // The message written out and read again still holds the document.
      auto again = Message(Field3(m));
      auto read = Hold<THL7ED>(again);
      read->value.GetDecodedData(saved);
      EXPECT_EQ(saved, r.document);
    }
  }
}

// Empty Base64 leaves Data and Encoding; the other encodings raise after
// the type texts are written; a bad code writes nothing.
TEST(HL7ED, LoadingFailuresAndEmptyInput) {
  struct TRow {
    // The expected field shows how far each load got. A bad type or subtype leaves "x^y" in place,
    // so both codes are translated before either text is written. A bad encoding is noticed only
    // afterwards, when the new type texts are already there.
    const char* name;
    uint8_t type, subtype, encoding;
    const char* error;
    const char* after;
  } rows[] = {
      {"empty Base64", 8, 5, 2, "no EHL7Exception", "^TX^HTML^A^old"},
      {"hex", 1, 17, 1, "Hex encoding not implemented", "^AP^PDF^A^old"},
      {"unknown encoding", 4, 4, 3, "Invalid ED Encoding", "^IM^GIF^A^old"},
      {"unknown type", 16, 4, 2, "Unknown ED Datatype", "^x^y^A^old"},
      {"unknown subtype", 4, 18, 2, "Unknown ED Data Subtype", "^x^y^A^old"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    auto m = Message("^x^y^A^old");
    auto h = Hold<THL7ED>(m);
    // Each row loads an empty document, so the errors come from the codes and the encoding alone.
    EXPECT_EQ(HL7Error([&] { h->value.LoadFromString("", r.type, r.subtype, r.encoding); }), r.error);
    EXPECT_EQ(Field3(m), r.after);
  }
}

TEST(HL7ED, SavesByItsEncoding) {
  struct TRow {
    // The encoding name is read in any case. Hexadecimal decoding stops at the first pair that is
    // not hexadecimal, keeping what came before: "4142Z3" gives "AB" and "ZZ41" nothing. A single
    // last digit is dropped. Base64 skips line ends inside the data, and with "A" or no encoding
    // the data is taken as it stands.
    const char* encoding;
    const char* data;
    std::string bytes;
  } rows[] = {{"hex", "4142Z3", "AB"},
              {"HEX", "48656C6C6F", "Hello"},
              {"Hex", "48656c6c6f", "Hello"},
              {"hex", "414", "A"},
              {"hex", "ZZ41", ""},
              {"base64", "SGVsbG8=", "Hello"},
              {"BASE64", "SGVs\\X0D0A\\bG8=", "Hello"},
              {"A", "48656C6C6F", "48656C6C6F"},
              {"", "plain", "plain"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.encoding) + " " + r.data);
    auto m = Message(std::string("^TX^^") + r.encoding + "^" + r.data);
    auto h = Hold<THL7ED>(m);
    // Filled beforehand so that the row expecting an empty result proves the output is replaced,
    // not left alone.
    std::string text = "kept";
    uint8_t type = 0, subtype = 0;
    h->value.SaveToString(type, subtype, text);
    EXPECT_EQ(text, r.bytes);
    EXPECT_EQ(type, 8);
  }
}

TEST(HL7ED, DataIsReadAndWrittenUnwrappedAndTheSettingComesBack) {
  auto m = Message("");
  auto h = Hold<THL7ED>(m);
  for (bool wrap : {true, false}) {
    m->SetWrapFormattedText(wrap);
    // Long enough for wrapping to show, if it were applied on the way in or out.
    const std::string text(300, 'A');
    h->value.SetData(text);
    EXPECT_EQ(h->value.GetData(), text);
    EXPECT_EQ(m->GetWrapFormattedText(), wrap);
    // A write the message refuses raises through the Data setter.
    m->SetRawValues(true);
    EXPECT_THROW(h->value.SetData("a\rb"), EHL7ParameterError);
    m->SetRawValues(false);
    // The setting has to come back on the failing path too, or one refused write would change how
    // later text is treated.
    EXPECT_EQ(m->GetWrapFormattedText(), wrap);
  }
}

// RFC 1321's test values.
TEST(HL7ED, DigestIsTheLowerCaseMD5OfTheStoredData) {
  struct TRow {
    const char* data;
    const char* md5;
  } rows[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
              {"abc", "900150983cd24fb0d6963f7d28e17f72"},
              {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
  for (const TRow& r : rows) {
    // Data is stored under encoding "A". For empty data the digest is that of the empty string,
    // not an empty text.
    auto m = Message(std::string("^TX^^A^") + r.data);
    auto h = Hold<THL7ED>(m);
    std::string digest;
    h->value.GetDataDigest(digest);
    EXPECT_EQ(digest, r.md5);
  }
}

TEST(HL7ED, CodesAndClearAll) {
  auto m = Message("A&B&C^x^y^Base64^ZGF0YQ==");
  auto h = Hold<THL7ED>(m);
  IHL7ED& ed = h->value;
  // Code 13 writes the word "text", which reads back as 8, so a type code set here is not always
  // the one returned below.
  ed.SetDataTypeCode(13);
  ed.SetDataSubTypeCode(10);
  EXPECT_EQ(Field3(m), "A&B&C^text^PostScript^Base64^ZGF0YQ==");
  EXPECT_EQ(ed.GetDataTypeCode(), 8);
  EXPECT_EQ(ed.GetDataSubTypeCode(), 10);
  uint8_t type = 0, subtype = 0;
  ed.GetTypeCodes(type, subtype);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(subtype, 10);
  // 0 is refused as a type, though StrToEDDataType returns it for unknown text.
  EXPECT_EQ(ParameterError([&] { ed.SetDataTypeCode(0); }), "Unknown ED Datatype");
  // Clears the whole field, including the source application in component 1 that the code setters
  // left alone.
  ed.ClearAll();
  EXPECT_EQ(Field3(m), "");
}

TEST(HL7RP, CodesReadAndWriteTheirTexts) {
  auto m = Message("ptr^A&B&C^image^octet-stream");
  auto h = Hold<THL7RP>(m);
  IHL7RP& rp = h->value;
  uint8_t type = 0, subtype = 0;
  // Both texts are read in any case: "image" gives 4 and "octet-stream" gives 8.
  rp.GetTypeCodes(type, subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, 8);
  EXPECT_EQ(rp.GetTypeOfDataCode(), 4);
  EXPECT_EQ(rp.GetSubTypeCode(), 8);
  rp.SetTypeOfDataCode(9);
  // Writing the code that was just read still changes the field, since the table's own spelling,
  // "Octet-stream", replaces the one in the message.
  rp.SetSubTypeCode(8);
  EXPECT_EQ(Field3(m), "ptr^A&B&C^application^Octet-stream");
  EXPECT_EQ(ParameterError([&] { rp.SetSubTypeCode(18); }), "Unknown ED Data Subtype");
  // The refused code leaves the earlier subtype in place.
  EXPECT_EQ(Field3(m), "ptr^A&B&C^application^Octet-stream");
}

TEST(HL7EncapsulatedCopyRoutines, PolicyMatrix) {
  // The four texts of a row are the source, Dest before the copy, Dest after it, and Dest after a
  // copy without a source.
  const std::vector<TPolicyRow> rows = {
      // No source empties the HD parts and the four texts.
      {Policy<THL7ED, IHL7ED>("AssignED", AssignED, "APP&1.2&ISO^AP^PDF^Base64^JVBERg==", "x&y&z^TX^^A^text",
                              "APP&1.2&ISO^AP^PDF^Base64^JVBERg==", ""),
       HoldAny<THL7ED>},
      {Policy<THL7RP, IHL7RP>("AssignRP", AssignRP, "ptr^APP&1.2&ISO^IM^GIF", "p^x&y&z^TX^HTML",
                              "ptr^APP&1.2&ISO^IM^GIF", ""),
       HoldAny<THL7RP>},
  };
  // The rows give the values and the routines; the shared checker runs the cases on them.
  CheckCopyPolicies(rows);
}

}  // namespace
