// The Windows build as the Windows loader sees it, read from the built PE
// files: every binary is for i386, Pavline.dll exports exactly the five entry
// points undecorated at ordinals 5 to 1, imports only from the process's DLLs
// and the system's, and the host and the demo module export their procedures
// under the names GetProcAddress asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/abi/pe_file.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

pvtest::PeImage Image(const char* fileName) { return pvtest::ReadPeImage(fs::path(PAVLINE_BINARY_DIR) / fileName); }

std::set<std::string> ExportNames(const pvtest::PeImage& image) {
  std::set<std::string> names;
  for (const pvtest::PeExport& entry : image.exports) names.insert(entry.name);
  return names;
}

TEST(PeBinariesTest, EveryBinaryOfTheBuildIsFor32BitX86) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(PAVLINE_BINARY_DIR)) {
    const std::string extension = Lower(entry.path().extension().string());
    if (!entry.is_regular_file() || (extension != ".dll" && extension != ".exe")) continue;
    ASSERT_TRUE(pvtest::IsPeFile(entry.path())) << entry.path();
    EXPECT_EQ(pvtest::ReadPeImage(entry.path()).machine, pvtest::kPeMachineI386) << entry.path();
    ++checked;
  }
  // At least the library, the process's three DLLs, the GCC runtime and this program.
  EXPECT_GE(checked, 7);
  std::printf("%d binaries are PE32 for machine 0x%x (i386)\n", checked, pvtest::kPeMachineI386);
}

TEST(PeBinariesTest, PavlineDllExportsExactlyTheFiveUndecoratedNamesAtOrdinalsFiveToOne) {
  const pvtest::PeImage library = Image("Pavline.dll");
  EXPECT_TRUE(library.isDll);
  EXPECT_EQ(library.exportName, "Pavline.dll");
  // The export table lists names in lexical order.
  EXPECT_EQ(library.exports, (std::vector<pvtest::PeExport>{{"ClearPavlineTreeNode", 1},
                                                            {"ExpandPavlineTree", 3},
                                                            {"GetPavlineTreeLevel", 2},
                                                            {"LoadPavline", 5},
                                                            {"SavePavline", 4}}));
  // Nothing is exported by ordinal alone.
  EXPECT_EQ(library.exportedFunctions, 5u);
}

TEST(PeBinariesTest, PavlineDllImportsOnlyFromTheProcessDllsAndTheSystem) {
  const std::set<std::string> allowed = {
      // the process's own DLLs and the GCC runtime beside them
      "cvsharemem.dll", "cvplatformapi.dll", "zivivodovu.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll",
      // the system's
      "kernel32.dll", "msvcrt.dll", "ole32.dll", "user32.dll", "advapi32.dll"};
  const pvtest::PeImage library = Image("Pavline.dll");
  std::set<std::string> imported;
  for (const std::string& dll : library.importedDlls) {
    imported.insert(Lower(dll));
    EXPECT_TRUE(allowed.count(Lower(dll))) << "Pavline.dll imports from " << dll;
  }
  // The heap, the host's objects and the connection are the process's, never a copy.
  for (const char* shared : {"cvsharemem.dll", "cvplatformapi.dll", "zivivodovu.dll", "ole32.dll"})
    EXPECT_TRUE(imported.count(shared)) << "Pavline.dll does not import " << shared;
  // CVGetAppInterface is looked up in whatever executable loaded the library, never imported from one.
  for (const std::string& dll : library.importedDlls) EXPECT_NE(Lower(fs::path(dll).extension().string()), ".exe");
}

TEST(PeBinariesTest, TheHostAndTheDemoModuleExportTheirProceduresUndecorated) {
  EXPECT_TRUE(ExportNames(Image("corvane.exe")).count("CVGetAppInterface"));
  EXPECT_EQ(ExportNames(Image("pvdemo_module.dll")),
            (std::set<std::string>{"CVFuncProc", "PvDemoCallCount", "PvDemoCallLog", "PvDemoClearCallLog"}));
  for (const char* library : {"cvsharemem.dll", "CVPlatFormAPI.dll", "ZIVIVodOVU.dll"})
    for (const std::string& name : ExportNames(Image(library)))
      EXPECT_EQ(name.find('@'), std::string::npos) << library << " exports a decorated " << name;
}

}  // namespace
