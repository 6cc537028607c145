// What a person does, as the scenario runner plays it to a backend. Each call acts on the
// active window (the one most recently shown) and queues the events the action causes.
// A call returns false when the window has no such control or row.
#pragma once

#include <functional>
#include <string>

namespace ui {

class UserInput {
 public:
  virtual ~UserInput() = default;
  virtual int activeWindow() const = 0;
  virtual bool click(int id) = 0;
  virtual bool type(int id, const std::string& bytes) = 0;  // at the end of the field's text
  virtual bool paste(int id, const std::string& bytes) = 0; // replaces the whole text
  // Types at the end of the focused field's text without a click, as a keyboard-only user
  // does once Tab has brought the focus there; false when no edit field has the focus.
  virtual bool typeKeys(const std::string& bytes) = 0;
  virtual bool focus(int id) = 0;
  virtual bool key(const std::string& name) = 0;  // Escape, Enter, Space, Tab, Backtab, Up, Down, Alt+C
  virtual bool select(int id, int row) = 0;       // row from 1
  virtual bool close() = 0;
  // Called by waitEvent whenever no event is queued; it plays the next action and returns
  // false when there is none left.
  virtual void setIdleHandler(std::function<bool()> idle) = 0;
};

}  // namespace ui
