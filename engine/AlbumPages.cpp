/*
 * Parses the SNS album pages. The album list yields the link to each album. An album page yields
 * its title, description, optional cover, visibility and creation time, and any album page yields
 * its pictures with their captions. Each pattern is compiled once as a function-local static;
 * required fields go through RequireField with the page kind and URL.
 */
#include <string_view>

#include "PageFields.h"
#include "UCommon.h"

namespace mirebay {

namespace {

// Page kind used in every error message, together with the page URL.
constexpr std::string_view kAlbumPage = "album page";

// The labels are compared whole and with their exact bytes: a stray space makes an album private.
TPublicFlag AlbumPublicFlag(std::string_view ALabel) {
  if (ALabel == "全員に公開") return TPublicFlag::pfPublic;
  if (ALabel == "マイフレンドまで公開") return TPublicFlag::pfFriend;
  // Any other label, an empty capture included, falls to private.
  return TPublicFlag::pfPrivate;
}

}  // namespace

TStringList ParseAlbumLinks(const std::string& ABaseURL, const std::string& AText) {
  // Only an anchor wrapping an image with that alt text counts as an album link.
  static const TPattern albumLinkPattern(R"re(<a.*?href="(.*?)"><img.*?alt="詳細を見る".*?></a>)re",
                                         TPatternOptions::CaselessMultiLinePrecompiled);
  return CollectLinks(albumLinkPattern, ABaseURL, AText);
}

TAlbumData ParseAlbum(const std::string& ABaseURL, const std::string& AText,
                      const std::string& APageURL) {
  // The literal \n between header and data cell means a page whose lines end in a carriage return
  // matches none of these patterns.
  static const TPattern titlePattern(R"re(<th>タイトル</th>\n<td>(.*?)</td>)re",
                                     TPatternOptions::CaselessDotAll);
  static const TPattern descriptionPattern(R"re(<th>説明文</th>\n<td>(.*?)</td>)re",
                                           TPatternOptions::CaselessDotAll);
  static const TPattern coverPattern(
      R"re(<td class="photo" rowspan="5">\n<a href=".*?" target="_blank"><img src="(.*?)" alt="" \/>)re",
      TPatternOptions::CaselessDotAll);
  static const TPattern visibilityPattern(R"re(<th>公開範囲</th>\n<td>\n(.*?)\n</td>\n</tr>)re",
                                          TPatternOptions::CaselessDotAll);
  static const TPattern creationPattern(
      R"re(<th>作成日時</th>\n<td>(\d+)年(\d+)月(\d+)日 (\d+):(\d+)</td>)re",
      TPatternOptions::CaselessDotAll);

  TAlbumData album;
  const TMatch title = titlePattern.Match(AText);
  album.Title =
      RequireField(title, APageURL, kAlbumPage, "title", "<th>タイトル</th>\\n<td>…</td>").Group(1);

  const TMatch description = descriptionPattern.Match(AText);
  album.Description =
      RequireField(description, APageURL, kAlbumPage, "description", "<th>説明文</th>\\n<td>…</td>")
          .Group(1);

  const TMatch cover = coverPattern.Match(AText);
  // The cover is optional: without a match CoverURL stays empty, and ExportAlbums then leaves it
  // out of the image URL list.
  if (cover.Success()) album.CoverURL = CleanImageURL(ABaseURL, cover.Group(1));

  const TMatch visibility = visibilityPattern.Match(AText);
  album.PublicFlag = AlbumPublicFlag(RequireField(visibility, APageURL, kAlbumPage, "visibility",
                                                  "<th>公開範囲</th>\\n<td>\\n…\\n</td>\\n</tr>")
                                         .Group(1));

  const TMatch creation = creationPattern.Match(AText);
  // Called only for its check; the groups are read from creation itself. MakeDateTime then rejects
  // digits that name no calendar day, such as 2月30日, and names the page.
  RequireField(creation, APageURL, kAlbumPage, "creation date",
               "<th>作成日時</th>\\n<td>YYYY年M月D日 h:mm</td>");
  album.Date = MakeDateTime(creation.Group(1), creation.Group(2), creation.Group(3),
                            creation.Group(4), creation.Group(5), PageName(kAlbumPage, APageURL));
  return album;
}

std::vector<TAlbumPicture> ParseAlbumPictures(const std::string& ABaseURL,
                                              const std::string& AText) {
  static const TPattern picturePattern(
      R"re(<a href=".*?a=page_fh_album_image_show.*?"><img src="(.*?)" alt="" /></a><br /><a href=".*?">写真を編集</a></p>\n<p class="text">(.*?)</p>)re",
      TPatternOptions::CaselessMultiLinePrecompiled);
  std::vector<TAlbumPicture> pictures;
  // Each match gives one picture; a page without matching blocks yields an empty list, which the
  // album phase reports to PageThrough as a page with nothing on it.
  for (const TMatch& match : picturePattern.Matches(AText))
    pictures.push_back({CleanImageURL(ABaseURL, match.Group(1)), match.Group(2)});
  return pictures;
}

}  // namespace mirebay
