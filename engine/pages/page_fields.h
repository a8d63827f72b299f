#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirebay {

class PageMarkup;

// A link as a page writes it, "&amp;" cleaned up and made absolute against pageUrl: how every
// extractor takes a link.
std::string linkFrom(const std::string& pageUrl, std::string_view href);

// Every link of the page whose shown text is label, in page order, absolute against pageUrl.
std::vector<std::string> linksShowing(const PageMarkup& page, const std::string& pageUrl,
                                      std::string_view label);

// How error messages name a page: its kind, then its URL when known (as forMessage shows it).
std::string pageName(std::string_view pageKind, const std::string& pageUrl);

// A field that a page must hold is missing: raises ExportError naming the page (pageKind and
// pageUrl), the field and the markup that was expected.
[[noreturn]] void missingField(const std::string& pageUrl, std::string_view pageKind,
                               std::string_view field, std::string_view expected);

// The numbers of shown text written in format, as a page writes a date: "#" stands for one or
// more decimal digits, " " for white space, any other byte for itself ("#年#月#日 #:#"). Empty
// when the whole text is not of that form.
std::vector<std::string_view> readNumbers(std::string_view text, std::string_view format);

// A list the site shows over pages, as the check of its pages names it: one of its pages
// (pageKind, "month page"), the list itself (name, "the diary list"), one of its items (item),
// and the action, the "a" parameter, of the site's list (diary or albums) it belongs to, which
// every page of the signed-in site links to from its navigation.
struct SiteList {
  std::string_view pageKind;
  std::string_view name;
  std::string_view item;
  std::string_view action;
};

// Throws ExportError (FailureKind::SignedOut) unless a page read as a page of list is one: it
// shows an item, or at least the site's own link to the list (its action). A page of another
// kind under the SNS base URL (a sign-in step without a password field, a single sign-on page)
// shows no item either, and must not pass for the page that ends the list.
void requireListPage(const SiteList& list, const std::string& pageUrl, const std::string& text,
                     bool showsItems);

// Whether text links (an "a" element's href) to a page of the SNS whose action, the "a"
// parameter of its query, is action.
bool linksToAction(std::string_view text, std::string_view action);

// An album image source as a full-size absolute URL: "&amp;" decoded first (so "&amp;w=" counts
// as a size parameter), every width/height pair removed, then resolved against baseUrl.
std::string cleanImageUrl(const std::string& baseUrl, const std::string& source);

}  // namespace mirebay
