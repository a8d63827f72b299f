#pragma once

#include <string>
#include <vector>

namespace mirebay::demo {

// A date and time as the demo pages print it.
struct DemoTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
};

// Texts hold exactly the markup the pages show (entities included), so an export must keep
// them byte for byte.
struct DemoComment {
  int id;
  DemoTime time;
  std::string name;
  std::string body;
  std::vector<std::string> photos;  // image file names
};

struct DemoEntry {
  int id;
  DemoTime time;
  std::string subject;
  std::string body;
  std::string category;
  std::string flag;                 // radio value: "public", "friend" or "private"
  std::vector<std::string> images;  // image file names
  std::vector<DemoComment> comments;
};

struct DemoPicture {
  int id;
  std::string fileName;
  std::string caption;
};

struct DemoAlbum {
  int id;
  std::string title;
  std::string description;
  std::string cover;       // image file name; "" when the album has no cover
  std::string visibility;  // "全員に公開", "マイフレンドまで公開" or "公開しない"
  DemoTime created;
  std::vector<DemoPicture> pictures;
};

struct DemoMember {
  std::string nickname;
  std::string loginId;
  std::string password;
  std::vector<DemoEntry> entries;  // newest first, as the site lists them
  std::vector<DemoAlbum> albums;   // newest first
};

// Items per page of each paged list.
inline constexpr int kEntriesPerMonthPage = 2;
inline constexpr int kCommentsPerPage = 3;
inline constexpr int kAlbumsPerListPage = 2;
inline constexpr int kPicturesPerPage = 3;

// Image shown in the album list for an album without a cover.
inline constexpr const char* kNoImageFileName = "no_image.png";

const DemoMember& sampleMember();

// Every image file name the site serves, each once.
std::vector<std::string> demoImageNames();

}  // namespace mirebay::demo
