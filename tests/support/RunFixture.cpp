/*
 * Implements the fixture's helpers. Run hands RunExport the settings for the fake site and
 * temporary folder together with the cookies, records every progress report in Reports, and sets
 * Completed from the completion callback. The other helpers find the run's document and image
 * folder in the output folder.
 */
#include "RunFixture.h"

#include <stdexcept>

namespace mirebay::test {

std::string TRunFixture::Target(const std::string& AURL) const {
  const std::string origin = Sns.Origin();
  // rfind with position 0 is a prefix test.
  if (AURL.rfind(origin, 0) != 0) throw std::runtime_error("not on the fake site: " + AURL);
  return AURL.substr(origin.size());
}

void TRunFixture::ScriptEmptySite() {
  Sns.SetPage("/sns/?m=pc&a=page_fh_diary_list", DiaryListPage({}));
}

void TRunFixture::Run(const TStringList& ACookies, bool AWithComplete) {
  TCompleteProc complete;
  // With AWithComplete false, complete stays empty.
  if (AWithComplete) complete = [this] { Completed = true; };
  RunExport(
      Settings(), ACookies,
      [this](std::int32_t APosition, std::int32_t AMaximum) {
        Reports.emplace_back(APosition, AMaximum);
      },
      complete);
}

std::vector<int> TRunFixture::Positions() const {
  std::vector<int> positions;
  for (auto [position, maximum] : Reports) positions.push_back(position);
  return positions;
}

std::filesystem::path TRunFixture::DocumentPath() const {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(Output.Path()))
    if (entry.path().filename().string().rfind("tavsns_", 0) == 0) found.push_back(entry.path());
  if (found.size() != 1)
    throw std::runtime_error("expected one export document, found " + std::to_string(found.size()));
  return found.front();
}

std::string TRunFixture::Document() const {
  return ReadFileBytes(DocumentPath());
}

std::filesystem::path TRunFixture::ImageFolder() const {
  std::string name = DocumentPath().stem().string();  // tavsns_<stamp>
  // Drops the 7 characters of "tavsns_", leaving the stamp as the folder name.
  return Output.Path() / name.substr(7);
}

}  // namespace mirebay::test
