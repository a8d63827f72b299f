/*
 * Makes up a member account from an AccountShape, scripts all its pages and images on a FakeSns,
 * and counts what an export should find. Every random choice comes from one generator seeded with
 * shape.seed, drawn in a fixed order: diary list pages, then entries with their images and
 * comments, then albums. The same seed and shape give the same site, so reordering the draws, or a
 * setting that adds draws such as pageDelay, changes the account.
 */
#include "generated_account.h"

#include <httplib.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "site_pages.h"

namespace mirebay::test {

namespace {

std::string number(int value) {
  return std::to_string(value);
}

class Generator {
 public:
  Generator(FakeSns& site, const AccountShape& shape)
      : m_site(site), m_shape(shape), m_random(shape.seed) {}

  GeneratedAccount run() {
    diary();
    albums();
    return m_account;
  }

 private:
  int draw(int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(m_random);
  }

  // A page answered after a delay drawn now, so that the same seed gives the same site.
  void page(const std::string& target, std::string body) {
    // With pageDelay 100 ms each page waits between 50 and 150 ms; at zero nothing is drawn.
    const auto delay = m_shape.pageDelay.count() > 0
                           ? std::chrono::milliseconds(draw(m_shape.pageDelay.count() / 2,
                                                            m_shape.pageDelay.count() * 3 / 2))
                           : std::chrono::milliseconds(0);
    m_site.setHandler(target, [body = std::move(body), delay](const httplib::Request&,
                                                              httplib::Response& response) {
      std::this_thread::sleep_for(delay);
      response.set_content(body, "text/html; charset=UTF-8");
    });
    ++m_account.requests;
  }

  // The link to a new image of that name, its body scripted on the site.
  std::string image(const std::string& name, const std::string& sizeParameters = "") {
    // With imageBytesPerSecond 100000, an image drawn at 200000 bytes waits two seconds before it
    // is sent.
    const int size = draw(m_shape.smallestImage, m_shape.largestImage);
    const double rate = m_shape.imageBytesPerSecond;
    m_site.setHandler("/sns/img.php?filename=" + name + "&m=pc",
                      [size, rate](const httplib::Request&, httplib::Response& response) {
                        if (rate > 0)
                          std::this_thread::sleep_for(std::chrono::duration<double>(size / rate));
                        response.set_content(std::string(size, '\xA5'), "image/jpeg");
                      });
    ++m_account.requests;
    // Written as in markup, with &amp; and with sizeParameters; the scripted target has a plain &
    // and no size parameters.
    return "./img.php?filename=" + name + sizeParameters + "&amp;m=pc";
  }

  // Pages 1, 2, ... of a paged list of count items, and the empty page that ends it.
  template <typename PageOf>
  void pagedList(int count, int perPage, PageOf pageOf) {
    // Count 25 in pages of 10 gives calls (1, 0, 10), (2, 10, 20), (3, 20, 25) and the empty (4,
    // 30, 30); count 0 gives only (1, 0, 0).
    const int pages = (count + perPage - 1) / perPage;
    for (int page = 1; page <= pages + 1; ++page) {
      const int first = (page - 1) * perPage;
      pageOf(page, first, page > pages ? first : std::min(count, first + perPage));
    }
  }

  void diary() {
    // Entries spread over the months, each month at least one.
    std::vector<int> perMonth(m_shape.months, 1);
    // Each month starts with one entry and the rest go to months drawn at random: 240 entries over
    // 20 months leaves 220 to spread. With fewer entries than months, each month still gets one.
    for (int left = m_shape.entries - m_shape.months; left > 0; --left)
      ++perMonth[draw(0, m_shape.months - 1)];
    std::vector<std::string> monthLinks;
    int nextId = 1;
    for (int month = 1; month <= m_shape.months; ++month) {
      monthLinks.push_back("./?m=pc&amp;a=page_fh_diary_list&amp;ym=" + number(month));
      const int firstId = nextId;
      // Ids run on across months, so this month's entries are firstId up to nextId - 1.
      nextId += perMonth[month - 1];
      pagedList(perMonth[month - 1], m_shape.entriesPerMonthPage, [&](int page, int from, int to) {
        std::vector<std::string> editLinks;
        for (int id = firstId + from; id < firstId + to; ++id)
          editLinks.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + number(id));
        this->page("/sns/?m=pc&a=page_fh_diary_list&ym=" + number(month) + "&page=" + number(page),
                   monthPage(editLinks));
      });
    }
    page("/sns/?m=pc&a=page_fh_diary_list", diaryListPage(monthLinks));
    for (int id = 1; id < nextId; ++id) entry(id);
  }

  void entry(int id) {
    // Out of ten draws, four give no image, three one, two two and one three.
    static const int imageCounts[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
    // heavyEvery 0 skips the draw; otherwise one entry in heavyEvery is heavy on average.
    const bool heavy = m_shape.heavyEvery > 0 && draw(1, m_shape.heavyEvery) == 1;
    EditPageFields fields{.subject = "日記 " + number(id), .body = "本文 &amp; <b>" + number(id)};
    const int images =
        heavy ? draw(m_shape.heavyImages / 2, m_shape.heavyImages) : imageCounts[draw(0, 9)];
    for (int i = images; i > 0; --i)
      fields.imageLinks.push_back(image("d_" + number(id) + "_" + number(i) + ".jpg"));
    m_account.diaryImages += static_cast<int>(fields.imageLinks.size());
    page("/sns/?m=pc&a=page_h_diary_edit&id=" + number(id), editPage(fields));
    page("/sns/?m=pc&a=page_fh_diary&id=" + number(id), viewPage("2012年<br />5月6日<br />21:30"));

    // Most entries have a few comments, some many.
    const int comments = heavy             ? draw(m_shape.heavyComments / 2, m_shape.heavyComments)
                         : draw(0, 3) == 0 ? draw(0, 30)
                                           : draw(0, 5);
    m_account.comments += comments;
    ++m_account.entries;
    pagedList(comments, m_shape.commentsPerPage, [&](int page, int from, int to) {
      std::vector<CommentFields> onPage;
      for (int c = from; c < to; ++c) {
        CommentFields comment{.body = "コメント " + number(c)};
        // One comment in ten gets a photo, counted with the diary images.
        if (draw(0, 9) == 0) {
          comment.photoLinks.push_back(image("c_" + number(id) + "_" + number(c) + ".jpg"));
          ++m_account.diaryImages;
        }
        onPage.push_back(comment);
      }
      this->page("/sns/?m=pc&a=page_fh_diary&id=" + number(id) + "&order=asc&page=" + number(page),
                 commentPage(onPage));
    });
  }

  void albums() {
    pagedList(m_shape.albums, m_shape.albumsPerListPage, [&](int page, int from, int to) {
      std::vector<std::string> links;
      for (int id = from + 1; id <= to; ++id)
        links.push_back("./?m=pc&amp;a=page_fh_album&amp;id=" + number(id));
      this->page("/sns/?m=pc&a=page_fh_album_list&page=" + number(page), albumListPage(links));
    });
    for (int id = 1; id <= m_shape.albums; ++id) album(id);
  }

  void album(int id) {
    const std::string target = "/sns/?m=pc&a=page_fh_album&id=" + number(id);
    AlbumPageFields fields{.title = "アルバム " + number(id)};
    // Four albums in five have a cover.
    if (draw(0, 4) > 0) {
      fields.coverSource = image("a_" + number(id) + "_cover.jpg", "&amp;w=180&amp;h=180");
      ++m_account.albumImages;
    }
    const int pictures = draw(m_shape.fewestPictures, m_shape.mostPictures);
    std::vector<PictureFields> all;
    for (int p = 1; p <= pictures; ++p)
      all.push_back({image("ap_" + number(id) + "_" + number(p) + ".jpg", "&amp;w=120&amp;h=90"),
                     "写真 " + number(p)});
    m_account.pictures += pictures;
    m_account.albumImages += pictures;
    ++m_account.albums;
    // The album page holds the first page of pictures; page 2 on, only what is left.
    pagedList(pictures, m_shape.picturesPerPage, [&](int page, int from, int to) {
      // Page 1 is the album page itself, with no page parameter; the empty page that ends the list
      // is a picture page.
      std::vector<PictureFields> onPage(all.begin() + from, all.begin() + to);
      if (page == 1) {
        fields.pictures = onPage;
        this->page(target, albumPage(fields));
      } else {
        this->page(target + "&page=" + number(page), picturePage(onPage));
      }
    });
  }

  FakeSns& m_site;
  // A copy, so the shape passed in need not outlive the generator.
  const AccountShape m_shape;
  std::mt19937 m_random;
  GeneratedAccount m_account;
};

}  // namespace

GeneratedAccount scriptGeneratedAccount(FakeSns& site, const AccountShape& shape) {
  return Generator(site, shape).run();
}

}  // namespace mirebay::test
