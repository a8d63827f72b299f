#pragma once

#include "document/document_reader.h"

namespace mirebay {

// Roughly how tall an entry shows, comments and photos included, in CSS pixels at the archive's
// desktop width: enough to split a month where a reader expects, not a layout engine.
int estimateEntryHeight(const DocumentEntry& entry);

}  // namespace mirebay
