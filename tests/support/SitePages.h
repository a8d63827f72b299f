/*
 * Declares the builders of fake-site pages and the field structs they take. Each field has a
 * default that gives a complete page, so a test sets only the fields it checks; TPictureFields has
 * none, so its source and caption start empty.
 */
#pragma once

#include <string>
#include <vector>

// Minimal pages in the markup the extractors read, for scripting a fake site.
namespace mirebay::test {

std::string DiaryListPage(const std::vector<std::string>& AMonthLinks);
std::string MonthPage(const std::vector<std::string>& AEditLinks);

// Values of the edit form the run reads as an entry.
struct TEditPageFields {
  std::string Subject = "subject";
  std::string Body = "body";
  std::vector<std::string> ImageLinks{};
  std::string Category = "category";
  // "public", "friend" and "private" get their own buttons; any other value is added as one more
  // checked button.
  std::string Flag = "public";
};
std::string EditPage(const TEditPageFields& AFields);
// "2012年<br />5月6日<br />21:30"
std::string ViewPage(const std::string& ADate);

struct TCommentFields {
  // The date in the same split form as ViewPage's.
  std::string Date = "2012年<br />5月7日<br />08:05";
  std::string Name = "member_b";
  std::string Body = "comment";
  std::vector<std::string> PhotoLinks{};
};
std::string CommentPage(const std::vector<TCommentFields>& AComments);

std::string AlbumListPage(const std::vector<std::string>& AAlbumLinks);

// Used by AlbumPage and PicturePage, numbered in list order.
struct TPictureFields {
  std::string Source;
  std::string Caption;
};
struct TAlbumPageFields {
  std::string Title = "album";
  std::string Description = "";
  std::string CoverSource{};  // no cover row when empty
  std::string Visibility = "全員に公開";
  std::string Created = "2012年5月6日 22:10";
  std::vector<TPictureFields> Pictures{};
};
std::string AlbumPage(const TAlbumPageFields& AFields);
std::string PicturePage(const std::vector<TPictureFields>& APictures);

}  // namespace mirebay::test
