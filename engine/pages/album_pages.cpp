#include "pages/album_pages.h"

#include <optional>
#include <string_view>

#include "model/records.h"
#include "pages/page_fields.h"
#include "pages/page_markup.h"
#include "text/ascii.h"

namespace mirebay {

namespace {

constexpr std::string_view kAlbumPage = "album page";

// The labels are compared whole and with their exact bytes: a stray space makes an album private.
Visibility albumVisibility(std::string_view label) {
  if (label == "全員に公開") return Visibility::Public;
  if (label == "マイフレンドまで公開") return Visibility::Friend;
  return Visibility::Private;
}

// The cell that follows the heading cell showing label ("<th>label</th><td>…</td>"); npos when the
// page shows no such row.
std::size_t cellAfterHeading(const PageMarkup& page, std::string_view label) {
  for (std::size_t th = page.findStart(0, "th"); th != PageMarkup::npos;
       th = page.findStart(th + 1, "th")) {
    const std::size_t thEnd = page.elementEnd(th);
    if (thEnd == PageMarkup::npos || page.shownText(th, thEnd) != label) continue;
    const std::size_t td = page.isEnd(thEnd, "th") ? thEnd + 1 : thEnd;
    if (page.isStart(td, "td") && page.onlySpaceBetween(thEnd, td)) return td;
  }
  return PageMarkup::npos;
}

// The cell's content up to its first "</td>", as the page holds it.
std::optional<std::string_view> cellText(const PageMarkup& page, std::size_t td) {
  if (td == PageMarkup::npos) return std::nullopt;
  const std::size_t close = page.findEnd(td + 1, "td");
  if (close == PageMarkup::npos) return std::nullopt;
  return page.between(td, close);
}

// The source of the first image within the element from open to close.
std::optional<std::string_view> imageSourceWithin(const PageMarkup& page, std::size_t open,
                                                  std::size_t close) {
  const std::size_t image = page.findStart(open + 1, "img", close);
  if (image == PageMarkup::npos) return std::nullopt;
  return page.attribute(image, "src");
}

}  // namespace

std::vector<std::string> parseAlbumLinks(const std::string& baseUrl, const std::string& text) {
  const PageMarkup page(text);
  std::vector<std::string> links;
  // An album's link is the one around its "詳細を見る" picture.
  for (std::size_t a = page.findStart(0, "a"); a != PageMarkup::npos;
       a = page.findStart(a + 1, "a")) {
    const std::optional<std::string_view> href = page.attribute(a, "href");
    if (!href) continue;
    const std::size_t close = page.elementEnd(a);
    for (std::size_t image = page.findStart(a + 1, "img", close); image != PageMarkup::npos;
         image = page.findStart(image + 1, "img", close)) {
      if (page.attribute(image, "alt") == "詳細を見る") {
        links.push_back(linkFrom(baseUrl, *href));
        break;
      }
    }
  }
  return links;
}

const SiteList kAlbumList{"album list page", "the album list",
                          "an album link (a picture \"詳細を見る\")", "page_fh_album_list"};

Album parseAlbum(const std::string& baseUrl, const std::string& text, const std::string& pageUrl) {
  const PageMarkup page(text);
  const std::string where = pageName(kAlbumPage, pageUrl);
  Album album;
  const std::optional<std::string_view> title = cellText(page, cellAfterHeading(page, "タイトル"));
  if (!title) missingField(pageUrl, kAlbumPage, "title", "<th>タイトル</th>\\n<td>…</td>");
  album.title = *title;

  const std::optional<std::string_view> description =
      cellText(page, cellAfterHeading(page, "説明文"));
  if (!description)
    missingField(pageUrl, kAlbumPage, "description", "<th>説明文</th>\\n<td>…</td>");
  album.description = *description;

  for (std::size_t td = page.findStart(0, "td"); td != PageMarkup::npos;
       td = page.findStart(td + 1, "td")) {
    if (!page.hasClass(td, "photo")) continue;
    const std::size_t cellEnd = page.elementEnd(td);
    const std::size_t link = page.findStart(td + 1, "a", cellEnd);
    if (link == PageMarkup::npos) break;
    if (const std::optional<std::string_view> source =
            imageSourceWithin(page, link, page.elementEnd(link)))
      album.cover = cleanImageUrl(baseUrl, std::string(*source));
    break;
  }

  const std::optional<std::string_view> visibility =
      cellText(page, cellAfterHeading(page, "公開範囲"));
  if (!visibility)
    missingField(pageUrl, kAlbumPage, "visibility", "<th>公開範囲</th>\\n<td>\\n…\\n</td>\\n</tr>");
  album.visibility = albumVisibility(trimmedOfLineBreaks(*visibility));

  const std::optional<std::string_view> creation =
      cellText(page, cellAfterHeading(page, "作成日時"));
  const std::vector<std::string_view> numbers =
      creation ? readNumbers(trimmedOfLineBreaks(*creation), "#年#月#日 #:#")
               : std::vector<std::string_view>{};
  if (numbers.empty())
    missingField(pageUrl, kAlbumPage, "creation date",
                 "<th>作成日時</th>\\n<td>YYYY年M月D日 h:mm</td>");
  album.date = makeDateTime(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], where);
  return album;
}

std::vector<AlbumPicture> parseAlbumPictures(const std::string& baseUrl, const std::string& text) {
  const PageMarkup page(text);
  std::vector<AlbumPicture> pictures;
  // A picture: its link to the picture's own page around the image, then its "写真を編集" link,
  // then its caption paragraph, before the next picture's link.
  auto showsPicture = [&](std::size_t a) {
    const std::optional<std::string_view> href = page.attribute(a, "href");
    return href && findAsciiCaseless(*href, "a=page_fh_album_image_show") != std::string_view::npos;
  };
  std::size_t a = page.findStart(0, "a");
  while (a != PageMarkup::npos) {
    std::size_t next = page.findStart(a + 1, "a");
    if (!showsPicture(a)) {
      a = next;
      continue;
    }
    const std::size_t linkEnd = page.elementEnd(a);
    const std::optional<std::string_view> source = imageSourceWithin(page, a, linkEnd);
    // The edit link and the caption come before the next picture's link.
    while (next != PageMarkup::npos && !showsPicture(next) &&
           page.shownText(next, page.elementEnd(next)) != "写真を編集")
      next = page.findStart(next + 1, "a");
    if (!source || next == PageMarkup::npos || showsPicture(next)) {
      a = next;
      continue;
    }
    const std::size_t following = page.findStart(next + 1, "a");
    std::size_t caption = next;
    while ((caption = page.findStart(caption + 1, "p", following)) != PageMarkup::npos &&
           !page.hasClass(caption, "text")) {
    }
    // The next picture's link, where the search goes on.
    a = following;
    while (a != PageMarkup::npos && !showsPicture(a)) a = page.findStart(a + 1, "a");
    if (caption == PageMarkup::npos) continue;
    // The caption ends at its "</p>", and one left open where a browser ends it, at the latest
    // before the next picture's link, which a browser shows after it.
    pictures.push_back({cleanImageUrl(baseUrl, std::string(*source)),
                        std::string(page.between(caption, page.writtenParagraphEnd(caption, a)))});
  }
  return pictures;
}

}  // namespace mirebay
