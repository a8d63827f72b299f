#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/journal_records.h"

namespace mirebay {

// A journal comes from outside: the bytes of an entry or album it holds go into a new document
// only when they are one object of the document's shape, and they tell what names the images
// were given. These give the names an object gives its record's image URLs, in the order of the
// URLs (an entry's own images, then each comment's; an album's cover when it had a cover URL, then
// each picture's), when the bytes are exactly one such object: its keys in the writer's order,
// each value of its kind, a visibility the writer writes, as many comments or pictures as the
// record counts and a name for every URL. Nothing otherwise.
std::optional<std::vector<std::string>> recordedImageNames(const JournalEntry& entry);
std::optional<std::vector<std::string>> recordedImageNames(const JournalAlbum& album);

}  // namespace mirebay
