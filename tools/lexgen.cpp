// zudaz_lexgen: turns a lexer description into a lexer table ("XLSS").
//
//   zudaz_lexgen <description> <output.dfa>
//
// Each expression list becomes one DFA: the rules' regular expressions are
// built into an NFA, turned into a DFA by subset construction over byte
// classes, minimised, and written row by row. The format of the description
// is in docs/grammar.md.
#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/grammar/format.h"
#include "tools/tablefile.h"

namespace fmt = grammar_format;

namespace {

// Turns a textual description of expression lists into one file with a block of DFA tables per
// list. ReadDescription takes in the whole text first, because a rule may name a list or macro
// that is defined further down. main then runs BuildDfa and Block on the lists in order, so a
// list's position is the number that push and switch targets hold. Within BuildDfa each rule
// passes through RegexParser into a Node tree and through Nfa::Build into one shared NFA, before
// the DFA is derived, minimised and renumbered. Errors travel as Failure up to main, with the line
// added where it is known.
struct Failure {
  std::string message;
};

using ByteSet = std::bitset<256>;

// ------------------------------------------------------------ regular expressions

struct Node {
  // set is used by Set alone and kids by the other three; Repeat has exactly one kid, Cat and Alt
  // at least two.
  enum Kind { Set, Cat, Alt, Repeat } kind;
  ByteSet set;
  std::vector<std::unique_ptr<Node>> kids;
  int min = 0, max = 0;  // Repeat: max -1 means unbounded
};
using NodePtr = std::unique_ptr<Node>;

NodePtr MakeSet(const ByteSet& s) {
  auto n = std::make_unique<Node>();
  n->kind = Node::Set;
  n->set = s;
  return n;
}
NodePtr MakeCat(std::vector<NodePtr> kids) {
  auto n = std::make_unique<Node>();
  n->kind = Node::Cat;
  n->kids = std::move(kids);
  return n;
}

// A recursive descent parser with one method per level of binding: Alternation calls
// Concatenation, that calls Postfix, and that calls Atom, so ab|c* is read as (ab)|(c*). The
// methods share the position i_, and each leaves it just behind what it read. Blanks between items
// mean nothing; inside quotes and classes they are ordinary bytes.
class RegexParser {
 public:
  RegexParser(const std::string& text, const std::map<std::string, std::string>& macros, int depth = 0)
      : s_(text), macros_(macros), depth_(depth) {
    // depth counts nested macro uses only, not brackets. Without the limit a macro that uses
    // itself would recurse without end.
    if (depth > 32) throw Failure{"macros nest too deeply (a macro that uses itself?)"};
  }

  NodePtr Parse() {
    NodePtr n = Alternation();
    SkipBlanks();
    // Alternation also stops at a ')' that nothing opened, so in "a)" it is this test that reports
    // the bracket.
    if (i_ < s_.size()) throw Failure{"unexpected '" + std::string(1, s_[i_]) + "' in regular expression"};
    return n;
  }

 private:
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // Moves past blanks even when the answer is no, but leaves c itself for the caller to consume.
  bool At(char c) {
    SkipBlanks();
    return i_ < s_.size() && s_[i_] == c;
  }

  NodePtr Alternation() {
    std::vector<NodePtr> alts;
    alts.push_back(Concatenation());
    while (At('|')) {
      ++i_;
      alts.push_back(Concatenation());
    }
    if (alts.size() == 1) return std::move(alts[0]);
    auto n = std::make_unique<Node>();
    n->kind = Node::Alt;
    n->kids = std::move(alts);
    return n;
  }

  NodePtr Concatenation() {
    std::vector<NodePtr> items;
    while (true) {
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] == '|' || s_[i_] == ')') break;
      items.push_back(Postfix());
    }
    // Refuses "a|", "|a" and "()"; an optional part has to be written with '?' or a zero count.
    if (items.empty()) throw Failure{"empty alternative in regular expression"};
    if (items.size() == 1) return std::move(items[0]);
    return MakeCat(std::move(items));
  }

  NodePtr Postfix() {
    NodePtr n = Atom();
    // Operators stack, each wrapping what came before: a+? is an optional a+, not a non-greedy
    // repetition.
    for (;;) {
      SkipBlanks();
      if (i_ >= s_.size()) break;
      char c = s_[i_];
      int lo, hi;
      if (c == '*') {
        lo = 0, hi = -1, ++i_;
      } else if (c == '+') {
        lo = 1, hi = -1, ++i_;
      } else if (c == '?') {
        lo = 0, hi = 1, ++i_;
      } else if (c == '{' && i_ + 1 < s_.size() && isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
        ++i_;
        lo = Number();
        hi = lo;
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          // {3} gives 3 and 3, {2,4} gives 2 and 4, and {2,} gives 2 and -1 for no upper bound.
          hi = (i_ < s_.size() && s_[i_] == '}') ? -1 : Number();
        }
        if (i_ >= s_.size() || s_[i_] != '}') throw Failure{"'}' expected after repetition count"};
        ++i_;
        if (hi != -1 && hi < lo) throw Failure{"repetition {m,n} with n < m"};
      } else {
        // A '{' with no digit behind it ends up here too. Concatenation then reads it as the next
        // item, so a{NAME} is an a followed by the macro.
        break;
      }
      auto r = std::make_unique<Node>();
      r->kind = Node::Repeat;
      r->min = lo;
      r->max = hi;
      r->kids.push_back(std::move(n));
      n = std::move(r);
    }
    return n;
  }

  int Number() {
    int v = 0;
    size_t start = i_;
    while (i_ < s_.size() && isdigit(static_cast<unsigned char>(s_[i_]))) v = v * 10 + (s_[i_++] - '0');
    // The cap also bounds the copies of the operand that Nfa::Build makes, one for each count.
    if (i_ == start || v > 255) throw Failure{"repetition count 0..255 expected"};
    return v;
  }

  // One byte after a backslash at i_ (already past the backslash).
  uint8_t Escape() {
    if (i_ >= s_.size()) throw Failure{"regular expression ends with a backslash"};
    char c = s_[i_++];
    switch (c) {
      case 'n':
        return 10;
      case 't':
        return 9;
      case 'r':
        return 13;
      case 'f':
        return 12;
      case 'v':
        return 11;
      case 'a':
        return 7;
      case 'b':
        return 8;
      case '0':
        // There are no octal escapes: \012 is the byte 0 followed by the characters 1 and 2.
        return 0;
      case 'x': {
        int v = 0;
        // Takes exactly two digits, so \x41 is 4 * 16 + 1 = 65 and a third digit is a character of
        // its own.
        for (int k = 0; k < 2; ++k) {
          if (i_ >= s_.size() || !isxdigit(static_cast<unsigned char>(s_[i_])))
            throw Failure{"\\x needs two hexadecimal digits"};
          char h = s_[i_++];
          v = v * 16 + (isdigit(static_cast<unsigned char>(h)) ? h - '0' : (tolower(h) - 'a' + 10));
        }
        return static_cast<uint8_t>(v);
      }
      default:
        // Any other character stands for itself. That is how operators are escaped, but it also
        // makes \d a plain d.
        return static_cast<uint8_t>(c);
    }
  }

  // Needs i_ inside the text, which Concatenation has checked before it calls Postfix.
  NodePtr Atom() {
    char c = s_[i_];
    if (c == '(') {
      ++i_;
      NodePtr n = Alternation();
      if (!At(')')) throw Failure{"')' expected"};
      ++i_;
      return n;
    }
    if (c == '[') return Class();
    if (c == '"') return Quoted();
    if (c == '.') {
      ++i_;
      ByteSet s;
      s.set();
      // The dot leaves out the line feed only; a carriage return still matches.
      s.reset(10);
      return MakeSet(s);
    }
    if (c == '{') return Macro();
    if (c == '\\') {
      ++i_;
      ByteSet s;
      s.set(Escape());
      return MakeSet(s);
    }
    if (c == '*' || c == '+' || c == '?' || c == ']' || c == '}')
      throw Failure{"'" + std::string(1, c) + "' must be escaped or quoted"};
    ++i_;
    ByteSet s;
    // The cast keeps bytes from 128 up from becoming negative where char is signed. A UTF-8
    // character of several bytes gives one atom per byte, so an operator behind it applies to the
    // last byte only, unless it is quoted or in brackets.
    s.set(static_cast<uint8_t>(c));
    return MakeSet(s);
  }

  // The text comes back as one atom, so an operator behind it covers all of it: "ab"+ repeats ab,
  // while ab+ repeats only the b.
  NodePtr Quoted() {
    ++i_;
    std::vector<NodePtr> items;
    while (true) {
      if (i_ >= s_.size()) throw Failure{"unterminated quoted text"};
      char c = s_[i_++];
      if (c == '"') break;
      uint8_t b = c == '\\' ? Escape() : static_cast<uint8_t>(c);
      ByteSet s;
      s.set(b);
      items.push_back(MakeSet(s));
    }
    if (items.empty()) throw Failure{"empty quoted text"};
    if (items.size() == 1) return std::move(items[0]);
    return MakeCat(std::move(items));
  }

  NodePtr Class() {
    ++i_;
    bool negate = false;
    if (i_ < s_.size() && s_[i_] == '^') negate = true, ++i_;
    ByteSet s;
    bool first = true;
    while (true) {
      if (i_ >= s_.size()) throw Failure{"unterminated character class"};
      char c = s_[i_];
      // A ']' right after '[' or '[^' is a member of the class, so []a] matches ] and a.
      if (c == ']' && !first) {
        ++i_;
        break;
      }
      first = false;
      ++i_;
      uint8_t lo = c == '\\' ? Escape() : static_cast<uint8_t>(c);
      uint8_t hi = lo;
      // A '-' just before the closing bracket is no range, so [a-] matches a and the minus sign.
      if (i_ + 1 < s_.size() && s_[i_] == '-' && s_[i_ + 1] != ']') {
        ++i_;
        char d = s_[i_++];
        hi = d == '\\' ? Escape() : static_cast<uint8_t>(d);
        if (hi < lo) throw Failure{"character range out of order"};
      }
      // b is an int because a byte would wrap from 255 to 0 and never pass a hi of 255.
      for (int b = lo; b <= hi; ++b) s.set(b);
    }
    // The complement is taken over all 256 bytes, so [^a] also matches a line feed, unlike the
    // dot.
    if (negate) s.flip();
    if (s.none()) throw Failure{"character class matches no byte"};
    return MakeSet(s);
  }

  NodePtr Macro() {
    size_t close = s_.find('}', i_);
    if (close == std::string::npos) throw Failure{"'}' expected after macro name"};
    std::string name = s_.substr(i_ + 1, close - i_ - 1);
    auto it = macros_.find(name);
    if (it == macros_.end()) throw Failure{"unknown macro {" + name + "}"};
    i_ = close + 1;
    // The macro is parsed as a complete expression and returned as one item, as if in brackets:
    // with M defined as a|b, x{M}y means x(a|b)y. An error inside it is reported with the line of
    // the rule that uses it.
    return RegexParser(it->second, macros_, depth_ + 1).Parse();
  }

  const std::string& s_;
  const std::map<std::string, std::string>& macros_;
  int depth_;
  size_t i_ = 0;
};

// ------------------------------------------------------------------ automata

struct NfaState {
  std::vector<int> eps;
  ByteSet set;
  // -1 means no move on a byte; set is then not looked at.
  int out = -1;
  int accept = -1;  // rule index within the list
};

class Nfa {
 public:
  // States refer to each other by index, because Add may move the storage. A reference into the
  // vector must not be kept across Add or Build.
  std::vector<NfaState> states;
  int Add() {
    states.emplace_back();
    return static_cast<int>(states.size()) - 1;
  }
  // Builds node; returns (start, end), end without outgoing edges.
  std::pair<int, int> Build(const Node& n) {
    switch (n.kind) {
      case Node::Set: {
        int a = Add(), b = Add();
        states[a].set = n.set;
        states[a].out = b;
        return {a, b};
      }
      case Node::Cat: {
        auto first = Build(*n.kids[0]);
        int end = first.second;
        for (size_t k = 1; k < n.kids.size(); ++k) {
          auto f = Build(*n.kids[k]);
          states[end].eps.push_back(f.first);
          end = f.second;
        }
        return {first.first, end};
      }
      case Node::Alt: {
        int s = Add(), e = Add();
        for (auto& k : n.kids) {
          auto f = Build(*k);
          states[s].eps.push_back(f.first);
          states[f.second].eps.push_back(e);
        }
        return {s, e};
      }
      case Node::Repeat: {
        // A start state of its own lets a count of zero skip the operand altogether.
        int s = Add();
        int end = s;
        for (int k = 0; k < n.min; ++k) {
          auto f = Build(*n.kids[0]);
          states[end].eps.push_back(f.first);
          end = f.second;
        }
        int e = Add();
        // After the required copies comes one more that may be skipped or run again, so a* needs
        // one copy of a and a+ two.
        if (n.max == -1) {
          auto f = Build(*n.kids[0]);
          states[end].eps.push_back(f.first);
          states[end].eps.push_back(e);
          states[f.second].eps.push_back(f.first);
          states[f.second].eps.push_back(e);
        } else {
          // Each optional copy can be bypassed straight to e. For a{2,4} the loop above builds two
          // copies and this one two more, which ends the match after 2, 3 or 4.
          for (int k = n.min; k < n.max; ++k) {
            auto f = Build(*n.kids[0]);
            states[end].eps.push_back(f.first);
            states[end].eps.push_back(e);
            end = f.second;
          }
          states[end].eps.push_back(e);
        }
        return {s, e};
      }
    }
    return {-1, -1};
  }

  std::vector<int> Closure(std::vector<int> set) const {
    std::vector<char> seen(states.size());
    std::vector<int> work = set;
    for (int s : set) seen[s] = 1;
    while (!work.empty()) {
      int s = work.back();
      work.pop_back();
      for (int t : states[s].eps)
        if (!seen[t]) {
          seen[t] = 1;
          set.push_back(t);
          work.push_back(t);
        }
    }
    // The order must not depend on the path taken, since BuildDfa uses the result as a map key and
    // equal sets have to compare equal.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
  }
};

struct Rule {
  int32_t token;
  bool discard = false;
  enum { None, Push, Pop, Switch } change = None;
  // Holds the name until all lists are read; ReadDescription then puts the list's index into
  // target.
  std::string targetName;
  int32_t target = 0;
  std::string regex;
  int line;
};

// The order of the rules matters: where two match the same text, the earlier one is taken.
struct ExpressionList {
  std::string name;
  std::vector<Rule> rules;
};

struct Dfa {
  std::vector<std::vector<int>> next;  // [state][byte]
  std::vector<int> rule;               // accepted rule or -1
};

Dfa BuildDfa(const ExpressionList& list, const std::map<std::string, std::string>& macros) {
  Nfa nfa;
  int start = nfa.Add();
  for (size_t r = 0; r < list.rules.size(); ++r) {
    const Rule& rule = list.rules[r];
    NodePtr tree;
    try {
      tree = RegexParser(rule.regex, macros).Parse();
    } catch (const Failure& f) {
      throw Failure{"line " + std::to_string(rule.line) + ": " + f.message};
    }
    auto frag = nfa.Build(*tree);
    nfa.states[frag.second].accept = static_cast<int>(r);
    // Tested on the rule's own fragment. A rule such as a* reaches its end without reading a byte,
    // and a token of no length would not move the input on.
    for (int s : nfa.Closure({frag.first}))
      if (nfa.states[s].accept == static_cast<int>(r))
        throw Failure{"line " + std::to_string(rule.line) + ": the expression matches the empty text"};
    nfa.states[start].eps.push_back(frag.first);
  }

  // Bytes that no set tells apart share one class.
  std::vector<int> byteClass(256, 0);
  int classes = 1;
  // Each set splits the classes found so far into the bytes inside and outside it. Starting from
  // one class, [0-9] makes two, and [0-4] after it makes three: 0 to 4, 5 to 9 and the rest.
  for (const NfaState& s : nfa.states) {
    if (s.out < 0) continue;
    std::map<std::pair<int, bool>, int> split;
    for (int b = 0; b < 256; ++b) {
      auto key = std::make_pair(byteClass[b], static_cast<bool>(s.set[b]));
      auto it = split.emplace(key, static_cast<int>(split.size())).first;
      byteClass[b] = it->second;
    }
    classes = static_cast<int>(split.size());
  }
  // A set holds either all bytes of a class or none, so testing one byte of each is enough.
  std::vector<int> representative(classes, -1);
  for (int b = 0; b < 256; ++b)
    if (representative[byteClass[b]] < 0) representative[byteClass[b]] = b;

  // Subset construction.
  std::map<std::vector<int>, int> ids;
  std::vector<std::vector<int>> sets;
  std::vector<std::vector<int>> classNext;
  auto idOf = [&](std::vector<int> set) {
    auto [it, fresh] = ids.emplace(set, static_cast<int>(sets.size()));
    if (fresh) {
      sets.push_back(std::move(set));
      classNext.emplace_back(classes, -1);
    }
    return it->second;
  };
  // The start set must be added first: it gets the number 0, from which the renumbering below sets
  // out.
  idOf(nfa.Closure({start}));
  // sets grows while the loop runs, so its size is read anew each time. The loop ends when no move
  // leads to a set not seen before.
  for (size_t d = 0; d < sets.size(); ++d) {
    for (int c = 0; c < classes; ++c) {
      std::vector<int> move;
      for (int s : sets[d])
        if (nfa.states[s].out >= 0 && nfa.states[s].set[representative[c]]) move.push_back(nfa.states[s].out);
      if (move.empty()) continue;
      // Stored before classNext is indexed, because idOf may append to classNext and move its
      // rows.
      int id = idOf(nfa.Closure(move));
      classNext[d][c] = id;
    }
  }
  const int n = static_cast<int>(sets.size());
  std::vector<int> rule(n, -1);
  for (int d = 0; d < n; ++d)
    for (int s : sets[d]) {
      int a = nfa.states[s].accept;
      if (a >= 0 && (rule[d] < 0 || a < rule[d])) rule[d] = a;  // the earlier rule wins
    }

  // Minimisation by partition refinement: states that accept alike and
  // move alike on every class are merged.
  auto acceptKey = [&](int d) {
    if (rule[d] < 0) return std::string("-");
    const Rule& r = list.rules[rule[d]];
    return std::to_string(r.token) + "/" + std::to_string(r.discard) + "/" + std::to_string(r.change) + "/" +
           std::to_string(r.target);
  };
  std::vector<int> block(n);
  {
    std::map<std::string, int> initial;
    for (int d = 0; d < n; ++d)
      block[d] = initial.emplace(acceptKey(d), static_cast<int>(initial.size())).first->second;
  }
  // The key starts with the state's own block, so blocks can split but never join. A round that
  // leaves their number unchanged has split nothing, and the partition is final.
  for (size_t count = 0;;) {
    std::map<std::vector<int>, int> refined;
    std::vector<int> next(n);
    for (int d = 0; d < n; ++d) {
      std::vector<int> key{block[d]};
      for (int c = 0; c < classes; ++c) key.push_back(classNext[d][c] < 0 ? -1 : block[classNext[d][c]]);
      next[d] = refined.emplace(key, static_cast<int>(refined.size())).first->second;
    }
    block = next;
    if (refined.size() == count) break;
    count = refined.size();
  }
  // Number the blocks breadth-first from the start state (state 0).
  std::vector<int> number(n, -1), order;
  std::vector<int> blockNumber(n, -1);
  std::vector<int> queue{0};
  blockNumber[block[0]] = 0;
  order.push_back(0);
  for (size_t q = 0; q < queue.size(); ++q) {
    // One state speaks for its whole block here, since the refinement has made sure that all its
    // members move to the same blocks.
    int d = queue[q];
    for (int c = 0; c < classes; ++c) {
      int t = classNext[d][c];
      if (t >= 0 && blockNumber[block[t]] < 0) {
        blockNumber[block[t]] = static_cast<int>(order.size());
        order.push_back(t);
        queue.push_back(t);
      }
    }
  }
  Dfa dfa;
  dfa.next.assign(order.size(), std::vector<int>(256, -1));
  dfa.rule.assign(order.size(), -1);
  for (size_t m = 0; m < order.size(); ++m) {
    int d = order[m];
    dfa.rule[m] = rule[d];
    // Spreads the classes out to single bytes again, as the classes themselves are not written to
    // the file.
    for (int b = 0; b < 256; ++b) {
      int t = classNext[d][byteClass[b]];
      dfa.next[m][b] = t < 0 ? -1 : blockNumber[block[t]];
    }
  }
  return dfa;
}

// ------------------------------------------------------------------- output

void Put(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Overwrites four bytes that must exist already; it does not extend the vector.
void PutAt(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

std::vector<uint8_t> Block(const ExpressionList& list, const Dfa& dfa) {
  const uint32_t states = static_cast<uint32_t>(dfa.rule.size());
  // The header is reserved as zeros and filled in last, when the size of the block is known.
  std::vector<uint8_t> b(fmt::kBlockHeaderSize, 0);
  const uint32_t records = fmt::kBlockHeaderSize;
  const uint32_t rowOffsets = records + fmt::kRecordSize * states;
  for (uint32_t s = 0; s < states; ++s) {
    uint32_t flags = 0;
    int32_t token = 0, target = 0;
    if (dfa.rule[s] >= 0) {
      const Rule& r = list.rules[dfa.rule[s]];
      token = r.token;
      flags = fmt::kStateAccepting;
      if (r.discard) flags |= fmt::kStateDiscard;
      if (r.change == Rule::Push) flags |= fmt::kStatePush;
      if (r.change == Rule::Pop) flags |= fmt::kStatePop;
      // A switch has no flag of its own but sets both, where a plain push or pop sets one.
      if (r.change == Rule::Switch) flags |= fmt::kStatePush | fmt::kStatePop;
      if (r.change == Rule::Push || r.change == Rule::Switch) target = r.target;
    }
    Put(b, static_cast<uint32_t>(token));
    Put(b, static_cast<uint32_t>(target));
    Put(b, flags);
    // Three fields and four zero words make 28 bytes, which kRecordSize has to equal for
    // rowOffsets to point behind the records.
    for (int k = 0; k < 4; ++k) Put(b, 0);
  }
  b.resize(rowOffsets + 4 * states, 0);
  for (uint32_t s = 0; s < states; ++s) {
    // The row is appended next, so the current size is where it starts, counted from the start of
    // the block.
    PutAt(b, rowOffsets + 4 * s, static_cast<uint32_t>(b.size()));
    std::vector<std::array<int, 3>> ranges;
    for (int c = 0; c < 256; ++c) {
      int t = dfa.next[s][c];
      if (t < 0) continue;
      // Neighbouring bytes with the same target grow into one range: the digits leading to state 2
      // are stored as 48, 57, 2. A byte without a move breaks the range, and a state without moves
      // gets a count of 0.
      if (!ranges.empty() && ranges.back()[1] == c - 1 && ranges.back()[2] == t)
        ranges.back()[1] = c;
      else
        ranges.push_back({c, c, t});
    }
    Put(b, static_cast<uint32_t>(ranges.size()));
    for (auto& r : ranges)
      for (int v : r) Put(b, static_cast<uint32_t>(v));
  }
  PutAt(b, fmt::kBlockMagic, fmt::kLexMagic);
  PutAt(b, fmt::kBlockSize, static_cast<uint32_t>(b.size()));
  PutAt(b, fmt::kBlockStates, states);
  PutAt(b, fmt::kBlockRowsEnd, static_cast<uint32_t>(b.size()));
  PutAt(b, fmt::kBlockRowOffsets, rowOffsets);
  PutAt(b, fmt::kBlockRecords, records);
  return b;
}

// --------------------------------------------------------------- description

std::vector<std::string> Words(const std::string& line, size_t& rest) {
  // Leading words up to the regular expression: the token id, then any of
  // "discard", "push NAME", "pop", "switch NAME".
  std::vector<std::string> words;
  size_t i = 0;
  auto word = [&]() {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t s = i;
    while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) ++i;
    return line.substr(s, i - s);
  };
  words.push_back(word());
  for (;;) {
    // The first word that is no keyword belongs to the expression, so the position goes back to
    // before it. An expression that starts with the bare word pop must therefore quote it.
    size_t save = i;
    std::string w = word();
    if (w == "discard" || w == "pop") {
      words.push_back(w);
    } else if (w == "push" || w == "switch") {
      words.push_back(w);
      // At the end of the line this adds an empty name, which ReadDescription reports.
      words.push_back(word());
    } else {
      i = save;
      break;
    }
  }
  while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
  rest = i;
  return words;
}

std::vector<ExpressionList> ReadDescription(std::istream& in, std::map<std::string, std::string>& macros) {
  std::vector<ExpressionList> lists;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    auto fail = [&](const std::string& m) { return Failure{"line " + std::to_string(number) + ": " + m}; };
    if (line[0] == '%') {
      std::istringstream ls(line);
      std::string directive, name;
      ls >> directive >> name;
      if (directive == "%list") {
        if (name.empty()) throw fail("%list needs a name");
        // Targets are looked up by name, so a second list of the same name could never be reached.
        for (auto& l : lists)
          if (l.name == name) throw fail("expression list " + name + " defined twice");
        lists.push_back({name, {}});
      } else if (directive == "%define") {
        std::string rest;
        std::getline(ls, rest);
        size_t s = rest.find_first_not_of(" \t");
        if (name.empty() || s == std::string::npos) throw fail("%define needs a name and an expression");
        // A later definition replaces an earlier one. Macros are expanded only after the whole
        // text is read, so the last definition holds for rules above it too.
        macros[name] = rest.substr(s);
      } else {
        throw fail("unknown directive " + directive);
      }
      continue;
    }
    if (lists.empty()) throw fail("rule before the first %list");
    size_t rest;
    std::vector<std::string> w = Words(line, rest);
    Rule r;
    r.line = number;
    try {
      size_t used;
      long v = std::stol(w[0], &used);
      // stol accepts "12x" and, where long has 64 bits, values beyond int32_t; both are refused
      // here. The exception leads to the same message as a word without digits. Negative ids pass.
      if (used != w[0].size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("");
      r.token = static_cast<int32_t>(v);
    } catch (const std::exception&) {
      throw fail("token id expected, got '" + w[0] + "'");
    }
    for (size_t k = 1; k < w.size(); ++k) {
      if (w[k] == "discard") {
        r.discard = true;
        continue;
      }
      // discard may be combined with a change of list, but a second change is refused, whichever
      // comes first.
      if (r.change != Rule::None) throw fail("more than one of push, pop and switch");
      if (w[k] == "pop") {
        r.change = Rule::Pop;
      } else {
        r.change = w[k] == "push" ? Rule::Push : Rule::Switch;
        // ++k uses up the name, so a list that is itself called pop or discard is not taken for a
        // keyword. Words adds an entry after push and switch in every case, so the index exists.
        r.targetName = w[++k];
        if (r.targetName.empty()) throw fail(w[k - 1] + " needs an expression list name");
      }
    }
    r.regex = line.substr(rest);
    if (r.regex.empty()) throw fail("regular expression expected");
    lists.back().rules.push_back(r);
  }
  if (lists.empty()) throw Failure{"no expression list (%list NAME)"};
  for (auto& l : lists) {
    if (l.rules.empty()) throw Failure{"expression list " + l.name + " has no rules"};
    // Resolved only now, when all lists are known. The target is the index counted from 0, so the
    // second %list is 1.
    for (auto& r : l.rules) {
      if (r.targetName.empty()) continue;
      auto it =
          std::find_if(lists.begin(), lists.end(), [&](const ExpressionList& x) { return x.name == r.targetName; });
      if (it == lists.end())
        throw Failure{"line " + std::to_string(r.line) + ": unknown expression list " + r.targetName};
      r.target = static_cast<int32_t>(it - lists.begin());
    }
  }
  return lists;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zudaz_lexgen <description> <output.dfa>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw Failure{"cannot read the description"};
    std::map<std::string, std::string> macros;
    std::vector<ExpressionList> lists = ReadDescription(in, macros);
    std::vector<uint8_t> out(fmt::kLexHeaderSize, 0);
    PutAt(out, 0, static_cast<uint32_t>(lists.size()));
    PutAt(out, 4, fmt::kLexMagic);
    // The blocks follow each other in list order without an index, each carrying its own size in
    // its header.
    for (const ExpressionList& list : lists) {
      std::vector<uint8_t> b = Block(list, BuildDfa(list, macros));
      out.insert(out.end(), b.begin(), b.end());
    }
    // Written in one go at the end, so an error in the description leaves an earlier output file
    // as it was.
    if (!WriteTableFile(argv[2], out)) throw Failure{std::string("cannot write ") + argv[2]};
  } catch (const Failure& f) {
    std::cerr << argv[1] << ": " << f.message << "\n";
    return 1;
  }
  return 0;
}
