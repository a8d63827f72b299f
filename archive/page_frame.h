#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/document_reader.h"

namespace mirebay {

// The policy every page carries: no script of any kind, nothing but the archive's own style sheet
// and local images; no form, frame, base or plug-in.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'none'";

struct PageLink {
  std::string href;
  std::string label;  // HTML
};

// title: HTML, already escaped.
void beginPage(std::string& out, std::string_view title);
void endPage(std::string& out);
// Previous and next pages at the sides, the page above them in the middle.
void appendPager(std::string& out, const std::optional<PageLink>& previous, const PageLink& up,
                 const std::optional<PageLink>& next);

// A "created_at" value as a <time>, as written when it is no valid date, or nothing when empty.
std::string dateHtml(const RecordedDate& date);
// Titles as shown, with a stand-in for an empty one.
std::string entryTitleHtml(const DocumentEntry& entry);
std::string albumTitleHtml(const DocumentAlbum& album);
// An album's date, number of photos and visibility, as one line.
std::string albumMetaHtml(const DocumentAlbum& album);

// "全体に公開" and the like, as a badge; an unknown value is shown as written.
std::string visibilityBadge(std::string_view flag);

}  // namespace mirebay
