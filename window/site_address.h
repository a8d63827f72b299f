#pragma once

#include <QString>

namespace mirebay {

// What the settings make of the SNS address a person typed or pasted: a page of the site, the
// address without its final "/" or without https:// all name the site.
struct SiteAddress {
  QString base;     // the SNS base URL to use; empty when the text cannot name the site
  QString changed;  // what was taken out or added, in the reader's words; empty when nothing
  QString problem;  // why the text cannot name the site; empty when it can
};

SiteAddress siteAddressFrom(const QString& typed);

}  // namespace mirebay
