#pragma once

#include <chrono>

#include "fake_sns.h"

namespace mirebay::test {

// The shape of a member account made up for a fake site: how much of everything, drawn at random
// from seed, and how slowly the site answers.
struct AccountShape {
  int months = 20;
  int entries = 240;
  int albums = 8;
  unsigned seed = 1;
  // Items per page of the site's paged lists.
  int entriesPerMonthPage = 10;
  int commentsPerPage = 10;
  int albumsPerListPage = 10;
  int picturesPerPage = 20;
  int fewestPictures = 4;  // per album
  int mostPictures = 60;
  // One entry in heavyEvery, drawn at random (none when 0), is heavy: from half of heavyComments to
  // all of them, and from half of heavyImages to all of them.
  int heavyEvery = 0;
  int heavyComments = 200;
  int heavyImages = 12;
  // Image sizes are drawn between these; every image body is that many bytes.
  int smallestImage = 30'000;
  int largestImage = 400'000;
  // A real site's answers take time: each page takes from half to one and a half of pageDelay,
  // each image its size at imageBytesPerSecond. Zero: loopback speed.
  std::chrono::milliseconds pageDelay{0};
  double imageBytesPerSecond = 0;
};

// What an export of the account finds.
struct GeneratedAccount {
  int entries = 0;
  int comments = 0;
  int diaryImages = 0;
  int albums = 0;
  int pictures = 0;
  int albumImages = 0;  // covers and pictures
  int requests = 0;     // a whole export's, images included
};

// Scripts every page and image of the account on site, under its base URL.
GeneratedAccount scriptGeneratedAccount(FakeSns& site, const AccountShape& shape);

}  // namespace mirebay::test
