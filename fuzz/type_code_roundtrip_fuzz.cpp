// The context-menu statement and the double-click statement, as the library
// composes them (data/sqltext.*), run on a real SQLite database through the
// host's connection and a query object, the way a frame runs them.
//
// Property: for any type code, the menu statement returns exactly the visible
// assignments of that type that have a function, in menu order, and the
// execute statement exactly the type's execute assignments, with or without a
// function.  The rows are written with bound parameters, so what they hold is
// the type code's bytes whatever they are; codes made from the input's code
// (letter case, blanks, quotes doubled or escaped with backslashes, LIKE
// patterns, a prefix) hold rows of their own that must never be returned.  A
// code with a zero byte cannot be written into a statement's text: such a
// statement must be refused by the engine, never answer other rows.
//
// Input: the type code's bytes.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/adoquery.h"
#include "data/sqltext.h"
#include "fuzz/property.h"
#include "gui/component.h"
#include "tests/support/test_database.h"

namespace {

// One assignment row, as written and as read back.
struct Row {
  std::string caption;
  std::int32_t menuIndex = 0;
  std::optional<std::string> appID;  // none: no function
  std::int32_t param = 0;

  bool operator==(const Row&) const = default;
  bool operator<(const Row& other) const {
    return std::tie(menuIndex, caption, appID, param) <
           std::tie(other.menuIndex, other.caption, other.appID, other.param);
  }
};

std::string Shown(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& row : rows)
    out += " (" + row.caption + " " + std::to_string(row.menuIndex) + " " + row.appID.value_or("NULL") + " " +
           std::to_string(row.param) + ")";
  return out;
}

// Codes that resemble the input's and must not select its rows.
std::vector<std::string> Neighbours(const std::string& code) {
  auto replaced = [](std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  std::string upper = code, lower = code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> candidates = {
      code + " ", " " + code, upper, lower, replaced(code, "'", "''"), replaced(code, "''", "'"),
      replaced(code, "'", "\\'"), replaced(code, "\\'", "'"), code + "%", "%" + code, code + "\\",
      code.empty() ? std::string("x") : code.substr(0, code.size() - 1), code + '\0' + "x",
      "", "' or ''='", "%", "_"};
  std::vector<std::string> neighbours;
  for (std::string& candidate : candidates)
    if (candidate != code && std::find(neighbours.begin(), neighbours.end(), candidate) == neighbours.end())
      neighbours.push_back(std::move(candidate));
  return neighbours;
}

class RoundTrip {
 public:
  RoundTrip() : database_(pvtest::Engine::SQLite), query_(new pavline::TADOQuery(&owner_)) {
    query_->SetConnection(&database_.Connection());
    const std::string file = database_.ConnectionString().substr(std::string_view("sqlite:").size());
    if (sqlite3_open_v2(file.c_str(), &writer_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    Run("PRAGMA synchronous = OFF");
    Run("insert into CV_PVFuncList (fcID, fcAppID, fcParam) values ('F_MENU', 'APP_MENU', 101), "
        "('F_SEPARATOR', 'APP_SEPARATOR', 102), ('F_HIDDEN', 'APP_HIDDEN', 103)");
    if (sqlite3_prepare_v2(writer_,
                           "insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, "
                           "mmImageIndex, IsExecute) values (?, ?, ?, ?, ?, 0, ?)",
                           -1, &insert_, nullptr) != SQLITE_OK)
      std::abort();
  }
  ~RoundTrip() {
    sqlite3_finalize(insert_);
    sqlite3_close_v2(writer_);
  }
  RoundTrip(const RoundTrip&) = delete;
  RoundTrip& operator=(const RoundTrip&) = delete;

  void Check(const std::string& code) {
    const std::string shown = "type code \"" + pvfuzz::Printable(code) + "\"";
    Run("begin");
    Run("delete from CV_PVFuncAssToType");
    std::vector<Row> menu, execute;
    // The input's code is number 0; its rows are the ones expected.
    const std::vector<std::string> neighbours = Neighbours(code);
    for (std::size_t number = 0; number <= neighbours.size(); ++number) {
      const std::string& type = number == 0 ? code : neighbours[number - 1];
      const int base = static_cast<int>(number) * 10;
      const std::string tag = "m" + std::to_string(number);
      // A visible entry, a separator that is also the execute function, a
      // hidden entry, and an entry and execute assignment without a function.
      const Row entry{tag + "a", base + 3, "APP_MENU", 101};
      const Row separator{"-", base + 1, "APP_SEPARATOR", 102};
      const Row orphan{tag + "n", base + 4, std::nullopt, 0};
      Insert("F_MENU", type, entry, -1, 0);
      Insert("F_SEPARATOR", type, separator, 1, -1);
      Insert("F_HIDDEN", type, {tag + "h", base + 2, "APP_HIDDEN", 103}, 0, 0);
      Insert("F_NONE", type, orphan, -1, -1);
      if (number == 0) {
        menu = {separator, entry};
        execute = {separator, orphan};
      }
    }
    Run("commit");

    const bool writable = code.find('\0') == std::string::npos;
    const auto menuRows = Read(pavline::MenuQuerySQL(code));
    const auto executeRows = Read(pavline::ExecuteQuerySQL(code));
    if (!writable) {
      PVFUZZ_CHECK(!menuRows && !executeRows, shown + " was not refused");
      return;
    }
    PVFUZZ_CHECK(menuRows.has_value(), shown + ": menu statement refused: " + error_);
    PVFUZZ_CHECK(*menuRows == menu, shown + ": menu rows" + Shown(*menuRows) + ", expected" + Shown(menu));
    PVFUZZ_CHECK(executeRows.has_value(), shown + ": execute statement refused: " + error_);
    std::vector<Row> executeSorted = *executeRows;
    std::sort(executeSorted.begin(), executeSorted.end());
    std::sort(execute.begin(), execute.end());
    PVFUZZ_CHECK(executeSorted == execute,
                 shown + ": execute rows" + Shown(executeSorted) + ", expected" + Shown(execute));
  }

 private:
  void Run(const char* sql) {
    if (sqlite3_exec(writer_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      pvfuzz::PropertyBroken(__FILE__, __LINE__, sql, sqlite3_errmsg(writer_));
    }
  }

  void Insert(const char* function, const std::string& type, const Row& row, int visible, int execute) {
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, function, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, row.caption.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 4, row.menuIndex);
    sqlite3_bind_int(insert_, 5, visible);
    sqlite3_bind_int(insert_, 6, execute);
    if (sqlite3_step(insert_) != SQLITE_DONE)
      pvfuzz::PropertyBroken(__FILE__, __LINE__, "insert", sqlite3_errmsg(writer_));
  }

  // The rows as a frame reads them; none when the statement is refused.
  std::optional<std::vector<Row>> Read(const std::string& sql) {
    std::vector<Row> rows;
    try {
      query_->OpenSQL(sql);
      const pavline::TField caption = query_->FieldByName("mmCaption");
      const pavline::TField menuIndex = query_->FieldByName("mmIndex");
      const pavline::TField appID = query_->FieldByName("fcAppID");
      const pavline::TField param = query_->FieldByName("fcParam");
      for (query_->First(); !query_->Eof(); query_->Next()) {
        Row row{caption.AsString(), menuIndex.AsInteger(), std::nullopt, param.AsInteger()};
        if (!appID.IsNull()) row.appID = appID.AsString();
        rows.push_back(std::move(row));
      }
      query_->Close();
    } catch (const pavline::EDatabaseError& error) {
      error_ = error.what();
      return std::nullopt;
    }
    return rows;
  }

  pvtest::TestDatabase database_;
  gui::TComponent owner_{nullptr};
  pavline::TADOQuery* query_;  // owned by owner_
  sqlite3* writer_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string error_;
};

RoundTrip& TheRoundTrip() {
  static RoundTrip roundTrip;
  return roundTrip;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheRoundTrip();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheRoundTrip().Check(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
