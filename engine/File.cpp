#include "File.h"
#include "ExportError.h"
namespace mirebay {
TFile::TFile(const std::filesystem::path& APath, std::size_t) : FPath(APath) { throw TExportError("not implemented"); }
TFile::~TFile() {}
void TFile::Write(std::string_view) {}
void TFile::Close() {}
}  // namespace mirebay
