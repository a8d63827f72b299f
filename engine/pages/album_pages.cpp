#include "pages/album_pages.h"

#include <string_view>

#include "model/records.h"
#include "pages/page_fields.h"

namespace mirebay {

namespace {

constexpr std::string_view kAlbumPage = "album page";

// The labels are compared whole and with their exact bytes: a stray space makes an album private.
Visibility albumVisibility(std::string_view label) {
  if (label == "全員に公開") return Visibility::Public;
  if (label == "マイフレンドまで公開") return Visibility::Friend;
  return Visibility::Private;
}

}  // namespace

std::vector<std::string> parseAlbumLinks(const std::string& baseUrl, const std::string& text,
                                         const std::string& pageUrl) {
  static const Pattern albumLinkPattern(R"re(<a.*?href="(.*?)"><img.*?alt="詳細を見る".*?></a>)re",
                                        PatternOptions::CaselessMultiLinePrecompiled);
  return collectLinks(albumLinkPattern, baseUrl, text, pageName("album list page", pageUrl));
}

Album parseAlbum(const std::string& baseUrl, const std::string& text, const std::string& pageUrl) {
  static const Pattern titlePattern(R"re(<th>タイトル</th>\n<td>(.*?)</td>)re",
                                    PatternOptions::CaselessDotAll);
  static const Pattern descriptionPattern(R"re(<th>説明文</th>\n<td>(.*?)</td>)re",
                                          PatternOptions::CaselessDotAll);
  static const Pattern coverPattern(
      R"re(<td class="photo" rowspan="5">\n<a href=".*?" target="_blank"><img src="(.*?)" alt="" \/>)re",
      PatternOptions::CaselessDotAll);
  static const Pattern visibilityPattern(R"re(<th>公開範囲</th>\n<td>\n(.*?)\n</td>\n</tr>)re",
                                         PatternOptions::CaselessDotAll);
  static const Pattern creationPattern(
      R"re(<th>作成日時</th>\n<td>(\d+)年(\d+)月(\d+)日 (\d+):(\d+)</td>)re",
      PatternOptions::CaselessDotAll);

  const std::string where = pageName(kAlbumPage, pageUrl);
  Album album;
  const Match title = titlePattern.match(text, where);
  album.title =
      requireField(title, pageUrl, kAlbumPage, "title", "<th>タイトル</th>\\n<td>…</td>").group(1);

  const Match description = descriptionPattern.match(text, where);
  album.description =
      requireField(description, pageUrl, kAlbumPage, "description", "<th>説明文</th>\\n<td>…</td>")
          .group(1);

  const Match cover = coverPattern.match(text, where);
  if (cover.success()) album.coverUrl = cleanImageUrl(baseUrl, cover.group(1));

  const Match visibility = visibilityPattern.match(text, where);
  album.visibility = albumVisibility(requireField(visibility, pageUrl, kAlbumPage, "visibility",
                                                  "<th>公開範囲</th>\\n<td>\\n…\\n</td>\\n</tr>")
                                         .group(1));

  const Match creation = creationPattern.match(text, where);
  requireField(creation, pageUrl, kAlbumPage, "creation date",
               "<th>作成日時</th>\\n<td>YYYY年M月D日 h:mm</td>");
  album.date = makeDateTime(creation.group(1), creation.group(2), creation.group(3),
                            creation.group(4), creation.group(5), where);
  return album;
}

std::vector<AlbumPicture> parseAlbumPictures(const std::string& baseUrl, const std::string& text,
                                             const std::string& pageUrl) {
  static const Pattern picturePattern(
      R"re(<a href=".*?a=page_fh_album_image_show.*?"><img src="(.*?)" alt="" /></a><br /><a href=".*?">写真を編集</a></p>\n<p class="text">(.*?)</p>)re",
      PatternOptions::CaselessMultiLinePrecompiled);
  std::vector<AlbumPicture> pictures;
  for (const Match& match : picturePattern.matches(text, pageName(kAlbumPage, pageUrl)))
    pictures.push_back({cleanImageUrl(baseUrl, match.group(1)), match.group(2)});
  return pictures;
}

}  // namespace mirebay
