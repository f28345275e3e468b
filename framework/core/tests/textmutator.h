#pragma once
// Random edits of a seed text for the readers' mutation runs: a few byte
// flips, deleted and duplicated runs, cuts, control bytes and pieces of the
// reader's own syntax, so that mutants reach past the first token.
#include <cstddef>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace testing_text {

inline std::string Mutate(std::string text, std::mt19937& rng, std::span<const std::string_view> pieces) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int edits = 1 + static_cast<int>(pick(4)); edits > 0; --edits) {
    const size_t at = pick(text.size() + 1);
    switch (pick(6)) {
      case 0:  // flip a byte
        if (at < text.size()) text[at] = static_cast<char>(pick(256));
        break;
      case 1:  // delete a run
        text.erase(at, 1 + pick(8));
        break;
      case 2:  // insert a piece
        if (!pieces.empty()) text.insert(at, pieces[pick(pieces.size())]);
        break;
      case 3:  // duplicate a run
        text.insert(at, text.substr(pick(text.size()), 1 + pick(40)));
        break;
      case 4:  // truncate
        text.resize(at);
        break;
      default:  // insert a NUL or a control byte
        text.insert(at, 1, static_cast<char>(pick(32)));
        break;
    }
  }
  return text;
}

}  // namespace testing_text
