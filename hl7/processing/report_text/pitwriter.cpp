#include "hl7/processing/report_text/pitwriter.h"

#include <cassert>
#include <cctype>

namespace {

constexpr size_t kMarkerLength = 6;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

[[maybe_unused]] bool IsCode(std::string_view code) {
  return code.size() == 3 && IsDigit(code[0]) && IsDigit(code[1]) && IsDigit(code[2]);
}

// Whether a marker starts at text[at]: "~", four characters the writer uses, "~".
bool IsMarkerAt(const std::string& text, size_t at) {
  if (text.size() - at < kMarkerLength || text[at] != '~' || text[at + 5] != '~') return false;
  const std::string_view name(text.data() + at + 1, 4);
  if (name == "SBLD" || name == "EBLD" || name == "SUND" || name == "EUND") return true;
  return (name.substr(0, 2) == "FG" || name.substr(0, 2) == "BG") && IsDigit(name[2]) && IsDigit(name[3]);
}

}  // namespace

void TPITWriter::Line(std::string_view code, std::string_view text) {
  assert(IsCode(code) && "a PIT line's code is the writer's own three digits");
  out_.Append(code.data(), code.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find_first_of("\r\n", start);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    out_.Append(text.data() + start, stop - start);
    if (stop == text.size()) break;
    out_.AppendChar(' ');  // one blank a character: the columns stay where they were
    start = stop + 1;
  }
  out_.Append("\r\n", 2);
}

void TPITWriter::Dashes(std::string_view code) { Line(code, " " + std::string(75, '-')); }

bool TPITWriter::CodedLine(std::string_view line, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    assert(prefix.size() >= 3 && IsCode(prefix.substr(0, 3)));
    if (line.substr(0, prefix.size()) == prefix) {
      Line(line.substr(0, 3), line.substr(3));
      return true;
    }
  }
  return false;
}

void TPITWriter::Section(const std::function<void(TPITWriter&)>& write) {
  TStringBuffer work(4096, 4096);
  TPITWriter section(work);
  write(section);
  out_.Append(FilterReportMarkers(work.GetText()));
}

std::string FilterReportMarkers(const std::string& text) {
  std::string out;
  out.reserve(text.size() + kMarkerLength);
  bool bold = false;
  // Bold left open is closed before the final line break: after the
  // character three from the end.
  const size_t closeAfter = text.size() >= 3 ? text.size() - 3 : std::string::npos;
  const auto closeBold = [&](size_t last) {
    if (last == closeAfter && bold) {
      out += "~EBLD~";
      bold = false;
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    if (!IsMarkerAt(text, i)) {
      // A run of plain text up to the next marker, split where bold may have to close.
      size_t end = text.find('~', i + 1);
      while (end != std::string::npos && !IsMarkerAt(text, end)) end = text.find('~', end + 1);
      if (end == std::string::npos) end = text.size();
      if (closeAfter != std::string::npos && i <= closeAfter && closeAfter < end) end = closeAfter + 1;
      out.append(text, i, end - i);
      closeBold(end - 1);
      i = end;
      continue;
    }
    // A marker takes effect at its closing "~"; bold may have to close at
    // any character it spans, before that or after it.
    const size_t close = i + kMarkerLength - 1;
    if (closeAfter != std::string::npos && i <= closeAfter && closeAfter < close) closeBold(closeAfter);
    const std::string_view marker(text.data() + i, kMarkerLength);
    if (marker == "~SBLD~" && !bold) {
      out += marker;
      bold = true;
    } else if (marker == "~EBLD~" && bold) {
      out += marker;
      bold = false;
    }
    closeBold(close);
    i = close + 1;
  }
  return out;
}
