#pragma once
// Random programs of the test grammar: valid ones, and valid ones with a
// few random token edits (mostly invalid), rendered with blanks, line
// breaks and comments.
#include <random>
#include <string>
#include <vector>

namespace calc {

class Corpus {
 public:
  explicit Corpus(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A valid program as a token list (spellings).
  std::vector<std::string> Program() {
    std::vector<std::string> out;
    int statements = 1 + Pick(4);
    for (int s = 0; s < statements; ++s) {
      Sum(out, 0);
      if (Pick(4) == 0) {
        out.push_back("<");
        Sum(out, 0);
      }
      out.push_back(";");
    }
    return out;
  }

  // A valid program with one to three random edits (mostly invalid).
  std::vector<std::string> Mutant() {
    static const char* kTokens[] = {"1", "23", "+", "-", "*", "/", "^", "<", "(", ")", ";"};
    std::vector<std::string> p = Program();
    for (int edits = 1 + Pick(3); edits > 0; --edits) {
      size_t at = Pick(static_cast<int>(p.size()) + 1);
      switch (Pick(3)) {
        case 0:
          if (at < p.size()) p.erase(p.begin() + at);
          break;
        case 1:
          p.insert(p.begin() + at, kTokens[Pick(11)]);
          break;
        default:
          if (at < p.size()) p[at] = kTokens[Pick(11)];
      }
    }
    return p;
  }

  // Tokens joined by blanks, line breaks and comments.
  std::string Render(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& t : tokens) {
      text += t;
      switch (Pick(12)) {
        case 0:
          text += "\n";
          break;
        case 1:
          text += " /* note * / \n here */ ";
          break;
        case 2:
          text += " -- to the end\n";
          break;
        default:
          text += " ";
      }
    }
    return text;
  }

 private:
  void Sum(std::vector<std::string>& out, int depth) {
    Term(out, depth);
    static const char* kOps[] = {"+", "-", "*", "/", "^"};
    for (int n = Pick(4); n > 0; --n) {
      out.push_back(kOps[Pick(5)]);
      Term(out, depth);
    }
  }
  void Term(std::vector<std::string>& out, int depth) {
    int k = depth > 3 ? 0 : Pick(6);
    if (k == 4) {
      out.push_back("(");
      Sum(out, depth + 1);
      if (Pick(3) == 0) {
        out.push_back("<");
        Sum(out, depth + 1);
      }
      out.push_back(")");
    } else if (k == 5) {
      out.push_back("-");
      Term(out, depth + 1);
    } else {
      out.push_back(std::to_string(Pick(1000)));
    }
  }

  std::mt19937 rng_;
};

}  // namespace calc
