/*
 * Turns what was typed in the SNS field into a base URL of the form origin/segment/. It also
 * yields a note on what was added or removed, or else the sentence refusing the text.
 * siteAddressFrom supplies a missing scheme and keeps only the first path segment. It then hands
 * the result to baseUrlProblem, whose kinds problemText turns into sentences.
 */
#include "site_address.h"

#include <QStringList>

#include "io/settings.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

QString problemText(BaseUrlProblem problem) {
  switch (problem) {
    case BaseUrlProblem::None:
      return {};
    case BaseUrlProblem::Empty:
      return "SNS のアドレスを入れてください（例: https://sns.example.org/sns/）。";
    case BaseUrlProblem::TooLong:
      return "アドレスが長すぎます。";
    case BaseUrlProblem::Scheme:
      return "アドレスは https:// か http:// で始めてください。";
    case BaseUrlProblem::Host:
      return "https:// の後にサイトの名前（例: sns.example.org）を入れてください。"
             "空白や使えない文字が入っていないか確かめてください。";
    case BaseUrlProblem::Port:
      return "「:」の後にはポート番号（数字）を入れてください。";
    case BaseUrlProblem::Slash:
    case BaseUrlProblem::Segment:
      return "サイトの名前の後に、SNS の場所（例: /sns/）を入れてください。";
  }
  return {};
}

// A refusal carries no base and no note, only the sentence.
SiteAddress refused(BaseUrlProblem problem) {
  return {{}, {}, problemText(problem)};
}

}  // namespace

SiteAddress siteAddressFrom(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return refused(BaseUrlProblem::Empty);
  QStringList changes;
  QString url = text;
  if (!url.contains("://")) {
    url = "https://" + url;
    changes << "https:// を補いました";
  }
  const std::string bytes = url.toStdString();
  const UrlParts parts = splitUrl(bytes);
  if (!isWebUrl(bytes)) return refused(BaseUrlProblem::Scheme);
  // The first segment of the path is the SNS; what follows it is a page of the SNS.
  const QString path = QString::fromStdString(std::string(parts.path));
  const QString origin = QString::fromStdString(std::string(parts.origin));
  // The text between the first and second slash: "/sns/index.php" gives "sns", and "/" gives
  // empty.
  const QString segment = path.section('/', 1, 1);
  // True when a slash follows the segment, as in "/sns/" or "/sns/a"; "/sns" gives false.
  const bool folder = path.indexOf('/', 1) > 0;
  const bool page = parts.query || parts.fragment;
  if (segment.isEmpty()) return refused(BaseUrlProblem::Segment);
  if (!folder) {
    // "/sns" names the SNS; "/index.php" or "/?a=..." is a page beside it, not the SNS.
    if (page || segment.contains('.'))
      return {{},
              {},
              "これはサイトのトップにあるページのアドレスです。SNS のページのアドレス（例: "
              "https://sns.example.org/sns/index.php?…）か、SNS の場所（例: /sns/）を入れて"
              "ください。"};
    changes << "最後の「/」を補いました";
  } else if (path.size() > segment.size() + 2 || page) {
    const QString afterOrigin = QString::fromStdString(bytes.substr(parts.origin.size()));
    changes << QString("ページの部分（%1）を除きました").arg(afterOrigin.mid(segment.size() + 2));
  }
  const QString base = origin + "/" + segment + "/";
  // The rebuilt base is checked again, so problems with host or port found there are reported as
  // refusals.
  if (const BaseUrlProblem problem = baseUrlProblem(base.toStdString());
      problem != BaseUrlProblem::None)
    return refused(problem);
  if (changes.isEmpty()) return {base, {}, {}};
  return {base, QString("%1 を使います（%2）。").arg(base, changes.join("、")), {}};
}

}  // namespace mirebay
