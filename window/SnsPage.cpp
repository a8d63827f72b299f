#include "SnsPage.h"

namespace mirebay {

namespace {

char AsciiLower(char AChar) {
  return AChar >= 'A' && AChar <= 'Z' ? AChar - 'A' + 'a' : AChar;
}

}  // namespace

bool IsSnsPage(std::string_view AURL, std::string_view ABaseURL) {
  if (AURL.size() < ABaseURL.size()) return false;
  for (std::size_t i = 0; i < ABaseURL.size(); ++i)
    if (AsciiLower(AURL[i]) != AsciiLower(ABaseURL[i])) return false;
  return true;
}

}  // namespace mirebay
