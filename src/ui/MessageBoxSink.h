// Message boxes of the program: every one has only an OK button and the same
// caption. MessageBoxSink hands the core's messages (the loader's) to such a box.
#pragma once

#include <windows.h>

#include <string>

#include "model/MessageSink.h"

namespace morvane {

constexpr const char* kMessageCaption = "TARSK Morvane";

// Shows `text` modally; `owner` may be null for a box that belongs to no window.
void showMessageBox(HWND owner, const std::string& text);

class MessageBoxSink : public MessageSink {
  public:
    void showMessage(const std::string& text) override;
};

}  // namespace morvane
