#include "framework/core/moduleversion.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "platform/process.h"
#include "platform/resources.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, size_t at, uint64_t value, int size, bool big = false) {
  if (b.size() < at + size) b.resize(at + size);
  for (int i = 0; i < size; ++i) b[at + (big ? size - 1 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
}

struct TVersion {
  uint16_t major, minor, release, build;
};

// An ELF file: the header and, when a version is given, a string table and
// the version section with their section headers.
Bytes Elf(uint8_t cls, uint8_t abi, uint16_t machine, std::optional<TVersion> version = {}, bool big = false) {
  const bool is64 = cls == 2;
  Bytes b(64, 0);
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = cls, b[5] = big ? 2 : 1, b[6] = 1, b[7] = abi;
  Put(b, 16, 2, 2, big);  // executable
  Put(b, 18, machine, 2, big);
  Put(b, 20, 1, 4, big);
  if (!version) return b;
  const std::string names = std::string("\0.shstrtab\0.zudaz_version\0", 26);
  const size_t namesAt = 64, dataAt = namesAt + names.size(), headersAt = (dataAt + 16 + 7) & ~size_t{7};
  b.insert(b.end(), names.begin(), names.end());
  const char magic[] = "ZUDAZVER";
  for (int i = 0; i < 8; ++i) Put(b, dataAt + i, static_cast<uint8_t>(magic[i]), 1);
  const uint16_t parts[] = {version->major, version->minor, version->release, version->build};
  for (int i = 0; i < 4; ++i) Put(b, dataAt + 8 + 2 * i, parts[i], 2);  // little-endian in every file
  const size_t entry = is64 ? 64 : 40;
  struct Section {
    uint32_t name;
    uint64_t offset, size;
  };
  const Section sections[] = {{0, 0, 0}, {1, namesAt, names.size()}, {11, dataAt, 16}};
  for (size_t i = 0; i < 3; ++i) {
    const size_t h = headersAt + i * entry;
    Put(b, h + entry - 1, 0, 1);
    Put(b, h, sections[i].name, 4, big);
    Put(b, h + (is64 ? 0x18 : 0x10), sections[i].offset, is64 ? 8 : 4, big);
    Put(b, h + (is64 ? 0x20 : 0x14), sections[i].size, is64 ? 8 : 4, big);
  }
  Put(b, is64 ? 0x28 : 0x20, headersAt, is64 ? 8 : 4, big);
  Put(b, is64 ? 0x3A : 0x2E, entry, 2, big);
  Put(b, is64 ? 0x3C : 0x30, 3, 2, big);
  Put(b, is64 ? 0x3E : 0x32, 1, 2, big);
  return b;
}

Bytes Pe(uint16_t machine, uint32_t peOffset = 64, bool signature = true) {
  Bytes b(64, 0);
  b[0] = 'M', b[1] = 'Z';
  Put(b, 60, peOffset, 4);
  Put(b, peOffset + 51, 0, 1);
  if (signature) b[peOffset] = 'P', b[peOffset + 1] = 'E';
  Put(b, peOffset + 4, machine, 2);
  return b;
}

// A Mach-O header at offset; big: written big-endian (the swapped magic).
void MachO(Bytes& b, size_t at, bool is64, uint32_t cpu, bool big = false) {
  Put(b, at, is64 ? 0xFEEDFACFu : 0xFEEDFACEu, 4, big);
  Put(b, at + 4, cpu, 4, big);
  Put(b, at + 27, 0, 1);
}

// A universal file (big-endian, as they are written) with one slice per cpu.
Bytes Fat(const std::vector<std::pair<bool, uint32_t>>& slices) {
  Bytes b;
  Put(b, 0, 0xCAFEBABEu, 4, true);
  Put(b, 4, slices.size(), 4, true);
  for (size_t i = 0; i < slices.size(); ++i) {
    const size_t offset = 4096 * (i + 1);
    Put(b, 8 + 20 * i, slices[i].second, 4, true);
    Put(b, 8 + 20 * i + 8, offset, 4, true);
    MachO(b, offset, slices[i].first, slices[i].second);
  }
  return b;
}

class ModuleFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const Bytes& bytes) {
    const std::string path = (dir_ / ("f" + std::to_string(count_++))).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / ("modver_" + std::to_string(::getpid()));
  int count_ = 0;
};

TEST_F(ModuleFiles, PlatformTextOfEachHeaderKind) {
  Bytes macho64, machoPpc, text(200, 'x');
  MachO(macho64, 0, true, 0x1000007);
  MachO(machoPpc, 0, false, 18, true);
  Bytes farPe = Pe(332, 1024);  // "MZ" but no PE header within reach: not a PE file
  struct Row {
    const char* what;
    Bytes bytes;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"PE i386", Pe(332), "win32-i386"},
      {"PE x64", Pe(34404), "win64-x64"},
      {"PE IA64", Pe(512), "win64-IA64"},
      {"PE other machine", Pe(0x1C0), "unknownOSplatform-unknown"},
      {"MZ with a far PE offset", farPe, ""},
      {"Mach-O 64", macho64, "darwin64-X86_64"},
      {"Mach-O big-endian ppc", machoPpc, "darwin32-ppc"},
      {"universal i386 + x86_64", Fat({{true, 0x1000007}, {false, 7}}), "darwin32-i386/darwin64-X86_64"},
      {"universal i386 + ppc", Fat({{false, 18}, {false, 7}}), "darwin32-i386/darwin32-ppc"},
      {"universal with a bad count", [] {
         Bytes b = Fat({{false, 7}});
         Put(b, 4, 0xFFFFFFF0u, 4, true);
         return b;
       }(),
       "darwin32-i386"},
      {"ELF ARM", Elf(1, 97, 40), "ARM-32-ARM"},
      {"ELF Linux x86_64", Elf(2, 3, 62), "Linux-64-x86_64"},
      {"ELF SysV x86_64", Elf(2, 0, 62), "SysV-64-x86_64"},
      {"ELF unknown ABI", Elf(2, 5, 62), "-64-x86_64"},
      {"ELF without machine row", Elf(2, 0, 6), "SysV-64-"},
      {"ELF Alpha", Elf(2, 0, 0x9026), "SysV-64-ALPHA"},
      {"ELF big-endian ppc", Elf(1, 0, 20, {}, true), "SysV-32-ppc"},
      {"ELF bad class", Elf(3, 0, 62), ""},
      {"plain text", text, ""},
      {"empty file", {}, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PlatformOf(Write(row.bytes)), row.expected) << row.what;
  }
}

TEST_F(ModuleFiles, HeaderErrorsReachTheCaller) {
  try {
    PlatformOf(Write(Pe(332, 64, false)));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalild EXE File PE signature not found");
  }
  EXPECT_THROW(PlatformOf((dir_ / "missing").string()), EFOpenError);
  EXPECT_THROW(TModuleVersion((dir_ / "missing").string()), EFOpenError);
}

TEST_F(ModuleFiles, VersionTextFromTheVersionSection) {
  Bytes damaged = Elf(2, 0, 62, TVersion{3, 4, 2, 118});
  Put(damaged, 0x28, 1u << 30, 8);  // section headers beyond the end of the file
  struct Row {
    const char* what;
    Bytes bytes;
    bool read;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"all parts", Elf(2, 0, 62, TVersion{3, 4, 2, 118}), true, "3.4.2 (Build 118) [SysV-64-x86_64]"},
      {"no release", Elf(2, 0, 62, TVersion{2, 1, 0, 57}), true, "2.1 (Build 57) [SysV-64-x86_64]"},
      {"no build", Elf(2, 0, 62, TVersion{2, 1, 5, 0}), true, "2.1.5 [SysV-64-x86_64]"},
      {"32-bit big-endian", Elf(1, 0, 20, TVersion{65535, 0, 0, 1}, true), true, "65535.0 (Build 1) [SysV-32-ppc]"},
      {"no section", Elf(2, 0, 62), false, "0.0 [SysV-64-x86_64]"},
      {"damaged section table", damaged, false, "0.0 [SysV-64-x86_64]"},
      {"not an executable", Bytes(100, 'x'), false, "0.0 []"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TModuleVersion v(Write(row.bytes));
    EXPECT_EQ(v.ReadVersion(), row.read);
    EXPECT_EQ(v.VersionText(), row.expected);
  }
}

TEST(ModuleVersion, OwnExecutableCarriesTheProjectVersion) {
  unsigned major = 0, minor = 0, patch = 0, tweak = 0;
  ASSERT_GE(std::sscanf(ZUDAZ_PROJECT_VERSION, "%u.%u.%u.%u", &major, &minor, &patch, &tweak), 2);
  TModuleVersion v(ExecutableFileName());
  EXPECT_EQ(v.Major, major);
  EXPECT_EQ(v.Minor, minor);
  EXPECT_EQ(v.Release, patch);
  EXPECT_EQ(v.Build, tweak);
  // The linker marks executables with GNU extensions (IFUNC, unique symbols) as Linux.
  EXPECT_TRUE(v.Platform == "SysV-64-x86_64" || v.Platform == "Linux-64-x86_64") << v.Platform;
  EXPECT_EQ(TModuleVersion::GetBuildDesc(), "");
  EXPECT_THROW(GetResourceText("BUILD_DESC", "Text"), EResourceNotFound);
}

TEST(ModuleVersion, MachineTextsOfTheTable) {
  const std::vector<std::pair<uint16_t, std::string>> rows = {
      {0, "No machine"}, {3, "i386"}, {8, "MIPS R3000 big-endian"}, {21, "ppc_64"}, {40, "ARM"},
      {43, "SPARC v9 64-bit"}, {50, "Intel Merced"}, {62, "x86_64"}, {94, "Tensilica Xtensa Architecture"},
      {6, ""}, {16, ""}, {23, ""}, {64, ""}, {95, ""}, {183, ""}, {0x9026, "ALPHA"}};
  for (const auto& [machine, text] : rows) EXPECT_EQ(ElfMachineText(machine), text) << machine;
  for (uint16_t m : {1, 2, 4, 5, 7, 9, 10, 15, 17, 18, 19, 20, 22, 36, 63, 66, 93}) {
    EXPECT_FALSE(ElfMachineText(m).empty()) << m;
  }
}

}  // namespace
