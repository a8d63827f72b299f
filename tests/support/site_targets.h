#pragma once

// The request targets of the fake site's pages, as a run asks for them.
#include <string>

namespace mirebay::test {

inline const std::string kDiaryList = "/sns/?m=pc&a=page_fh_diary_list";

inline std::string editTarget(int id) {
  return "/sns/?m=pc&a=page_h_diary_edit&id=" + std::to_string(id);
}
inline std::string viewTarget(int id) {
  return "/sns/?m=pc&a=page_fh_diary&id=" + std::to_string(id);
}
inline std::string commentTarget(int id, int page = 1) {
  return viewTarget(id) + "&order=asc&page=" + std::to_string(page);
}

}  // namespace mirebay::test
