#pragma once

#include <string>
#include <vector>

namespace mirebay::demo {

// A date and time as the demo pages print it.
struct TDemoTime {
  int Year;
  int Month;
  int Day;
  int Hour;
  int Minute;
};

// Texts hold exactly the markup the pages show (entities included), so an export must keep
// them byte for byte.
struct TDemoComment {
  int Id;
  TDemoTime Time;
  std::string Name;
  std::string Body;
  std::vector<std::string> Photos;  // image file names
};

struct TDemoEntry {
  int Id;
  TDemoTime Time;
  std::string Subject;
  std::string Body;
  std::string Category;
  std::string Flag;                 // radio value: "public", "friend" or "private"
  std::vector<std::string> Images;  // image file names
  std::vector<TDemoComment> Comments;
};

struct TDemoPicture {
  int Id;
  std::string FileName;
  std::string Caption;
};

struct TDemoAlbum {
  int Id;
  std::string Title;
  std::string Description;
  std::string Cover;       // image file name; "" when the album has no cover
  std::string Visibility;  // "全員に公開", "マイフレンドまで公開" or "公開しない"
  TDemoTime Created;
  std::vector<TDemoPicture> Pictures;
};

struct TDemoMember {
  std::string Nickname;
  std::string LoginId;
  std::string Password;
  std::vector<TDemoEntry> Entries;  // newest first, as the site lists them
  std::vector<TDemoAlbum> Albums;   // newest first
};

// Items per page of each paged list.
inline constexpr int kEntriesPerMonthPage = 2;
inline constexpr int kCommentsPerPage = 3;
inline constexpr int kAlbumsPerListPage = 2;
inline constexpr int kPicturesPerPage = 3;

// Image shown in the album list for an album without a cover.
inline constexpr const char* kNoImageFileName = "no_image.png";

const TDemoMember& SampleMember();

// Every image file name the site serves, each once.
std::vector<std::string> DemoImageNames();

}  // namespace mirebay::demo
