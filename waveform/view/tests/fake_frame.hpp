/*
 * Answers a document window's requests to its frame without a real frame. Most commands append a
 * line of text to one shared list, in the order they arrive, so a test can compare the list or
 * search it. Visibility switches and button states go to fields of their own and leave that list
 * alone. A test sets the fields that queries read before it triggers a command, and clears the
 * list to look at one step alone.
 */
#pragma once
// A frame window for the document window's tests: it records what the window asks.
#include <QPrinter>
#include <string>
#include <vector>

#include "waveform/view/frame_services.hpp"

namespace drom::waveview::testing {

class FakeFrame : public FrameServices {
 public:
  std::string status;
  std::vector<std::string> calls;  // "New", "Open", "OpenFile <path>", "LoadEditor <path> <temporary>", ...
  // Positions count from 0, and an empty string is a slot without a file.
  std::vector<std::string> recent = {"/w/a.si", "", "/w/c.si", "", ""};
  bool toolbar = true, statusbar = true, has_help = false;
  wavedoc::cSignals design;
  ViewSettings settings;
  std::vector<std::pair<std::string, bool>> buttons;

  std::string StatusText() const override { return status; }
  void SetStatusText(const std::string& text) override {
    // Stored as well as logged: the field gives the current text, the log shows whether it was set
    // again.
    status = text;
    calls.push_back("Status " + text);
  }
  void EnableToolbarButton(const std::string& key, bool enabled) override {
    buttons.emplace_back(key, enabled);
  }
  bool ToolbarVisible() const override { return toolbar; }
  void SetToolbarVisible(bool visible) override { toolbar = visible; }
  bool StatusBarVisible() const override { return statusbar; }
  void SetStatusBarVisible(bool visible) override { statusbar = visible; }
  void FileNew() override { calls.push_back("New"); }
  void FileOpen() override { calls.push_back("Open"); }
  void OpenFile(const std::string& path) override { calls.push_back("OpenFile " + path); }
  void LoadEditor(const std::string& path, bool temporary) override {
    calls.push_back("LoadEditor " + path + (temporary ? " temporary" : ""));
  }
  std::string RecentFile(int position) const override {
    // at() throws for a position outside the list, so a wrong index fails the test.
    return recent.at(static_cast<std::size_t>(position));
  }
  bool HelpContents() override {
    calls.push_back("HelpContents");
    return has_help;
  }
  void HelpKeyword(const std::string& keyword) override { calls.push_back("Help " + keyword); }
  void ShowAbout() override { calls.push_back("About"); }
  wavedoc::cSignals& DesignSignals(const DocumentWindow&) override { return design; }
  ViewSettings& Settings() override { return settings; }
  void WindowClosed(int id) override { calls.push_back("Closed " + std::to_string(id)); }
  void RunSimulator(DocumentWindow&) override { calls.push_back("RunSimulator"); }
  void CompileAndSimulate(DocumentWindow&) override { calls.push_back("CompileAndSimulate"); }
  void SetLibrary() override { calls.push_back("SetLibrary"); }
  QPrinter& Printer() override { return printer; }
  QPrinter printer;
  // The last toolbar state of a button.
  bool button(const std::string& key) const {
    // Later reports overwrite earlier ones, so the last one counts; a button never reported reads
    // as disabled.
    bool state = false;
    for (const auto& [k, enabled] : buttons) {
      if (k == key) state = enabled;
    }
    return state;
  }
};

}  // namespace drom::waveview::testing
