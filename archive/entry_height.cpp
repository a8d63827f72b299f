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

// Lines of a site text: each of its lines (broken raw or by <br>) wrapped at the column, counting
// half-width characters and references as half a full-width one.
int textLines(std::string_view text) {
  int lines = 0, halfWidths = 0;
  auto endLine = [&] {
    lines += std::max(1, (halfWidths + 2 * kCharactersPerLine - 1) / (2 * kCharactersPerLine));
    halfWidths = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '<') {
      const std::size_t end = text.find('>', i);
      if (end == std::string_view::npos) break;
      const std::string_view tag = text.substr(i + 1, end - i - 1);
      const bool br = tag.size() >= 2 && (tag[0] | 0x20) == 'b' && (tag[1] | 0x20) == 'r';
      i = end;
      // "<br />" and the raw break after it are one line break.
      if (br) {
        endLine();
        if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      }
    } else if (c == '\n') {
      endLine();
    } else if (c == '&') {
      const std::size_t end = text.find(';', i);
      if (end != std::string_view::npos && end - i < 12) i = end;
      ++halfWidths;
    } else if (c < 0x80) {
      if (c != '\r') ++halfWidths;
    } else if (c >= 0xC0) {
      halfWidths += 2;  // a lead byte: one character, most of them full-width
    }
  }
  if (halfWidths > 0 || lines == 0) endLine();
  return lines;
}

int galleryHeight(std::size_t images) {
  const int rows = static_cast<int>((images + kGalleryColumns - 1) / kGalleryColumns);
  return rows * kGalleryRowHeight;
}

}  // namespace

int estimateEntryHeight(const DocumentEntry& entry) {
  int height =
      kEntryFrame + textLines(entry.body) * kLineHeight + galleryHeight(entry.images.size());
  if (!entry.comments.empty()) height += kCommentsFrame;
  for (const DocumentComment& comment : entry.comments) {
    height += kCommentFrame + textLines(comment.body) * kLineHeight +
              galleryHeight(comment.images.size());
  }
  return height;
}

}  // namespace mirebay
