// The program's entry on POSIX systems. Compiled into each program rather
// than into the host library, so that a test program can have its own.
#if !defined(_WIN32)

#include "platform/Platform.h"

int main(int argc, char** argv) { return programMain(argc, argv); }

#endif
