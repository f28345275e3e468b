/*
 * Turns log messages into framed binary records and appends them to a file that rotates by size.
 * The Send methods of TebLogSite format their arguments and meet in SendRecord, which builds one
 * block and hands it to the virtual WriteRecord; the base version discards it and TebCSFileDirect
 * writes it. With the file kept open, records gather in pending_, with their end offsets in
 * pendingEnds_, and reach the file in larger blocks, on Flush or on Close. Other processes may
 * append to the same log and rotate it, so the open descriptor is compared with the file's name
 * before it is written to.
 */
#include "framework/log/logsite.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/datetime.h"
#include "platform/process.h"

namespace {

// Lowest byte first on any processor: 0x01020304 is stored as 04 03 02 01.
void PutInt32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Zero-filled field of width bytes holding at most width - 1 characters.
void PutText(char* at, size_t width, const std::string& text) {
  // Writes no terminator and counts on the zero-filled block for it: in a field of 16 bytes a text
  // of 20 keeps 15 and the last byte stays 0. The width must be at least 1, since width - 1 is
  // unsigned.
  std::memcpy(at, text.data(), std::min(text.size(), width - 1));
}

// A name without a folder part means the current directory and passes. The error_code overload
// turns a failed lookup into false instead of an exception.
bool FolderExists(const std::string& fileName) {
  const std::string folder = ExtractFilePath(fileName);
  std::error_code ec;
  return folder.empty() || std::filesystem::is_directory(folder, ec);
}

std::string ExceptionClassName(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->ClassName();
  return TypeNameOf(typeid(e));
}

// Being noreturn, it lets callers use the checked pointer or index right after the test without a
// return of their own.
[[noreturn]] void FormatError(const std::string& format) {
  throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

}  // namespace

// ---- Time stamps ---------------------------------------------------------

int32_t CslDateOf(int year, int month, int day) {
  // TDateTime counts days from 30 December 1899, which is day 693594 here.
  return static_cast<int32_t>(EncodeDate(year, month, day)) + 693594;
}

// Local time as milliseconds since midnight plus a day number. For 13:05:09.250 the cached part is
// 47109 seconds times 1000, and adding 250 gives 47109250.
TCslTimeStamp CslTimeStampNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // localtime_r takes the time-zone lock: once a second and thread is enough.
  thread_local time_t tSecond = -1;
  thread_local TCslTimeStamp tStamp;
  if (now.tv_sec != tSecond) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    tStamp.Time = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
    tStamp.Date = CslDateOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    tSecond = now.tv_sec;
  }
  // The milliseconds go onto a copy; added to the cached stamp, they would pile up with each call
  // in the same second.
  TCslTimeStamp stamp = tStamp;
  stamp.Time += static_cast<int32_t>(now.tv_nsec / 1000000);
  return stamp;
}

// Minutes to add to local time to reach UTC: two hours east of it gives -7200 / 60 = -120. The
// TebLogSite constructor stores the value once, so a change of offset during the run does not show
// in its records.
int32_t CslTimeZoneBias() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(-local.tm_gmtoff / 60);
}

// ---- Formatted texts -----------------------------------------------------

std::string FormatLogText(const std::string& format, const std::vector<TLogFormatArg>& args) {
  // Reads conversions of the form %[-][width][.precision]letter and takes the arguments in order.
  // A missing argument or one of the wrong type raises EConvertError, while surplus arguments are
  // ignored. For example, "%-5d|%.2f" with 42 and 1.5 gives "42   |1.50".
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // A lone % at the end of the format is an error, not a literal.
    if (++i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    int width = 0;
    int precision = -1;
    if (format[i] == '-') {
      left = true;
      ++i;
    }
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) width = width * 10 + (format[i++] - '0');
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      ++i;
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
        precision = precision * 10 + (format[i++] - '0');
    }
    // Bounds the field so that a padded integer fits into buf.
    if (width > 256 || precision > 256) FormatError(format);
    // Rebuilds the field for snprintf without its letter, because the length modifier has to go in
    // between: "%-5d" becomes "%-5" and then "%-5lld".
    std::string spec = std::string("%") + (left ? "-" : "") + (width ? std::to_string(width) : "") +
                       (precision >= 0 ? "." + std::to_string(precision) : "");
    if (i >= format.size() || next >= args.size()) FormatError(format);
    // Letters count in either case; only for x does the original case matter, as it selects the
    // case of the hex digits.
    const char conversion = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    const TLogFormatArg& arg = args[next++];
    std::string piece;
    char buf[512];
    switch (conversion) {
      case 'd':
      case 'u':
      case 'x': {
        const int64_t* v = std::get_if<int64_t>(&arg);
        if (!v) FormatError(format);
        const char* length = conversion == 'd' ? "lld" : conversion == 'u' ? "llu" : format[i] == 'X' ? "llX" : "llx";
        // The ll modifiers match the 64-bit argument; a plain "%d" would read the wrong size. With
        // %u the value -1 prints as 18446744073709551615.
        std::snprintf(buf, sizeof buf, (spec + length).c_str(), static_cast<long long>(*v));
        piece = buf;
        break;
      }
      case 'f':
      case 'e':
      case 'g':
      case 'n': {
        double value = 0;
        // Floating-point conversions accept an integer argument as well, whereas the integer ones
        // above refuse a double.
        if (const double* d = std::get_if<double>(&arg)) {
          value = *d;
        } else if (const int64_t* n = std::get_if<int64_t>(&arg)) {
          value = static_cast<double>(*n);
        } else {
          FormatError(format);
        }
        if (conversion == 'n') {
          // Rounds to a whole number and ignores width and precision. The sign is put back
          // afterwards because FormatThousands takes an unsigned value: -1234.6 becomes 1235 and
          // then -1,235 where the separator is a comma.
          piece = FormatThousands(static_cast<uint64_t>(std::llround(std::fabs(value))));
          if (value < 0) piece = "-" + piece;
        } else {
          std::snprintf(buf, sizeof buf, (spec + conversion).c_str(), value);
          piece = buf;
        }
        break;
      }
      case 's': {
        const std::string* s = std::get_if<std::string>(&arg);
        if (!s) FormatError(format);
        // Precision cuts the text first and width pads what is left, both counted in bytes:
        // "%5.2s" with "abc" gives three spaces and "ab".
        piece = precision >= 0 ? s->substr(0, static_cast<size_t>(precision)) : *s;
        if (width > static_cast<int>(piece.size())) {
          const std::string pad(static_cast<size_t>(width) - piece.size(), ' ');
          piece = left ? piece + pad : pad + piece;
        }
        break;
      }
      default:
        FormatError(format);
    }
    out += piece;
  }
  return out;
}

std::string FormatThousands(uint64_t value) {
  const std::string digits = std::to_string(value);
  const char separator = FormatSettings().ThousandSeparator;
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in front of a digit when the digits from there on are a multiple of three.
    // For 1234567 that is before the 2 (six left) and the 5 (three left); the test i > 0 keeps 123
    // from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// ---- Object dumps ----------------------------------------------------------

std::string DumpPublishedProperties(const IPublishedProperties& obj, int level) {
  std::vector<TPublishedProperty> props = obj.PublishedProperties();
  // Sorted by name without regard to case; the stable sort leaves equal names in the order the
  // object gave them.
  std::stable_sort(props.begin(), props.end(),
                   [](const TPublishedProperty& a, const TPublishedProperty& b) { return CompareText(a.Name, b.Name) < 0; });
  const std::string indent(static_cast<size_t>(level) * 2, ' ');
  std::string out;
  for (const TPublishedProperty& p : props) {
    const std::string head = indent + p.Name + "=";
    switch (p.Kind) {
      case TPublishedProperty::pkMethod:
        // Moves on to the next property, not just out of the switch, so methods leave no line.
        continue;
      case TPublishedProperty::pkInteger:
        out += head + std::to_string(p.Integer) + "\r\n";
        break;
      case TPublishedProperty::pkEnumeration:
        out += head + p.Text + "\r\n";
        break;
      case TPublishedProperty::pkFloat:
        out += head + FloatToGeneralText(p.Float, 15, -4, FormatSettings().DecimalSeparator) + "\r\n";
        break;
      case TPublishedProperty::pkText:
        // Empty text leaves nothing after the equals sign; other text is put in quotes.
        out += head + (p.Text.empty() ? "" : "'" + p.Text + "'") + "\r\n";
        break;
      case TPublishedProperty::pkSet:
        // The set's text comes first, then one line per member, indented one step deeper, telling
        // whether it is in the set.
        out += head + "[" + p.Text + "]\r\n";
        for (const auto& [member, in] : p.Members) out += indent + "  " + member + "=" + (in ? "True" : "False") + "\r\n";
        break;
      case TPublishedProperty::pkObject:
        if (!p.Object) {
          out += head + "nil\r\n";
        } else if (const auto* component = dynamic_cast<const TComponent*>(p.Object)) {
          // A component appears by name only, so the dump does not spread through components that
          // refer to each other. Other objects with published properties are expanded one level
          // deeper.
          out += head + component->Name() + "\r\n";
        } else {
          out += head + "(" + p.Text + ")\r\n";
          if (const auto* nested = dynamic_cast<const IPublishedProperties*>(p.Object))
            out += DumpPublishedProperties(*nested, level + 1);
        }
        break;
      case TPublishedProperty::pkOther:
        out += head + "<<Not Implemented Yet>>\r\n";
        break;
    }
  }
  return out;
}

// ---- TebLogSite ------------------------------------------------------------

TebLogSite::TebLogSite(TComponent* owner) : TComponent(owner), bias_(CslTimeZoneBias()) {}

uint32_t TebLogSite::GetProcessId() { return GetCurrentProcessId(); }

std::string TebLogSite::GetComputerName() {
  char name[256] = {};
  // The buffer starts as zeros and its last byte is withheld from the call, so the name is
  // terminated even when it was cut. A failure gives an empty name.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return std::string(name).substr(0, 15);
}

std::string TebLogSite::GetApplicationName() {
  return ChangeFileExt(ExecutableName(), "").substr(0, 40);
}

// The base class has no destination: the finished block is dropped and 0 returned, where the file
// writer returns 1.
int32_t TebLogSite::WriteRecord(int32_t type, size_t size, const char* record) { return 0; }

void TebLogSite::FillIdentity() {
  // The names are looked up for the first record and then reused, so a host renamed during the run
  // keeps its old name in the log.
  if (identityFilled_) return;
  computerName_ = GetComputerName();
  applicationName_ = GetApplicationName();
  identityFilled_ = true;
}

std::string TebLogSite::BuildRecord(int32_t type, const std::string& message, const std::string& detail,
                                    const std::string& detailKind) {
  FillIdentity();
  size_t m = message.size();
  // Takes off one trailing line break only: "abc\r\n" is framed with length 3, and a second break
  // before it would stay.
  if (m >= 2 && message[m - 2] == '\r' && message[m - 1] == '\n') m -= 2;
  const size_t d = detail.size();
  // The header's length fields are 32 bits: a larger text cannot be framed.
  if (m > INT32_MAX || d > INT32_MAX - m - kCslHeaderSize - 1) throw ECSFileDirect("Log record too large");
  // The extra byte is a closing zero that neither length field counts. The zero fill also ends the
  // text fields and clears the header bytes not set below.
  std::string block(kCslHeaderSize + m + d + 1, '\0');
  char* r = block.data();
  // Fetched once, so that date and time belong to the same moment even around midnight.
  const TCslTimeStamp stamp = GetTimeStamp();
  PutInt32(r + kCslOffType, static_cast<uint32_t>(type));
  PutInt32(r + kCslOffTime, static_cast<uint32_t>(stamp.Time));
  PutInt32(r + kCslOffDate, static_cast<uint32_t>(stamp.Date));
  PutInt32(r + kCslOffBias, static_cast<uint32_t>(bias_));
  PutInt32(r + kCslOffMessageLength, static_cast<uint32_t>(m));
  PutInt32(r + kCslOffDetailLength, static_cast<uint32_t>(d));
  PutInt32(r + kCslOffProcessId, GetProcessId());
  PutInt32(r + kCslOffThreadId, GetThreadId());
  PutText(r + kCslOffReserved, kCslReservedWidth, reserved_);
  PutText(r + kCslOffComputer, kCslComputerWidth, computerName_);
  PutText(r + kCslOffApplication, kCslNameWidth, applicationName_);
  PutText(r + kCslOffCategory, kCslNameWidth, category_);
  PutInt32(r + kCslOffColour, kCslCategoryColour);
  PutText(r + kCslOffDetailKind, kCslNameWidth, detailKind);
  std::memcpy(r + kCslHeaderSize, message.data(), m);
  std::memcpy(r + kCslHeaderSize + m, detail.data(), d);
  return block;
}

int32_t TebLogSite::SendRecord(int32_t type, const std::string& message, const std::string& detail,
                               const std::string& detailKind) {
  const std::string block = BuildRecord(type, message, detail, detailKind);
  return WriteRecord(type, block.size(), block.data());
}

void TebLogSite::SendMsg(int32_t type, const std::string& text) {
  if (enabled_) SendRecord(type, text, "", "");
}

void TebLogSite::SendFormatted(int32_t type, const std::string& prefix, const std::string& format,
                               const std::vector<TLogFormatArg>& args) {
  if (!enabled_) return;
  std::string text;
  try {
    text = FormatLogText(format, args);
  } catch (const EConvertError&) {
    // Has to be called inside the handler, as it looks at the exception being handled. A bad
    // format thus leaves an error record in the log and does not reach the caller.
    SendLastException();
    return;
  }
  SendRecord(type, prefix + text, "", "");
}

void TebLogSite::SendFmtMsg(int32_t type, const std::string& format, const std::vector<TLogFormatArg>& args) {
  SendFormatted(type, "", format, args);
}

// Caption "Count" and value 5 make the message "Count = 5".
void TebLogSite::SendInteger(int32_t type, const std::string& caption, int32_t value) {
  if (enabled_) SendRecord(type, caption + " = " + std::to_string(value), "", "");
}

void TebLogSite::SendString(int32_t type, const std::string& caption, const std::string& text) {
  if (enabled_) SendRecord(type, caption + " = " + quote_ + text + quote_, "", "");
}

void TebLogSite::SendXml(const std::string& caption, const std::string& xml) {
  // The caption is the message and the XML the detail, so a line break at the end of the XML is
  // kept; only messages lose theirs.
  if (enabled_) SendRecord(kCslXml, caption, xml, "Xml Data");
}

void TebLogSite::SendMemoryStatus() {
  if (enabled_) SendRecord(kCslMemoryStatus, "Memory Status", MemoryStatusText(), "");
}

void TebLogSite::SendError(const std::string& text) {
  if (enabled_) SendRecord(kCslError, text, "", "");
}

void TebLogSite::SendLastException() {
  if (!enabled_) return;
  std::string text;
  try {
    // Rethrows the exception being handled in order to learn its type. Called outside a catch
    // block, this would end the process through std::terminate.
    throw;
  } catch (const std::exception& e) {
    text = "Exception " + ExceptionClassName(e) + " in module " + GetApplicationName() + ". " + e.what();
  } catch (...) {
    text = "Exception of unknown type in module " + GetApplicationName() + ".";
  }
  SendRecord(kCslError, text.substr(0, 1024), "", "");
}

void TebLogSite::AddSeparator() {
  if (enabled_) SendRecord(kCslSeparator, "", "", "");
}

// A null object, or one that does not publish its properties, produces an error record in place of
// the dump, so the call still leaves a trace.
void TebLogSite::SendObject(const std::string& caption, const TObject* obj) {
  if (!enabled_) return;
  if (!obj) {
    SendRecord(kCslError, caption + ": Call to SendObject with nil object", "", "");
    return;
  }
  const auto* props = dynamic_cast<const IPublishedProperties*>(obj);
  if (!props) {
    SendRecord(kCslError, caption + ": Object has no RTTI", "", "");
    return;
  }
  // The class name travels in the detail-kind field of the header, next to the dump itself.
  SendRecord(kCslObject, caption, DumpPublishedProperties(*props), obj->ClassName());
}

// Sender class TForm named Main with method Load gives "TForm( Main ).Load"; a sender that is no
// component gives "TList.Load", and a null sender just "Load".
std::string TebLogSite::MethodText(const TObject* sender, const std::string& name) const {
  if (!sender) return name;
  if (const auto* component = dynamic_cast<const TComponent*>(sender))
    return sender->ClassName() + "( " + component->Name() + " )." + name;
  return sender->ClassName() + "." + name;
}

void TebLogSite::EnterMethod(const std::string& name) {
  if (enabled_) SendRecord(kCslEnterMethod, name, "", "");
}

void TebLogSite::EnterMethodOf(const TObject* sender, const std::string& name) {
  if (enabled_) SendRecord(kCslEnterMethod, MethodText(sender, name), "", "");
}

void TebLogSite::EnterMethodFmt(const std::string& name, const std::string& format,
                                const std::vector<TLogFormatArg>& args) {
  // The name goes in as a prefix, outside the format, so a % in it is not read as a conversion.
  SendFormatted(kCslEnterMethod, name + " - ", format, args);
}

void TebLogSite::ExitMethod(const std::string& name) {
  if (enabled_) SendRecord(kCslExitMethod, name, "", "");
}

void TebLogSite::ExitMethodOf(const TObject* sender, const std::string& name) {
  if (enabled_) SendRecord(kCslExitMethod, MethodText(sender, name), "", "");
}

void TebLogSite::ExitMethodFmt(const std::string& name, const std::string& format,
                                const std::vector<TLogFormatArg>& args) {
  SendFormatted(kCslExitMethod, name + " - ", format, args);
}

std::string MemoryStatusText() {
  // The heap's figures from the C library; Linux has no uncommitted
  // reservations, no overhead figure and no heap error code: 0.
  const struct mallinfo2 mi = mallinfo2();
  // arena covers the heap proper and hblkhd the blocks mapped one by one; together they are what
  // the allocator has taken from the system.
  const uint64_t addressSpace = mi.arena + mi.hblkhd;
  std::string out = "Heap Status=\r\n";
  // Allocated adds the mapped blocks because uordblks leaves them out. FreeBig is guarded since
  // the figures are unsigned and a negative difference would turn into a huge number.
  const std::pair<const char*, uint64_t> heap[] = {
      {"Total Address Space=", addressSpace},
      {"Total Uncommitted=", 0},
      {"Total Committed=", addressSpace},
      {"Total Allocated=", mi.uordblks + mi.hblkhd},
      {"TotalFree=", mi.fordblks},
      {"FreeSmall=", mi.fsmblks},
      {"FreeBig=", mi.fordblks >= mi.fsmblks ? mi.fordblks - mi.fsmblks : 0},
      {"Unused=", mi.keepcost},
      {"Overhead=", 0},
      {"Heap Error Code=", 0},
  };
  for (const auto& [name, value] : heap) out += std::string(name) + FormatThousands(value) + "\r\n";
  out += "=\r\nGlobal Memory Status=\r\n";
  struct sysinfo si {};
  // When the call fails, the structure is cleared and the figures taken from it print as 0.
  if (sysinfo(&si) != 0) si = {};
  // The kernel reports sizes in multiples of mem_unit; a 0 is taken as single bytes.
  const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  const uint64_t total = si.totalram * unit;
  const uint64_t avail = si.freeram * unit;
  // Used memory in percent: 8 GiB in total with 2 GiB free gives 75. Page cache counts as used, as
  // freeram leaves it out. A total of 0 skips the division.
  const uint64_t load = total ? (total - avail) * 100 / total : 0;
  rlimit as{};
  // Without an address-space limit, or when it cannot be read, the figure is 0.
  const uint64_t virtualTotal =
      getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY ? static_cast<uint64_t>(as.rlim_cur) : 0;
  out += "Memory Load=" + std::to_string(load) + "%\r\n";
  const std::pair<const char*, uint64_t> global[] = {
      {"Total Physical Memory=", total},
      {"Avail Physical Memory=", avail},
      {"Total Page File=", si.totalswap * unit},
      {"Avail Page File=", si.freeswap * unit},
      {"Total Virtual Memory=", virtualTotal},
      {"Avail Virtual Memory=", 0},
  };
  for (const auto& [name, value] : global) out += std::string(name) + FormatThousands(value) + "\r\n";
  return out;
}

// ---- TebCSFileDirect -------------------------------------------------------

TebCSFileDirect::TebCSFileDirect(TComponent* owner) : TebLogSite(owner) {}

TebCSFileDirect::~TebCSFileDirect() {
  try {
    Close();
  } catch (const std::exception&) {
    // A destructor cannot report the last block's loss; the writer flushed before.
  }
}

void TebCSFileDirect::SetPath(const std::string& path) {
  if (path == path_) return;
  // Pending records belong to the old file and are written before path_ changes. If that raises,
  // the old path stays in place.
  Close();
  // The quotes come off first: the extension is the name's, not the quote's.
  std::string unquoted = path;
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one.
  if (unquoted.size() > 1 && unquoted.front() == '"' && unquoted.back() == '"')
    unquoted = unquoted.substr(1, unquoted.size() - 2);
  // "app.txt" is stored as "app.csl". An empty path stays empty, since adding the extension would
  // turn it into a file name.
  const std::string stored = unquoted.empty() ? unquoted : ChangeFileExt(unquoted, ".csl");
  path_ = stored;
  if (!FolderExists(path_)) {
    path_.clear();
    if (!silentErrors_) throw ECSFileDirect("Invalid Log file path: " + path);
  }
}

void TebCSFileDirect::SetKeepOpen(bool value) {
  // Without keep-open each record opens and closes the file itself, so whatever is still buffered
  // has to go out at the switch.
  if (keepOpen_ && !value) Close();
  keepOpen_ = value;
}

std::string TebCSFileDirect::PartName(const std::string& path, int32_t maxParts, int32_t n) {
  if (maxParts <= 1) return path;
  // The integer part of log10(MaxParts): its digits less one.
  size_t width = 0;
  for (int32_t v = maxParts; v >= 10; v /= 10) ++width;
  std::string number = std::to_string(n);
  // Pads with spaces. With 100 parts the width is 2, so part 1 is "APP 1.csl" and part 100
  // "APP100.csl"; with 3 parts the width is 0 and part 1 is "APP1.csl".
  if (number.size() < width) number.insert(0, width - number.size(), ' ');
  const std::string ext = ExtractFileExt(path);
  const std::string stem = path.substr(0, path.size() - ext.size());
  return stem + number + (ext.empty() ? ".csl" : ext);
}

bool TebCSFileDirect::OpenPart() {
  // Part 1 is the newest part and the one that records are appended to.
  fileInUse_ = PartFileName(1);
  if (fileInUse_.empty() || !FolderExists(fileInUse_)) {
    if (!silentErrors_) throw ECSFileDirect("Log file path is invalid: " + fileInUse_);
    return false;
  }
  // Appending: every write lands at the file's end, so that other writers
  // of the same log (another program instance) keep their records too.
  fd_ = ::open(fileInUse_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  struct stat st {};
  // CloseFile resets fd_, so the next test handles a failed fstat just like a failed open.
  if (fd_ >= 0 && ::fstat(fd_, &st) != 0) CloseFile();
  if (fd_ < 0) {
    if (!silentErrors_) throw ECSFileDirect("Log file could not be opened: " + fileInUse_);
    return false;
  }
  // Device and inode identify the open file itself. NamesHeldFile compares them with whatever
  // bears the name later.
  fileDevice_ = static_cast<uint64_t>(st.st_dev);
  fileInode_ = static_cast<uint64_t>(st.st_ino);
  fileSize_ = static_cast<int64_t>(st.st_size);
  return true;
}

// Does not write pending_, so callers that want those records call WritePending first. Closing the
// descriptor also gives up the lock taken in Rotate.
void TebCSFileDirect::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TebCSFileDirect::NamesHeldFile() const {
  struct stat named {};
  // False when the name is gone or now belongs to another file, which is what a rotation by
  // another process looks like.
  return ::stat(fileInUse_.c_str(), &named) == 0 && static_cast<uint64_t>(named.st_dev) == fileDevice_ &&
         static_cast<uint64_t>(named.st_ino) == fileInode_;
}

bool TebCSFileDirect::HoldCurrentPart() {
  if (fd_ < 0) return OpenPart();
  struct stat held {};
  if (::fstat(fd_, &held) == 0 && NamesHeldFile()) {
    // Refreshed on each call, since other writers may have appended since the last one.
    fileSize_ = static_cast<int64_t>(held.st_size);
    return true;
  }
  // Another writer rotated the part away: the newest part is a new file.
  CloseFile();
  return OpenPart();
}

void TebCSFileDirect::Rotate() {
  // The buffered records were counted towards the old part and belong in it. The write may find
  // the file unusable and close it, hence the test of fd_ that follows.
  WritePending();
  if (fd_ < 0) return;
  // One rotation at a time among the writers of this log: whoever takes the
  // lock second finds the part it held renamed and only reopens.
  ::flock(fd_, LOCK_EX);
  if (NamesHeldFile()) {
    std::error_code ec;
    // Goes from the oldest part down, so that a name is free before the next file moves there.
    // With 3 parts: 3 is removed, 2 becomes 3, 1 becomes 2. With a single part the loop does
    // nothing and the check after it removes the file, so the log starts anew.
    for (int32_t n = maxParts_ - 1; n >= 1; --n) {
      std::filesystem::remove(PartFileName(n + 1), ec);
      std::filesystem::rename(PartFileName(n), PartFileName(n + 1), ec);  // a failed rename is ignored
    }
    // Only when its rename failed: a new part 1 is another writer's.
    if (NamesHeldFile()) std::filesystem::remove(PartFileName(1), ec);
  }
  CloseFile();  // releases the lock
}

bool TebCSFileDirect::AppendBytes(const char* data, size_t size) {
  // Callers open the part first; a negative descriptor here is an error in the calling code.
  assert(fd_ >= 0);
  ssize_t n;
  do {
    // A signal that arrives before any byte is written gives EINTR, and the same write is tried
    // again.
    n = ::write(fd_, data, size);
  } while (n < 0 && errno == EINTR);
  if (n >= 0 && static_cast<size_t>(n) == size) {
    fileSize_ += static_cast<int64_t>(size);
    return true;
  }
  // Disk full or a size limit. Keep the file a clean run of whole records:
  // a partial one would hide every later record from a reader. It is taken
  // off only while it is still the file's tail (no other writer behind it).
  if (n > 0) {
    // The descriptor's offset is where this write ended; if the file ends there too, nothing
    // follows the fragment. With 120 of 300 bytes added to a file of 1000, both are 1120 and the
    // file is cut back to 1000.
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    struct stat st {};
    if (end >= n && ::fstat(fd_, &st) == 0 && st.st_size == end && ::ftruncate(fd_, end - n) == 0) {
      fileSize_ = end - n;
    } else {
      // The fragment has to stay, so the descriptor is given up, and WritePending counts the rest
      // of its block as lost.
      CloseFile();
    }
  }
  return false;
}

void TebCSFileDirect::WritePending() {
  if (pending_.empty()) return;
  std::string block;
  std::vector<size_t> ends;
  // Both buffers are emptied before writing, so records of a block that fails are not written
  // again by the next call.
  block.swap(pending_);
  ends.swap(pendingEnds_);
  if (!HoldCurrentPart()) {
    // No part could be opened and errors are silent: the whole block is counted and no exception
    // raised.
    lostRecords_ += ends.size();
    return;
  }
  if (AppendBytes(block.data(), block.size())) return;
  // The block did not fit: each record on its own, so that those that fit stay.
  size_t lost = 0;
  size_t start = 0;
  for (size_t end : ends) {
    // Ends of 100, 250 and 300 give the pieces 0-100, 100-250 and 250-300. A short record may
    // still fit after a longer one has failed, so the loop goes on while the file is open.
    if (fd_ < 0 || !AppendBytes(block.data() + start, end - start)) ++lost;
    start = end;
  }
  lostRecords_ += lost;
  // Raised even with silent errors set, after the count is updated, so a caller that catches it
  // can read the loss from LostRecords.
  if (lost > 0) throw ECSFileDirect("Incomplete messages written to log file: " + fileInUse_);
}

// Hands the block to the kernel; it does not force it onto the disk.
void TebCSFileDirect::Flush() { WritePending(); }

void TebCSFileDirect::Close() {
  try {
    WritePending();
  } catch (...) {
    // The descriptor is closed even when the last block fails, and the error still reaches the
    // caller.
    CloseFile();
    throw;
  }
  CloseFile();
}

int32_t TebCSFileDirect::WriteRecord(int32_t type, size_t size, const char* record) {
  if (!IsWritableRecordType(type)) return 1;
  // The size comes from the file: other writers may have grown or rotated it.
  if (!HoldCurrentPart()) return 1;
  // Widened before the multiplication so that a large setting cannot overflow: 4000 gives 4096000
  // bytes.
  const int64_t limit = static_cast<int64_t>(maxSize_) * 1024;
  // Pending bytes count because they will land in this part. The test comes before the new record
  // is added, so a part can pass the limit by that record. A size of 0 or less turns rotation off.
  if (maxSize_ > 0 && fileSize_ + static_cast<int64_t>(pending_.size()) >= limit) {
    Rotate();
    if (!OpenPart()) return 1;
  }
  if (keepOpen_) {
    pending_.append(record, size);
    // Marks where this record ends, so that WritePending can split the block if it has to.
    pendingEnds_.push_back(pending_.size());
    // Blocks of about 64 KiB: few system calls, little held back.
    if (pending_.size() >= 64 * 1024) WritePending();
    return 1;
  }
  const bool whole = AppendBytes(record, size);
  // Closed before the result is looked at, so the exception below leaves no descriptor open.
  CloseFile();
  if (!whole) ++lostRecords_;
  if (!whole) throw ECSFileDirect("Incomplete messages written to log file: " + fileInUse_);
  return 1;
}
