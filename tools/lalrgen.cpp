// zudaz_lalrgen: turns bison's XML automaton report into a parser table ("CYSS").
//
//   zudaz_lalrgen <report.xml> <output.llr> [<output.h> <namespace>]
//
// With the last two it also writes a C++ header of the grammar's tokens and
// productions in that namespace (framework/grammar/productions.h).
//
// Productions and states keep bison's numbers (production 0 is $accept).
// Terminals become their %token numbers, $end becomes -1 and error -2;
// non-terminals become 16384 plus their number counted from the first one
// after $accept, and production 0 gets the left-hand symbol 0. The shift of
// $end into bison's accepting state becomes the accept action; a shift of
// error becomes the row's error entry; bison's precedence and associativity
// decisions are taken over as they stand in the report (enabled reductions,
// explicit errors of %nonassoc left out). See docs/grammar.md.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/grammar/format.h"
#include "tools/tablefile.h"

namespace fmt = grammar_format;

namespace {

// Reads a bison XML report with libxml2 and writes it as a binary table of 32-bit words. main
// parses the document and hands its root to Generate, which numbers the symbols, collects the
// productions, fills one Row per state and only then lays out the bytes, since each step looks up
// what the earlier ones stored. Generate also fills TNames on the way, which WriteHeader turns
// into C++ text when a header is asked for. Input that breaks a rule is thrown as a Failure and
// caught in main, which then frees the document.
struct Failure {
  std::string message;
};

// A missing attribute gives the same empty string as an empty one; where a number is needed, Int
// then refuses it. The value is copied because xmlGetProp returns memory that the caller must
// free.
std::string Attr(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

std::string Text(xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

// The type is tested first because the sibling list also holds text nodes, such as the white space
// between elements.
bool Is(xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Throws instead of returning null, so calls can be nested without a test at each level.
xmlNode* Child(xmlNode* n, const char* name) {
  for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (Is(c, name)) return c;
  throw Failure{std::string("report has no <") + name + "> element"};
}

// Unlike Child this accepts finding nothing: a state without transitions simply gives an empty
// list.
std::vector<xmlNode*> Children(xmlNode* n, const char* name) {
  std::vector<xmlNode*> out;
  for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (Is(c, name)) out.push_back(c);
  return out;
}

// The whole text must be the number. stoi stops at the first other character, so "12x" gives used
// 2 against a size of 3 and is refused. The exceptions of stoi, for no digits or overflow, end in
// the same Failure.
int Int(const std::string& s, const char* what) {
  try {
    size_t used;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw Failure{std::string("bad ") + what + " '" + s + "'"};
}

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

struct Production {
  int32_t length;
  int32_t lhs;
};

// What the optional header lists: the tokens with their codes, each
// production's sides by name.
struct TNames {
  std::vector<std::pair<std::string, int32_t>> tokens;
  std::vector<std::pair<std::string, std::string>> productions;  // lhs, rhs
};

struct Row {
  std::map<int32_t, uint32_t> actions;  // by symbol, so rows come out sorted
  std::map<int32_t, uint32_t> gotos;
  // -1 means that the state has no shift of error; 0 would not do, as it is a valid state number.
  int32_t errorState = -1;
};

std::vector<uint8_t> Generate(xmlNode* report, TNames& names) {
  xmlNode* grammar = Child(report, "grammar");

  std::map<std::string, int32_t> terminal;  // name -> symbol
  for (xmlNode* t : Children(Child(grammar, "terminals"), "terminal")) {
    std::string name = Attr(t, "name");
    int number = Int(Attr(t, "token-number"), "token number");
    if (!name.empty() && name[0] == '\'')
      throw Failure{"character literal token " + name + ": declare a named %token with its id instead"};
    if (name == "$end") {
      terminal[name] = fmt::kEofToken;
    } else if (name == "error") {
      terminal[name] = fmt::kErrorToken;
    } else {
      terminal[name] = number;
    }
  }
  std::map<std::string, int32_t> nonterminal;
  {
    std::vector<std::pair<int, std::string>> byNumber;
    for (xmlNode* n : Children(Child(grammar, "nonterminals"), "nonterminal"))
      byNumber.emplace_back(Int(Attr(n, "symbol-number"), "symbol number"), Attr(n, "name"));
    // The numbering below goes by rank, so it must not depend on the order of the elements in the
    // report.
    std::sort(byNumber.begin(), byNumber.end());
    if (byNumber.empty() || byNumber[0].second != "$accept") throw Failure{"the first non-terminal is not $accept"};
    // $accept sits at index 0 and gets no entry, so k = 1 becomes 16384 and k = 2 becomes 16385.
    for (size_t k = 1; k < byNumber.size(); ++k)
      nonterminal[byNumber[k].second] = fmt::kNonTerminalBase + static_cast<int32_t>(k - 1);
  }

  std::vector<Production> productions;
  // $end is put in beforehand, so default reductions cover the end of input without relying on a
  // rule that names it.
  std::set<std::string> usedTerminals{"$end"};
  for (xmlNode* r : Children(Child(grammar, "rules"), "rule")) {
    int number = Int(Attr(r, "number"), "rule number");
    // The table stores no rule numbers, so the position in productions has to equal the number
    // that the reductions refer to.
    if (number != static_cast<int>(productions.size())) throw Failure{"rules are not numbered 0, 1, 2, ..."};
    std::string lhs = Text(Child(r, "lhs"));
    // bison moves such rules to the end and renumbers the rest.
    if (Attr(r, "usefulness") == "useless-in-grammar")
      throw Failure{"rule of " + lhs + " is useless in the grammar, which shifts the production numbers"};
    int32_t length = 0;
    std::string rhs;
    for (xmlNode* s : Children(Child(r, "rhs"), "symbol")) {
      ++length;
      std::string name = Text(s);
      // error counts towards the length like another symbol, but stays out of usedTerminals and so
      // out of the default reductions and the header's token list.
      if (terminal.count(name) && name != "error") usedTerminals.insert(name);
      rhs += (rhs.empty() ? "" : " ") + name;
    }
    names.productions.emplace_back(lhs, rhs);
    if (number == 0) {
      // $accept was left out of nonterminal, so the look-up in the other branch would fail for
      // this rule.
      productions.push_back({length, 0});
    } else {
      auto it = nonterminal.find(lhs);
      if (it == nonterminal.end()) throw Failure{"unknown left-hand side " + lhs};
      productions.push_back({length, it->second});
    }
  }
  for (auto& [name, symbol] : terminal) {
    // Only terminals that a rule uses must pass the range check; bison's own $undefined, for
    // example, is skipped here. The range keeps tokens apart from the negative codes and from the
    // non-terminals above them.
    if (!usedTerminals.count(name) || name == "$end") continue;
    if (symbol <= 0 || symbol >= fmt::kNonTerminalBase)
      throw Failure{"token " + name + " has the number " + std::to_string(symbol) +
                    "; give every token its id, 1 to 16383, in %token"};
    names.tokens.emplace_back(name, symbol);
  }

  std::vector<xmlNode*> stateNodes = Children(Child(report, "automaton"), "state");
  const int32_t states = static_cast<int32_t>(stateNodes.size());
  std::set<int32_t> accepting, numbers;
  for (xmlNode* s : stateNodes) {
    int number = Int(Attr(s, "number"), "state number");
    // As many different numbers as there are states, all from 0 to T-1, leave no gap, so each row
    // is filled exactly once below.
    if (number < 0 || number >= states || !numbers.insert(number).second)
      throw Failure{"state numbers are not 0 to T-1"};
    // The accepting states need a pass of their own, because a shift of $end may be read before
    // the state it leads to.
    for (xmlNode* red : Children(Child(Child(s, "actions"), "reductions"), "reduction"))
      if (Attr(red, "rule") == "accept") accepting.insert(number);
  }
  if (accepting.empty()) throw Failure{"the automaton has no accepting state"};

  auto symbolOf = [&](const std::string& name) -> int32_t {
    if (auto it = terminal.find(name); it != terminal.end()) return it->second;
    if (auto it = nonterminal.find(name); it != nonterminal.end()) return it->second;
    throw Failure{"unknown symbol " + name};
  };

  std::vector<Row> rows(states);
  for (xmlNode* s : stateNodes) {
    Row& row = rows[Int(Attr(s, "number"), "state number")];
    xmlNode* actions = Child(s, "actions");
    for (xmlNode* t : Children(Child(actions, "transitions"), "transition")) {
      std::string type = Attr(t, "type"), name = Attr(t, "symbol");
      int32_t target = Int(Attr(t, "state"), "state number");
      if (target < 0 || target >= states) throw Failure{"transition to the missing state " + std::to_string(target)};
      int32_t symbol = symbolOf(name);
      if (type == "goto") {
        // A goto is the bare state number, without the action bits that the shifts and reductions
        // carry.
        row.gotos[symbol] = static_cast<uint32_t>(target);
      } else if (symbol == fmt::kErrorToken) {
        row.errorState = target;
      } else if (symbol == fmt::kEofToken && accepting.count(target)) {
        row.actions[symbol] = fmt::kActionAccept;
      } else {
        row.actions[symbol] = fmt::kActionShift | static_cast<uint32_t>(target);
      }
    }
    std::set<int32_t> errors;  // %nonassoc: explicit errors, never a default reduction
    for (xmlNode* e : Children(Child(actions, "errors"), "error")) errors.insert(symbolOf(Attr(e, "symbol")));
    int defaultRule = -1;
    for (xmlNode* red : Children(Child(actions, "reductions"), "reduction")) {
      if (Attr(red, "enabled") != "true") continue;  // lost a conflict
      std::string rule = Attr(red, "rule"), name = Attr(red, "symbol");
      if (rule == "accept") continue;
      int number = Int(rule, "rule number");
      // Rule 0 is refused as well, since the report names its reduction "accept", and that was
      // skipped above.
      if (number < 1 || number >= static_cast<int>(productions.size()))
        throw Failure{"reduction by the missing rule " + rule};
      if (name == "$default") {
        // Only remembered here: it may fill a gap only once all explicit reductions of the state
        // are known.
        defaultRule = number;
        continue;
      }
      int32_t symbol = symbolOf(name);
      if (symbol == fmt::kErrorToken) continue;  // recovery shifts error directly
      row.actions[symbol] = fmt::kActionReduce | static_cast<uint32_t>(number);
    }
    // Spells the default reduction out for each used terminal still without an entry. With used
    // terminals 5, 6 and $end and a shift on 5, the entries for 6 and $end become the reduction,
    // unless one of them is an explicit error.
    if (defaultRule >= 0)
      for (const std::string& name : usedTerminals) {
        int32_t symbol = terminal.at(name);
        if (!row.actions.count(symbol) && !errors.count(symbol))
          row.actions[symbol] = fmt::kActionReduce | static_cast<uint32_t>(defaultRule);
      }
  }

  const uint32_t P = static_cast<uint32_t>(productions.size());
  const uint32_t T = static_cast<uint32_t>(states);
  if (P > 0xFFFF || T > 0xFFFF) throw Failure{"more than 65535 productions or states"};
  // The ull factors make the sum 64 bits wide, so the limit is tested on the true value. For T = 3
  // and P = 2 it is 20 + 12 + 16 = 48.
  const uint64_t header = fmt::kYaccHeaderSize + 4ull * T + 8ull * P;
  if (header > fmt::kYaccMaxHeader) throw Failure{"Table too big: 20 + 4T + 8P = " + std::to_string(header)};

  std::vector<uint8_t> out;
  Put(out, fmt::kYaccMagic);
  Put(out, P);
  Put(out, T);
  Put(out, static_cast<uint32_t>(header));
  Put(out, fmt::kYaccHeaderSize + 4 * T);
  uint32_t offset = static_cast<uint32_t>(header);
  for (const Row& r : rows) {
    Put(out, offset);
    // Must match what the last loop writes: three words, then two per entry. Two actions, one goto
    // and no error entry make 12 + 8 * 3 = 36 bytes.
    offset += 12 + 8 * static_cast<uint32_t>(r.actions.size() + r.gotos.size() + (r.errorState >= 0 ? 1 : 0));
  }
  for (const Production& p : productions) {
    Put(out, static_cast<uint32_t>(p.length));
    Put(out, static_cast<uint32_t>(p.lhs));
  }
  for (const Row& r : rows) {
    // The error entry is announced by this flag alone. It is in neither of the two counts and
    // comes last in the row.
    Put(out, r.errorState >= 0 ? fmt::kRowHasError : 0);
    Put(out, static_cast<uint32_t>(r.gotos.size()));
    Put(out, static_cast<uint32_t>(r.actions.size()));
    for (auto& [symbol, word] : r.actions) {
      Put(out, word);
      Put(out, static_cast<uint32_t>(symbol));
    }
    for (auto& [symbol, word] : r.gotos) {
      Put(out, word);
      Put(out, static_cast<uint32_t>(symbol));
    }
    if (r.errorState >= 0) {
      Put(out, fmt::kActionShift | static_cast<uint32_t>(r.errorState));
      Put(out, static_cast<uint32_t>(fmt::kErrorToken));
    }
  }
  return out;
}

// s as a C++ string literal.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool WriteHeader(const std::string& fileName, const std::string& space, const std::string& source,
                 const TNames& names) {
  std::string text = "// Generated by zudaz_lalrgen from " + source +
                     ": the grammar's tokens and productions.\n"
                     "#pragma once\n#include \"framework/grammar/productions.h\"\n\nnamespace " +
                     space + " {\n\ninline constexpr grammar_productions::TGrammarToken kTokens[] = {\n";
  for (const auto& [name, code] : names.tokens) text += "    {" + Quoted(name) + ", " + std::to_string(code) + "},\n";
  text += "};\n\ninline constexpr grammar_productions::TGrammarProduction kProductions[] = {\n";
  // k is the same production number that the table uses, with $accept as 0.
  for (size_t k = 0; k < names.productions.size(); ++k)
    text += "    {" + std::to_string(k) + ", " + Quoted(names.productions[k].first) + ", " +
            Quoted(names.productions[k].second) + "},\n";
  text += "};\n\n}  // namespace " + space + "\n";
  return WriteTableFile(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  // The header and its namespace come as a pair, so one without the other is a usage error.
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: zudaz_lalrgen <bison-report.xml> <output.llr> [<output.h> <namespace>]\n";
    return 2;
  }
  // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while it reads the
  // report.
  xmlDoc* doc = xmlReadFile(argv[1], nullptr, XML_PARSE_NONET);
  if (!doc) {
    std::cerr << argv[1] << ": cannot read the report\n";
    return 1;
  }
  int rc = 0;
  try {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || !Is(root, "bison-xml-report")) throw Failure{"not a bison XML report"};
    TNames names;
    // Generate finishes before a file is written, so a bad report leaves earlier output as it was.
    // The table is written before the header, so a failure at the header leaves the new table in
    // place.
    std::vector<uint8_t> out = Generate(root, names);
    if (!WriteTableFile(argv[2], out)) throw Failure{std::string("cannot write ") + argv[2]};
    // Only the file name goes into the header, so its text does not change with the directory of
    // the report.
    if (argc == 5 && !WriteHeader(argv[3], argv[4], std::filesystem::path(argv[1]).filename().string(), names))
      throw Failure{std::string("cannot write ") + argv[3]};
  } catch (const Failure& f) {
    std::cerr << argv[1] << ": " << f.message << "\n";
    // No return here: both paths must reach xmlFreeDoc.
    rc = 1;
  }
  xmlFreeDoc(doc);
  return rc;
}
