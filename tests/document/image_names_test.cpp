// The run's register of image names: a URL keeps one name, two URLs never share one, and names
// from an earlier run are taken back only as the register itself would have given them.
#include "document/image_names.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

using namespace mirebay;

namespace {

std::string url(const std::string& path, const std::string& fileName) {
  return "http://h/" + path + "?filename=" + fileName + "&m=pc";
}

}  // namespace

TEST(ImageNames, AnotherUrlOfATakenNameGetsAPlainNameOfItsOwn) {
  ImageNames names;
  const struct {
    std::string url;
    std::string name;
  } cases[] = {
      {url("a", "photo.jpg"), "photo.jpg"},
      {url("b", "photo.jpg"), "photo~2.jpg"},
      {url("a", "photo.jpg"), "photo.jpg"},
      {url("c", "photo~3.jpg"), "photo~3.jpg"},
      {url("d", "photo.jpg"), "photo~4.jpg"},
      {url("e", "photo~2.jpg"), "photo~2~2.jpg"},
      // One file where case is ignored: the first keeps its name as it is.
      {url("f", "PHOTO.jpg"), "PHOTO~5.jpg"},
      {url("a", "archive.tar.gz"), "archive.tar.gz"},
      {url("b", "archive.tar.gz"), "archive.tar~2.gz"},
      {url("a", ".hidden"), ".hidden"},
      {url("b", ".hidden"), ".hidden~2"},
      // Without a usable file name: as it is, for the download to refuse.
      {"http://h/a?x=1", ""},
      {url("a", ".."), ".."},
      {url("b", ".."), ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(names.nameFor(c.url), c.name) << c.url;
}

TEST(ImageNames, ClaimsTakeOnlyNamesTheRegisterCouldHaveGiven) {
  const struct {
    const char* what;
    std::string url;
    std::string name;
    bool taken;
  } cases[] = {
      {"its file name", url("x", "p.jpg"), "p.jpg", true},
      {"a derived name", url("x", "p.jpg"), "p~7.jpg", true},
      {"another file's name", url("x", "p.jpg"), "q.jpg", false},
      {"a path", url("x", "p.jpg"), "../p.jpg", false},
      {"suffix 1", url("x", "p.jpg"), "p~1.jpg", false},
      {"a suffix with a leading zero", url("x", "p.jpg"), "p~02.jpg", false},
      {"no suffix", url("x", "p.jpg"), "p~.jpg", false},
      {"another extension", url("x", "p.jpg"), "p~2.png", false},
      {"no file name, no name", "http://h/x?y=1", "", true},
      {"no file name, a name", "http://h/x?y=1", "y.jpg", false},
      {"a name taken by another URL", url("b", "photo.jpg"), "photo.jpg", false},
      {"the same name in other case", url("b", "Photo.jpg"), "Photo.jpg", false},
      {"a URL that has another name", url("a", "photo.jpg"), "photo~5.jpg", false},
      {"the name the URL has", url("a", "photo.jpg"), "photo.jpg", true},
      {"a shortened name", url("x", std::string(300, 'n') + ".jpg"), std::string(251, 'n') + ".jpg",
       true},
      {"a shortened derived name", url("x", std::string(300, 'n') + ".jpg"),
       std::string(249, 'n') + "~2.jpg", true},
      {"a long name as it is", url("x", std::string(300, 'n') + ".jpg"),
       std::string(300, 'n') + ".jpg", false},
      {"a derived name cut elsewhere", url("x", std::string(300, 'n') + ".jpg"),
       std::string(251, 'n') + "~2.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageNames names;
    names.nameFor(url("a", "photo.jpg"));
    EXPECT_EQ(names.claim({c.url}, {c.name}), c.taken);
  }
}

// A record's names are taken all or none: a refused one leaves the register as it was.
TEST(ImageNames, AClaimIsAllOrNothing) {
  ImageNames names;
  EXPECT_FALSE(names.claim({url("a", "p.jpg"), url("b", "p.jpg")}, {"p~2.jpg", "p~2.jpg"}));
  EXPECT_FALSE(names.claim({url("a", "p.jpg")}, {"p.jpg", "p.jpg"}));
  EXPECT_EQ(names.nameFor(url("b", "p.jpg")), "p.jpg");
  EXPECT_EQ(names.nameFor(url("a", "p.jpg")), "p~2.jpg");
  EXPECT_TRUE(names.claim({url("c", "p.jpg"), url("c", "p.jpg")}, {"p~3.jpg", "p~3.jpg"}));
  EXPECT_EQ(names.nameFor(url("d", "p.jpg")), "p~4.jpg");
}

// A name longer than a file system takes (255 bytes) is cut before its extension, between two
// UTF-8 sequences, with room for its suffix; one that fits stays as it is.
TEST(ImageNames, ANameTooLongForAFileSystemIsCutToFit) {
  const std::string kana = "\xE3\x81\x82";  // あ, 3 bytes
  std::string kanaStem;
  for (int i = 0; i < 100; ++i) kanaStem += kana;
  const auto repeated = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  ImageNames names;
  const struct {
    const char* what;
    std::string url;
    std::string name;
  } cases[] = {
      {"fits as it is", url("a", std::string(251, 'f') + ".jpg"), std::string(251, 'f') + ".jpg"},
      {"a second of a name that fits", url("b", std::string(251, 'f') + ".jpg"),
       std::string(249, 'f') + "~2.jpg"},
      {"ASCII", url("a", std::string(300, 'a') + ".jpg"), std::string(251, 'a') + ".jpg"},
      {"the same name again", url("b", std::string(300, 'a') + ".jpg"),
       std::string(249, 'a') + "~2.jpg"},
      {"another name cut to a taken one", url("a", std::string(300, 'a') + "b.jpg"),
       std::string(249, 'a') + "~3.jpg"},
      {"a cut through a character", url("a", kanaStem + ".jpeg"), repeated(kana, 83) + ".jpeg"},
      {"the same, second", url("b", kanaStem + ".jpeg"), repeated(kana, 82) + "~2.jpeg"},
      {"an extension too long to keep", url("a", "x." + std::string(300, 'e')),
       "x." + std::string(253, 'e')},
      {"the same, second", url("b", "x." + std::string(300, 'e')),
       "x." + std::string(251, 'e') + "~2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = names.nameFor(c.url);
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(findInvalidUtf8(name), std::string::npos);
  }
}
