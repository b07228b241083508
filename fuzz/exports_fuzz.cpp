// The text slots of the five exports, through libPavline.so loaded with dlopen
// into a host process set up as the exports tests set one up: a real SQLite
// database with one bound form (12), the recording module filling its tree,
// the host's application, screen and hint window class.
//
// Input: up to 32 lines, one export call a line:
//   OP OBJECT [KIND] [" " TEXT]
//   OP      L LoadPavline, S SavePavline, E ExpandPavlineTree,
//           V GetPavlineTreeLevel, C ClearPavlineTreeNode (any other line is skipped)
//   OBJECT  slot 5: p the panel "TreePanel", q the panel "OtherPanel", r a panel
//           "TreePanel" on another form, t the tree view in p, n null, f a
//           foreign pointer, s a destroyed panel
//   KIND    L only, slot 4: 1 110, 2 120, 3 130, any other byte its own value
//   TEXT    slot 6, the rest of the line; without the blank slot 6 is null
//
// Properties, per call:
//   - the answer is one of the export's documented values;
//   - a form ID that is not decimal digits fitting a signed 32-bit value gives
//     -1 and reaches no statement, creates no component and calls no module;
//   - a valid form ID reaches statements only in the composed forms, where it
//     stands as given (the restore query: as its number);
//   - expand, level and clear run no statement; a level that is not a decimal
//     32-bit integer gives -1 and changes no tree;
// and per input: once the trees are cleared and the forms destroyed, the shared
// heap and the registry of live objects are back where they started.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "abi/cvsharemem.h"
#include "abi/records.h"
#include "fuzz/property.h"
#include "fuzz/statement_log.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "tests/support/config_rows.h"
#include "tests/support/module_fill.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "tests/support/tree_outline.h"

namespace {

using pavline::TCVFuncProc;

constexpr std::size_t kMaxCalls = 32;
constexpr const char* kBoundForm = "12";

enum class Export { Load, Save, Expand, Level, Clear };

struct Call {
  Export entry = Export::Load;
  char object = 'p';
  pavline::TSlotInt kind = 0;
  std::optional<std::string> text;
};

std::vector<Call> ParseCalls(std::string_view input) {
  std::vector<Call> calls;
  while (!input.empty() && calls.size() < kMaxCalls) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    if (line.size() < 2) continue;
    Call call;
    switch (line[0]) {
      case 'L': call.entry = Export::Load; break;
      case 'S': call.entry = Export::Save; break;
      case 'E': call.entry = Export::Expand; break;
      case 'V': call.entry = Export::Level; break;
      case 'C': call.entry = Export::Clear; break;
      default: continue;
    }
    call.object = line[1];
    line.remove_prefix(2);
    if (call.entry == Export::Load) {
      if (line.empty()) continue;
      const auto kind = static_cast<unsigned char>(line[0]);
      call.kind = kind == '1' ? 110 : kind == '2' ? 120 : kind == '3' ? 130 : kind;
      line.remove_prefix(1);
    }
    if (!line.empty() && line[0] == ' ') call.text = std::string(line.substr(1));
    calls.push_back(std::move(call));
  }
  return calls;
}

// The form IDs the library may put into statements: decimal digits only (a
// frame's name must stay an identifier), fitting a signed 32-bit value.
std::optional<std::int64_t> FormIDValue(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  std::int64_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + (*c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return value;
}

// A level: an optional sign and decimal digits that fit a signed 32-bit value.
bool IsLevel(const char* text) {
  if (text == nullptr) return false;
  std::string_view digits(text);
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{1} << 40);
  }
  return value <= std::int64_t{std::numeric_limits<std::int32_t>::max()} + (text[0] == '-');
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool MentionsFormID(std::string_view statement) {
  std::string lower(statement);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("frmid") != std::string::npos;
}

// The statements that may carry a form, with the form ID in its place.
bool IsComposedFormStatement(std::string_view statement, std::string_view formID, std::int64_t formValue) {
  const std::string number = std::to_string(formValue);
  return statement ==
             "Select a.*, b.* from CV_PVFuncList as a left join CV_PVUniformIntf as b on a.fcID = b.pvuiAppfcID "
             "where b.frmID = " + std::string(formID) ||
         statement == "select * from CV_PVTreeState where frmID= " + number ||
         statement == "Delete from CV_PVTreeState where frmID =" + std::string(formID) ||
         StartsWith(statement, "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values(" +
                                   std::string(formID) + ",'");
}

std::string Joined(const std::vector<std::string>& statements) {
  std::string out;
  for (const std::string& statement : statements) out += "\n    " + pvfuzz::Printable(statement);
  return out;
}

std::vector<std::string> NonBlank(const std::vector<std::string>& statements) {
  std::vector<std::string> out;
  for (const std::string& statement : statements)
    if (statement.find_first_not_of(" \t\r\n;") != std::string::npos) out.push_back(statement);
  return out;
}

// The process's host, database and library, set up once: every input runs
// against the same loaded library, as a host's session does.
class World {
 public:
  World()
      : database_(std::make_unique<pvtest::TestDatabase>(pvtest::Engine::SQLite)),
        host_(std::make_unique<pvtest::TestHost>()),
        library_(std::make_unique<pvtest::LoadedLibrary>(PAVLINE_LIBRARY_PATH)),
        module_(pvtest::RecordingModule()) {
    for (const auto& [name, entry] :
         {std::pair{"LoadPavline", &load_}, std::pair{"SavePavline", &save_}, std::pair{"ExpandPavlineTree", &expand_},
          std::pair{"GetPavlineTreeLevel", &level_}, std::pair{"ClearPavlineTreeNode", &clear_}})
      *entry = library_->Symbol<TCVFuncProc>(name);
    InsertFunction(*database_,
                   {.fcID = "F_TREE", .fcType = "TREE", .fcName = "tree", .fcAppID = "REC", .fcParam = 110});
    InsertFunction(*database_, {.fcID = "F_OPEN", .fcType = "X", .fcName = "open", .fcAppID = "REC", .fcParam = 501});
    InsertBinding(*database_, "F_TREE", 12);
    InsertAssignment(*database_, {.fcID = "F_OPEN", .ntiTypeID = "T_GROUP", .mmCaption = "Open", .mmIndex = 1,
                                  .IsExecute = -1});
    // The manager exists from here on, so a refused call must create nothing at
    // all; and the statement log must see what the library sends, or the
    // properties about statements would hold for nothing.
    module_.onCall = pvtest::FillFromPlan(&plan_);
    auto form = std::make_unique<gui::TForm>(&host_->Application());
    auto* panel = new gui::TPanel(form.get());  // owned by the form
    panel->SetParent(form.get());
    panel->SetName("FirstPanel");
    std::vector<std::string> statements;
    {
      pvfuzz::StatementLog log;
      PVFUZZ_CHECK(Invoke(load_, 110, panel, kBoundForm) == 0, "the bound form does not open");
      statements = log.Statements();
    }
    PVFUZZ_CHECK(!statements.empty() && IsComposedFormStatement(statements.front(), kBoundForm, 12),
                 "the statement log missed the binding query:" + Joined(statements));
    PVFUZZ_CHECK(Invoke(clear_, 0, panel, nullptr) == 1, "");
    module_.Reset();
  }

  ~World() {
    module_.Reset();
    host_.reset();  // the host's objects go before the library whose code they run
    library_.reset();
    database_.reset();
  }

  void Run(const std::vector<Call>& calls) {
    const std::size_t heapBlocks = CVShareLiveBlocks();
    const std::size_t heapBytes = CVShareLiveBytes();
    const std::size_t liveObjects = CVLiveObjectCount();
    const std::size_t components = static_cast<std::size_t>(host_->Application().ComponentCount());
    module_.Reset();
    module_.onCall = pvtest::FillFromPlan(&plan_);
    {
      Session session(*host_);
      for (const Call& call : calls) Check(session, call);
      session.ReleaseTrees();
    }
    module_.Reset();
    host_->Modules().ClearLookups();  // the host's lookup log, read by nobody here
    PVFUZZ_CHECK(CVShareLiveBlocks() == heapBlocks && CVShareLiveBytes() == heapBytes,
                 "shared heap: " + std::to_string(CVShareLiveBlocks()) + " blocks, was " + std::to_string(heapBlocks));
    PVFUZZ_CHECK(CVLiveObjectCount() == liveObjects, "live objects: " + std::to_string(CVLiveObjectCount()) +
                                                         ", was " + std::to_string(liveObjects));
    PVFUZZ_CHECK(static_cast<std::size_t>(host_->Application().ComponentCount()) == components, "");
    database_->Exec("delete from CV_PVTreeState");
  }

 private:
  // The forms and panels of one input; trees still holding records are released
  // before the forms go, as a host clears its trees before closing a form.
  class Session {
   public:
    explicit Session(pvtest::TestHost& host) : form_(new gui::TForm(&host.Application())),
                                                otherForm_(new gui::TForm(&host.Application())) {
      panel_ = NewPanel(form_, "TreePanel");
      otherPanel_ = NewPanel(form_, "OtherPanel");
      sameNamePanel_ = NewPanel(otherForm_, "TreePanel");
      gui::TPanel* gone = NewPanel(form_, "Gone");
      delete gone;
      destroyed_ = gone;
    }
    ~Session() {
      delete form_;
      delete otherForm_;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void* Object(char code) const {
      static int foreign = 0;
      switch (code) {
        case 'p': return panel_;
        case 'q': return otherPanel_;
        case 'r': return sameNamePanel_;
        case 't': return TreeIn(panel_);
        case 'f': return &foreign;
        case 's': return destroyed_;
        default: return nullptr;
      }
    }

    // Every tree in the forms, as text: what a call must not change.
    std::string Trees() const {
      std::string out;
      for (gui::TPanel* panel : {panel_, otherPanel_, sameNamePanel_})
        for (gui::TTreeView* tree : TreesIn(panel)) out += "[" + pvtest::Outline(*tree) + "]";
      return out;
    }
    int Controls() const {
      return panel_->ControlCount() + otherPanel_->ControlCount() + sameNamePanel_->ControlCount();
    }

    void ReleaseTrees() {
      for (gui::TPanel* panel : {panel_, otherPanel_, sameNamePanel_})
        for (gui::TTreeView* tree : TreesIn(panel)) pvtest::ReleaseTree(*tree);
    }

   private:
    static gui::TPanel* NewPanel(gui::TForm* form, const std::string& name) {
      auto* panel = new gui::TPanel(form);
      panel->SetParent(form);
      panel->SetName(name);
      panel->SetBounds(0, 0, 300, 500);
      return panel;
    }
    // Every tree view below the control, depth first (a frame may sit in a tree
    // view when the host passed one as the panel).
    static std::vector<gui::TTreeView*> TreesIn(gui::TWinControl* control) {
      std::vector<gui::TTreeView*> trees;
      for (int index = 0; index < control->ControlCount(); ++index) {
        auto* child = dynamic_cast<gui::TWinControl*>(control->Controls(index));
        if (child == nullptr) continue;
        if (auto* tree = dynamic_cast<gui::TTreeView*>(child)) trees.push_back(tree);
        for (gui::TTreeView* inner : TreesIn(child)) trees.push_back(inner);
      }
      return trees;
    }
    static gui::TTreeView* TreeIn(gui::TWinControl* panel) {
      const auto trees = TreesIn(panel);
      return trees.empty() ? nullptr : trees.front();
    }

    gui::TForm* form_;
    gui::TForm* otherForm_;
    gui::TPanel* panel_ = nullptr;
    gui::TPanel* otherPanel_ = nullptr;
    gui::TPanel* sameNamePanel_ = nullptr;
    void* destroyed_ = nullptr;
  };

  std::int32_t Invoke(TCVFuncProc entry, pavline::TSlotInt value, void* object, const char* text) const {
    const pavline::TCVFrameParam block = host_->Block(value, object, text);
    return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
                 block.Text);
  }

  void Check(Session& session, const Call& call) {
    const char* text = call.text ? call.text->c_str() : nullptr;
    void* object = session.Object(call.object);
    const std::string trees = session.Trees();
    const int controls = session.Controls();
    const std::size_t moduleCalls = module_.calls.size();
    const int components = host_->Application().ComponentCount();

    std::int32_t result = 0;
    std::vector<std::string> statements;
    {
      pvfuzz::StatementLog log;
      switch (call.entry) {
        case Export::Load: result = Invoke(load_, call.kind, object, text); break;
        case Export::Save: result = Invoke(save_, 0, object, text); break;
        case Export::Expand: result = Invoke(expand_, 0, object, text); break;
        case Export::Level: result = Invoke(level_, 0, object, text); break;
        case Export::Clear: result = Invoke(clear_, 0, object, text); break;
      }
      statements = NonBlank(log.Statements());
    }

    std::ostringstream what;
    what << "export " << "LSEVC"[static_cast<int>(call.entry)] << " object " << call.object << " kind "
         << call.kind << " text " << (text ? "\"" + pvfuzz::Printable(text) + "\"" : "null") << " answered "
         << result << "; statements:" << Joined(statements);
    const std::string detail = what.str();

    switch (call.entry) {
      case Export::Load:
      case Export::Save: {
        PVFUZZ_CHECK(result == 0 || result == -1, detail);
        const auto formValue = FormIDValue(text);
        if (!formValue) {
          PVFUZZ_CHECK(result == -1, detail);
          PVFUZZ_CHECK(statements.empty(), detail);
          PVFUZZ_CHECK(module_.calls.size() == moduleCalls, detail);
          PVFUZZ_CHECK(host_->Application().ComponentCount() == components, detail);
          PVFUZZ_CHECK(session.Controls() == controls, detail);
          PVFUZZ_CHECK(session.Trees() == trees, detail);
        } else {
          for (const std::string& statement : statements)
            if (MentionsFormID(statement))
              PVFUZZ_CHECK(IsComposedFormStatement(statement, text, *formValue), detail);
        }
        break;
      }
      case Export::Expand:
        PVFUZZ_CHECK(result == 1 || result == -1, detail);
        PVFUZZ_CHECK(statements.empty(), detail);
        if (!IsLevel(text)) {
          PVFUZZ_CHECK(result == -1, detail);
          PVFUZZ_CHECK(session.Trees() == trees && module_.calls.size() == moduleCalls, detail);
        }
        break;
      case Export::Level:
        PVFUZZ_CHECK(result >= -1, detail);
        PVFUZZ_CHECK(statements.empty() && session.Trees() == trees, detail);
        break;
      case Export::Clear:
        PVFUZZ_CHECK(result == 1 || result == -1, detail);
        PVFUZZ_CHECK(statements.empty(), detail);
        break;
    }
  }

  std::unique_ptr<pvtest::TestDatabase> database_;
  std::unique_ptr<pvtest::TestHost> host_;
  std::unique_ptr<pvtest::LoadedLibrary> library_;
  pvtest::RecordingModuleState& module_;
  // The module's tree: "B" waits for a lazy fill.
  const std::vector<pvtest::NodePlan> plan_{pvtest::NodePlan("A", "T_GROUP", {pvtest::NodePlan("A1")}),
                                            pvtest::NodePlan("B", "T_GROUP", {pvtest::NodePlan("B1")}, true)};
  TCVFuncProc load_ = nullptr;
  TCVFuncProc save_ = nullptr;
  TCVFuncProc expand_ = nullptr;
  TCVFuncProc level_ = nullptr;
  TCVFuncProc clear_ = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheWorld().Run(ParseCalls(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
