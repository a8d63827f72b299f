/*
 * Builds a whole member account on a FakeSns from a ScriptedAccount, so that every page and image
 * of it follows from a few numbers and the entry ids. scriptAccount drives it: it cuts the entry
 * ids into months and month pages, scripts the diary list, calls scriptEntry for each id, then
 * calls scriptAlbum for albums 1 to albums and pages the album list. Every paged series (month
 * pages, comment pages, album list, picture pages) ends with a scripted empty page. Links in the
 * markup separate query fields with "&amp;", while the targets set on sns use a plain "&".
 */
#include "scripted_account.h"

#include <algorithm>

#include "site_pages.h"

namespace mirebay::test {

namespace {

std::string number(int value) {
  return std::to_string(value);
}

std::string imageLink(const std::string& fileName) {
  // The link carries "&amp;" as page markup does; scriptImage registers the same query with a
  // plain "&".
  return "./img.php?filename=" + fileName + "&amp;m=pc";
}

void scriptImage(FakeSns& sns, const std::string& fileName) {
  sns.setPage("/sns/img.php?filename=" + fileName + "&m=pc", generatedImageBody(fileName), 200,
              "image/jpeg");
}

// Texts with Japanese, escapes and markup, so recorded bytes are tested on more than ASCII.
void scriptEntry(FakeSns& sns, int id) {
  // Category cycles over four values and every third id is "friend". For example, id 6 gets
  // "カテゴリ2" and "friend".
  EditPageFields edit{.subject = "日記 " + number(id) + " \"題\"",
                      .body = "一行目\r\n<b>二行目</b>\t\\ " + number(id),
                      .category = "カテゴリ" + number(id % 4),
                      .flag = id % 3 == 0 ? "friend" : "public"};
  // Entry n links n % 3 images: id 5 gets e5_1.jpg and e5_2.jpg, and id 6 gets none.
  for (int image = 1; image <= id % 3; ++image) {
    const std::string name = "e" + number(id) + "_" + number(image) + ".jpg";
    edit.imageLinks.push_back(imageLink(name));
    scriptImage(sns, name);
  }
  const std::string editTarget = "/sns/?m=pc&a=page_h_diary_edit&id=" + number(id);
  const std::string viewTarget = "/sns/?m=pc&a=page_fh_diary&id=" + number(id);
  sns.setPage(editTarget, editPage(edit));
  // Minutes are not zero-padded: id 13 gives "2012年<br />2月14日<br />13:13", and id 5 gives "…<br
  // />5:5".
  sns.setPage(viewTarget,
              viewPage("2012年<br />" + number(id % 12 + 1) + "月" + number(id % 28 + 1) +
                       "日<br />" + number(id % 24) + ":" + number(id % 60)));

  const int comments = id % 5;
  // Pages hold comments 2p-1 and 2p, and one page past the last comment is scripted empty. For
  // example, 3 comments give page 1 with comments 1 and 2, page 2 with comment 3, and an empty
  // page 3. Zero comments give only an empty page 1.
  for (int page = 1; page <= (comments + 1) / 2 + 1; ++page) {
    std::vector<CommentFields> onPage;
    for (int comment = 2 * page - 1; comment <= std::min(comments, 2 * page); ++comment) {
      CommentFields fields{.name = "友達" + number(comment),
                           .body = "コメント " + number(id) + "-" + number(comment)};
      // Only even-numbered comments carry a photo link, each served as an image.
      if (comment % 2 == 0) {
        const std::string name = "c" + number(id) + "_" + number(comment) + ".jpg";
        fields.photoLinks.push_back(imageLink(name));
        scriptImage(sns, name);
      }
      onPage.push_back(fields);
    }
    sns.setPage(viewTarget + "&order=asc&page=" + number(page), commentPage(onPage));
  }
}

void scriptAlbum(FakeSns& sns, int id) {
  const std::string target = "/sns/?m=pc&a=page_fh_album&id=" + number(id);
  AlbumPageFields album{.title = "アルバム " + number(id),
                        .description = "説明\n" + number(id),
                        .created = "2013年" + number(id % 12 + 1) + "月1日 10:" + number(id)};
  // Odd albums get a cover whose link adds width and height to the query; even albums have no
  // cover row.
  if (id % 2 == 1) {
    const std::string cover = "cover" + number(id) + ".jpg";
    album.coverSource = "./img.php?filename=" + cover + "&amp;w=180&amp;h=180&amp;m=pc";
    scriptImage(sns, cover);
  }
  std::vector<std::vector<PictureFields>> pages(1);
  // A new page starts only when the current one holds three pictures. For example, album 2 has 5
  // pictures, split as [1,2,3] and [4,5].
  for (int picture = 1; picture <= 2 * id + 1; ++picture) {
    if (pages.back().size() == 3) pages.emplace_back();
    const std::string name = "a" + number(id) + "_" + number(picture) + ".jpg";
    pages.back().push_back({imageLink(name), "写真 " + number(picture)});
    scriptImage(sns, name);
  }
  // The first three pictures sit on the album page itself; later groups go to picture pages.
  album.pictures = pages.front();
  sns.setPage(target, albumPage(album));
  pages.emplace_back();  // the page that ends the album
  // Index 1 is served as "&page=2", because index 0 is the album page. For album 1 (3 pictures),
  // this scripts only the empty end page as page 2.
  for (std::size_t page = 1; page < pages.size(); ++page)
    sns.setPage(target + "&page=" + number(static_cast<int>(page) + 1), picturePage(pages[page]));
}

}  // namespace

std::vector<int> entryRange(int first, int count) {
  std::vector<int> ids;
  for (int id = first; id < first + count; ++id) ids.push_back(id);
  return ids;
}

std::string generatedImageBody(const std::string& fileName) {
  // The filler length varies with the name: "a1_1.jpg" (8 bytes) gets 64 + 1 bytes of 0x01. Each
  // image therefore gets a distinct size and content.
  return "\xFF\xD8\xFF image " + fileName + std::string(64 + fileName.size() % 7, '\x01');
}

void scriptAccount(FakeSns& sns, const ScriptedAccount& shape) {
  std::vector<std::string> monthLinks;
  // Months take entriesPerMonth ids each. With 5 ids and 4 per month, month 1 holds ids[0..3] and
  // month 2 holds ids[4]. Months are numbered from 1 in link order.
  for (std::size_t first = 0; first < shape.entryIds.size(); first += shape.entriesPerMonth) {
    const std::string month = number(static_cast<int>(monthLinks.size()) + 1);
    monthLinks.push_back("./?m=pc&amp;a=page_fh_diary_list&amp;ym=" + month);
    const std::size_t end =
        std::min(shape.entryIds.size(), first + static_cast<std::size_t>(shape.entriesPerMonth));
    int page = 1;
    // Each month is paged entriesPerMonthPage links at a time, and the page that comes out empty
    // is scripted too and ends the loop. For example, 4 entries at 2 per page give pages 1 and 2
    // full and page 3 empty.
    for (std::size_t at = first;; at += shape.entriesPerMonthPage, ++page) {
      std::vector<std::string> editLinks;
      for (std::size_t i = at; i < std::min(end, at + shape.entriesPerMonthPage); ++i)
        editLinks.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + number(shape.entryIds[i]));
      sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=" + month + "&page=" + number(page),
                  monthPage(editLinks));
      if (editLinks.empty()) break;
    }
  }
  sns.setPage("/sns/?m=pc&a=page_fh_diary_list", diaryListPage(monthLinks));
  for (int id : shape.entryIds) scriptEntry(sns, id);

  std::vector<std::string> albumLinks;
  for (int id = 1; id <= shape.albums; ++id) {
    albumLinks.push_back("./?m=pc&amp;a=page_fh_album&amp;id=" + number(id));
    scriptAlbum(sns, id);
  }
  // The album list holds two links per page and ends with an empty page. For example, 3 albums
  // give [1,2], [3], then an empty page 3; no albums give just an empty page 1.
  for (int page = 1;; ++page) {
    const auto first =
        albumLinks.begin() + std::min<std::size_t>(albumLinks.size(), 2 * (page - 1));
    const auto last = first + std::min<std::ptrdiff_t>(albumLinks.end() - first, 2);
    sns.setPage("/sns/?m=pc&a=page_fh_album_list&page=" + number(page),
                albumListPage({first, last}));
    if (first == last) break;
  }
}

}  // namespace mirebay::test
