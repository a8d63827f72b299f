// Must not compile: the archive does not link the run layer.
#include "run/export_run.h"
