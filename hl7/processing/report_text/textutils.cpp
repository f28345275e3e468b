#include "hl7/processing/report_text/textutils.h"

#include <algorithm>

#include "platform/guid.h"

TebWordwrapper::TebWordwrapper(std::string text, const TCharSet& nonCounting, int32_t width)
    : text_(std::move(text)), nonCounting_(nonCounting), width_(width) {}

void NewWordWrapper(const std::string& text, const TCharSet& nonCounting, int32_t width, Ref<IWordWrapper>& wrapper) {
  wrapper = Ref<IWordWrapper>(new TebWordwrapper(text, nonCounting, width));
}

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Every CR and LF removed; one blank where one stood before a character
// that is neither a line break nor a blank.
std::string FoldLineBreaks(const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsBreak(text[i])) {
      folded += text[i];
    } else if (i + 1 < text.size() && !IsBreak(text[i + 1]) && text[i + 1] != ' ') {
      folded += ' ';
    }
  }
  return folded;
}

}  // namespace

void TebWordwrapper::Wrap(TStringList& lines, bool join) {
  if (text_.empty()) return;
  const std::string text = join ? FoldLineBreaks(text_) : text_;
  const int32_t counting = static_cast<int32_t>(std::count_if(text.begin(), text.end(), [this](char c) { return Counts(c); }));
  if (counting <= width_) {
    lines.Add(text);
    return;
  }
  std::string line;
  line.reserve(static_cast<size_t>(std::max(width_, 0)) + 20);
  int32_t counter = 0;
  auto flush = [&] {
    lines.Add(line);
    line.clear();
    counter = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!Counts(c)) {
      line += c;
      ++i;
    } else if (c == '\n') {
      counter = 0;
      ++i;
    } else if (c == '\r') {
      flush();
      ++i;
    } else if (c == ' ') {
      if (counter < width_) {
        line += c;
        ++counter;
      }
      ++i;
    } else {
      size_t end = i;
      int32_t length = 0;
      while (end < text.size() && text[end] != ' ' && !IsBreak(text[end])) length += Counts(text[end++]) ? 1 : 0;
      if (counter + length <= width_) {
        line.append(text, i, end - i);
        counter += length;
        i = end;
      } else if (width_ - counter > 5 && length > 10) {
        // Hyphenate: as much as fits, keeping at least four characters for the next line.
        int32_t moved = 0;
        while (counter < width_ && moved < length - 4) {
          if (Counts(text[i])) ++counter;
          line += text[i++];
          ++moved;
        }
        line += '-';
        flush();
      } else if (counter == 0) {
        // Neither placed nor broken on an empty line (widths below 10): the
        // word takes a line of its own, so the walk always moves on.
        line.append(text, i, end - i);
        i = end;
        flush();
      } else {
        flush();
      }
    }
  }
  if (line.find_first_not_of(' ') != std::string::npos) lines.Add(line);
}

std::string FitToWidth(const std::string& text, int32_t width) {
  const size_t n = static_cast<size_t>(std::max(width, 0));
  std::string out(text, 0, n);  // one allocation, padded in place
  out.resize(n, ' ');
  return out;
}

std::string FormatDateOrBlank(TDateTime value) {
  return value == kUnsetDateTime ? std::string(10, ' ') : FormatDateTime("dd/mm/yyyy", value);
}

std::string FormatTimeOrBlank(TDateTime value) {
  return value == kUnsetDateTime ? std::string(8, ' ') : FormatDateTime("hh:nn:ss", value);
}

std::string NewGUIDText() {
  std::string text = CreateGUID().ToString();
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return c == ' ' || c == '{' || c == '}' || c == '[' || c == ']'; }),
             text.end());
  return text;
}
