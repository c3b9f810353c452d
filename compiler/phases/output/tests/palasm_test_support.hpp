/*
 * Turns Boolean equations into BLIF text in a single pass. The constructor cuts the text after the
 * section keyword into tokens; read then walks them equation by equation, while a recursive
 * descent parser appends .names tables to a shared body and hands back the name of the node that
 * holds each value. Body, token position and first error live in the reader, so one reader serves
 * one call of read. Callers must look at the error field before using the network, because its
 * text is assembled even after a failure.
 */
#pragma once
// Test support: the EQUATIONS section of a PALASM source file read back into a BLIF network,
// so that berkeley-abc can compare it with a network written by hand from the design.
//
// Operators: "/" complement, "*" and, "+" or, ":+:" exclusive or (weakest), parentheses.
// Outputs are named after their left-hand side: "X = ..." is X, "X := ..." is "X.d" (the
// register's next value), "X.TRST" is "X.oe", "X.RSTF" "X.ar", "X.SETF" "X.sp"; a "/"
// before the left-hand side complements the sum. "X.CLKF = C" lines are collected apart.
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace drom::output::palasm_test {

struct PalasmNetwork {
  std::string blif;
  std::string error;                          // empty when the text was understood
  std::map<std::string, std::string> clocks;  // register name -> clock name
  std::set<std::string> outputs;              // every output the text defines
};

class PalasmReader {
 public:
  PalasmReader(const std::string& text, const std::vector<std::string>& inputs) {
    for (const std::string& i : inputs) inputs_.insert(i);
    const std::size_t start = text.find("EQUATIONS");
    if (start == std::string::npos) {
      error_ = "no EQUATIONS section";
      return;
    }
    // The 9 is the length of the keyword, so the tokens begin right behind it and nothing ahead of
    // it is looked at.
    tokenize(text.substr(start + 9));
  }

  // An equation has no terminator: it ends at the first token that cannot continue the expression.
  // In "X = A /Y = B" the slash after A is no binary operator, so it opens the next equation as a
  // complemented left-hand side.
  PalasmNetwork read(const std::vector<std::string>& wanted) {
    PalasmNetwork net;
    std::map<std::string, std::string> defined;  // output -> node
    while (error_.empty() && at_ < tokens_.size()) {
      bool inverted = false;
      if (peek() == "/") {
        inverted = true;
        ++at_;
      }
      std::string lhs = take();
      const std::string op = take();
      if (!is_name(lhs) || (op != "=" && op != ":=")) {
        fail("expected an equation at '" + lhs + " " + op + "'");
        break;
      }
      // A clock line takes one token as its right-hand side and adds no logic: "Q.CLKF = CLK"
      // gives clocks["Q"] = "CLK".
      const std::string clock_suffix = ".CLKF";
      if (lhs.size() > clock_suffix.size() && lhs.ends_with(clock_suffix)) {
        net.clocks[lhs.substr(0, lhs.size() - clock_suffix.size())] = take();
        continue;
      }
      const std::string node = parse_xor();
      std::string out = output_name(lhs, op == ":=");
      if (defined.contains(out)) fail("two equations for " + out);
      // The sum first drives a private port, po_0 for the first output, po_1 for the second; the
      // real output name is attached below, for the wanted ones only. The row "0 1" makes the port
      // the complement of the sum.
      const std::string port = "po_" + std::to_string(defined.size());
      body_ += ".names " + node + " " + port + "\n" + (inverted ? "0 1\n" : "1 1\n");
      defined[out] = port;
      net.outputs.insert(out);
    }
    std::string outputs;
    for (const std::string& w : wanted) {
      const auto it = defined.find(w);
      if (it == defined.end()) {
        fail("no equation for " + w);
        continue;
      }
      outputs += " " + w;
      body_ += ".names " + it->second + " " + w + "\n1 1\n";
    }
    std::string inputs;
    // Inputs that no equation reads are declared too, so the network's input list depends on the
    // design alone.
    for (const std::string& i : inputs_) inputs += " " + i;
    net.blif = ".model palasm\n.inputs" + inputs + "\n.outputs" + outputs + "\n" + body_ + ".end\n";
    net.error = error_;
    return net;
  }

 private:
  static bool is_name(const std::string& t) {
    return !t.empty() && (std::isalnum(static_cast<unsigned char>(t[0])) || t[0] == '_');
  }
  static std::string output_name(const std::string& lhs, bool registered) {
    static const std::map<std::string, std::string> kSuffix = {
        {".TRST", ".oe"}, {".RSTF", ".ar"}, {".SETF", ".sp"}, {".CMBF", ".byp"}};
    // A suffix wins over the operator, so ":=" adds ".d" only to a name without one of these
    // suffixes.
    for (const auto& [suffix, ext] : kSuffix)
      if (lhs.size() > suffix.size() && lhs.ends_with(suffix))
        return lhs.substr(0, lhs.size() - suffix.size()) + ext;
    return registered ? lhs + ".d" : lhs;
  }

  // The two operators that start with a colon are tried first, and a lone colon is an error. A dot
  // counts as part of a name, which keeps "Q.TRST" one token for output_name to split.
  void tokenize(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (text.compare(i, 3, ":+:") == 0) {
        tokens_.emplace_back(":+:");
        i += 3;
      } else if (text.compare(i, 2, ":=") == 0) {
        tokens_.emplace_back(":=");
        i += 2;
      } else if (std::string("=/*+(),").find(c) != std::string::npos) {
        tokens_.emplace_back(1, c);
        ++i;
      } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
        std::size_t j = i;
        while (j < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' || text[j] == '.'))
          ++j;
        tokens_.push_back(text.substr(i, j - i));
        i = j;
      } else {
        fail(std::string("unexpected character '") + c + "'");
        return;
      }
    }
  }
  std::string peek() const { return at_ < tokens_.size() ? tokens_[at_] : std::string(); }
  // Past the end this yields an empty string, which is neither name nor operator, so the parser
  // needs no end check of its own.
  std::string take() { return at_ < tokens_.size() ? tokens_[at_++] : std::string(); }
  // The first message is kept, since later ones are often only its consequences.
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }
  std::string fresh() { return "n" + std::to_string(nodes_++); }

  // Writes one table whose rows list the input patterns that give 1. Three inputs make "111 1" for
  // and, but "1-- 1", "-1- 1" and "--1 1" for or. The kind "zero" matches no branch on purpose: a
  // table without rows is constant 0 in BLIF.
  std::string gate(const std::vector<std::string>& in, const std::string& kind) {
    const std::string n = fresh();
    std::string line = ".names";
    for (const std::string& i : in) line += " " + i;
    body_ += line + " " + n + "\n";
    if (kind == "and") body_ += std::string(in.size(), '1') + " 1\n";
    if (kind == "or") {
      for (std::size_t k = 0; k < in.size(); ++k) {
        std::string cube(in.size(), '-');
        cube[k] = '1';
        body_ += cube + " 1\n";
      }
    }
    if (kind == "not") body_ += "0 1\n";
    if (kind == "xor") body_ += "10 1\n01 1\n";
    if (kind == "one") body_ += "1\n";
    return n;
  }

  std::string parse_xor() {
    std::string left = parse_sum();
    while (error_.empty() && peek() == ":+:") {
      ++at_;
      left = gate({left, parse_sum()}, "xor");
    }
    return left;
  }
  std::string parse_sum() {
    std::vector<std::string> terms = {parse_product()};
    while (error_.empty() && peek() == "+") {
      ++at_;
      terms.push_back(parse_product());
    }
    return terms.size() == 1 ? terms[0] : gate(terms, "or");
  }
  std::string parse_product() {
    std::vector<std::string> factors = {parse_factor()};
    while (error_.empty() && peek() == "*") {
      ++at_;
      factors.push_back(parse_factor());
    }
    return factors.size() == 1 ? factors[0] : gate(factors, "and");
  }
  std::string parse_factor() {
    const std::string t = take();
    // The complement takes just the next factor, so "/A*B" is (/A)*B; a whole sum needs
    // parentheses.
    if (t == "/") return gate({parse_factor()}, "not");
    if (t == "(") {
      const std::string inner = parse_xor();
      if (take() != ")") fail("missing )");
      return inner;
    }
    // The constants are tested before the input lookup, as they are not among the design's inputs.
    if (t == "VCC") return gate({}, "one");
    if (t == "GND") return gate({}, "zero");
    if (!is_name(t)) {
      fail("expected a signal, found '" + t + "'");
      // Even after an error a node name must come back, because the callers build their gates from
      // it before their loops see the error and stop.
      return gate({}, "zero");
    }
    if (!inputs_.contains(t)) fail("reads " + t + ", which is not an input of the design");
    return t;
  }

  std::set<std::string> inputs_;
  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
  std::string body_;
  std::string error_;
  int nodes_ = 0;
};

}  // namespace drom::output::palasm_test
