#pragma once
// A run host for the tests: a scratch installation whose Shared/ holds either the real
// libraries or the fake kernel under every kernel name, a project directory, answered
// dialogs, a message list, and the waveform hand-offs it was asked for.
#include <QListWidget>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "ide/build/compile_runs.hpp"
#include "ide/shell/ide_state.hpp"
#include "platform/gui/message_list.hpp"
#include "platform/qt/answering_dialogs.hpp"

namespace drom::ide::testing {

class TestHost : public RunHost {
 public:
  TestHost()
      : list_(std::make_unique<gui::MessageList>(widget_,
                                                 [this](const QString& code) { explained << code; })) {}
  IdeState& state() override { return state_; }
  platform::qt::DialogService& dialogs() override { return dialogs_; }
  gui::MessageList& message_list() override { return *list_; }
  void dde_open_file(const QString& tool, const QString& file) override { handed << tool + " " + file; }
  QWidget* run_parent() override { return nullptr; }

  IdeState state_;
  platform::qt::AnsweringDialogs dialogs_;
  QListWidget widget_;
  std::unique_ptr<gui::MessageList> list_;
  QStringList handed;
  QStringList explained;
};

}  // namespace drom::ide::testing
