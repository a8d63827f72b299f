#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace mirebay {

// The album links of one album list page, absolute against the SNS base URL. pageUrl, here and
// below, only names the page in an error message.
std::vector<std::string> parseAlbumLinks(const std::string& baseUrl, const std::string& text,
                                         const std::string& pageUrl = {});
// The album's head fields.
Album parseAlbum(const std::string& baseUrl, const std::string& text,
                 const std::string& pageUrl = {});
// The pictures of one album page, in page order.
std::vector<AlbumPicture> parseAlbumPictures(const std::string& baseUrl, const std::string& text,
                                             const std::string& pageUrl = {});

}  // namespace mirebay
