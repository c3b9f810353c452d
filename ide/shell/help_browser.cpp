/*
 * Serves the help pages and completes the search page as it is loaded. loadResource lets
 * QTextBrowser fetch the resource, then passes the search page's text through search_page_text.
 * The index is kept by reference and must outlive the browser.
 */
#include "ide/shell/help_browser.hpp"

#include <algorithm>

namespace drom::ide {

QString search_page_text(const QString& page, const gui::HelpIndex& index) {
  auto topics = index.topics();
  // Sorts a copy; the stable sort leaves keywords that differ only in case in the order of the
  // index.
  std::stable_sort(topics.begin(), topics.end(), [](const auto& a, const auto& b) {
    return QString::fromStdString(a.first).compare(QString::fromStdString(b.first), Qt::CaseInsensitive) < 0;
  });
  QString list;
  for (const auto& [keyword, target] : topics) {
    // The two-argument arg fills both places in one pass, so a "%2" inside a target is not
    // replaced.
    list += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                .arg(QString::fromStdString(target).toHtmlEscaped(),
                     QString::fromStdString(keyword).toHtmlEscaped());
  }
  QString text = page;
  return text.replace(QStringLiteral("<!-- topics -->"), list);
}

HelpBrowser::HelpBrowser(const gui::HelpIndex& index, const QString& help_dir) : index_(index) {
  setObjectName("helpViewer");
  setSearchPaths({help_dir});
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  QVariant resource = QTextBrowser::loadResource(type, name);
  if (type == QTextDocument::HtmlResource && name.fileName() == gui::kHelpSearchPage) {
    const QString page = resource.typeId() == QMetaType::QByteArray
                             ? QString::fromUtf8(resource.toByteArray())
                             : resource.toString();
    return search_page_text(page, index_);
  }
  return resource;
}

}  // namespace drom::ide
