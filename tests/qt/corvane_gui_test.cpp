// `corvane --screenshot DIR demo` run as a user runs it, offscreen: the tour
// goes as on the console, and the pictures show the forms and the skinned
// menus (checked by structure and sampled colours).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <sqlite3.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "os/child_process.h"
#include "os/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// corvane run in `folder` as a user runs it (offscreen: the test's environment
// names the platform), its standard error after its output.
os::ProcessResult RunCorvane(std::vector<std::string> arguments, const fs::path& folder) {
  arguments.insert(arguments.begin(), CORVANE_PATH);
  os::ChildProcess::Options options;
  options.workingFolder = folder;
  options.mergeErrorIntoOutput = true;
  return os::RunProcess(arguments, options);
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  ASSERT_TRUE(out.good()) << file;
}

std::vector<fs::path> Pictures(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

int CountColour(const QImage& image, QColor colour) {
  int count = 0;
  const QRgb wanted = colour.rgb();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xFF000000u) == wanted ? 1 : 0;
  return count;
}

bool NameHas(const fs::path& file, const std::string& text) { return file.filename().string().find(text) != std::string::npos; }

TEST(CorvaneGui, TheDemoTourRunsInWindowsAndLeavesAPictureOfEveryStep) {
  os::TemporaryFolder folder("corvane_gui");
  const os::ProcessResult run = RunCorvane({"--screenshot", "shots", "demo"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("demo finished: every step went as expected"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("screenshots: "), std::string::npos);

  const std::vector<fs::path> files = Pictures(folder.path() / "shots");
  ASSERT_GE(files.size(), 30u);
  // Numbered in the order taken; every form that a command changed, every popup.
  EXPECT_TRUE(NameHas(files.front(), "001-pnlQuery-open"));
  for (const char* step : {"pnlQuery-open", "pnlQuery-toggle", "pnlQuery-menu", "pnlSubject-open", "pnlSubject-menu",
                           "pnlAudit-open", "pnlAudit-expand", "pnlAudit-menu", "pnlAudit-clear"}) {
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const fs::path& file) { return NameHas(file, step); }))
        << step;
  }

  const QImage first(QString::fromStdString(files.front().string()));
  ASSERT_FALSE(first.isNull());
  int menusWithSelection = 0;
  for (const fs::path& file : files) {
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull()) << file;
    EXPECT_EQ(picture.size(), first.size()) << file;
    if (!NameHas(file, "-menu")) continue;
    // The menu in its skin: the popup colour and the picture column.
    EXPECT_GT(CountColour(picture, QColor(0xF9, 0xF8, 0xF7)), 400) << file;
    EXPECT_GT(CountColour(picture, QColor(0xDB, 0xD8, 0xD1)), 200) << file;
    menusWithSelection += CountColour(picture, QColor(0xB6, 0xBD, 0xD2)) > 200 ? 1 : 0;
  }
  // The menus a step picks from show the entry about to be picked.
  EXPECT_GE(menusWithSelection, 3);

  // A lazy expansion changes the picture of its form.
  auto named = [&](const std::string& step) {
    auto found = std::find_if(files.begin(), files.end(), [&](const fs::path& file) { return NameHas(file, step); });
    return found == files.end() ? QImage() : QImage(QString::fromStdString(found->string()));
  };
  EXPECT_NE(named("pnlQuery-open"), named("pnlQuery-toggle"));
  // Trees draw their pictures: the folders' yellow is there once a query tree is open.
  EXPECT_GT(CountColour(named("pnlQuery-open"), QColor(0xB2, 0x7B, 0x16)), 20);

  // The tour clears every tree; then the three open again for a person to explore.
  const std::size_t explore = run.output.find("==== the three trees, open again to explore ====");
  ASSERT_NE(explore, std::string::npos) << run.output;
  EXPECT_LT(run.output.find("heap => 0"), explore);
  for (const char* opened : {"LoadPavline(kind 110, panel pnlQuery, form \"11\") = 0",
                             "LoadPavline(kind 120, panel pnlSubject, form \"12\") = 0",
                             "LoadPavline(kind 130, panel pnlAudit, form \"13\") = 0"})
    EXPECT_NE(run.output.find(opened, explore), std::string::npos) << opened;
  ASSERT_GE(files.size(), 3u);
  EXPECT_TRUE(NameHas(files[files.size() - 3], "pnlQuery-open"));
  EXPECT_TRUE(NameHas(files[files.size() - 2], "pnlSubject-open"));
  EXPECT_TRUE(NameHas(files.back(), "pnlAudit-open"));
  // The last picture shows all three forms with their trees drawn.
  const QImage last(QString::fromStdString(files.back().string()));
  EXPECT_GT(CountColour(last, QColor(0xB2, 0x7B, 0x16)), 60);
}

TEST(CorvaneGui, AScriptRunsInWindowsAndReportsItsFailures) {
  os::TemporaryFolder folder("corvane_gui");
  WriteFile(folder.path() / "script.txt",
            "open 110 11 pnlQuery => 0\ntoggle pnlQuery 002\nexpand pnlQuery 2 => 1\nlevel pnlQuery => 3\n"
            "clear pnlQuery => 1\n");
  const os::ProcessResult run =
      RunCorvane({"--db", "sqlite:gui.db", "--init", "--screenshot", "shots", "script.txt"}, folder.path());
  EXPECT_EQ(run.exitCode, 1) << run.output;  // the level is 2, not 3
  EXPECT_NE(run.output.find("level answered 2, expected 3"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ClearPavlineTreeNode(panel pnlQuery) = 1"), std::string::npos) << run.output;
  EXPECT_EQ(Pictures(folder.path() / "shots").size(), 4u);  // open, toggle, expand, clear
}

// Adds `count` query rows at the end of the query tree's top level of the
// demo data in the SQLite file; false when the database refuses.
bool AddQueryRoots(const fs::path& database, int count) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open(database.c_str(), &raw);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection(raw, &sqlite3_close);
  if (opened != SQLITE_OK) return false;
  std::string sql = "BEGIN;";
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    sql += "INSERT INTO DEMO_TreeItems (kind, itemID, parentID, sortNo, caption, typeID, imageIndex, param, execNo) "
           "VALUES (110, 'QX" + n + "', '', " + std::to_string(100 + i) + ", 'Extra " + n + "', 'DEMO_QUERY', 2, " +
           std::to_string(20000 + i) + ", " + std::to_string(900 + i) + ");";
  }
  sql += "COMMIT;";
  return sqlite3_exec(connection.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

TEST(CorvaneGui, ClicksOnARowBelowTheVisibleAreaScrollToItFirst) {
  os::TemporaryFolder folder("corvane_gui");
  WriteFile(folder.path() / "init.txt", "echo ready\n");
  ASSERT_EQ(RunCorvane({"--db", "sqlite:gui.db", "--init", "init.txt"}, folder.path()).exitCode, 0);
  // 63 top-level rows: far more than the form's tree shows at once.
  ASSERT_TRUE(AddQueryRoots(folder.path() / "gui.db", 60));
  WriteFile(folder.path() / "script.txt", "open 110 11 pnlQuery => 0\nrclick pnlQuery 063\ndblclick pnlQuery 063\nlog\n");
  const os::ProcessResult run = RunCorvane({"--db", "sqlite:gui.db", "--screenshot", "shots", "script.txt"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("right-click 063 \"Extra 60\": menu of 3 entries"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("on \"Extra 60\", execute number 960"), std::string::npos) << run.output;

  // The menu opened over the last row, in the lower part of the form.
  const std::vector<fs::path> files = Pictures(folder.path() / "shots");
  const auto menuShot = std::find_if(files.begin(), files.end(), [](const fs::path& file) { return NameHas(file, "-menu"); });
  ASSERT_NE(menuShot, files.end());
  const QImage picture(QString::fromStdString(menuShot->string()));
  ASSERT_FALSE(picture.isNull());
  // The menu's skin colour, counted in the upper and the lower half of the picture.
  const int height = picture.height();
  const int upper = CountColour(picture.copy(0, 0, picture.width(), height / 2), QColor(0xF9, 0xF8, 0xF7));
  const int lower = CountColour(picture.copy(0, height / 2, picture.width(), height - height / 2), QColor(0xF9, 0xF8, 0xF7));
  EXPECT_GT(lower, 400) << *menuShot;
  EXPECT_LT(upper, lower) << *menuShot;
}

}  // namespace
