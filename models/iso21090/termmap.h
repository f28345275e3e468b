#pragma once
// The code-range term map: named taxonomies, each a list of inclusive code
// ranges of the ICD9, ICD0 and CPT code systems, read from "Taxonomy.txt"
// beside the executable. The concept descriptors ask it whether a code lies
// in a taxonomy of the local code system "KZ_TAXONOMY".
//
//   if (GetTermMapper()->ContainsCode("493.1", "ICD9", "Asthma")) ...
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

// A fault of the term-map file.
class EKZUnitMap : public Exception {
 public:
  using Exception::Exception;
};

// A fault of the file's five header lines.
class EKZUnitMapBadHeader : public EKZUnitMap {
 public:
  using EKZUnitMap::EKZUnitMap;
};

// One inclusive range of one code system; the bounds are compared as text.
struct TTermRange {
  std::string codeSystem;  // "ICD9", "ICD0" or "CPT"
  std::string high;
  std::string low;
};

// The ranges of one taxonomy, in the order they were read.
using TTermMapList = std::vector<std::unique_ptr<TTermRange>>;

// One taxonomy.
struct TTermMap {
  explicit TTermMap(std::string n) : name(std::move(n)) {}
  std::string name;
  TTermMapList ranges;
};

struct ITermMapper : IInterface {
  static constexpr TGUID IID = MakeGUID("{2B75D445-BCB1-4FD7-BD0E-D1F9EF35D84D}");
  using Parent = IInterface;
  // Whether the taxonomy (name ignoring case) holds a range of the code
  // system (exact) whose bounds enclose the code. Nothing is trimmed.
  virtual bool ContainsCode(const std::string& code, const std::string& codeSystem,
                            const std::string& taxonomy) = 0;
};

class TTermMapper : public Implements<TebInterfacedObject, ITermMapper> {
 public:
  // Reads the file into this mapper; EKZUnitMapBadHeader for a wrong
  // header, EInOutError when the file cannot be read.
  void LoadFromFile(const std::string& fileName);
  // The same from the file's text.
  void LoadFromText(const std::string& text);

  bool ContainsCode(const std::string& code, const std::string& codeSystem, const std::string& taxonomy) override;

  // The taxonomies, sorted by name ignoring case once loaded.
  const std::vector<std::pair<std::string, std::unique_ptr<TTermMap>>>& Taxonomies() const { return taxonomies_; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TTermMap>>> taxonomies_;
};

// The process-wide map, loaded from the file on the first call (once, even
// with several threads). A missing file gives an empty map. A load that
// fails raises its error on that call and again on every later one.
Ref<ITermMapper> GetTermMapper();

// Tests only: the file the process-wide map reads from now on (empty: the
// one beside the executable); drops the map loaded so far. Must not run
// while another thread uses the map.
void SetTermMapFileForTesting(const std::string& fileName);
