// A host process that does not provide CVGetAppInterface: it must not be able
// to load the library.  Prints the loader's answer and what the runtime's
// journal heard of the attempt.
#include <cstdio>
#include <string>

#include "abi/cvsharemem.h"
#include "os/library.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string error;
  void* library = os::OpenLibrary(argv[1], error);
  if (library == nullptr) {
    std::string journal(CVJournalRead(nullptr, 0) + 1, '\0');
    CVJournalRead(journal.data(), journal.size());
    std::printf("refused: %s; journal: %s\n", error.c_str(), journal.c_str());
    return 0;
  }
  std::printf("loaded\n");
  os::CloseLibrary(library);
  return 1;
}
