// Must not compile: what both programs share lies below the programs.
#include "window/run_report.h"
