#pragma once
// The version text of a build: the numbers our build writes into the
// executable's ".zudaz_version" section (cmake/Version.cmake), followed in
// square brackets by the platform text read from the file's header
// (PE, Mach-O, universal Mach-O or ELF).
//
//   TModuleVersion v(ExecutableFileName());
//   v.VersionText();  // "3.4.2 (Build 118) [SysV-64-x86_64]"
#include <cstdint>
#include <string>

#include "platform/streams.h"

// The section that carries the version numbers: the 8 bytes "ZUDAZVER",
// then Major, Minor, Release and Build as 16-bit little-endian numbers.
inline constexpr const char* kVersionSectionName = ".zudaz_version";

// Windows executables: "win32-i386", "win64-x64", "win64-IA64".
class TPEFile {
 public:
  // False when the file is not a PE file (no "MZ", or a PE header offset of
  // 1024 or more); raises Exception when the PE signature is missing.
  bool Open(const std::string& fileName);
  std::string PlatformText() const;
  uint8_t Architecture() const { return architecture_; }  // 0 unknown, 1 i386, 2 x64, 3 IA64
  uint8_t OSPlatform() const { return osPlatform_; }      // 0 unknown, 1 32-bit, 2 64-bit

 private:
  uint8_t architecture_ = 0;
  uint8_t osPlatform_ = 0;
};

// Mac OS X single binaries: "darwin32-i386", "darwin64-X86_64", ...
class TMachOFile {
 public:
  bool Open(const std::string& fileName);
  // Reads the header at offset; false when there is no Mach-O magic there.
  bool ReadHeader(int64_t offset, TStream& stream);
  std::string PlatformText() const;

 private:
  bool is64_ = false;
  uint8_t cpuType_ = 0;  // 0 unknown, 1 i386, 2 X86_64, 3 ppc, 4 ppc64
};

// Mac OS X universal binaries: the sorted platform texts of the slices joined by "/".
class TFATFile {
 public:
  bool Open(const std::string& fileName);
  const std::string& Platforms() const { return platforms_; }

 private:
  std::string platforms_;
};

// ELF files: OS ABI, "-32" or "-64", "-" and the machine ("SysV-64-x86_64").
class TElfFile {
 public:
  bool Open(const std::string& fileName);
  std::string PlatformText() const;

 private:
  bool is64_ = false;
  uint8_t osAbi_ = 0;
  uint16_t machine_ = 0;
};

// The text of an ELF e_machine number; empty for numbers without a row.
std::string ElfMachineText(uint16_t machine);

// The first platform text that PE, Mach-O, universal and ELF reading give;
// empty when none does. A file that cannot be opened raises EFOpenError.
std::string PlatformOf(const std::string& fileName);

class TModuleVersion {
 public:
  // Stores the name and reads the version (ReadVersion).
  explicit TModuleVersion(const std::string& fileName);

  // Platform becomes PlatformOf(FileName); the numbers come from the version
  // section and stay 0 without one. Answers whether the numbers were read.
  bool ReadVersion();
  // "Major.Minor[.Release][ (Build n)] [Platform]".
  std::string VersionText() const;
  // The text of the built-in resource "BUILD_DESC" of type "Text"; empty when there is none.
  static std::string GetBuildDesc();

  std::string FileName;
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;
  std::string Platform;
};

// The whole text of a built-in resource; a missing or empty one raises EResourceNotFound.
std::string GetResourceText(const std::string& name, const std::string& type);
