#include "archive/entry_height.h"

#include <algorithm>
#include <string_view>

namespace mirebay {

namespace {

// Measured on the style sheet at 1200 px: the text column holds about 44 full-width characters
// a line of 28.8 px, and a gallery four thumbnails a row.
constexpr int kLineHeight = 29;
constexpr int kCharactersPerLine = 44;
constexpr int kGalleryRowHeight = 140;
constexpr int kGalleryColumns = 4;
constexpr int kEntryFrame = 130;  // title, date line, padding and margins
constexpr int kCommentsFrame = 60;
constexpr int kCommentFrame = 40;

// Lines of a site text: its characters (half-width ones count half) wrapped at the column, and
// its line breaks, written raw or as <br>.
int textLines(std::string_view text) {
  int halfWidths = 0, breaks = 0, brTags = 0;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (inTag) {
      inTag = c != '>';
    } else if (c == '<') {
      inTag = true;
      if (text.compare(i, 3, "<br") == 0 || text.compare(i, 3, "<BR") == 0) ++brTags;
    } else if (c == '\n') {
      ++breaks;
    } else if (c < 0x80) {
      if (c != '\r') ++halfWidths;
    } else if (c >= 0xC0) {
      halfWidths += 2;  // a lead byte: one character, most of them full-width
    }
  }
  const int wrapped = (halfWidths + 2 * kCharactersPerLine - 1) / (2 * kCharactersPerLine);
  return std::max(1, wrapped + std::max(breaks, brTags));
}

int galleryHeight(std::size_t images) {
  const int rows = static_cast<int>((images + kGalleryColumns - 1) / kGalleryColumns);
  return rows * kGalleryRowHeight;
}

}  // namespace

int estimateEntryHeight(const ArchiveEntry& entry) {
  int height = kEntryFrame + textLines(entry.body) * kLineHeight + galleryHeight(entry.images.size());
  if (!entry.comments.empty()) height += kCommentsFrame;
  for (const ArchiveComment& comment : entry.comments) {
    height += kCommentFrame + textLines(comment.body) * kLineHeight +
              galleryHeight(comment.images.size());
  }
  return height;
}

}  // namespace mirebay
