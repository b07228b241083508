#include "host/dbconn/sql_script.h"

#include <cctype>
#include <string>
#include <utility>

namespace host {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool EqualsWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i]) return false;
  }
  return true;
}

// Reads a script token by token: words, quoted texts, comments, and single
// characters.  Quoted texts and comments are passed over whole.
class TScanner {
 public:
  explicit TScanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  // Whether a quote or a block comment ran to the end of the text unclosed.
  bool Unterminated() const { return unterminated_; }
  std::size_t Position() const { return at_; }

  // Passes over blanks and comments.
  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        ++at_;
      } else if (text_.substr(at_, 2) == "--") {
        const std::size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (text_.substr(at_, 2) == "/*") {
        const std::size_t end = text_.find("*/", at_ + 2);
        unterminated_ = unterminated_ || end == std::string_view::npos;
        at_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // The next token after blanks and comments: a word, or the span of one
  // quoted text or character.
  std::string_view Next() {
    SkipBlanks();
    if (AtEnd()) return {};
    const std::size_t start = at_;
    const char c = text_[at_];
    if (c == '\'' || c == '"' || c == '`') {
      SkipQuoted(c);
    } else if (c == '[') {
      const std::size_t end = text_.find(']', at_);
      unterminated_ = unterminated_ || end == std::string_view::npos;
      at_ = end == std::string_view::npos ? text_.size() : end + 1;
    } else if (c == '$' && DollarTagLength() > 0) {
      SkipDollarQuoted();
    } else if (IsWordChar(c)) {
      while (!AtEnd() && IsWordChar(text_[at_])) ++at_;
    } else {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }

 private:
  // A quote doubled inside the text stands for itself.
  void SkipQuoted(char quote) {
    ++at_;
    while (!AtEnd()) {
      if (text_[at_] == quote) {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
          at_ += 2;
          continue;
        }
        ++at_;
        return;
      }
      ++at_;
    }
    unterminated_ = true;
  }

  // The length of the dollar-quote tag at the position ($$ or $name$), or 0.
  std::size_t DollarTagLength() const {
    std::size_t end = at_ + 1;
    while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_')) ++end;
    if (end >= text_.size() || text_[end] != '$') return 0;
    if (end > at_ + 1 && std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))) return 0;  // $1 is a parameter
    return end + 1 - at_;
  }

  void SkipDollarQuoted() {
    const std::size_t length = DollarTagLength();
    const std::string_view tag = text_.substr(at_, length);
    const std::size_t end = text_.find(tag, at_ + length);
    unterminated_ = unterminated_ || end == std::string_view::npos;
    at_ = end == std::string_view::npos ? text_.size() : end + length;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool unterminated_ = false;
};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The statements of a script, and whether a quote or comment in it ran to the
// end unclosed: both from one pass.
struct TSplitScript {
  std::vector<std::string_view> statements;
  bool unterminated = false;
};

TSplitScript Split(std::string_view script) {
  std::vector<std::string_view> statements;
  TScanner scanner(script);
  scanner.SkipBlanks();
  std::size_t start = scanner.Position();
  // Words of the statement so far, to tell a trigger's body from its end.
  int wordIndex = 0;
  bool trigger = false;
  bool inBody = false;
  int openCases = 0;  // CASE ... END inside a trigger's body ends no body
  const auto finish = [&](std::size_t end) {
    const std::string_view statement = Trimmed(script.substr(start, end - start));
    if (!statement.empty()) statements.push_back(statement);
  };
  for (;;) {
    const std::string_view token = scanner.Next();
    if (token.empty()) break;
    if (token == ";") {
      if (!inBody) {
        finish(scanner.Position() - 1);
        scanner.SkipBlanks();
        start = scanner.Position();
        wordIndex = 0;
        trigger = false;
        continue;
      }
    } else if (IsWordChar(token.front())) {
      // CREATE [TEMP|TEMPORARY] TRIGGER
      if (wordIndex == 1 || wordIndex == 2) trigger = trigger || EqualsWord(token, "TRIGGER");
      if (trigger && EqualsWord(token, "BEGIN")) inBody = true;
      if (inBody && EqualsWord(token, "CASE")) ++openCases;
      if (inBody && EqualsWord(token, "END")) {
        if (openCases > 0) {
          --openCases;
        } else {
          inBody = false;
        }
      }
      if (wordIndex == 0 && !EqualsWord(token, "CREATE")) wordIndex = 100;  // not a CREATE: no trigger
      ++wordIndex;
    }
  }
  finish(script.size());
  // A trailing text of only comments is no statement.
  if (!statements.empty()) {
    TScanner rest(statements.back());
    rest.SkipBlanks();
    if (rest.AtEnd()) statements.pop_back();
  }
  return {std::move(statements), scanner.Unterminated()};
}

}  // namespace

std::vector<std::string_view> SplitStatements(std::string_view script) { return Split(script).statements; }

bool IsOneCompleteStatement(std::string_view text) {
  const TSplitScript split = Split(text);
  return !split.unterminated && split.statements.size() == 1;
}

TTransactionControl ClassifyTransactionControl(std::string_view statement) {
  TScanner scanner(statement);
  const std::string_view first = scanner.Next();
  const std::string_view second = scanner.Next();
  const bool onlyTransactionWord = second.empty() || EqualsWord(second, "TRANSACTION") || EqualsWord(second, "WORK");
  if (EqualsWord(first, "BEGIN")) {
    // BEGIN, BEGIN TRANSACTION, BEGIN WORK; SQLite's BEGIN DEFERRED/IMMEDIATE/EXCLUSIVE
    if (onlyTransactionWord || EqualsWord(second, "DEFERRED") || EqualsWord(second, "IMMEDIATE") ||
        EqualsWord(second, "EXCLUSIVE") || EqualsWord(second, "ISOLATION") || EqualsWord(second, "READ"))
      return TTransactionControl::Begin;
    return TTransactionControl::None;
  }
  if (EqualsWord(first, "START") && EqualsWord(second, "TRANSACTION")) return TTransactionControl::Begin;
  if ((EqualsWord(first, "COMMIT") || EqualsWord(first, "END")) && onlyTransactionWord)
    return TTransactionControl::Commit;
  if (EqualsWord(first, "ROLLBACK")) {
    // ROLLBACK TO [SAVEPOINT] x and ROLLBACK TRANSACTION TO ... stay statements.
    std::string_view next = second;
    if (EqualsWord(next, "TRANSACTION") || EqualsWord(next, "WORK")) next = scanner.Next();
    return next.empty() ? TTransactionControl::Rollback : TTransactionControl::None;
  }
  return TTransactionControl::None;
}

}  // namespace host
