// Must not compile: the pages layer does not link io, so io's headers are out of its reach.
#include "io/http_client.h"
