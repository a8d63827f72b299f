#include "text/charset_label.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"

namespace mirebay {

namespace {

// Space, tab, CR and LF: what HTTP allows around the parts of a header value.
constexpr std::string_view kHttpBlanks = " \t\r\n";

struct Family {
  std::string_view converter;
  std::string_view labels;  // separated by spaces
};

// Labels browsers read otherwise than the converter would, or that it does not know.
constexpr std::array<Family, 10> kFamilies{{
    {kUtf8Converter, "utf-8 utf8 unicode-1-1-utf-8 unicode11utf8 unicode20utf8 x-unicode20utf8"},
    {"CP932", "shift_jis shift-jis sjis x-sjis ms_kanji ms932 windows-31j csshiftjis"},
    // The Windows mapping of JIS X 0208 (～ is U+FF5E) and its NEC and IBM rows, as browsers read.
    {"EUC-JP-MS", "euc-jp x-euc-jp cseucpkdfmtjapanese"},
    {"ISO-2022-JP", "iso-2022-jp csiso2022jp"},
    {"CP1252",
     "windows-1252 x-cp1252 cp1252 iso-8859-1 iso8859-1 iso88591 iso_8859-1 iso_8859-1:1987 "
     "iso-ir-100 csisolatin1 latin1 l1 cp819 ibm819 us-ascii ascii ansi_x3.4-1968"},
    {"UTF-16BE", "utf-16be unicodefffe"},
    {"UTF-16LE", "utf-16 utf-16le unicode unicodefeff ucs-2 csunicode iso-10646-ucs-2"},
    {"GB18030",
     "gb18030 gbk x-gbk gb2312 gb_2312 gb_2312-80 chinese csgb2312 iso-ir-58 csiso58gb231280"},
    {"CP949",
     "euc-kr cseuckr csksc56011987 iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
     "ksc_5601 windows-949"},
    {"BIG5-HKSCS", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
}};

bool holdsLabel(std::string_view labels, std::string_view label) {
  for (std::size_t at = 0; at <= labels.size();) {
    const std::size_t end = std::min(labels.find(' ', at), labels.size());
    if (labels.substr(at, end - at) == label) return true;
    at = end + 1;
  }
  return false;
}

// Letters, digits and the few marks encoding names are made of; nothing the converter could read
// as a path or an option ("/", "//IGNORE").
bool isLabelCharacter(char c) {
  return isAsciiAlphanumeric(c) || c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
}

}  // namespace

std::string charsetParameter(std::string_view contentType) {
  std::size_t at = contentType.find(';');
  while (at != std::string_view::npos) {
    const std::size_t nameStart = contentType.find_first_not_of(kHttpBlanks, at + 1);
    if (nameStart == std::string_view::npos) break;
    const std::size_t nameEnd = contentType.find_first_of(";=", nameStart);
    if (nameEnd == std::string_view::npos) break;
    at = nameEnd;
    if (contentType[nameEnd] == ';') continue;
    const std::string_view name = contentType.substr(nameStart, nameEnd - nameStart);
    std::string value;
    std::size_t valueAt = nameEnd + 1;
    if (valueAt < contentType.size() && contentType[valueAt] == '"') {
      // A quoted string; a backslash takes the next character as it is.
      for (++valueAt; valueAt < contentType.size() && contentType[valueAt] != '"'; ++valueAt) {
        if (contentType[valueAt] == '\\' && valueAt + 1 < contentType.size()) ++valueAt;
        value += contentType[valueAt];
      }
      at = contentType.find(';', valueAt);
    } else {
      at = contentType.find(';', valueAt);
      value = trimmedOf(contentType.substr(valueAt, at - valueAt), kHttpBlanks);
    }
    if (equalsAsciiCaseless(name, "charset") && !value.empty()) return value;
  }
  return {};
}

std::string converterForLabel(std::string_view label) {
  // Browsers trim ASCII white space around a label.
  const std::string folded = foldedAscii(trimmedOf(label, " \t\n\f\r"));
  if (folded.empty() || !std::all_of(folded.begin(), folded.end(), isLabelCharacter)) return {};
  for (const Family& family : kFamilies)
    if (holdsLabel(family.labels, folded)) return std::string(family.converter);
  return folded;
}

}  // namespace mirebay
