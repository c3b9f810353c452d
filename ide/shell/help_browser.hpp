#pragma once
// The IDE's help window: the pages of the help directory in a text browser. The search
// page "search.html" gets its list of topics from the keyword index, one link for every
// keyword to its page, so every keyword of "keywords.txt" can be found there.
#include <QTextBrowser>

#include "platform/gui/help_index.hpp"

namespace drom::ide {

// The search page's text with the list of every topic of `index` (keywords in alphabetical
// order without regard to case) in place of the mark "<!-- topics -->".
QString search_page_text(const QString& page, const gui::HelpIndex& index);

class HelpBrowser : public QTextBrowser {
 public:
  HelpBrowser(const gui::HelpIndex& index, const QString& help_dir);

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  const gui::HelpIndex& index_;
};

}  // namespace drom::ide
