#include "Utf8.h"
namespace mirebay {
std::string DecodeUtf8(std::string_view ABytes) { return std::string(ABytes); }
}  // namespace mirebay
