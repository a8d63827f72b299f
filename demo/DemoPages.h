#pragma once

#include <string>

#include "DemoContent.h"

// Whole HTML documents of the demo site, UTF-8. The fragments the exporter reads are written
// line for line as its patterns expect them: one link per line where a pattern stops at a line
// break, the exact line breaks of the comment and album blocks, "&amp;" inside every link.
namespace mirebay::demo {

// The frame shared by all pages. ANav is a ready list of links, or "".
std::string Frame(const std::string& ATitle, const std::string& ANav, const std::string& AContent);
// The link bar of the SNS pages (links relative to /sns/).
std::string SnsNav();
// "07" for 7.
std::string TwoDigits(int AValue);
// "./img.php?filename=NAME&amp;m=pc", with "&amp;w=W&amp;h=H" when AWidth > 0.
std::string ImageSource(const std::string& AFileName, int AWidth = 0, int AHeight = 0);
// "前へ" and "次へ" links around "page N / M"; AHrefStem is the page's link without "&amp;page=".
std::string Pager(const std::string& AHrefStem, int APage, int APageCount);
// Pages needed for ACount items, at least 1.
int PageCount(std::size_t ACount, int APerPage);

std::string PortalPage(const TDemoMember& AMember, const std::string& AError);
std::string PortalHelpPage(const TDemoMember& AMember);
std::string HomePage(const TDemoMember& AMember);
std::string NotFoundPage();

// AYear 0: all entries. A page past the end lists nothing.
std::string DiaryListPage(const TDemoMember& AMember, int AYear, int AMonth, int APage);
std::string DiaryEditPage(const TDemoEntry& AEntry);
// The view page is comment page 1; later pages list later comments.
std::string DiaryViewPage(const TDemoMember& AMember, const TDemoEntry& AEntry, int APage);

std::string AlbumListPage(const TDemoMember& AMember, int APage);
// The album page is picture page 1.
std::string AlbumPage(const TDemoMember& AMember, const TDemoAlbum& AAlbum, int APage);
std::string PictureShowPage(const TDemoAlbum& AAlbum, const TDemoPicture& APicture);

}  // namespace mirebay::demo
