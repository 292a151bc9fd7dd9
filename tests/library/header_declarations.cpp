/*
 * Reads C and C++ header text into a tree of DeclaredScope values. Lexer first turns the text into
 * tokens, dropping comments and preprocessor lines. Parser then walks the tokens, opening a scope
 * for each namespace and named class and skipping types, templates, bodies and initialisers. Each
 * remaining declaration's tokens go to DeclarationReader, which decides whether it is a linked
 * function or variable and records its name, result, parameters and qualifiers. add_declarations
 * can be called on the same root for many headers, merging namespaces by name, and class_names and
 * declaration_names flatten the tree into qualified strings.
 */
#include "tests/library/header_declarations.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace {

using Tokens = std::vector<std::string>;

// Tokens of C and C++ text without comments and preprocessor lines:
// identifiers, numbers, literals, "::", "...", "->", "&&" and single
// characters.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // A '#' counts as a directive only as the first token of a line. at_line_start_ is cleared by
  // the first token, so a '#' later on a line becomes an ordinary token.
  Tokens tokens() {
    Tokens found;
    while (skip_space_and_comments()) {
      if (at_line_start_ && text_[at_] == '#') {
        skip_directive();
        continue;
      }
      at_line_start_ = false;
      found.push_back(next_token());
    }
    return found;
  }

 private:
  bool starts(std::string_view prefix) const { return text_.substr(at_, prefix.size()) == prefix; }

  // False at the end of the text.
  bool skip_space_and_comments() {
    // A newline sets at_line_start_. A line comment stops before its newline, so the following
    // line is still seen as starting fresh and a directive on it is skipped.
    while (at_ < text_.size()) {
      if (text_[at_] == '\n') {
        at_line_start_ = true;
        ++at_;
      } else if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
        ++at_;
      } else if (starts("//")) {
        at_ = std::min(text_.find('\n', at_), text_.size());
      } else if (starts("/*")) {
        // An unterminated block comment swallows the rest of the text.
        const size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return true;
      }
    }
    return false;
  }

  // A backslash steps over the next character, so an escaped newline carries the directive onto
  // the next line. The final newline is left for skip_space_and_comments to mark.
  void skip_directive() {
    while (at_ < text_.size() && text_[at_] != '\n') at_ += text_[at_] == '\\' ? 2 : 1;
  }

  // Returns the index just past the closing quote, skipping escaped characters. It is clamped to
  // the text's end when the literal is never closed.
  size_t literal_end(char quote) const {
    size_t end = at_ + 1;
    while (end < text_.size() && text_[end] != quote) end += text_[end] == '\\' ? 2 : 1;
    return std::min(end + 1, text_.size());
  }

  // Used for numbers only. Apostrophes and dots stay inside, so 0x80004005, 1'000 and 1.5f are
  // single tokens.
  size_t word_end() const {
    size_t end = at_;
    while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_' ||
                                  text_[end] == '\'' || text_[end] == '.'))
      ++end;
    return end;
  }

  // Every token is at least one character. Identifiers stop at the first character that is not
  // alphanumeric or '_', and digits take word_end's wider set.
  std::string next_token() {
    const char c = text_[at_];
    size_t end = at_ + 1;
    if (c == '"' || c == '\'') {
      end = literal_end(c);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      end = at_;
      while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_')) ++end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      end = word_end();
    } else {
      // Only these four are joined: "==", "<<" and ">>" stay as separate characters. This is what
      // lets angle counting and the "=" searches below work, and add_function glues "operator = ="
      // back into "operator==".
      for (std::string_view joined : {"::", "...", "->", "&&"})
        if (starts(joined)) end = at_ + joined.size();
    }
    std::string token(text_.substr(at_, end - at_));
    at_ = end;
    return token;
  }

  std::string_view text_;
  size_t at_ = 0;
  bool at_line_start_ = true;
};

// Checks only the first character, so keywords such as const also count as identifiers.
bool is_identifier(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// Separates tokens with single spaces, which is why recorded parameters read "RECT * clip".
std::string joined(Tokens::const_iterator first, Tokens::const_iterator last) {
  std::string text;
  for (auto token = first; token != last; ++token) {
    if (!text.empty()) text += ' ';
    text += *token;
  }
  return text;
}

std::string joined(const Tokens& tokens) { return joined(tokens.begin(), tokens.end()); }

// Words that say how something is declared, not what its type is.
const std::set<std::string> SPECIFIERS = {"TRESSLIN_API", "static", "virtual", "inline", "constexpr",
                                          "explicit",     "extern", "mutable", "consteval"};

// The index just past the bracket that closes the one at open.
size_t past_group(const Tokens& tokens, size_t open) {
  // Counts all three bracket kinds on one depth without matching kinds. For "( a [ b ] )" at 0 it
  // returns 6. An unbalanced group gives tokens.size(), and a start that is not a bracket gives
  // open + 1.
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i] == "(" || tokens[i] == "[" || tokens[i] == "{") ++depth;
    if (tokens[i] == ")" || tokens[i] == "]" || tokens[i] == "}") --depth;
    if (depth == 0) return i + 1;
  }
  return tokens.size();
}

// One declaration's tokens, its specifiers taken out, read as a function or
// a variable.
class DeclarationReader {
 public:
  // Specifiers are removed wherever they stand, and the rest keep their order. For example,
  // "static int count" becomes "int count" with "static" remembered.
  DeclarationReader(Tokens tokens, DeclaredScope& scope) : scope_(scope) {
    for (std::string& token : tokens) {
      if (SPECIFIERS.count(token) != 0) {
        specifiers_.insert(token);
      } else {
        tokens_.push_back(std::move(token));
      }
    }
  }

  // Adds what the declaration declares to the scope.
  void add_to_scope() {
    // A declaration is a function when there is a top-level "(" and no "=" before it, so "int x =
    // f(1)" is data. The operator test is needed because "operator==" puts two "=" tokens ahead of
    // its parameters.
    const size_t open = first_top_level("(");
    const bool named_operator = first_top_level("operator") < open;
    if (open < tokens_.size() && (named_operator || open < first_top_level("="))) {
      add_function(open);
    } else if (is_linked_variable()) {
      scope_.declarations.push_back({Declaration::Kind::data, variable_name(), variable_type(), "", ""});
    }
  }

 private:
  bool has(const char* specifier) const { return specifiers_.count(specifier) != 0; }
  bool in_class() const { return scope_.kind == DeclaredScope::Kind::class_type; }

  // Steps over parenthesised and bracketed groups, so tokens inside parameters or array bounds are
  // not found. Returns tokens_.size() when the wanted token is absent.
  size_t first_top_level(const char* wanted) const {
    for (size_t i = 0; i < tokens_.size(); i = tokens_[i] == "(" || tokens_[i] == "[" ? past_group(tokens_, i) : i + 1)
      if (tokens_[i] == wanted) return i;
    return tokens_.size();
  }

  // Static data members and extern variables live in the module; other data
  // is a member of each object or a constant of the header.
  bool is_linked_variable() const {
    // The emptiness check guards the token that variable_name reads. In a class, "int width_ = 0"
    // is not recorded, while "static int count" is.
    return !has("constexpr") && (in_class() ? has("static") : has("extern")) && !tokens_.empty();
  }

  // The name is the token before the first top-level "=", "[" or "{", or the last token when none
  // of them appears. For "BYTE plane_ [ 4 ]" it is plane_.
  size_t variable_name_at() const {
    size_t end = std::min({first_top_level("="), first_top_level("["), first_top_level("{")});
    return end == 0 ? 0 : end - 1;
  }
  std::string variable_name() const { return tokens_[variable_name_at()]; }
  std::string variable_type() const { return joined(tokens_.begin(), tokens_.begin() + variable_name_at()); }

  // Three shapes are handled apart: "operator()", a name in parentheses and a pointer to a
  // function. Every other declaration takes its name from name_start.
  void add_function(size_t open) {
    size_t name_begin = open;
    size_t parameters_open = open;
    if (open > 0 && tokens_[open - 1] == "operator") {
      // operator(): its name's parentheses come first.
      name_begin = open - 1;
      // With "operator ( ) ( args )", the parameters start after the first, empty group.
      parameters_open = past_group(tokens_, open);
    } else if (past_group(tokens_, open) == open + 3 && is_identifier(tokens_[open + 1]) &&
               open + 3 < tokens_.size() && tokens_[open + 3] == "(") {
      // A name in parentheses, "COLORREF(RGB)(...)", which keeps a macro of
      // that name from expanding.
      add(tokens_[open + 1], joined(tokens_.begin(), tokens_.begin() + open), open + 3);
      return;
    } else if (open + 1 < tokens_.size() && (tokens_[open + 1] == "*" || tokens_[open + 1] == "&")) {
      return;  // a pointer to a function: data
    } else {
      name_begin = name_start(open);
    }
    std::string name;
    // A space goes only between two identifiers. So "operator = =" gives "operator==", "~ Image"
    // gives "~Image", and "operator new" keeps its space.
    for (size_t i = name_begin; i < parameters_open; ++i) {
      const bool two_words = i > name_begin && is_identifier(tokens_[i - 1]) && is_identifier(tokens_[i]);
      name += (two_words ? " " : "") + tokens_[i];
    }
    add(name, joined(tokens_.begin(), tokens_.begin() + name_begin), parameters_open);
  }

  // Where the name before the parameters starts: "operator ==", "~ Name" or
  // one identifier.
  size_t name_start(size_t open) const {
    // An "operator" anywhere before the parameters wins, then a destructor's "~". A "(" as the
    // very first token has no name and throws.
    for (size_t i = 0; i < open; ++i)
      if (tokens_[i] == "operator") return i;
    if (open >= 2 && tokens_[open - 2] == "~") return open - 2;
    if (open == 0) throw std::runtime_error("a declaration without a name: " + joined(tokens_));
    return open - 1;
  }

  void add(const std::string& name, const std::string& result, size_t open) {
    // close is the ")" that ends the parameters, and trailing is everything after it.
    const size_t close = past_group(tokens_, open) - 1;
    Tokens trailing(tokens_.begin() + close + 1, tokens_.end());
    const auto equals = std::find(trailing.begin(), trailing.end(), "=");
    // "= 0" marks a pure virtual function, "= default" and "= delete"
    // functions the compiler provides or refuses: none is linked.
    if (equals != trailing.end()) return;
    scope_.declarations.push_back({kind_of(name, result), name, result, parameters(open + 1, close),
                                   qualifiers(trailing)});
  }

  // Anything outside a class, and any static member, is a plain function. Because "explicit" was
  // taken out as a specifier, "explicit Image(int)" still has an empty result and is read as a
  // constructor.
  Declaration::Kind kind_of(const std::string& name, const std::string& result) const {
    if (!in_class() || has("static")) return Declaration::Kind::function;
    if (name[0] == '~') return Declaration::Kind::destructor;
    if (name == scope_.name && result.empty()) return Declaration::Kind::constructor;
    return Declaration::Kind::member_function;
  }

  // The parameters from first to last, each without its default argument.
  std::string parameters(size_t first, size_t last) const {
    std::string text;
    bool in_default = false;
    int angles = 0;
    // Whole groups are copied with spaces inside, or dropped when inside a default. An "=" at
    // angle depth 0 starts a default that lasts to the next top-level comma, and angles are
    // counted so the commas of "std::map<int, int>" do not split. For example, "long x = 0 , RECT
    // * clip = nullptr" gives "long x, RECT * clip".
    for (size_t i = first; i < last; ++i) {
      const std::string& token = tokens_[i];
      if (token == "(" || token == "[" || token == "{") {
        const size_t end = past_group(tokens_, i);
        if (!in_default) text += (text.empty() ? "" : " ") + joined(tokens_.begin() + i, tokens_.begin() + end);
        i = end - 1;
        continue;
      }
      if (!in_default && token == "<") ++angles;
      if (!in_default && token == ">") --angles;
      if (token == "," && angles == 0) {
        in_default = false;
      } else if (token == "=" && angles == 0) {
        in_default = true;
        continue;
      }
      if (!in_default) text += (text.empty() || token == "," ? "" : " ") + token;
    }
    return text;
  }

  // What stays part of the function's type: cv and reference qualifiers and
  // noexcept ("override" and "final" say nothing a caller needs).
  static std::string qualifiers(const Tokens& trailing) {
    // Reading stops at "->" or "=", so a trailing return type or "= 0" adds nothing. A noexcept's
    // parenthesised condition is dropped, and only the word is kept.
    Tokens kept;
    for (const std::string& token : trailing) {
      if (token == "->" || token == "=") break;
      if (token == "const" || token == "volatile" || token == "&" || token == "&&" || token == "noexcept")
        kept.push_back(token);
    }
    return joined(kept);
  }

  // Declarations are appended to the scope through this reference, so the reader must not outlive
  // that scope.
  DeclaredScope& scope_;
  Tokens tokens_;
  std::set<std::string> specifiers_;
};

class Parser {
 public:
  explicit Parser(Tokens tokens) : tokens_(std::move(tokens)) {}

  // parse_body stops at a stray top-level "}". That is the only way tokens can be left over, and
  // it fails here.
  void parse(DeclaredScope& root) {
    parse_body(root);
    if (at_ < tokens_.size()) fail("a '}' without its '{'");
  }

 private:
  bool at(const char* token) const { return at_ < tokens_.size() && tokens_[at_] == token; }
  // Past the end, peek returns an empty string, so every comparison with it is simply false.
  const std::string& peek(size_t ahead = 0) const {
    static const std::string end;
    return at_ + ahead < tokens_.size() ? tokens_[at_ + ahead] : end;
  }

  [[noreturn]] void fail(const std::string& what) const {
    // The error shows up to eight tokens on each side of the failing place.
    size_t from = at_ < 8 ? 0 : at_ - 8;
    size_t to = std::min(tokens_.size(), at_ + 8);
    throw std::runtime_error(what + " near: " + joined(tokens_.begin() + from, tokens_.begin() + to));
  }

  // The current token, moving past it; fails at the end of the text.
  const std::string& take() {
    if (at_ >= tokens_.size()) fail("the text ends inside a declaration");
    return tokens_[at_++];
  }

  void expect(const char* token) {
    if (!at(token)) fail(std::string("'") + token + "' expected");
    ++at_;
  }

  // Declarations up to the '}' that ends the scope (not consumed).
  void parse_body(DeclaredScope& scope) {
    while (at_ < tokens_.size() && !at("}")) parse_one(scope);
  }

  // Order matters here. Access labels need their ":", and an "extern" followed by a string literal
  // is a linkage. A template skips its parameter list and then the whole declaration. A class key
  // opens a scope only when a body follows, so "struct HDC__;" goes to parse_declaration and
  // yields nothing.
  void parse_one(DeclaredScope& scope) {
    const std::string& word = peek();
    if (word == ";") {
      ++at_;
    } else if ((word == "public" || word == "protected" || word == "private") && peek(1) == ":") {
      at_ += 2;
    } else if (word == "namespace") {
      parse_namespace(scope);
    } else if (word == "extern" && peek(1).starts_with('"')) {
      parse_linkage_block(scope);
    } else if (word == "template") {
      ++at_;
      skip_angles();
      skip_declaration();
    } else if (word == "using" || word == "typedef" || word == "static_assert" || word == "friend" ||
               word == "enum") {
      skip_declaration();
    } else if ((word == "class" || word == "struct" || word == "union") && is_class_head()) {
      parse_class(scope);
    } else {
      parse_declaration(scope);
    }
  }

  // The name joins every token up to "{", so "A::B" becomes one scope and an anonymous namespace
  // gets an empty name. Reopening a namespace merges into the child of the same name, and a
  // missing "{" fails in take.
  void parse_namespace(DeclaredScope& scope) {
    ++at_;
    std::string name;
    while (!at("{")) name += take();
    ++at_;
    auto same = std::find_if(scope.scopes.begin(), scope.scopes.end(),
                             [&](const DeclaredScope& s) { return s.name == name; });
    if (same == scope.scopes.end()) {
      scope.scopes.push_back({DeclaredScope::Kind::name_space, name, {}, {}});
      // This element stays valid through parse_body, which only grows the inner scope's vectors
      // and never scope.scopes.
      same = scope.scopes.end() - 1;
    }
    parse_body(*same);
    expect("}");
  }

  // extern "C" { ... } declares into the enclosing scope; extern "C" before
  // one declaration is read with it.
  void parse_linkage_block(DeclaredScope& scope) {
    // In the single-declaration form only "extern" and the literal are consumed, and the
    // declaration is read as usual on the next pass. With a block, the three tokens "extern", the
    // literal and "{" are skipped.
    if (peek(2) != "{") {
      at_ += 2;
      return;
    }
    at_ += 3;
    parse_body(scope);
    expect("}");
  }

  // Whether the class key starts a class body, not a forward declaration or
  // an elaborated type in a declaration.
  bool is_class_head() const {
    // Scans ahead: a "{" before any ";", "(" or "=" marks a body. "struct GUID {" qualifies, but
    // "struct A* f();" does not.
    for (size_t i = at_; i < tokens_.size(); ++i) {
      if (tokens_[i] == "{") return true;
      if (tokens_[i] == ";" || tokens_[i] == "(" || tokens_[i] == "=") return false;
    }
    return false;
  }

  // The name is the last identifier before "{" or ":", ignoring TRESSLIN_API and final. An unnamed
  // class or union is parsed to keep the tokens in step, but it is then dropped together with its
  // declarations.
  void parse_class(DeclaredScope& scope) {
    ++at_;
    DeclaredScope type{DeclaredScope::Kind::class_type, "", {}, {}};
    while (!at("{") && !at(":")) {
      if (is_identifier(peek()) && peek() != "TRESSLIN_API" && peek() != "final") type.name = peek();
      take();
    }
    while (!at("{")) take();  // the bases
    ++at_;
    parse_body(type);
    expect("}");
    // Declarators after the body ("} value;") declare data.
    skip_declaration();
    if (!type.name.empty()) scope.scopes.push_back(std::move(type));
  }

  // Starts at "<" and counts depth. Because ">>" lexes as two ">" tokens, nested template
  // arguments close correctly.
  void skip_angles() {
    int depth = 0;
    do {
      if (at("<")) ++depth;
      if (at(">")) --depth;
      ++at_;
    } while (depth > 0 && at_ < tokens_.size());
  }

  void skip_group() { at_ = past_group(tokens_, at_); }

  // Up to the ';' that ends a declaration, or past a function body.
  void skip_declaration() {
    while (at_ < tokens_.size() && !at(";")) {
      if (at("(") || at("[")) {
        skip_group();
      } else if (at("{")) {
        // A "{" right after ")" or "const" is taken as a function body, and the declaration ends
        // without a ";" (as in "T twice(T x) { ... }"). Any other braces are an initialiser or
        // class body, and the scan goes on to the ";".
        const bool body = at_ > 0 && (tokens_[at_ - 1] == ")" || tokens_[at_ - 1] == "const");
        skip_group();
        if (body) return;
      } else {
        ++at_;
      }
    }
    // Steps over the ";", or past the end of the tokens when there is none.
    ++at_;
  }

  // A constructor's member initialisers: "name(...)" or "name{...}" apart
  // by commas, up to the body.
  void skip_initialisers() {
    // Starts at the ":" and reads "Base(other), width_{other.width_}" one initialiser at a time
    // until the body's "{". Text that ends first fails in take.
    ++at_;
    while (!at("{")) {
      while (!at("(") && !at("{")) take();
      skip_group();
      if (at(",")) ++at_;
    }
  }

  // "(" and "[" groups are copied whole, and the first "(" group makes the declaration
  // function-like. A "{" is never copied. It ends a function-like declaration that has no "="
  // before it, and otherwise, as in "= {0, ...}" or "x{}", it is dropped while the scan continues.
  // A "}" reached before ";" fails.
  void parse_declaration(DeclaredScope& scope) {
    Tokens declaration;
    bool function_like = false;
    bool initialised = false;
    while (at_ < tokens_.size() && !at(";")) {
      if (at("(") || at("[")) {
        function_like = function_like || at("(");
        const size_t end = past_group(tokens_, at_);
        declaration.insert(declaration.end(), tokens_.begin() + at_, tokens_.begin() + end);
        at_ = end;
      } else if (at(":") && function_like && declaration.back() == ")") {
        skip_initialisers();
      } else if (at("{")) {
        skip_group();
        if (function_like && !initialised) break;
      } else if (at("}")) {
        fail("a declaration without its ';'");
      } else {
        initialised = initialised || at("=");
        declaration.push_back(tokens_[at_++]);
      }
    }
    // The ";" is optional because a function body ends the declaration without one.
    if (at(";")) ++at_;
    DeclarationReader(std::move(declaration), scope).add_to_scope();
  }

  Tokens tokens_;
  size_t at_ = 0;
};

// Goes depth-first, listing each class before its nested classes. Namespaces lengthen the prefix
// but are not listed themselves, which gives "N::A" and then "N::A::B".
void collect_classes(const DeclaredScope& scope, const std::string& prefix, std::vector<std::string>& names) {
  for (const DeclaredScope& inner : scope.scopes) {
    const std::string name = prefix + inner.name;
    if (inner.kind == DeclaredScope::Kind::class_type) names.push_back(name);
    collect_classes(inner, name + "::", names);
  }
}

// A scope's own declarations come before those of its inner scopes. Data has no parentheses, and
// qualifiers follow after a space.
void collect_declarations(const DeclaredScope& scope, const std::string& prefix, std::vector<std::string>& names) {
  for (const Declaration& d : scope.declarations) {
    std::string name = prefix + d.name;
    if (d.kind != Declaration::Kind::data) name += "(" + d.parameters + ")";
    if (!d.qualifiers.empty()) name += " " + d.qualifiers;
    names.push_back(name);
  }
  for (const DeclaredScope& inner : scope.scopes) collect_declarations(inner, prefix + inner.name + "::", names);
}

}  // namespace

// The whole text is lexed before parsing. runtime_error from the parser or from DeclarationReader
// reaches the caller, possibly with part of the header already added to root.
void add_declarations(std::string_view header_text, DeclaredScope& root) {
  Parser(Lexer(header_text).tokens()).parse(root);
}

std::vector<std::string> class_names(const DeclaredScope& scope) {
  std::vector<std::string> names;
  collect_classes(scope, "", names);
  return names;
}

std::vector<std::string> declaration_names(const DeclaredScope& scope) {
  std::vector<std::string> names;
  collect_declarations(scope, "", names);
  return names;
}
