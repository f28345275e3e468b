#pragma once
// The ".csl" record writer. TebLogSite turns one log call into one
// fixed-layout binary record carrying the caller's identity and time;
// TebCSFileDirect appends records to a file kept below a size limit and
// rotated into numbered parts (app1.csl newest ... app3.csl oldest).
//
//   TebCSFileDirect site(nullptr);
//   site.SetPath("/data/LOG/app.csl");
//   site.SetMaxSize(4000);   // kilobytes per part
//   site.SetMaxParts(3);
//   site.SendString(25, "Started", "reader");   // "Started = 'reader'"
//
// A record is a 217-byte header, the message, the detail and one zero byte;
// integers are 32-bit little-endian and text fields zero-filled and cut at
// their width (offsets: kCsl... below). Neither class locks anything in
// memory: one thread owns an instance. Several writers of one file (other
// instances, other program instances) each append at the file's end, and a
// rotation holds a lock on the file while it renames the parts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/classes.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

class ECSFileDirect : public Exception {
 public:
  using Exception::Exception;
};

// ---- Record layout -----------------------------------------------------

constexpr size_t kCslHeaderSize = 217;
constexpr size_t kCslOffType = 0;
constexpr size_t kCslOffTime = 4;
constexpr size_t kCslOffDate = 8;
constexpr size_t kCslOffBias = 12;
constexpr size_t kCslOffMessageLength = 16;
constexpr size_t kCslOffDetailLength = 20;
constexpr size_t kCslOffProcessId = 24;
constexpr size_t kCslOffThreadId = 28;
constexpr size_t kCslOffReserved = 32;  // 42 bytes
constexpr size_t kCslOffComputer = 74;  // 16 bytes
constexpr size_t kCslOffApplication = 90;  // 41 bytes
constexpr size_t kCslOffCategory = 131;    // 41 bytes
constexpr size_t kCslOffColour = 172;
constexpr size_t kCslOffDetailKind = 176;  // 41 bytes
constexpr size_t kCslReservedWidth = 42;
constexpr size_t kCslComputerWidth = 16;
constexpr size_t kCslNameWidth = 41;
// The system colour of window backgrounds.
constexpr uint32_t kCslCategoryColour = 0xFF000005;

// Record types.
constexpr int32_t kCslError = 2;
constexpr int32_t kCslObject = 4;
constexpr int32_t kCslEnterMethod = 9;
constexpr int32_t kCslExitMethod = 10;
constexpr int32_t kCslSeparator = 11;
constexpr int32_t kCslMemoryStatus = 20;
constexpr int32_t kCslXml = 35;

// Types a file holds: 0-11 and 16-44; the rest are dropped unwritten.
constexpr bool IsWritableRecordType(int32_t type) { return (type >= 0 && type <= 11) || (type >= 16 && type <= 44); }

// Milliseconds since local midnight and days since 1 January 0001 plus one
// (30 December 1899 is 693594).
struct TCslTimeStamp {
  int32_t Time = 0;
  int32_t Date = 0;
};
// The calling moment in local time.
TCslTimeStamp CslTimeStampNow();
// (2025, 7, 14) -> 739446.
int32_t CslDateOf(int year, int month, int day);
// UTC - local time in minutes, as the system reports it now.
int32_t CslTimeZoneBias();

// ---- Formatted texts ---------------------------------------------------

// One argument of a format: an integer, a floating-point number or a text.
using TLogFormatArg = std::variant<int64_t, double, std::string>;

// The format with "%[-][width][.precision]<d|u|x|X|s|f|e|g|n>" and "%%" in
// it filled from args in order. A directive that does not fit its argument,
// a missing argument or an unknown directive raises EConvertError
// "Format '<format>' invalid or incompatible with argument".
std::string FormatLogText(const std::string& format, const std::vector<TLogFormatArg>& args);

// "#,#0": 1234567 -> "1,234,567" with the process's thousands separator.
std::string FormatThousands(uint64_t value);

// ---- Object dumps --------------------------------------------------------

// One published property as SendObject dumps it.
struct TPublishedProperty {
  enum TKind { pkInteger, pkEnumeration, pkFloat, pkText, pkSet, pkObject, pkMethod, pkOther };
  std::string Name;
  TKind Kind = pkOther;
  int64_t Integer = 0;
  double Float = 0;
  // pkEnumeration: the identifier (also a colour or cursor name); pkText:
  // the text; pkSet / pkObject: the type's name.
  std::string Text;
  // pkSet: every member of the base type and whether it is in the set.
  std::vector<std::pair<std::string, bool>> Members;
  // pkObject: the value, nullptr when unset.
  const TObject* Object = nullptr;
};

// What an object answers to be dumped: its readable published properties.
// An object without it "has no RTTI".
class IPublishedProperties {
 public:
  virtual ~IPublishedProperties() = default;
  virtual std::vector<TPublishedProperty> PublishedProperties() const = 0;
};

// The dump lines of obj, properties in alphabetical order, indented two
// blanks a level, each followed by CR LF.
std::string DumpPublishedProperties(const IPublishedProperties& obj, int level = 0);

// ---- The record builder ------------------------------------------------

class TebLogSite : public TComponent {
 public:
  explicit TebLogSite(TComponent* owner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  // The identity the next record carries (set just before each send).
  void SetThreadId(uint32_t id) { threadId_ = id; }
  void SetTimeStamp(const TCslTimeStamp& stamp) { timeStamp_ = stamp; }
  int32_t TimeZoneBias() const { return bias_; }

  virtual TCslTimeStamp GetTimeStamp() { return timeStamp_; }
  virtual uint32_t GetProcessId();
  virtual uint32_t GetThreadId() { return threadId_; }
  // At most 15 characters; empty when the system cannot tell it.
  virtual std::string GetComputerName();
  // The executable's name without folder and extension, at most 40 characters.
  virtual std::string GetApplicationName();
  // Hands a finished record to the destination; the base keeps nothing.
  virtual int32_t WriteRecord(int32_t type, size_t size, const char* record);
  // Builds one record (message, detail, detail kind) and writes it.
  virtual int32_t SendRecord(int32_t type, const std::string& message, const std::string& detail,
                             const std::string& detailKind);
  virtual void SendObject(const std::string& caption, const TObject* obj);
  virtual void EnterMethod(const std::string& name);
  virtual void EnterMethodOf(const TObject* sender, const std::string& name);
  virtual void EnterMethodFmt(const std::string& name, const std::string& format,
                              const std::vector<TLogFormatArg>& args);
  virtual void ExitMethod(const std::string& name);
  virtual void ExitMethodOf(const TObject* sender, const std::string& name);
  virtual void ExitMethodFmt(const std::string& name, const std::string& format,
                             const std::vector<TLogFormatArg>& args);

  void SendMsg(int32_t type, const std::string& text);
  void SendFmtMsg(int32_t type, const std::string& format, const std::vector<TLogFormatArg>& args);
  void SendInteger(int32_t type, const std::string& caption, int32_t value);
  void SendString(int32_t type, const std::string& caption, const std::string& text);
  void SendXml(const std::string& caption, const std::string& xml);
  void SendMemoryStatus();
  void SendError(const std::string& text);
  // The exception being handled; call inside a catch block.
  void SendLastException();
  void AddSeparator();

  // The record SendRecord would write, without writing it.
  std::string BuildRecord(int32_t type, const std::string& message, const std::string& detail,
                          const std::string& detailKind);

 private:
  // The computer and application names, asked once, on the first record:
  // the virtual getters are not callable from the constructor.
  void FillIdentity();
  std::string MethodText(const TObject* sender, const std::string& name) const;
  // prefix and the formatted text; a format that does not fit its
  // arguments sends the conversion error instead.
  void SendFormatted(int32_t type, const std::string& prefix, const std::string& format,
                     const std::vector<TLogFormatArg>& args);

  bool enabled_ = true;
  bool identityFilled_ = false;
  std::string computerName_;
  std::string applicationName_;
  std::string category_;
  std::string reserved_;
  int32_t bias_ = 0;
  char quote_ = '\'';
  uint32_t threadId_ = 0;
  TCslTimeStamp timeStamp_;
};

// The memory status lines of a record (each followed by CR LF).
std::string MemoryStatusText();

// ---- The file writer ---------------------------------------------------

class TebCSFileDirect : public TebLogSite {
 public:
  explicit TebCSFileDirect(TComponent* owner);
  ~TebCSFileDirect() override;

  // Takes the path with its extension made ".csl" and one pair of enclosing
  // double quotes stripped. A path whose folder does not exist is cleared
  // (ECSFileDirect "Invalid Log file path: <path>" unless SilentErrors).
  virtual void SetPath(const std::string& path);
  const std::string& Path() const { return path_; }

  // Kilobytes per part; 0: no limit.
  void SetMaxSize(int32_t kilobytes) { maxSize_ = kilobytes; }
  int32_t MaxSize() const { return maxSize_; }
  void SetMaxParts(int32_t parts) { maxParts_ = parts; }
  int32_t MaxParts() const { return maxParts_; }
  // Kept open, records are gathered and written in blocks; Flush writes them.
  void SetKeepOpen(bool value);
  bool KeepOpen() const { return keepOpen_; }
  void SetSilentErrors(bool value) { silentErrors_ = value; }
  bool SilentErrors() const { return silentErrors_; }

  // Part n of the log (1 the newest); Path itself with MaxParts at most 1.
  std::string PartFileName(int32_t n) const { return PartName(path_, maxParts_, n); }
  // Part n of path: the stem, n right-aligned with blanks to the width of
  // MaxParts' digits less one, the extension (".csl" without one).
  static std::string PartName(const std::string& path, int32_t maxParts, int32_t n);
  // Records dropped so far because they could not be written whole.
  size_t LostRecords() const { return lostRecords_; }

  // Appends the record unless its type is not writable. A short write
  // (disk full) takes the partial record off the file again and raises
  // ECSFileDirect "Incomplete messages written to log file: <file>"; the
  // next record tries afresh.
  int32_t WriteRecord(int32_t type, size_t size, const char* record) override;
  // Writes the gathered records (KeepOpen); raises as WriteRecord.
  void Flush();
  void Close();

 private:
  bool OpenPart();
  void CloseFile();
  // Whether part 1's name still names the file held open.
  bool NamesHeldFile() const;
  // Makes the open file the newest part as it is on disk now (reopening when
  // another writer rotated it away) and takes its size from it.
  bool HoldCurrentPart();
  void Rotate();
  // Appends bytes to the open file; on a short write takes the partial
  // bytes off again and answers false.
  bool AppendBytes(const char* data, size_t size);
  void WritePending();

  std::string path_;
  int32_t maxSize_ = 0;
  int32_t maxParts_ = 1;
  bool keepOpen_ = false;
  bool silentErrors_ = true;
  std::string fileInUse_;
  // The newest part, opened for appending; its identity tells a rotation
  // by another writer.
  int fd_ = -1;
  uint64_t fileDevice_ = 0;
  uint64_t fileInode_ = 0;
  int64_t fileSize_ = 0;
  // KeepOpen: records not yet written, and where each one ends.
  std::string pending_;
  std::vector<size_t> pendingEnds_;
  size_t lostRecords_ = 0;
};
