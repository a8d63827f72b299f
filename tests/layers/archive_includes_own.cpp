// Compiles: the archive sees its own headers and those of the layers it links.
#include "archive/offline_archive.h"
#include "document/json_writer.h"
#include "io/file.h"
#include "text/utf8.h"
