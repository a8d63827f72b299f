#pragma once

#include <string>
#include <vector>

// Minimal pages in the markup the extractors read, for scripting a fake site.
namespace mirebay::test {

std::string diaryListPage(const std::vector<std::string>& monthLinks);
std::string monthPage(const std::vector<std::string>& editLinks);

struct EditPageFields {
  std::string subject = "subject";
  std::string body = "body";
  std::vector<std::string> imageLinks{};
  std::string category = "category";
  std::string flag = "public";
};
std::string editPage(const EditPageFields& fields);
// "2012年<br />5月6日<br />21:30"
std::string viewPage(const std::string& date);

struct CommentFields {
  std::string date = "2012年<br />5月7日<br />08:05";
  std::string name = "member_b";
  std::string body = "comment";
  std::vector<std::string> photoLinks{};
  bool deleted = false;  // shown as the site shows a deleted comment: without its text paragraph
};
std::string commentPage(const std::vector<CommentFields>& comments);

std::string albumListPage(const std::vector<std::string>& albumLinks);

struct PictureFields {
  std::string source;
  std::string caption;
};
struct AlbumPageFields {
  std::string title = "album";
  std::string description = "";
  std::string coverSource{};  // no cover row when empty
  std::string visibility = "全員に公開";
  std::string created = "2012年5月6日 22:10";
  std::vector<PictureFields> pictures{};
};
std::string albumPage(const AlbumPageFields& fields);
std::string picturePage(const std::vector<PictureFields>& pictures);

}  // namespace mirebay::test
