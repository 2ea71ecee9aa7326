// Where the core sends a message the user must see. The dialog shows it in a
// message box; the command line prints it on standard error.
#pragma once

#include <string>

namespace morvane {

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const std::string& text) = 0;
};

}  // namespace morvane
