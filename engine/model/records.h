#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/date_time.h"

namespace mirebay {

enum class Visibility : std::uint8_t { Public, Friend, Private };

// "public", "friend" or "private": the document's form.
std::string visibilityName(Visibility visibility);

struct DiaryComment {
  DateTime date;
  std::string name;
  std::string body;
  std::vector<std::string> images;
};

struct DiaryEntry {
  std::string subject;
  std::string body;
  std::vector<std::string> images;
  std::string category;
  Visibility visibility = Visibility::Private;
  DateTime date;
  std::vector<DiaryComment> comments;
};

struct Album {
  std::string title;
  std::string description;
  std::string coverUrl;
  Visibility visibility = Visibility::Private;
  DateTime date;
};

struct AlbumPicture {
  std::string url;
  std::string description;
};

}  // namespace mirebay
