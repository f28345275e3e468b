// The ".csl" record builder and file writer, checked through the tests' own
// record decoder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "framework/log/logsite.h"
#include "framework/log/tests/csl_testing.h"
#include "platform/process.h"

namespace {

using csltest::Decode;
using csltest::DecodeFile;
using csltest::TRecord;
using csltest::TTempDir;

// Keeps what it is given instead of writing it.
class TCaptureSite : public TebLogSite {
 public:
  // The base constructor gets a null pointer here, and the file sites below are built the same
  // way, so no test depends on a surrounding object.
  TCaptureSite() : TebLogSite(nullptr) {}
  std::string appName = "zudaz_ide";
  std::string hostName = "ward7";
  std::string bytes;
  // The cut to 40 characters happens in this override, and the one to 15 in the next, so the
  // over-long name rows reach the record builder already trimmed. The detail kind is different: it
  // is passed in at 50 characters and has to be cut by the site itself.
  std::string GetApplicationName() override { return appName.substr(0, 40); }
  std::string GetComputerName() override { return hostName.substr(0, 15); }
  // Appends exactly size bytes, because a record holds NUL bytes and a C-string append would stop
  // at the first. Successive records lie back to back in bytes, which lets Records() count how
  // many a single send produced.
  int32_t WriteRecord(int32_t, size_t size, const char* record) override {
    bytes.append(record, size);
    return 1;
  }
  std::vector<TRecord> Records() const { return Decode(bytes); }
};

TEST(CslRecordTest, HeaderFieldsAndTextsAreLaidOutAsTheFormatSays) {
  const struct {
    const char* name;
    std::string message, detail, kind, app, host;
    // An empty record with these names takes 218 bytes, and only message and detail add to it:
    // "a\r\nb" with "dd" gives 218 + 4 + 2 = 224. Application, computer and detail kind sit in
    // fixed-width fields, so a name of 40 characters leaves the size as it was.
    size_t size;
    // One CR LF at the end of the message is dropped before storing, so "abc\r\n" adds 3 bytes,
    // not 5, and a lone CR LF adds none. A CR LF inside the text stays.
    std::string storedMessage, storedKind, storedApp, storedHost;
  } rows[] = {
      {"empty", "", "", "", "app", "h", 218, "", "", "app", "h"},
      {"CR LF cut", "abc\r\n", "", "", "app", "h", 221, "abc", "", "app", "h"},
      {"one character kept", "x", "", "", "app", "h", 219, "x", "", "app", "h"},
      {"CR LF alone", "\r\n", "", "", "app", "h", 218, "", "", "app", "h"},
      {"inner CR LF kept", "a\r\nb", "dd", "", "app", "h", 224, "a\r\nb", "", "app", "h"},
      {"application name cut", "m", "", "", std::string(45, 'a'), "h", 219, "m", "", std::string(40, 'a'), "h"},
      {"detail kind cut", "m", "", std::string(50, 'k'), "app", "h", 219, "m", std::string(40, 'k'), "app", "h"},
      {"computer name cut", "m", "", "", "app", std::string(20, 'c'), 219, "m", "", "app", std::string(15, 'c')},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TCaptureSite site;
    site.appName = r.app;
    site.hostName = r.host;
    site.SetThreadId(4242);
    // The stamp is pinned so that the checks below can name exact values. The time counts
    // milliseconds since midnight: 01:02:03.004 is 3600000 + 120000 + 3000 + 4 = 3723004.
    site.SetTimeStamp({3723004, CslDateOf(2025, 7, 14)});
    site.SendRecord(27, r.message, r.detail, r.kind);
    // Fatal on mismatch, since back() on an empty string is undefined behaviour. The record count
    // below is fatal for the same reason, ahead of recs[0].
    ASSERT_EQ(site.bytes.size(), r.size);
    EXPECT_EQ(site.bytes.back(), '\0');
    const std::vector<TRecord> recs = site.Records();
    ASSERT_EQ(recs.size(), 1u);
    const TRecord& rec = recs[0];
    EXPECT_EQ(rec.Type, 27);
    EXPECT_EQ(rec.Time, 3723004);
    EXPECT_EQ(rec.Date, 739446);
    // Bias and process id depend on the machine and the run, so they are compared with live values
    // instead of constants.
    EXPECT_EQ(rec.Bias, CslTimeZoneBias());
    EXPECT_EQ(rec.ProcessId, GetCurrentProcessId());
    EXPECT_EQ(rec.ThreadId, 4242u);
    EXPECT_EQ(rec.Reserved, "");
    EXPECT_EQ(rec.Category, "");
    EXPECT_EQ(rec.Colour, 0xFF000005u);
    EXPECT_EQ(rec.Message, r.storedMessage);
    EXPECT_EQ(rec.Detail, r.detail);
    EXPECT_EQ(rec.DetailKind, r.storedKind);
    EXPECT_EQ(rec.Application, r.storedApp);
    EXPECT_EQ(rec.Computer, r.storedHost);
  }
}

TEST(CslRecordTest, IntegersAreLittleEndianAndSignedWhereTheFieldIs) {
  TCaptureSite site;
  // Every byte of the two values differs, so a swapped or shifted byte shows up at once:
  // 0x01020304 must be stored as 04 03 02 01.
  site.SetTimeStamp({0x01020304, 0x00050607});
  site.SendRecord(-5, "", "", "");
  const std::string& b = site.bytes;
  // -5 is 0xFFFFFFFB in two's complement, hence FB first. The explicit length of 4 matters in the
  // comparisons below, where the literals contain zero bytes that would otherwise end the string
  // early.
  EXPECT_EQ(std::string(b.data(), 4), std::string("\xFB\xFF\xFF\xFF", 4));
  EXPECT_EQ(std::string(b.data() + 4, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(std::string(b.data() + 8, 4), std::string("\x07\x06\x05\x00", 4));
  // The colour sits at offset 172: 0xFF000005, the value the header test reads through the
  // decoder, checked here byte by byte without it.
  EXPECT_EQ(std::string(b.data() + 172, 4), std::string("\x05\x00\x00\xFF", 4));
}

TEST(CslRecordTest, DatesCountDaysFromTheFirstOfJanuaryOfYearOne) {
  const struct {
    int y, m, d;
    // Day 1 is 1 January of year 1, so there is no day 0 in range. The row for 1 March 2000 lies
    // just past 29 February and catches a wrong leap rule for years divisible by 400.
    int32_t expected;
  } rows[] = {{2025, 7, 14, 739446}, {1899, 12, 30, 693594}, {1, 1, 1, 1}, {2000, 3, 1, 730180}};
  for (const auto& r : rows) EXPECT_EQ(CslDateOf(r.y, r.m, r.d), r.expected) << r.y << "-" << r.m << "-" << r.d;
  const TCslTimeStamp now = CslTimeStampNow();
  EXPECT_GE(now.Time, 0);
  // 86400000 is the number of milliseconds in a day; midnight has to wrap to 0 with the next date
  // and must not reach this value.
  EXPECT_LT(now.Time, 86400000);
  EXPECT_GT(now.Date, 739446);
}

// A bare object has only its class name to offer, so its methods are logged as "TSender.Run".
// TWidget is a component with a name, which gives "TWidget( Button1 ).Run".
class TSender : public TObject {};
class TWidget : public TComponent {
 public:
  TWidget() : TComponent(nullptr) { SetName("Button1"); }
};

TEST(CslSendTest, EachSendOperationMakesItsRecord) {
  TSender sender;
  TWidget widget;
  using Args = std::vector<TLogFormatArg>;
  const struct {
    const char* name;
    // std::function gives lambdas with and without captures one common type. Two rows hold
    // references to sender and widget, which are declared before the table and so outlive it.
    std::function<void(TebLogSite&)> send;
    int32_t type;
    std::string message, detail, kind;
  } rows[] = {
      {"msg", [](TebLogSite& s) { s.SendMsg(26, "hello"); }, 26, "hello", "", ""},
      {"fmt", [](TebLogSite& s) { s.SendFmtMsg(24, "%s has %d rows (%.1f%%)", Args{std::string("T"), int64_t(3), 12.5}); },
       24, "T has 3 rows (12.5%)", "", ""},
      {"fmt error", [](TebLogSite& s) { s.SendFmtMsg(24, "%d", Args{std::string("x")}); }, 2,
       "Exception EConvertError in module zudaz_ide. Format '%d' invalid or incompatible with argument", "", ""},
      {"integer", [](TebLogSite& s) { s.SendInteger(29, "Rows", -42); }, 29, "Rows = -42", "", ""},
      {"string", [](TebLogSite& s) { s.SendString(25, "Started", "x"); }, 25, "Started = 'x'", "", ""},
      {"xml", [](TebLogSite& s) { s.SendXml("Reply", "<a/>"); }, 35, "Reply", "<a/>", "Xml Data"},
      {"error", [](TebLogSite& s) { s.SendError("broken"); }, 2, "broken", "", ""},
      {"separator", [](TebLogSite& s) { s.AddSeparator(); }, 11, "", "", ""},
      {"enter", [](TebLogSite& s) { s.EnterMethod("Run"); }, 9, "Run", "", ""},
      {"exit", [](TebLogSite& s) { s.ExitMethod("Run"); }, 10, "Run", "", ""},
      {"enter of object", [&](TebLogSite& s) { s.EnterMethodOf(&sender, "Run"); }, 9, "TSender.Run", "", ""},
      {"exit of component", [&](TebLogSite& s) { s.ExitMethodOf(&widget, "Run"); }, 10, "TWidget( Button1 ).Run", "",
       ""},
      {"enter of nobody", [](TebLogSite& s) { s.EnterMethodOf(nullptr, "Run"); }, 9, "Run", "", ""},
      {"enter fmt", [](TebLogSite& s) { s.EnterMethodFmt("Load", "id %d", Args{int64_t(7)}); }, 9, "Load - id 7", "",
       ""},
      {"exit fmt error", [](TebLogSite& s) { s.ExitMethodFmt("Load", "%s", Args{}); }, 2,
       "Exception EConvertError in module zudaz_ide. Format '%s' invalid or incompatible with argument", "", ""},
      {"last exception",
       [](TebLogSite& s) {
         try {
           throw EListError("index 3");
         } catch (...) {
           // The call takes no exception argument, so it is made inside the handler, while the
           // exception is still the current one.
           s.SendLastException();
         }
       },
       2, "Exception EListError in module zudaz_ide. index 3", "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TCaptureSite site;
    r.send(site);
    const std::vector<TRecord> recs = site.Records();
    // Exactly one record is required for failing formats too: the conversion error is logged as a
    // type 2 record in place of the intended message, and nothing is thrown to the caller.
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Type, r.type);
    EXPECT_EQ(recs[0].Message, r.message);
    EXPECT_EQ(recs[0].Detail, r.detail);
    EXPECT_EQ(recs[0].DetailKind, r.kind);
  }
  TCaptureSite disabled;
  disabled.SetEnabled(false);
  // Replays all rows on one disabled site. The rows with bad formats must stay silent as well, so
  // being disabled also suppresses the error record.
  for (const auto& r : rows) r.send(disabled);
  EXPECT_EQ(disabled.bytes, "") << "a disabled site sends nothing";
}

TEST(CslSendTest, MemoryStatusCarriesEveryFigureLine) {
  TCaptureSite site;
  site.SendMemoryStatus();
  const std::vector<TRecord> recs = site.Records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].Type, 20);
  EXPECT_EQ(recs[0].Message, "Memory Status");
  std::vector<std::string> names;
  std::string detail = recs[0].Detail;
  // Each pass takes one line off the front and erases it together with its CR LF, hence at + 2.
  // Whatever remains after the loop is text without a line end, which the check for an empty
  // detail then reports.
  for (size_t at; (at = detail.find("\r\n")) != std::string::npos; detail.erase(0, at + 2)) {
    const std::string line = detail.substr(0, at);
    // The name keeps its '=' so that a line consisting of "=" alone gives "=" and can be told from
    // a line with no '='. In that last case find() returns npos, npos + 1 wraps to 0 and the name
    // becomes empty, which fails the list comparison.
    names.push_back(line.substr(0, line.find('=') + 1));
    const std::string value = line.substr(line.find('=') + 1);
    // Heading lines have an empty value and pass without a single check. The cast is needed
    // because std::isdigit is undefined for negative char values.
    for (char c : value) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '%') << line;
  }
  EXPECT_EQ(detail, "") << "every line ends in CR LF";
  const std::vector<std::string> expected = {
      "Heap Status=", "Total Address Space=", "Total Uncommitted=", "Total Committed=", "Total Allocated=",
      "TotalFree=", "FreeSmall=", "FreeBig=", "Unused=", "Overhead=", "Heap Error Code=", "=",
      "Global Memory Status=", "Memory Load=", "Total Physical Memory=", "Avail Physical Memory=",
      "Total Page File=", "Avail Page File=", "Total Virtual Memory=", "Avail Virtual Memory="};
  // Compares order as well as content, so moving a figure line in the detail breaks this test.
  EXPECT_EQ(names, expected);
}

TEST(CslFormatTest, DirectivesFillFromTheArgumentsOrRaise) {
  using Args = std::vector<TLogFormatArg>;
  const struct {
    std::string format;
    // Argument types must match the directive exactly: 2.5 for %d and an integer for %s both raise
    // instead of being converted. Too few arguments, an unknown letter and a lone % at the end
    // raise too. Unlike in printf, %n prints a number with thousands separators, so 1234567.0
    // becomes "1,234,567".
    Args args;
    const char* expected;  // nullptr: raises EConvertError
  } rows[] = {
      {"plain", {}, "plain"},
      {"%d|%5d|%-4d|", {int64_t(-3), int64_t(42), int64_t(7)}, "-3|   42|7   |"},
      {"%x %X %u", {int64_t(255), int64_t(255), int64_t(9)}, "ff FF 9"},
      {"[%s][%6s][%-3s][%.2s]", {std::string("ab"), std::string("cd"), std::string("e"), std::string("xyz")},
       "[ab][    cd][e  ][xy]"},
      {"%.3f %g", {2.5, 0.25}, "2.500 0.25"},
      {"%n", {1234567.0}, "1,234,567"},
      {"100%%", {}, "100%"},
      {"%d", {2.5}, nullptr},
      {"%s", {int64_t(1)}, nullptr},
      {"%d %d", {int64_t(1)}, nullptr},
      {"%q", {int64_t(1)}, nullptr},
      {"50%", {}, nullptr},
  };
  for (const auto& r : rows) {
    if (r.expected) {
      EXPECT_EQ(FormatLogText(r.format, r.args), r.expected) << r.format;
    } else {
      EXPECT_THROW(FormatLogText(r.format, r.args), EConvertError) << r.format;
    }
  }
  EXPECT_EQ(FormatThousands(0), "0");
  // 999 and 1000 stand on either side of the point where the first separator appears.
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1,000");
}

// A published-property reader with one property of each kind.
class TPoint : public TObject, public IPublishedProperties {
 public:
  std::vector<TPublishedProperty> PublishedProperties() const override {
    TPublishedProperty x{"X", TPublishedProperty::pkInteger};
    x.Integer = 3;
    return {x};
  }
};

class TShape : public TObject, public IPublishedProperties {
 public:
  // Members rather than locals, because the property list hands out their addresses; the pointers
  // hold for as long as the shape lives.
  TPoint origin;
  TWidget owner;
  std::vector<TPublishedProperty> PublishedProperties() const override {
    // The entries are deliberately out of alphabetical order, while the expected dump is sorted by
    // name, from Align to Width. Adding a property here means inserting its line at the sorted
    // place in that dump.
    std::vector<TPublishedProperty> p(9);
    p[0] = {"Width", TPublishedProperty::pkInteger};
    p[0].Integer = 12;
    p[1] = {"Caption", TPublishedProperty::pkText};
    p[1].Text = "Box";
    p[2] = {"Hint", TPublishedProperty::pkText};
    // Text is left empty: the dump then shows "Hint=" without quotes, whereas a filled text is
    // quoted, as in "Caption='Box'".
    p[3] = {"Align", TPublishedProperty::pkEnumeration};
    p[3].Text = "alClient";
    p[4] = {"Scale", TPublishedProperty::pkFloat};
    p[4].Float = 1.5;
    p[5] = {"Anchors", TPublishedProperty::pkSet};
    p[5].Text = "TAnchors";
    p[5].Members = {{"akLeft", true}, {"akTop", false}};
    // The three object properties take three paths. Origin can list its own properties and is
    // expanded with an indent, Owner is a component and appears by its name Button1, and Parent
    // has no object and prints nil.
    p[6] = {"Origin", TPublishedProperty::pkObject};
    p[6].Text = "TPoint";
    p[6].Object = &origin;
    // Method properties are left out, so OnClick has no line in the expected dump. The pkOther
    // entry after it does get one, with a placeholder text.
    p[7] = {"OnClick", TPublishedProperty::pkMethod};
    p[8] = {"Tag64", TPublishedProperty::pkOther};
    p.push_back({"Owner", TPublishedProperty::pkObject});
    p.back().Object = &owner;
    p.push_back({"Parent", TPublishedProperty::pkObject});
    return p;
  }
};

TEST(CslSendTest, SendObjectDumpsPublishedPropertiesOrSaysWhyNot) {
  TShape shape;
  TSender plain;
  const struct {
    const char* name;
    const TObject* obj;
    // A successful dump is a type 4 record with the class name as its kind. The two refusals
    // become type 2 records whose message joins the label and the reason, with kind and detail
    // empty.
    int32_t type;
    const char* message;
    const char* kind;
    const char* detail;
  } rows[] = {
      {"dump", &shape, 4, "Shape", "TShape",
       "Align=alClient\r\nAnchors=[TAnchors]\r\n  akLeft=True\r\n  akTop=False\r\nCaption='Box'\r\nHint=\r\n"
       "Origin=(TPoint)\r\n  X=3\r\nOwner=Button1\r\nParent=nil\r\nScale=1.5\r\nTag64=<<Not Implemented Yet>>\r\n"
       "Width=12\r\n"},
      {"no reader", &plain, 2, "Shape: Object has no RTTI", "", ""},
      {"nil", nullptr, 2, "Shape: Call to SendObject with nil object", "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TCaptureSite site;
    site.SendObject("Shape", r.obj);
    const std::vector<TRecord> recs = site.Records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Type, r.type);
    EXPECT_EQ(recs[0].Message, r.message);
    EXPECT_EQ(recs[0].DetailKind, r.kind);
    EXPECT_EQ(recs[0].Detail, r.detail);
  }
}

// ---- The file writer -------------------------------------------------------

TEST(CslFileTest, PartNamesPadTheNumberToTheDigitsOfMaxPartsLessOne) {
  const struct {
    const char* path;
    // The width is the digit count of maxParts - 1, filled with spaces on the left: 10 gives 9 and
    // one digit, 100 gives 99 and two, so part 5 is "app 5.csl". A maxParts of 1 or 0 adds no
    // number, and n is not clamped, as part 5 of 3 shows.
    int32_t maxParts, n;
    const char* expected;
  } rows[] = {
      {"/l/app.csl", 3, 1, "/l/app1.csl"},     {"/l/app.csl", 3, 5, "/l/app5.csl"},
      {"/l/app.csl", 9, 9, "/l/app9.csl"},     {"/l/app.csl", 10, 5, "/l/app5.csl"},
      {"/l/app.csl", 99, 5, "/l/app5.csl"},    {"/l/app.csl", 99, 42, "/l/app42.csl"},
      {"/l/app.csl", 100, 5, "/l/app 5.csl"},  {"/l/app.csl", 100, 17, "/l/app17.csl"},
      {"/l/app.csl", 1000, 5, "/l/app  5.csl"}, {"/l/app.csl", 1000, 999, "/l/app999.csl"},
      {"/l/app.csl", 1, 1, "/l/app.csl"},      {"/l/app.csl", 0, 1, "/l/app.csl"},
      {"/l/app", 3, 2, "/l/app2.csl"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(TebCSFileDirect::PartName(r.path, r.maxParts, r.n), r.expected) << r.maxParts << " " << r.n;
}

TEST(CslFileTest, SetPathMakesTheExtensionCslStripsQuotesAndRefusesMissingFolders) {
  TTempDir dir;
  const std::string d = dir.Path();
  const struct {
    // Quotes are stripped only as a surrounding pair. A single quote character is no pair, so it
    // stays as the file name and merely gains the extension.
    std::string given, stored;
    bool raisesWhenLoud;
  } rows[] = {
      {d + "app.log", d + "app.csl", false},
      {d + "app", d + "app.csl", false},
      {"\"" + d + "app.txt\"", d + "app.csl", false},
      {"\"", "\".csl", false},
      {d + "missing/app.csl", "", true},
  };
  for (const auto& r : rows) {
    // A new site keeps errors silent by default, so a refused path shows only as an empty Path().
    // The loud site below must leave the same empty path in addition to raising.
    TebCSFileDirect silent(nullptr);
    silent.SetPath(r.given);
    EXPECT_EQ(silent.Path(), r.stored) << r.given;
    TebCSFileDirect loud(nullptr);
    loud.SetSilentErrors(false);
    if (r.raisesWhenLoud) {
      try {
        loud.SetPath(r.given);
        ADD_FAILURE() << "no error for " << r.given;
      } catch (const ECSFileDirect& e) {
        // The message quotes the path as it was given, not the form with the changed extension.
        EXPECT_EQ(e.Message(), "Invalid Log file path: " + r.given);
      }
      EXPECT_EQ(loud.Path(), "");
    } else {
      EXPECT_NO_THROW(loud.SetPath(r.given)) << r.given;
    }
  }
}

TEST(CslFileTest, OnlyWritableTypesReachTheFile) {
  TTempDir dir;
  const struct {
    int32_t type;
    bool written;
  } rows[] = {{0, true},   {11, true},   {12, false}, {13, false}, {15, false}, {16, true}, {44, true},
              {45, false}, {91, false}, {92, false}, {-1, false}, {2, true},   {35, true}};
  for (const auto& r : rows) {
    TebCSFileDirect site(nullptr);
    site.SetPath(dir.Path() + "types.csl");
    // All rows share one file name, so a record left by the previous row would make a refused type
    // look written.
    std::filesystem::remove(dir.Path() + "types.csl");
    site.SendMsg(r.type, "m");
    // A missing file and a file without records both count as not written. The site is still alive
    // and unflushed here, so with default settings a record must be readable as soon as SendMsg
    // returns.
    EXPECT_EQ(FileExists(dir.Path() + "types.csl") && !DecodeFile(dir.Path() + "types.csl").empty(), r.written)
        << r.type;
  }
}

TEST(CslFileTest, WithoutAPathRecordsAreDroppedAndLoudErrorsSaySo) {
  TebCSFileDirect silent(nullptr);
  EXPECT_NO_THROW(silent.SendMsg(25, "dropped"));
  TebCSFileDirect loud(nullptr);
  // Loudness alone decides the outcome: both sites lack a path and drop the record, but this one
  // raises from within SendMsg.
  loud.SetSilentErrors(false);
  EXPECT_THROW(loud.SendMsg(25, "dropped"), ECSFileDirect);
}

// Writes count records of about 300 bytes each with messages "<tag>0".. and
// answers the messages of every part, part 1 first.
std::vector<std::vector<std::string>> PartsAfter(TebCSFileDirect& site, const std::string& tag, int count) {
  // With a one-letter tag and a one-digit index the message is 82 characters, which makes the
  // record 218 + 82 = 300 bytes. The rotation rows rely on this size, so changing the padding
  // shifts the expected parts.
  for (int i = 0; i < count; ++i) site.SendMsg(25, tag + std::to_string(i) + std::string(80, '.'));
  // Flushed before reading back, since a kept-open site may still hold records that are not yet in
  // the file.
  site.Flush();
  std::vector<std::vector<std::string>> parts;
  for (int32_t n = 1; n <= std::max(site.MaxParts(), 1); ++n) {
    std::vector<std::string> messages;
    // Cutting at the first dot removes the padding and leaves tag and index, so a tag must not
    // contain a dot itself. A part that does not exist has to decode to an empty list, which the
    // rows expect as {}.
    for (const TRecord& r : DecodeFile(site.PartFileName(n))) messages.push_back(r.Message.substr(0, r.Message.find('.')));
    parts.push_back(messages);
  }
  return parts;
}

TEST(CslFileTest, RotationShiftsThePartsAndTheOldestGoes) {
  // Records are 300 bytes: the fifth finds 1200 >= 1024 bytes and starts a new part.
  using Parts = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    int32_t maxParts;
    int count;
    // Four records fill a part: after three it holds 900 bytes, still under 1024, and the fourth
    // brings it to 1200. With 17 records the groups are r0-r3, r4-r7, r8-r11, r12-r15 and r16;
    // three parts keep the last three groups, newest in part 1. With a single part the fifth
    // record starts the same file afresh, leaving r4 and r5.
    Parts expected;
  } rows[] = {
      {"below the limit", 3, 3, {{"r0", "r1", "r2"}, {}, {}}},
      {"one rotation", 3, 5, {{"r4"}, {"r0", "r1", "r2", "r3"}, {}}},
      {"three parts full", 3, 13, {{"r12"}, {"r8", "r9", "r10", "r11"}, {"r4", "r5", "r6", "r7"}}},
      {"oldest gone", 3, 17, {{"r16"}, {"r12", "r13", "r14", "r15"}, {"r8", "r9", "r10", "r11"}}},
      {"single part restarts", 1, 6, {{"r4", "r5"}}},
  };
  for (bool keepOpen : {false, true}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (keepOpen ? " kept open" : " reopened"));
      TTempDir dir;
      TebCSFileDirect site(nullptr);
      site.SetPath(dir.Path() + "app.csl");
      // The size is given in kilobytes, so 1 means the 1024 bytes used in the table.
      site.SetMaxSize(1);
      site.SetMaxParts(r.maxParts);
      site.SetKeepOpen(keepOpen);
      EXPECT_EQ(PartsAfter(site, "r", r.count), r.expected);
      // For three parts this looks for app4.csl, which would mean that the oldest part had been
      // renamed instead of dropped.
      EXPECT_FALSE(r.maxParts > 1 && FileExists(site.PartFileName(r.maxParts + 1)));
    }
  }
}

TEST(CslFileTest, AnExistingFileIsAppendedToNotTruncated) {
  TTempDir dir;
  for (bool keepOpen : {false, true}) {
    std::filesystem::remove(dir.Path() + "app.csl");
    for (int run = 0; run < 2; ++run) {
      // A new site for each run, destroyed at the end of the loop body. No Flush is called, so in
      // the kept-open case the destructor must bring the record to the file before the next run
      // appends.
      TebCSFileDirect site(nullptr);
      site.SetKeepOpen(keepOpen);
      site.SetPath(dir.Path() + "app.csl");
      site.SendMsg(25, "run" + std::to_string(run));
    }
    const std::vector<TRecord> recs = DecodeFile(dir.Path() + "app.csl");
    ASSERT_EQ(recs.size(), 2u) << keepOpen;
    EXPECT_EQ(recs[1].Message, "run1");
  }
}

// Two program instances on one data directory write one log: each writer
// appends at the file's end, and a part one writer rotated away sends the
// other to the new part, so no record is lost or torn.
TEST(CslFileTest, TwoWritersOfOneLogKeepEveryRecord) {
  const struct {
    const char* name;
    bool keepOpen;
    int32_t maxSizeKb;
  } rows[] = {
      {"reopened, one part", false, 0},
      {"kept open, one part", true, 0},
      {"reopened, rotating", false, 4},
      {"kept open, rotating", true, 4},
  };
  constexpr int kPerWriter = 600;
  // Each record is 220 to 222 bytes, so a 4 KB part takes about 19 and the 1200 records need at
  // most some 64 parts. Raising kPerWriter far enough to pass 99 would drop parts and make the
  // counts fail.
  constexpr int32_t kParts = 99;  // enough that no part is dropped
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TTempDir dir;
    // Each thread builds its own site, so the writers share nothing but the files. The captured
    // references stay valid because both threads are joined within the same loop pass.
    auto writer = [&](char who) {
      TebCSFileDirect site(nullptr);
      site.SetPath(dir.Path() + "app.csl");
      site.SetKeepOpen(r.keepOpen);
      site.SetMaxSize(r.maxSizeKb);
      site.SetMaxParts(kParts);
      for (int i = 0; i < kPerWriter; ++i) {
        site.SendMsg(25, std::string(1, who) + std::to_string(i));
        // The last flush falls at i = 595, so records 596 to 599 get out only through the site's
        // destruction at the end of the lambda. That happens before join() returns, and the files
        // are complete when they are read.
        if (i % 7 == 0) site.Flush();  // the queue ran dry
      }
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();
    std::map<char, int> seen;
    int parts = 0;
    for (int32_t n = 1; n <= kParts; ++n) {
      const std::string part = TebCSFileDirect::PartName(dir.Path() + "app.csl", kParts, n);
      if (!FileExists(part)) continue;
      ++parts;
      const std::vector<TRecord> recs = DecodeFile(part);  // a torn record fails here
      for (const TRecord& rec : recs) ++seen[rec.Message[0]];
      // A part may overshoot the 4096 bytes, but by no more than 131072. Rotation is tested
      // between writes, so the limit is not exact.
      if (r.maxSizeKb > 0) EXPECT_LE(csltest::ReadAll(part).size(), 4096u + 2 * 64 * 1024) << part;
    }
    EXPECT_EQ(seen['A'], kPerWriter);
    EXPECT_EQ(seen['B'], kPerWriter);
    // Guards against a run that passes without rotating: if everything went into a few parts, the
    // race between the writers over a new part would hardly have been exercised.
    if (r.maxSizeKb > 0) EXPECT_GT(parts, 10);
  }
}

// Runs body in a child whose files may not grow beyond limit bytes (the
// signal of a too-large file ignored, as a full disk answers); answers
// the child's exit code.
int InChildWithFileLimit(rlim_t limit, const std::function<int()>& body) {
  // Text still in the stdio buffers would be copied by fork and could then be printed by both
  // processes.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The default action of this signal ends the process. Ignored, it lets the write come back
    // short or fail, which is the case the site has to handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    // Only the soft limit is lowered; the hard one stays, so the body can lift the limit again
    // later.
    rl.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &rl);
    // _exit leaves without running exit handlers or static destructors, and keeps the child from
    // returning into the test and running the rest a second time.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal answers 100 plus its number, for example 106 for SIGABRT (6) on
  // Linux, which cannot be confused with the small codes the body returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(CslFileTest, AShortWriteDropsOnlyThatRecordAndLeavesWholeRecords) {
  for (bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen ? "kept open" : "reopened");
    TTempDir dir;
    const std::string file = dir.Path() + "full.csl";
    // The first record takes 218 + 5 = 223 bytes and fits under 2000, the second needs 4218 and
    // does not. Checks in the child report through return codes, because a failed gtest assertion
    // there would not reach the parent's result.
    const int code = InChildWithFileLimit(2000, [&] {
      TebCSFileDirect site(nullptr);
      site.SetKeepOpen(keepOpen);
      site.SetPath(file);
      site.SendMsg(25, "first");
      site.Flush();
      try {
        site.SendMsg(25, std::string(4000, 'x'));  // beyond the limit
        // Depending on keepOpen the failure may surface in SendMsg or only in Flush, so both stand
        // inside the try. The error is raised although this site was not set to loud errors.
        site.Flush();
        return 2;
      } catch (const ECSFileDirect& e) {
        if (e.Message() != "Incomplete messages written to log file: " + file) return 3;
      }
      if (site.LostRecords() != 1) return 4;
      rlimit rl{};
      getrlimit(RLIMIT_FSIZE, &rl);
      // Raises the soft limit back to the hard one, as if space had been freed, so that the same
      // site can prove it still works after the failure.
      rl.rlim_cur = rl.rlim_max;
      setrlimit(RLIMIT_FSIZE, &rl);
      site.SendMsg(25, "after");
      site.Flush();
      return 0;
    });
    ASSERT_EQ(code, 0);
    const std::vector<TRecord> recs = DecodeFile(file);
    // Two whole records mean that the fragment is gone: up to 2000 - 223 = 1777 bytes of the large
    // record could have reached the file, and "after" written behind them would not decode.
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].Message, "first");
    EXPECT_EQ(recs[1].Message, "after");
  }
}

}  // namespace
