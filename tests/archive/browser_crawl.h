#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "archive_browser.h"

namespace mirebay::test {

// One browser for a whole test program: starting the engine is the slow part.
ArchiveBrowser& browser();

// A script's value as strings, for scripts that return an array.
QStringList strings(const QString& script);
std::multiset<std::string> stdStrings(const QString& script);

// Every page reachable from home through the pages' own links, each loaded once, with check run
// on each while it is shown. A link to a page that does not load, or to a place (#id) that is not
// on its page, fails the test.
std::vector<std::filesystem::path> crawl(
    const std::filesystem::path& home,
    const std::function<void(const std::filesystem::path&)>& check);

// Fails the test for every request since the last clearLogs() that was not for a local file.
void expectOnlyLocalRequests();

}  // namespace mirebay::test
