#pragma once

#include <string>
#include <vector>

#include "fake_sns.h"

// A member's account generated from a few numbers, for runs that need many units of every kind.
namespace mirebay::test {

struct ScriptedAccount {
  // Entry ids, newest first as the listing shows them; every page of an entry follows from its
  // id, so a site can be changed by scripting another list.
  std::vector<int> entryIds;
  int entriesPerMonth = 4;
  int entriesPerMonthPage = 2;
  int albums = 3;
};

// Entry ids first, first + 1, ..., first + count - 1.
std::vector<int> entryRange(int first, int count);

// Scripts the whole account on sns: diary list, month pages, edit, view and comment pages
// (entry n has n % 3 images and n % 5 comments, two to a page, every other one with a photo),
// album list pages (two albums to a page), album and picture pages (album n has a cover when n
// is odd and 2n + 1 pictures, three to a page) and every image.
void scriptAccount(FakeSns& sns, const ScriptedAccount& shape);

// The body served for an image file name.
std::string generatedImageBody(const std::string& fileName);

}  // namespace mirebay::test
