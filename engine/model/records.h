#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/date_time.h"

namespace mirebay {

enum class Visibility : std::uint8_t { Public, Friend, Private };

// "public", "friend" or "private": the document's form.
std::string visibilityName(Visibility visibility);

// The records hold a date, a visibility and images in one of two forms. A run captures them
// from the site's pages: the date-time and the visibility a page shows, and image URLs. An export
// document holds them as written (document/document_records.h): date text, visibility text and
// image file names.
struct CapturedForm {
  using Date = DateTime;
  using Visibility = mirebay::Visibility;
  // Until a page has shown it, the most careful reading.
  static Visibility unknownVisibility() { return Visibility::Private; }
};

template <typename Form>
struct DiaryCommentOf {
  typename Form::Date date{};
  std::string name;
  std::string body;
  std::vector<std::string> images;
};

template <typename Form>
struct DiaryEntryOf {
  std::string subject;
  std::string body;
  std::vector<std::string> images;
  std::string category;
  typename Form::Visibility visibility = Form::unknownVisibility();
  typename Form::Date date{};
  std::vector<DiaryCommentOf<Form>> comments;
};

// An album's own fields; its pictures follow it as they are read.
template <typename Form>
struct AlbumOf {
  std::string title;
  std::string description;
  std::string cover;
  typename Form::Visibility visibility = Form::unknownVisibility();
  typename Form::Date date{};
};

template <typename Form>
struct AlbumPictureOf {
  std::string image;
  std::string description;
};

using DiaryComment = DiaryCommentOf<CapturedForm>;

using DiaryEntry = DiaryEntryOf<CapturedForm>;

using Album = AlbumOf<CapturedForm>;
using AlbumPicture = AlbumPictureOf<CapturedForm>;

}  // namespace mirebay
