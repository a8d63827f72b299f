// Telling a page sent in place of an image from an image sent under a loose type, on the first
// bytes and the Content-Type alone.
#include "pages/image_answer.h"

#include <gtest/gtest.h>

using namespace mirebay;

// pageInPlaceOfImage gives an empty string when the bytes may be an image; otherwise it names what
// came instead. A page start a browser takes as HTML counts whatever the type says. Blanks alone
// count as an empty answer, and words under a text/html type as text. Image signatures, an SVG
// after its prolog, non-page first tags and a cut tag stay images.
TEST(ImageAnswer, OnlyWhatIsPlainlyAPageIsNoImage) {
  const struct {
    const char* what;
    const char* type;
    std::string head;
    std::string page;
  } cases[] = {
      {"a JPEG as a page", "text/html", "\xFF\xD8\xFF\xDB", ""},
      {"binary bytes as a page", "text/html", std::string("\x01\x02<html>", 8), ""},
      {"a HEIC image", "text/html",
       std::string("\0\0\0\x18"
                   "ftypheic",
                   12),
       ""},
      {"an SVG after its prolog", "text/html; charset=UTF-8",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\">\n"
       "<!-- <html> -->\n<SVG width=\"1\">",
       ""},
      {"text as an image", "image/jpeg", "<pre>not markup a browser takes as a page", ""},
      {"a cut first tag", "image/png", "<html", ""},
      {"a page as a PNG", "image/png", "\xEF\xBB\xBF \r\n<!-- x --><BODY bgcolor=white>",
       "an HTML page"},
      {"an HTML doctype", "", "<!doctype  HTML>", "an HTML page"},
      {"XHTML", "application/xhtml+xml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">",
       "an HTML page"},
      {"other markup as a page", " TEXT/HTML ;charset=EUC-JP", "<pre>not found</pre>",
       "an HTML page"},
      {"blanks as a page", "text/html", " \r\n", "an empty answer"},
      {"words as a page", "text/html", "No such file.", "text"},
      {"words without a type", "", "No such file.", ""},
  };
  // The case's description is printed with each failure.
  for (const auto& c : cases) EXPECT_EQ(pageInPlaceOfImage(c.type, c.head), c.page) << c.what;
}
