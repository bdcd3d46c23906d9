/*
 * Starts the compiler, handing it the install folder fixed at build time.
 */
#include "orvalite/entry.h"

int main(int argc, char** argv) { return orvalite::entry(argc, argv, ORVALITE_INSTALL_DIR); }
