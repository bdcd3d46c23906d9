// The compiler with its installation folder inside the build tree, for the install tests.

#include "orvalite/entry.h"

int main(int argc, char** argv) {
  return orvalite::entry(argc, argv, ORVALITE_SANDBOX_INSTALL_DIR);
}
