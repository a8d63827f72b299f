// Must not compile: the archive lies below the programs that use it.
#include "tools/command_line.h"
