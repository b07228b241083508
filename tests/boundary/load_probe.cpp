// A host process that does not provide CVGetAppInterface: it must not be able
// to load the library.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::printf("refused: %s\n", dlerror());
    return 0;
  }
  std::printf("loaded\n");
  dlclose(library);
  return 1;
}
