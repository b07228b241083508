// A host process of its own for the concurrent-save test:
//   pvtest_saver CONNECTION FORMID SAVES ROOTS CHILDREN
// opens the form's tree, prints "ready", waits for a line on its standard
// input, then saves the form SAVES times, changing the tree before each save.
// It prints "failed N" and exits 0 only when every save answered success.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "abi/zivivodovu.h"
#include "tests/reliability/saving_host.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: pvtest_saver CONNECTION FORMID SAVES ROOTS CHILDREN\n";
    return 2;
  }
  try {
    const std::string formID = argv[2];
    const int saves = std::atoi(argv[3]);
    const int roots = std::atoi(argv[4]);
    if (ZIVIConfigureConnection(argv[1]) != 0) {
      std::cerr << "pvtest_saver: cannot configure " << argv[1] << '\n';
      return 2;
    }
    int failed = 0;
    {
      pvtest::SavingHost host(roots, std::atoi(argv[5]));
      if (host.Open(formID) != 0) {
        std::cerr << "pvtest_saver: the tree of form " << formID << " did not open\n";
        return 3;
      }
      std::cout << "ready" << std::endl;
      std::string go;
      if (!std::getline(std::cin, go)) return 4;
      for (int save = 0; save < saves; ++save) {
        host.ToggleRoot(save % roots);
        if (host.Save(formID) != 0) ++failed;
      }
    }
    ZIVIReleaseConnection();
    std::cout << "failed " << failed << std::endl;
    return failed == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "pvtest_saver: " << error.what() << '\n';
    return 5;
  }
}
