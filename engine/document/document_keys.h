#pragma once

#include <string_view>

namespace mirebay::documentKeys {

// The export document's keys, one spelling for its writer, its counter and its reader.
inline constexpr std::string_view kEntries = "entries";
inline constexpr std::string_view kAlbums = "albums";

// An entry's, a comment's and an album's.
inline constexpr std::string_view kSubject = "subject";
inline constexpr std::string_view kBody = "body";
inline constexpr std::string_view kImages = "images";
inline constexpr std::string_view kCategory = "category";
inline constexpr std::string_view kVisibility = "flag";
inline constexpr std::string_view kCreatedAt = "created_at";
inline constexpr std::string_view kComments = "comments";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kCover = "cover";

// An album picture's; the album's own pictures stand under kImages.
inline constexpr std::string_view kFileName = "filename";

}  // namespace mirebay::documentKeys
