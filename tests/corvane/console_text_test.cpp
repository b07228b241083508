// corvane's output reaches a console as the console shows it: UTF-16 to a
// Windows console, whatever its code page, and the UTF-8 bytes unchanged to a
// file or pipe (and to a terminal elsewhere).  On Windows the test makes a
// real console of its own and reads back the characters it shows.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "os/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(ConsoleText, StreamsThatGoToAFileOrPipeKeepTheirOwnBuffers) {
#ifdef _WIN32
  // Both standard handles a pipe, whatever the test was started from.
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 1 << 16));
  const HANDLE ownOut = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE ownErr = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, writing);
  SetStdHandle(STD_ERROR_HANDLE, writing);
#endif
  std::streambuf* out = std::cout.rdbuf();
  std::streambuf* err = std::cerr.rdbuf();
  {
    const os::TConsoleText consoleText;
    EXPECT_EQ(std::cout.rdbuf(), out);
    EXPECT_EQ(std::cerr.rdbuf(), err);
  }
  EXPECT_EQ(std::cout.rdbuf(), out);
#ifdef _WIN32
  SetStdHandle(STD_OUTPUT_HANDLE, ownOut);
  SetStdHandle(STD_ERROR_HANDLE, ownErr);
  CloseHandle(reading);
  CloseHandle(writing);
#endif
}

#ifdef _WIN32
// The characters the console shows in row `row`, trailing blanks left out.
std::wstring ConsoleRow(HANDLE console, short row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()), COORD{0, row}, &read);
  text.resize(read);
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

TEST(ConsoleText, AWindowsConsoleShowsTheUtf8TextAsWrittenWhateverItsCodePage) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleOutputCP(437);  // a code page with no Chinese in it
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  {
    const os::TConsoleText consoleText;
    std::cout << "科目树 1001 现金 (expanded)\n" << std::flush;
    // A character cut between two writes comes out whole.
    std::cout << "\xE7\xA7" << std::flush;
    std::cout << "\x91\xE7\x9B\xAE\n";
    std::cerr << "corvane: diagnostics: 查询树\n";
  }  // flushes both
  EXPECT_EQ(ConsoleRow(console, 0), L"科目树 1001 现金 (expanded)");
  EXPECT_EQ(ConsoleRow(console, 1), L"科目");
  EXPECT_EQ(ConsoleRow(console, 2), L"corvane: diagnostics: 查询树");
  FreeConsole();
}
#endif

}  // namespace
