// The pop-up menus of the name column and the ruler. Their entries run the Signal menu's
// commands (marking the document changed first, except Bus Members) and are enabled as
// the Signal menu's entries are; on a bus member's row the name column's menu offers
// neither adding, deleting nor renaming.
#include <QAction>
#include <QMenu>

#include "waveform/view/document_window.hpp"

namespace drom::waveview {

namespace {

// Names the entry as well as adding it, because the Prepare methods below find entries through
// action() by that name.
QAction* add(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

// Creates both menus once and connects their entries. Enabled states are not set here but each
// time a menu is about to open, by PrepareNamesMenu and PrepareRulerMenu.
void DocumentWindow::BuildPaneMenus() {
  names_menu_ = new QMenu(this);
  names_menu_->setObjectName(QStringLiteral("mnuContextNames"));
  // Wraps a command method in a handler that sets the changed flag and then calls it. The inner
  // lambda holds the method pointer by value, so it stays valid after this method returns.
  const auto changed_then = [this](void (DocumentWindow::*command)()) {
    return [this, command] {
      doc_->bModified = true;
      (this->*command)();
    };
  };
  connect(add(names_menu_, "mnuContextNamesAddSignal", QStringLiteral("Add Signal ")), &QAction::triggered,
          this, changed_then(&DocumentWindow::AddSignalCommand));
  connect(add(names_menu_, "mnuContextNamesDeleteSignal", QStringLiteral("Delete Signal")),
          &QAction::triggered, this, changed_then(&DocumentWindow::DeleteSignalCommand));
  connect(add(names_menu_, "mnuContextNamesRenameSignal", QStringLiteral("Rename Signal")),
          &QAction::triggered, this, changed_then(&DocumentWindow::RenameSignalCommand));
  names_menu_->addSeparator()->setObjectName(QStringLiteral("mnuContextNamesBar1"));
  connect(add(names_menu_, "mnuContextNamesMessage", QStringLiteral("Add Message")), &QAction::triggered,
          this, changed_then(&DocumentWindow::AddMessageCommand));
  names_menu_->addSeparator()->setObjectName(QStringLiteral("mnuContextNamesBar2"));
  QAction* show_bus = add(names_menu_, "mnuContextNamesShowBus", QStringLiteral("Bus Members"));
  show_bus->setCheckable(true);
  connect(show_bus, &QAction::triggered, this, [this] { ShowBusCommand(); });
  // The column says whether the click fell on a bus member's row, and the entries are prepared
  // before the menu appears.
  connect(names_, &NameColumn::contextMenuRequested, this, [this](QPoint at, bool member_row) {
    PrepareNamesMenu(member_row);
    names_menu_->popup(at);
  });

  ruler_menu_ = new QMenu(this);
  ruler_menu_->setObjectName(QStringLiteral("mnuContextRuler"));
  connect(add(ruler_menu_, "mnuContextRulerAddVector", QStringLiteral("Add Vector")), &QAction::triggered,
          this, changed_then(&DocumentWindow::AddVectorCommand));
  connect(add(ruler_menu_, "mnuContextRulerDeleteVector", QStringLiteral("Delete Vector")),
          &QAction::triggered, this, changed_then(&DocumentWindow::DeleteVectorCommand));
  connect(ruler_, &RulerView::contextMenuRequested, this, [this](QPoint at) {
    PrepareRulerMenu();
    ruler_menu_->popup(at);
  });
}

// Copies states from the Signal menu, then overrides them for a member row. It uses each result of
// action() directly, so BuildMenus and BuildPaneMenus must both have run.
void DocumentWindow::PrepareNamesMenu(bool member_row) {
  // Gives a pop-up entry the enabled state of its counterpart in the Signal menu.
  const auto like = [this](const char* item, const char* signal_item) {
    action(QString::fromLatin1(item))->setEnabled(action(QString::fromLatin1(signal_item))->isEnabled());
  };
  like("mnuContextNamesDeleteSignal", "mnuSignalsDeleteSignal");
  like("mnuContextNamesRenameSignal", "mnuSignalsRenameSignal");
  // Set on every opening, since the menu is reused and an earlier click on a member row may have
  // left the entry disabled.
  action(QStringLiteral("mnuContextNamesAddSignal"))->setEnabled(true);
  // Has to follow the copies above, which would otherwise enable Delete and Rename again.
  if (member_row) {
    for (const char* item :
         {"mnuContextNamesAddSignal", "mnuContextNamesDeleteSignal", "mnuContextNamesRenameSignal"})
      action(QString::fromLatin1(item))->setEnabled(false);
  }
  // Bus Members shows while a bus row is selected, ticked as the Signal menu's entry.
  const QAction* signal_show = action(QStringLiteral("mnuSignalsShowBus"));
  QAction* show = action(QStringLiteral("mnuContextNamesShowBus"));
  show->setVisible(signal_show->isEnabled());
  show->setChecked(signal_show->isChecked());
  // The separator goes with the entry, so the menu does not end in a stray line.
  action(QStringLiteral("mnuContextNamesBar2"))->setVisible(signal_show->isEnabled());
}

// Copies the states just before the menu opens. Until a signal has been added, for instance, Add
// Vector is disabled in the Signal menu and so here too.
void DocumentWindow::PrepareRulerMenu() {
  action(QStringLiteral("mnuContextRulerAddVector"))
      ->setEnabled(action(QStringLiteral("mnuSignalsAddVector"))->isEnabled());
  action(QStringLiteral("mnuContextRulerDeleteVector"))
      ->setEnabled(action(QStringLiteral("mnuSignalsDeleteVector"))->isEnabled());
}

}  // namespace drom::waveview
