#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "pages/page_fields.h"

namespace mirebay {

// The album links of one album list page, absolute against the SNS base URL.
std::vector<std::string> parseAlbumLinks(const std::string& baseUrl, const std::string& text);
// The album list, paged: "?m=pc&a=page_fh_album_list&page=n".
extern const SiteList kAlbumList;
// The album's head fields. pageUrl names the page in an error message.
Album parseAlbum(const std::string& baseUrl, const std::string& text,
                 const std::string& pageUrl = {});
// The pictures of one album page, in page order.
std::vector<AlbumPicture> parseAlbumPictures(const std::string& baseUrl, const std::string& text);

}  // namespace mirebay
