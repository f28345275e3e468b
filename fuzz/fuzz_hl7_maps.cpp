// The structure maps over any map text and segment ids: the bytes before
// the first 0x00 are map lines (one per "\n"), the rest segment ids (one per
// "|"). The text mapper loads and validates them, the REF^I12 structure
// parses the ids. A validation that passes holds every segment once, in
// message order; a structure parse that fails consumes nothing, one that
// passes records one entry per id it consumed; paths of ids never fault.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "hl7/processing/maps/maproot.h"
#include "hl7/processing/maps/structure.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The indexes of the segment nodes in the order a walk of the tree meets them.
void Indexes(const TebParseNode& node, std::vector<int32_t>& out) {
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    const TebParseNode* child = node.Child(i);
    if (child->Index >= 0) out.push_back(child->Index);
    Indexes(*child, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  TStringList lines;
  for (const std::string& line : Split(input.substr(0, split), '\n')) lines.Add(line);
  std::vector<std::string> ids;
  if (split != std::string::npos) ids = Split(input.substr(split + 1), '|');
  if (ids.size() > 2000) ids.resize(2000);

  TebMapRoot mapper;
  try {
    mapper.LoadMap("FUZZ", lines, true);
    mapper.SelectMap("fuzz");
    mapper.Validate(ids);
    std::vector<int32_t> seen;
    Indexes(mapper.ParseRoot(), seen);
    FUZZ_CHECK(seen.size() == ids.size(), "a segment missing from the parse tree");
    for (size_t i = 0; i < seen.size(); ++i) FUZZ_CHECK(seen[i] == static_cast<int32_t>(i), "segments out of order");
  } catch (const Exception&) {
  }
  for (const std::string& id : ids) {
    mapper.SegmentIndex(id);
    mapper.SegmentCount(id);
  }

  std::unique_ptr<TRootNode> ref = CreateREFStructure();
  int32_t position = 0;
  TStringList entries;
  const bool matched = ref->Parse(ids, position, "", 0, &entries);
  FUZZ_CHECK(position >= 0 && position <= static_cast<int32_t>(ids.size()), "position outside the ids");
  FUZZ_CHECK(matched ? entries.Count() == position : position == 0 && entries.Count() == 0, "entries and position disagree");
  for (const std::string& id : ids) {
    try {
      ref->SegmentIndex(id);
    } catch (const EConvertError&) {
    }
    ref->SegmentCount(id);
  }
  return 0;
}
