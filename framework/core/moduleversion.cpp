/*
 * Reads the headers of executable files to name their platform, and takes a version number from a
 * dedicated ELF section. PlatformOf tries PE, Mach-O, multi-architecture Mach-O and ELF in turn;
 * each reader opens the file itself and answers false when the signature is not its own.
 * TModuleVersion stores that text, then opens the file once more for the version. Fields are
 * assembled byte by byte from buffers, so the host's byte order and alignment play no part.
 * Embedded resources are read separately and supply the build description.
 */
#include "framework/core/moduleversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/resources.h"

namespace {

// Reads count bytes at offset; false when the file has fewer there.
bool ReadAt(TStream& stream, int64_t offset, void* buffer, int32_t count) {
  // Offsets come from file headers as unsigned numbers, and a huge one turns negative when cast to
  // int64_t.
  if (offset < 0 || stream.Seek(offset, soBeginning) != offset) return false;
  int32_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    // Read may deliver less than asked, so the loop goes on until count is reached; zero or less
    // means the bytes are not there.
    const int32_t n = stream.Read(out + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// The low byte comes first: 34 12 gives 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Reads little- or big-endian numbers out of a header buffer.
struct TByteOrder {
  bool big = false;
  uint64_t Get(const uint8_t* p, int size) const {
    uint64_t v = 0;
    // The byte of weight i is at p[i], or counted from the end for big-endian: 00 3E with size 2
    // takes 3E first, then 00, giving 62.
    for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(p[big ? size - 1 - i : i]) << (8 * i);
    return v;
  }
};

std::unique_ptr<TFileStream> OpenForReading(const std::string& fileName) {
  return std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
}

// The result is the first part of TElfFile::PlatformText; a number without a row gives an empty
// text, so that platform begins with "-64" or "-32".
const char* OsAbiText(uint8_t abi) {
  switch (abi) {
    case 0: return "SysV";
    case 1: return "HPUX";
    case 2: return "NetBSD";
    case 3: return "Linux";
    case 6: return "Solaris";
    case 7: return "IBM_AIX";
    case 8: return "SGI_Irix";
    case 9: return "FreeBSD";
    case 10: return "Compaq_TRU64_UNIX";
    case 11: return "Novell_Modesto";
    case 12: return "OpenBSD";
    case 97: return "ARM";
    case 255: return "Standalone_(embedded)_application";
    default: return "";
  }
}

// Eight characters without a terminating zero, so this has to be compared by length, not as a C
// string.
constexpr char kVersionMagic[8] = {'Z', 'U', 'D', 'A', 'Z', 'V', 'E', 'R'};

// The 16 bytes of the version section of an ELF file, or false when it has none.
// Every offset and size is checked against the file: the file may be damaged.
bool FindElfVersionSection(TStream& stream, uint8_t (&out)[16]) {
  // 64 bytes is the size of the 64-bit ELF header. The 32-bit one is shorter, but a 32-bit file of
  // fewer than 64 bytes is refused as well.
  uint8_t ident[64];
  if (!ReadAt(stream, 0, ident, sizeof ident)) return false;
  if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return false;
  const bool is64 = ident[4] == 2;
  if (ident[4] != 1 && !is64) return false;
  const TByteOrder order{ident[5] == 2};
  // The 32-bit and 64-bit headers hold the same fields, but addresses and offsets take 4 or 8
  // bytes, which moves everything behind them.
  const uint64_t shoff = is64 ? order.Get(ident + 0x28, 8) : order.Get(ident + 0x20, 4);
  const uint64_t shentsize = order.Get(ident + (is64 ? 0x3A : 0x2E), 2);
  const uint64_t shnum = order.Get(ident + (is64 ? 0x3C : 0x30), 2);
  const uint64_t shstrndx = order.Get(ident + (is64 ? 0x3E : 0x32), 2);
  // The smallest section header that holds the fields read below; larger entries are accepted, and
  // shentsize is then the step between them.
  const uint64_t minEntry = is64 ? 64 : 40;
  const int64_t fileSize = stream.Size();
  if (shoff == 0 || shentsize < minEntry || shnum == 0 || shstrndx >= shnum) return false;
  // The first test keeps the subtraction from wrapping. In a file of 1000 bytes with the table at
  // 900, two entries of 64 need 128 bytes where 100 remain, so the file is refused.
  if (shoff > static_cast<uint64_t>(fileSize) || shnum * shentsize > static_cast<uint64_t>(fileSize) - shoff) {
    return false;
  }
  struct Section {
    uint64_t name, offset, size;
  };
  auto readSection = [&](uint64_t index, Section& s) {
    uint8_t h[64];
    if (!ReadAt(stream, static_cast<int64_t>(shoff + index * shentsize), h, static_cast<int32_t>(minEntry))) {
      return false;
    }
    s.name = order.Get(h, 4);
    s.offset = is64 ? order.Get(h + 0x18, 8) : order.Get(h + 0x10, 4);
    s.size = is64 ? order.Get(h + 0x20, 8) : order.Get(h + 0x14, 4);
    return true;
  };
  Section names{};
  // The section names are in a section of their own, and without its header no name can be looked
  // up.
  if (!readSection(shstrndx, names)) return false;
  const std::string wanted = kVersionSectionName;
  for (uint64_t i = 0; i < shnum; ++i) {
    Section s{};
    // An unreadable entry, another size or a name outside the name table only skips this section;
    // the search goes on.
    if (!readSection(i, s) || s.size != sizeof out || s.name >= names.size) continue;
    // Zero-filled and read to at most 15 characters, so it stays terminated. A wanted name longer
    // than that could not match.
    char name[16] = {};
    // Near the end of the table less is read: a name at 92 in a table of 100 bytes gets 8.
    const uint64_t room = std::min<uint64_t>(sizeof name - 1, names.size - s.name);
    if (!ReadAt(stream, static_cast<int64_t>(names.offset + s.name), name, static_cast<int32_t>(room))) continue;
    if (wanted != name) continue;
    if (!ReadAt(stream, static_cast<int64_t>(s.offset), out, sizeof out)) return false;
    // The first section of that name decides: with a different magic the answer is false and later
    // sections are not tried.
    return std::memcmp(out, kVersionMagic, sizeof kVersionMagic) == 0;
  }
  return false;
}

}  // namespace

// ---- PE ------------------------------------------------------------------

bool TPEFile::Open(const std::string& fileName) {
  auto stream = OpenForReading(fileName);
  // Reset on each Open, so results of an earlier file do not survive a failed one.
  architecture_ = osPlatform_ = 0;
  uint8_t dos[64];
  if (!ReadAt(*stream, 0, dos, sizeof dos)) return false;
  // The DOS header keeps the file offset of the PE header in its last four bytes.
  const uint32_t peOffset = Le32(dos + 60);
  if (dos[0] != 'M' || dos[1] != 'Z' || peOffset >= 1024) return false;
  uint8_t pe[52] = {};
  // An "MZ" file that fails here throws instead of answering false, and PlatformOf does not catch
  // it, so the exception also leaves TModuleVersion's constructor.
  if (!ReadAt(*stream, peOffset, pe, sizeof pe) || std::memcmp(pe, "PE\0\0", 4) != 0) {
    throw Exception("Invalild EXE File PE signature not found");
  }
  switch (Le16(pe + 4)) {
    // The values stored are indexes into the two tables of PlatformText, so they have to change
    // together. 34404 stores 2 and 2, which reads "win64-x64".
    case 332: architecture_ = 1, osPlatform_ = 1; break;
    case 512: architecture_ = 3, osPlatform_ = 2; break;
    case 34404: architecture_ = 2, osPlatform_ = 2; break;
    // An unknown machine is still a PE file: both indexes stay 0 and Open answers true.
    default: break;
  }
  return true;
}

std::string TPEFile::PlatformText() const {
  static const char* const os[] = {"unknownOSplatform", "win32", "win64"};
  static const char* const arch[] = {"unknown", "i386", "x64", "IA64"};
  return std::string(os[osPlatform_]) + "-" + arch[architecture_];
}

// ---- Mach-O --------------------------------------------------------------

bool TMachOFile::ReadHeader(int64_t offset, TStream& stream) {
  // Reset first, because TFATFile::Open reads slice after slice with one object.
  is64_ = false;
  cpuType_ = 0;
  uint8_t h[28];
  if (!ReadAt(stream, offset, h, sizeof h)) return false;
  bool swap;
  // The magic also tells the byte order: a big-endian file starts FE ED FA CE, which Le32 reads as
  // 0xCEFAEDFE, so its other fields need swapping.
  switch (Le32(h)) {
    case 0xFEEDFACEu: is64_ = false, swap = false; break;
    case 0xCEFAEDFEu: is64_ = false, swap = true; break;
    case 0xFEEDFACFu: is64_ = true, swap = false; break;
    case 0xCFFAEDFEu: is64_ = true, swap = true; break;
    default: return false;
  }
  const uint32_t cpu = swap ? Swap32(Le32(h + 4)) : Le32(h + 4);
  switch (cpu) {
    case 7: cpuType_ = 1; break;
    // The 64-bit variant of a processor is its 32-bit number plus 0x1000000, here 7.
    case 0x1000007: cpuType_ = 2; break;
    case 18: cpuType_ = 3; break;
    case 0x1000012: cpuType_ = 4; break;
    default: cpuType_ = 0; break;
  }
  return true;
}

bool TMachOFile::Open(const std::string& fileName) {
  auto stream = OpenForReading(fileName);
  return ReadHeader(0, *stream);
}

std::string TMachOFile::PlatformText() const {
  static const char* const cpu[] = {"unknown", "i386", "X86_64", "ppc", "ppc64"};
  return std::string(is64_ ? "darwin64" : "darwin32") + "-" + cpu[cpuType_];
}

bool TFATFile::Open(const std::string& fileName) {
  auto stream = OpenForReading(fileName);
  platforms_.clear();
  uint8_t h[8];
  if (!ReadAt(*stream, 0, h, sizeof h)) return false;
  bool swap;
  switch (Le32(h)) {
    case 0xCAFEBABEu: swap = false; break;
    case 0xBEBAFECAu: swap = true; break;
    default: return false;
  }
  // In the usual big-endian form a count of two is stored 00 00 00 02; Le32 gives 0x02000000 and
  // Swap32 turns that into 2.
  const uint32_t count = swap ? Swap32(Le32(h + 4)) : Le32(h + 4);
  std::vector<std::string> texts;
  TMachOFile slice;
  // A damaged count ends at the first record past the end of the file.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t arch[20];
    // The records of 20 bytes follow the 8-byte header, so record 1 starts at 28. The product is
    // 64-bit because a damaged count can carry i far.
    if (!ReadAt(*stream, 8 + 20 * static_cast<int64_t>(i), arch, sizeof arch)) break;
    const uint32_t offset = swap ? Swap32(Le32(arch + 8)) : Le32(arch + 8);
    // A slice without a Mach-O header is left out, so the list may end up empty although Open
    // answers true.
    if (slice.ReadHeader(offset, *stream)) texts.push_back(slice.PlatformText());
  }
  // Sorted so that the text does not depend on the order of the slices, as in
  // "darwin32-i386/darwin64-X86_64".
  std::sort(texts.begin(), texts.end());
  for (const std::string& t : texts) platforms_ += (platforms_.empty() ? "" : "/") + t;
  return true;
}

// ---- ELF -----------------------------------------------------------------

bool TElfFile::Open(const std::string& fileName) {
  auto stream = OpenForReading(fileName);
  uint8_t h[64];
  if (!ReadAt(*stream, 0, h, sizeof h)) return false;
  if (h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F') return false;
  // The version at byte 20 is only compared with zero, so its byte order does not matter here.
  if ((h[4] != 1 && h[4] != 2) || h[6] == 0 || Le32(h + 20) == 0) return false;
  is64_ = h[4] == 2;
  osAbi_ = h[7];
  // In the file's own byte order: big-endian machines (SPARC, ppc, S390)
  // would otherwise read as numbers without a row.
  machine_ = static_cast<uint16_t>(TByteOrder{h[5] == 2}.Get(h + 18, 2));
  return true;
}

std::string TElfFile::PlatformText() const {
  return std::string(OsAbiText(osAbi_)) + (is64_ ? "-64" : "-32") + "-" + ElfMachineText(machine_);
}

std::string ElfMachineText(uint16_t machine) {
  // The position in the table is the machine number, and nullptr holds the place of numbers
  // without a name; taking one out would shift the rows behind it.
  static const char* const low[] = {
      "No machine", "AT&T WE 32100", "SPARC", "i386", "m68k", "Motorola m88k", nullptr, "Intel 80860",
      "MIPS R3000 big-endian", "IBM System/370", "MIPS R3000 little-endian", nullptr, nullptr, nullptr, nullptr,
      "HPPA", nullptr, "Fujitsu VPP500", "Sun's v8plus", "Intel 80960", "ppc", "ppc_64", "IBM S390"};
  // Starts at machine 36: 62 is row 26, "x86_64".
  static const char* const high[] = {
      "NEC V800 series", "Fujitsu FR20", "TRW RH-32", "Motorola RCE", "ARM", "Digital Alpha", "Hitachi SH",
      "SPARC v9 64-bit", "Siemens Tricore", "Argonaut RISC Core", "Hitachi H8/300", "Hitachi H8/300H",
      "Hitachi H8S", "Hitachi H8/500", "Intel Merced", "Stanford MIPS-X", "Motorola Coldfire",
      "Motorola M68HC12", "Fujitsu MMA Multimedia Accelerator", "Siemens PCP", "Sony nCPU embedded RISC",
      "Denso NDR1 microprocessor", "Motorola Star*Core processor", "Toyota ME16 processor",
      "STMicroelectronics ST100 processor", "Advanced Logic Corp. TinyJ embedded processor family", "x86_64",
      "Sony DSP Processor", nullptr, nullptr, "Siemens FX66 microcontroller",
      "STMicroelectronics ST9+ 8/16 bit microcontroller", "STMicroelectronics ST7 8-bit microcontroller",
      "Motorola MC68HC16 microcontroller", "Motorola MC68HC11 microcontroller", "Motorola MC68HC08 microcontroller",
      "Motorola MC68HC05 microcontroller", "Silicon Graphics SVx", "STMicroelectronics ST19 8-bit microcontroller",
      "Digital VAX", "Axis Communications 32-bit embedded processor",
      "Infineon Technologies 32-bit embedded processor", "Element 14 64-bit DSP processor",
      "LSI Logic 16-bit DSP processor", "Donald Knuth's educational 64-bit processor",
      "Harvard University machine-independent object files", "SiTera Prism", "Atmel AVR 8-bit microcontroller",
      "Fujitsu FR30", "Mitsubishi D10V", "Mitsubishi D30V", "NEC v850", "Mitsubishi M32R", "Matsushita MN10300",
      "Matsushita MN10200", "picoJava", "OpenRISC 32-bit embedded processor", "ARC Cores Tangent-A5",
      "Tensilica Xtensa Architecture"};
  // Catches a row added or lost, which would give later machines the wrong name or let the index
  // run past the end.
  static_assert(std::size(high) == 94 - 36 + 1);
  const char* text = nullptr;
  if (machine < std::size(low)) text = low[machine];
  if (machine >= 36 && machine <= 94) text = high[machine - 36];
  if (machine == 0x9026) text = "ALPHA";
  // A std::string must not be built from nullptr, so unnamed machines give an empty text.
  return text ? text : "";
}

// ---- The version ---------------------------------------------------------

std::string PlatformOf(const std::string& fileName) {
  if (TPEFile pe; pe.Open(fileName)) return pe.PlatformText();
  if (TMachOFile macho; macho.Open(fileName)) return macho.PlatformText();
  // Java class files start with the same four bytes, so a match without a single readable slice
  // does not count and the search goes on.
  if (TFATFile fat; fat.Open(fileName) && !fat.Platforms().empty()) return fat.Platforms();
  if (TElfFile elf; elf.Open(fileName)) return elf.PlatformText();
  return {};
}

// The result of ReadVersion is ignored: a file without a version section still gives a usable
// object that knows its platform.
TModuleVersion::TModuleVersion(const std::string& fileName) : FileName(fileName) { ReadVersion(); }

bool TModuleVersion::ReadVersion() {
  // Set before the version is looked for, so it is filled for other formats too; on false the four
  // numbers keep their values.
  Platform = PlatformOf(FileName);
  auto stream = OpenForReading(FileName);
  uint8_t section[16];
  if (!FindElfVersionSection(*stream, section)) return false;
  // The numbers follow the 8-byte magic and are read as little-endian whatever byte order the ELF
  // header declares.
  Major = Le16(section + 8);
  Minor = Le16(section + 10);
  Release = Le16(section + 12);
  Build = Le16(section + 14);
  return true;
}

std::string TModuleVersion::VersionText() const {
  std::string text = std::to_string(Major) + "." + std::to_string(Minor);
  // Zero parts are dropped: 2, 1, 0 and 45 give "2.1 (Build 45)" before the platform in brackets.
  if (Release != 0) text += "." + std::to_string(Release);
  if (Build != 0) text += " (Build " + std::to_string(Build) + ")";
  return text + " [" + Platform + "]";
}

std::string TModuleVersion::GetBuildDesc() {
  try {
    // Takes no account of FileName; a resource reported as not found gives an empty description.
    return GetResourceText("BUILD_DESC", "Text");
  } catch (const EResourceNotFound&) {
    return {};
  }
}

std::string GetResourceText(const std::string& name, const std::string& type) {
  const auto data = platform::LoadResource(type, name);
  // An empty resource is reported with the same exception type that GetBuildDesc catches.
  if (data.empty()) throw EResourceNotFound("Resource " + name + " of type " + type + " is empty");
  // Copied by length, so zero bytes inside the data are kept.
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}
