#include "ui/DroppedFile.h"

namespace morvane {

DroppedName firstDroppedName(HDROP drop, std::size_t capacity, std::string& name) {
    const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    if (length == 0) return DroppedName::None;
    std::string text(length + 1, '\0');
    const UINT copied = DragQueryFileA(drop, 0, text.data(), length + 1);
    if (copied == 0) return DroppedName::None;
    text.resize(copied);
    name = text;
    return name.size() < capacity ? DroppedName::Fits : DroppedName::TooLong;
}

}  // namespace morvane
