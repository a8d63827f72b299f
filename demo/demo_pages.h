#pragma once

#include <string>

#include "demo_content.h"

// Whole HTML documents of the demo site, UTF-8. The fragments the exporter reads are written
// line for line as its patterns expect them: one link per line where a pattern stops at a line
// break, the exact line breaks of the comment and album blocks, "&amp;" inside every link.
namespace mirebay::demo {

// The frame shared by all pages. nav is a ready list of links, or "".
std::string frame(const std::string& title, const std::string& nav, const std::string& content);
// The link bar of the SNS pages (links relative to /sns/).
std::string snsNav();
// "07" for 7.
std::string twoDigits(int value);
// "./img.php?filename=NAME&amp;m=pc", with "&amp;w=W&amp;h=H" when width > 0.
std::string imageSource(const std::string& fileName, int width = 0, int height = 0);
// "前へ" and "次へ" links around "page N / M"; hrefStem is the page's link without "&amp;page=".
std::string pager(const std::string& hrefStem, int page, int pageCount);
// Pages needed for count items, at least 1.
int pageCount(std::size_t count, int perPage);

std::string portalPage(const DemoMember& member, const std::string& error);
std::string portalHelpPage(const DemoMember& member);
std::string homePage(const DemoMember& member);
std::string notFoundPage();

// year 0: all entries. A page past the end lists nothing.
std::string diaryListPage(const DemoMember& member, int year, int month, int page);
std::string diaryEditPage(const DemoEntry& entry);
// The view page is comment page 1; later pages list later comments.
std::string diaryViewPage(const DemoMember& member, const DemoEntry& entry, int page);

std::string albumListPage(const DemoMember& member, int page);
// The album page is picture page 1.
std::string albumPage(const DemoMember& member, const DemoAlbum& album, int page);
std::string pictureShowPage(const DemoAlbum& album, const DemoPicture& picture);

}  // namespace mirebay::demo
